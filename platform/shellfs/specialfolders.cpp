/*
 * Turns a special-folder name, matched without regard to case, into a folder path on this desktop
 * using Qt's standard locations. A process-wide override table is looked at first. A name outside
 * the table, a name with no file-system folder, or a mapped folder that does not exist gives an
 * empty text.
 */
#include "platform/shellfs/specialfolders.h"

#include <QDir>
#include <QHash>
#include <QStandardPaths>

namespace hv::shellfs {

namespace {

QHash<QString, QString> &overrides()
{
    // One table for the whole process, built on the first call.
    static QHash<QString, QString> map;
    return map;
}

QString configFolder(const QString &sub)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(sub);
}

QString dataFolder(const QString &sub)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(sub);
}

} // namespace

bool isSpecialFolderName(const QString &name)
{
    static const QStringList names = {"DESKTOP", "PROGRAMS", "CONTROLS", "PRINTERS", "PERSONAL", "FAVORITES",
                                      "STARTUP", "RECENT", "SENDTO", "BITBUCKET", "STARTMENU", "DESKTOPDIRECTORY",
                                      "DRIVES", "NETWORK", "NETHOOD", "FONTS", "TEMPLATES"};
    // "startUp" becomes "STARTUP" and matches.
    return names.contains(name.toUpper());
}

QString specialFolderPath(const QString &name)
{
    const QString key = name.toUpper();
    if (!isSpecialFolderName(key))
        return {};
    // An override wins and comes back as stored: it is neither checked for existence nor cleaned.
    if (overrides().contains(key))
        return overrides().value(key);
    // Names without a branch keep this path empty; cleanPath of an empty text is empty, so they
    // give "".
    QString path;
    if (key == QStringLiteral("PERSONAL"))
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    else if (key == QStringLiteral("DESKTOP") || key == QStringLiteral("DESKTOPDIRECTORY"))
        path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    else if (key == QStringLiteral("PROGRAMS") || key == QStringLiteral("STARTMENU"))
        path = dataFolder(QStringLiteral("applications"));
    else if (key == QStringLiteral("STARTUP"))
        path = configFolder(QStringLiteral("autostart"));
    else if (key == QStringLiteral("FONTS"))
        path = QStandardPaths::writableLocation(QStandardPaths::FontsLocation);
    else if (key == QStringLiteral("TEMPLATES"))
        path = QDir::home().filePath(QStringLiteral("Templates"));
    // The others are no folder of the file system here.
    return QDir(path).exists() ? QDir::cleanPath(path) : QString();
}

void setSpecialFolderOverride(const QString &name, const QString &path)
{
    // Keys are stored in upper case, so "Personal" and "PERSONAL" share one entry.
    if (path.isEmpty())
        overrides().remove(name.toUpper());
    else
        overrides().insert(name.toUpper(), path);
}

} // namespace hv::shellfs
