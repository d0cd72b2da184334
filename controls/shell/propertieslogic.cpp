/*
 * Reads what the properties dialog shows about one file or folder into strings and flags, and
 * writes the read-only and hidden attributes back. load fills every field from one FileEntry,
 * apply changes the attributes and reads them back, and folderContentsText words a folder's
 * counts.
 */
#include "controls/shell/propertieslogic.h"

#include "controls/shell/commonfile.h"
#include "controls/shell/fileicon.h"
#include "platform/shellfs/fileentry.h"

#include <QLocale>

namespace hv::controls::shell {

namespace {

QString longDate(const QDateTime &when)
{
    // An invalid date gives an empty string rather than a formatted default.
    return when.isValid() ? QLocale().toString(when.date(), QLocale::LongFormat) : QString();
}

} // namespace

bool PropertiesLogic::load(const QString &path, const QString &displayName)
{
    *this = PropertiesLogic();
    const shellfs::FileEntry e = shellfs::FileEntry::of(path);
    // Only an existing file or folder loads; anything else returns false.
    if (!e.exists || (!e.isFile && !e.isFolder))
        return false;
    m_path = e.path;
    m_isFile = e.isFile;
    // The caller's display name, when given, is used instead of the entry's own name.
    m_name = !displayName.isEmpty() ? displayName : e.name;
    m_type = shellfs::typeName(e.path);
    m_location = e.parent;
    if (e.isFile) {
        // A file shows its size text followed by the exact byte count in the locale's digits, e.g.
        // 1234 bytes appears as "(1,234 bytes)" in an English locale.
        m_size = shell::sizeText(e.size) + QStringLiteral(" (") + QLocale().toString(e.size) + QStringLiteral(" bytes)");
    } else {
        // A folder shows its counts of files and sub-folders instead of a size.
        const shellfs::FolderCounts c = shellfs::folderCounts(e.path);
        m_size = folderContentsText(c.files, c.folders);
    }
    m_created = longDate(e.created);
    m_modified = longDate(e.modified);
    m_accessed = longDate(e.accessed);
    m_readOnly = e.attributes & shellfs::attr::ReadOnly;
    m_hidden = e.attributes & shellfs::attr::Hidden;
    return true;
}

QString PropertiesLogic::apply(bool readOnly, bool hidden)
{
    // Read-modify-write: the other attribute bits are kept, and only read-only and hidden follow
    // the arguments.
    int a = shellfs::attributesOf(m_path);
    a = readOnly ? (a | shellfs::attr::ReadOnly) : (a & ~shellfs::attr::ReadOnly);
    a = hidden ? (a | shellfs::attr::Hidden) : (a & ~shellfs::attr::Hidden);
    const QString failure = shellfs::setAttributes(m_path, a);
    // The attributes are read back after the write, whether it succeeded or failed, so the flags
    // match what the file system kept; the dialog treats an empty returned text as success.
    const int now = shellfs::attributesOf(m_path);
    m_readOnly = now & shellfs::attr::ReadOnly;
    m_hidden = now & shellfs::attr::Hidden;
    return failure;
}

QString PropertiesLogic::folderContentsText(int files, int folders)
{
    // Examples: (0, 0) gives "Contains: Nothing."; (1, 3) gives "Contains: 1 file. 3 folders.";
    // (0, 2) gives "Contains: No files. 2 folders."
    if (files == 0 && folders == 0)
        return QStringLiteral("Contains: Nothing.");
    QString text = files == 0 ? QStringLiteral("No files.")
                   : files == 1 ? QStringLiteral("1 file.")
                                : QStringLiteral("%1 files.").arg(files);
    text += folders == 0 ? QStringLiteral(" No folders.")
            : folders == 1 ? QStringLiteral(" 1 folder.")
                           : QStringLiteral(" %1 folders.").arg(folders);
    return QStringLiteral("Contains: ") + text;
}

} // namespace hv::controls::shell
