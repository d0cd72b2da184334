/*
 * Seals text values for the settings store with libsodium's secretbox and opens them again.
 * userKey reads the per-user key file, or creates it when it is missing, and throws
 * std::runtime_error for anything else in its place. protect seals the UTF-8 text under a fresh
 * random nonce and stores the nonce and the sealed bytes as base64 after kMarker. unprotect strips
 * the marker, decodes and opens the value, and passes any unmarked value through unchanged. Both
 * call userKey each time, so every call reads the key file again.
 */
#include "platform/settings/protectedvalue.h"

#include "platform/settings/settingsstore.h"
#include "platform/binaryfile/binaryfile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <cerrno>
#include <optional>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hv {

namespace {

// Only this prefix decides whether a value is treated as sealed, so clear text that happens to
// begin with it is decoded and opened like one.
const QString kMarker = QStringLiteral("protected:1:");

void initSodium()
{
    // sodium_init returns 1 when it has already run, so only a negative result means failure and
    // it may be called before every key use.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
}

// The per-user key: made once, readable by its owner only.
QByteArray userKey()
{
    initSodium();
    const QString path = ProtectedValue::keyFile();
    // Always throws, with the key path in the message, so each refusal below names the file.
    const auto fail = [&path](const char *what) {
        throw std::runtime_error(QStringLiteral("The key file of protected settings %1 %2")
                                     .arg(path, QString::fromUtf8(what))
                                     .toStdString());
    };
    // Read like every other file: a FIFO or a device in its place is refused, never waited on.
    const auto readKey = [&]() -> std::optional<QByteArray> {
        // The bound is the key size itself, so a longer file comes back truncated and is refused
        // as damaged below.
        const binaryfile::BoundedRead file = binaryfile::readRegularFile(path, crypto_secretbox_KEYBYTES);
        // Missing is the only case that yields no key without throwing, and it is what lets the
        // caller create one.
        if (file.status == binaryfile::BoundedRead::Status::Missing)
            return std::nullopt;
        if (file.status == binaryfile::BoundedRead::Status::NotRegular)
            fail("is not a regular file; it is not used");
        if (!file.ok())
            fail("cannot be read");
        // Like ssh with a private key: a key that others may read or that
        // another user owns is not used.
        if (file.owner != ::geteuid())
            fail("belongs to another user; it is not used");
        // Any group or other bit fails, even read-only 0640; modes 0600 and 0400 pass.
        if ((file.permissions & (S_IRWXG | S_IRWXO)) != 0)
            fail("may be read by other users; it is not used. Make it readable by its owner only (chmod 600)");
        // For example, a 5-byte file has a size other than crypto_secretbox_KEYBYTES, so it is
        // refused here.
        if (file.truncated || file.data.size() != crypto_secretbox_KEYBYTES)
            fail("is damaged");
        return file.data;
    };
    if (const auto key = readKey())
        return *key;
    // The result is not checked; a folder that cannot be made shows up as open failing below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), size_t(key.size()));
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL: when another process made the key first, use that one.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        // Another process created the file between readKey and this open; its key is read so both
        // processes seal with the same key.
        if (errno == EEXIST) {
            if (const auto key = readKey())
                return *key;
        }
        // Also reached when that second read finds the file gone again.
        fail("cannot be made");
    }
    const bool written = ::write(fd, key.constData(), size_t(key.size())) == key.size();
    ::close(fd);
    if (!written)
        fail("cannot be written");
    return key;
}

} // namespace

QString ProtectedValue::keyFile()
{
    return QDir(SettingsStore::folder()).filePath(QStringLiteral(".protection.key"));
}

bool ProtectedValue::isProtected(const QString &stored)
{
    return stored.startsWith(kMarker);
}

QString ProtectedValue::protect(const QString &clear)
{
    const QByteArray key = userKey();
    const QByteArray message = clear.toUtf8();
    // Layout is nonce, MAC, ciphertext; for "abc" that is 24 + 16 + 3 = 43 bytes, which base64
    // turns into 60 characters.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    // The MAC and the ciphertext are written right after the nonce, filling the rest of the box.
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    // Base64 output is plain ASCII, so the Latin-1 conversion loses nothing.
    return kMarker + QString::fromLatin1(box.toBase64());
}

QString ProtectedValue::unprotect(const QString &stored)
{
    if (!isProtected(stored))
        return stored;
    const QByteArray box = QByteArray::fromBase64(stored.mid(kMarker.size()).toLatin1());
    // At least the nonce and MAC (40 bytes) must be present; "AAAA" decodes to 3 bytes and throws
    // here, before any key is read or created.
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        throw std::runtime_error("a protected setting is damaged");
    const QByteArray key = userKey();
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    // The clear text is the box minus 40 bytes, so an empty sealed value gives an empty message.
    QByteArray message(box.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // The length passed covers the MAC and the ciphertext; opening fails with a different key or
    // any changed byte, and the message buffer is then not used.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char *>(key.constData()))
        != 0)
        throw std::runtime_error(QStringLiteral("A protected setting cannot be opened with the key file %1")
                                     .arg(keyFile())
                                     .toStdString());
    return QString::fromUtf8(message);
}

} // namespace hv
