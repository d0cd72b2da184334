#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace hv::shellfs {

// Attribute bits as the controls test them. On Linux: read-only is the
// owner's missing write bit, hidden is a leading dot or an entry in the
// folder's `.hidden` list, system is anything that is neither a regular file
// nor a folder (device, pipe, socket).
namespace attr {
inline constexpr int ReadOnly = 1;
inline constexpr int Hidden = 2;
inline constexpr int System = 4;
inline constexpr int Directory = 16;
} // namespace attr

// One file or folder as the listings show it. Symbolic links are described
// by themselves, never by what they point at.
struct FileEntry
{
    QString path;   // absolute, cleaned
    QString name;   // last part; empty for "/"
    QString parent; // the folder holding it; empty for "/"
    bool exists = false;
    bool isFolder = false; // a real folder, not a link to one
    bool isFile = false;   // a regular file, or a link to one
    qint64 size = 0;
    QDateTime modified;
    QDateTime created; // birth time where the file system keeps it, else the status change
    QDateTime accessed;
    int attributes = 0;
    bool isLink = false;

    static FileEntry of(const QString &path);
};

} // namespace hv::shellfs

Q_DECLARE_TYPEINFO(hv::shellfs::FileEntry, Q_RELOCATABLE_TYPE);

namespace hv::shellfs {

// The type every real folder has.
inline const QString FolderType = QStringLiteral("File Folder");

// The entries of one folder in one pass ("." and ".." left out), in the file
// system's order: one status call per entry, the `.hidden` list read once.
// Each is as `FileEntry::of` describes it. A name that is not UTF-8 keeps its
// bytes in its text (nativepath.h), so that its path names the file again.
// `tick` is called once per entry; returning false stops the pass.
QList<FileEntry> folderEntries(const QString &folder, const std::function<bool()> &tick = {});

// The names of a folder's `.hidden` list.
QStringList hiddenList(const QString &folder);
bool isHidden(const QString &path);
int attributesOf(const QString &path);
// Sets read-only and hidden as the bits say; the other bits cannot be set.
// Hiding adds the name to the folder's `.hidden` list; a leading-dot name
// cannot be shown. Returns an empty text or the reason it failed.
QString setAttributes(const QString &path, int attributes);

// The display type of a file: its MIME type's description; folders are
// "File Folder".
QString typeName(const QString &path);
// The same for an entry as a listing read it: a regular file is not looked
// at again, only its name (and its content where the name is not enough).
QString typeName(const FileEntry &entry);

// Whether a folder is an existing real folder (a link to one is not).
bool isRealFolder(const QString &path);
// What opening the path reaches, a link followed: a regular file, a folder.
bool reachesFile(const QString &path);
bool reachesFolder(const QString &path);

// Sizes and walks never follow a symbolic link to a folder and never enter a
// pseudo file system (proc, sysfs, ...), so they end on any tree. `tick` is
// called once per entry; returning false stops the walk.
qint64 folderSize(const QString &path, const std::function<bool()> &tick = {});
// The same from a folder's entries as folderEntries read them: only the
// subfolders are walked.
qint64 folderSize(const QString &path, const QList<FileEntry> &entries, const std::function<bool()> &tick = {});
// The files and folders directly in a folder, in the file system's order
// ("." and ".." left out); counts as `FileEntry` would show them.
struct FolderCounts
{
    int files = 0;
    int folders = 0;
};
FolderCounts folderCounts(const QString &path);
// Whether entering this folder would leave real file systems.
bool isPseudoFolder(const QString &path);

// Joins a folder and a name as a path ("/" + "a" is "/a").
QString joinPath(const QString &folder, const QString &name);
// The parent folder of a path; empty for "/" and for a relative single name.
QString parentPath(const QString &path);

// A new name for a file or folder: empty when it is acceptable, else why not.
// Refused: empty, ".", "..", a "/" or NUL, and the characters that names of
// the controls' rename message must not hold (\ : * ? " < > |).
QString checkNewName(const QString &name);

} // namespace hv::shellfs
