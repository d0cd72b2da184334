#pragma once

#include <QString>

#include <optional>

namespace hv {

// Per-user settings by application, section and key, every value text: one
// INI file per application in $XDG_CONFIG_HOME/Halvenor (~/.config/Halvenor).
class SettingsStore
{
public:
    static QString folder();
    static QString fileOf(const QString &application);
    // Where the programs keep what they write for themselves (trace files):
    // $XDG_STATE_HOME/Halvenor, by default ~/.local/state/Halvenor.
    static QString stateFolder();

    static std::optional<QString> value(const QString &application, const QString &section, const QString &key);
    // The text after '=' of the key's line exactly as typed into the file (blanks
    // around it dropped), without the INI reading that ends a value at ';',
    // drops quotes or takes backslashes as escapes; nullopt when the key is missing.
    static std::optional<QString> typedValue(const QString &application, const QString &section, const QString &key);
    // The stored value, or defaultValue when the key is missing.
    static QString getSetting(const QString &application, const QString &section, const QString &key,
                              const QString &defaultValue = {});
    // Returns false when the store cannot be written.
    static bool saveSetting(const QString &application, const QString &section, const QString &key,
                            const QString &value);
    static bool deleteSetting(const QString &application, const QString &section, const QString &key);
};

} // namespace hv
