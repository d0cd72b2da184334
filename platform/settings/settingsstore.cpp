#include "platform/settings/settingsstore.h"

#include "platform/binaryfile/binaryfile.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace hv {

namespace {

// Far more than any program's settings; QSettings would read a file of any size whole.
constexpr qint64 kMaxSettingsBytes = 4 * 1024 * 1024;

// Sections and keys are kept as given; QSettings' own "General" group is avoided.
QString path(const QString &section, const QString &key)
{
    return section + u'/' + key;
}

// QSettings opens its file blocking and reads all of it: a FIFO or a device in
// its place would stall the program. It is given the file only once the file
// has shown itself a regular one within the bound; no file yet is fine.
binaryfile::BoundedRead readSettings(const QString &application)
{
    return binaryfile::readRegularFile(SettingsStore::fileOf(application), kMaxSettingsBytes);
}

bool isUsable(const binaryfile::BoundedRead &file)
{
    return file.status == binaryfile::BoundedRead::Status::Missing || (file.ok() && !file.truncated);
}

} // namespace

QString SettingsStore::folder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Halvenor"));
}

QString SettingsStore::stateFolder()
{
    // Qt names no state location before 6.7; the base directory rules say a
    // relative XDG_STATE_HOME is to be ignored.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::home().filePath(QStringLiteral(".local/state"));
    return QDir(base).filePath(QStringLiteral("Halvenor"));
}

QString SettingsStore::fileOf(const QString &application)
{
    return QDir(folder()).filePath(application + QStringLiteral(".ini"));
}

std::optional<QString> SettingsStore::value(const QString &application, const QString &section, const QString &key)
{
    const binaryfile::BoundedRead file = readSettings(application);
    if (!file.ok() || file.truncated)
        return std::nullopt;
    QSettings settings(fileOf(application), QSettings::IniFormat);
    const QVariant v = settings.value(path(section, key));
    if (!v.isValid())
        return std::nullopt;
    // A value typed by hand with a comma in it reads back as a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

std::optional<QString> SettingsStore::typedValue(const QString &application, const QString &section,
                                                 const QString &key)
{
    const binaryfile::BoundedRead file = readSettings(application);
    if (!file.ok() || file.truncated)
        return std::nullopt;
    QString current;
    for (const QByteArray &raw : file.data.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        if (current.compare(section, Qt::CaseSensitive) != 0)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

QString SettingsStore::getSetting(const QString &application, const QString &section, const QString &key,
                                  const QString &defaultValue)
{
    return value(application, section, key).value_or(defaultValue);
}

bool SettingsStore::saveSetting(const QString &application, const QString &section, const QString &key,
                                const QString &value)
{
    if (!isUsable(readSettings(application)))
        return false;
    QDir().mkpath(folder());
    QSettings settings(fileOf(application), QSettings::IniFormat);
    // The components write back every setting they read at start-up: a value
    // already stored as given is not written again, since each write
    // rewrites and syncs the whole file.
    const QVariant stored = settings.value(path(section, key));
    if (stored.isValid() && stored.typeId() == QMetaType::QString && stored.toString() == value)
        return settings.status() == QSettings::NoError;
    settings.setValue(path(section, key), value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool SettingsStore::deleteSetting(const QString &application, const QString &section, const QString &key)
{
    if (!isUsable(readSettings(application)))
        return false;
    QSettings settings(fileOf(application), QSettings::IniFormat);
    settings.remove(path(section, key));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace hv
