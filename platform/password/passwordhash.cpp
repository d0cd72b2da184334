/*
 * Turns passwords into Argon2id strings through libsodium, checks typed text against them, and
 * tells when a stored string was made at another cost. Text is lower-cased before hashing and
 * checking, so letter case never matters. The empty stored value and the expired-blank marker
 * never reach libsodium in verify and needsRehash: both fit only the empty text and never need
 * renewing.
 */
#include "platform/password/passwordhash.h"

#include <QByteArray>

#include <sodium.h>

#include <stdexcept>

namespace hv {

namespace {

void initSodium()
{
    // sodium_init returns 1 when already started and a negative value only on failure, so calling
    // it before each operation is harmless.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
}

QByteArray normalised(const QString &password)
{
    return password.toLower().toUtf8();
}

} // namespace

PasswordHash::Cost PasswordHash::Cost::interactive()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHash::Cost PasswordHash::Cost::minimum()
{
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

QString PasswordHash::hash(const QString &password, const Cost &cost)
{
    if (password.isEmpty())
        return {};
    initSodium();
    const QByteArray text = normalised(password);
    char out[crypto_pwhash_STRBYTES] = {};
    // The output holds algorithm, cost, a fresh random salt and the hash, NUL-terminated within
    // STRBYTES; any non-zero result is reported as lack of memory.
    if (crypto_pwhash_str_alg(out, text.constData(), static_cast<unsigned long long>(text.size()), cost.opsLimit,
                              cost.memLimit, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("there is not enough memory to hash a password");
    return QString::fromLatin1(out);
}

QString PasswordHash::expiredBlank()
{
    // No hash begins with '!', so it can never be taken for one.
    return QStringLiteral("!blank-expired");
}

bool PasswordHash::isExpiredBlank(const QString &stored)
{
    return stored == expiredBlank();
}

bool PasswordHash::verify(const QString &typed, const QString &stored)
{
    if (stored.isEmpty() || isExpiredBlank(stored))
        return typed.isEmpty();
    initSodium();
    const QByteArray text = normalised(typed);
    const QByteArray hashText = stored.toLatin1();
    // str_verify reads a NUL-terminated string that must fit in STRBYTES, so longer stored text is
    // refused beforehand.
    if (hashText.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(hashText.constData(), text.constData(), static_cast<unsigned long long>(text.size()))
           == 0;
}

bool PasswordHash::needsRehash(const QString &stored, const Cost &cost)
{
    if (stored.isEmpty() || isExpiredBlank(stored))
        return false;
    initSodium();
    const QByteArray hashText = stored.toLatin1();
    // A result of 1 means the cost differs and -1 that the text is no valid hash; both count as
    // needing a rehash.
    return crypto_pwhash_str_needs_rehash(hashText.constData(), cost.opsLimit, cost.memLimit) != 0;
}

} // namespace hv
