#pragma once

#include <QString>

#include <cstddef>

namespace hv {

// Stored passwords: Argon2id hashes of the lower-cased text (passwords are
// compared without regard to letter case), never a reversible or weak code.
// An empty stored value is a blank password, which only the empty text fits.
class PasswordHash
{
public:
    struct Cost
    {
        unsigned long long opsLimit;
        std::size_t memLimit;
        static Cost interactive(); // the default for logons
        static Cost minimum();     // the least the algorithm allows, for tests
    };

    // The stored form of a password; the empty text for an empty password.
    static QString hash(const QString &password, const Cost &cost = Cost::interactive());
    // Whether the typed password fits the stored value.
    static bool verify(const QString &typed, const QString &stored);
    // Whether a stored hash was made with another cost than asked for now.
    static bool needsRehash(const QString &stored, const Cost &cost = Cost::interactive());

    // The stored form of a blank password that an administrator set: only the
    // empty text fits it, and the logon that uses it must change it first.
    static QString expiredBlank();
    static bool isExpiredBlank(const QString &stored);
};

} // namespace hv
