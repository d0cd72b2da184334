#pragma once

#include <QString>

#include <optional>

namespace hv {

// Reading and writing back the data components' settings by their shared rules.
class SettingRules
{
public:
    // "True"/"False" in any letter case, or a number (0 is False); anything
    // else, or a missing key, leaves current.
    static bool readBoolean(const QString &application, const QString &section, const QString &key, bool current);
    static QString booleanText(bool value);

    // A secret (a password, a template that may hold one) as its owner typed it
    // into the settings file: taken literally, ';', quotes and backslashes
    // included. A quoted value, or one stored protected, is read as the store
    // wrote it.
    static QString secretAsTyped(const QString &application, const QString &section, const QString &key);

    // A value that may be stored protected, in clear; nullopt when it is
    // protected but this user's key cannot open it (the current error then
    // names the key file).
    static std::optional<QString> openProtected(const QString &stored);
    // The stored form of a secret: the stored text itself when it already
    // holds the same secret (no rewrite with a new nonce), else a fresh one;
    // the stored text unchanged, with the current error naming the key file,
    // when the key cannot be had.
    static QString protectedForStore(const QString &clear, const QString &stored);
};

} // namespace hv
