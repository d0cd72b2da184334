#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace hv::shellfs {

// Copy, move and delete of lists of files and folders. Each returns an empty
// text when everything was done, else the reason of the first failure (the
// items before it are done). A list is a list: a path may hold a comma.
//
// Copying or moving onto a name the destination already holds makes a new
// name ("Copy of a.txt", "Copy (2) of a.txt"), never an overwrite; a move
// within one folder changes nothing. The destination must be an existing real
// folder, and a folder is never copied or moved into itself or below itself.
// Symbolic links are copied as links, never followed.
//
// Long work reports each entry done to `progress`; when it answers false the
// work stops between entries, so every file is left whole (a copy in
// progress is removed, never left cut short), and the result is Cancelled.
using Progress = std::function<bool()>;
inline const QString Cancelled = QStringLiteral("Cancelled.");
QString copyFiles(const QStringList &sources, const QString &destinationFolder, QStringList *made = nullptr,
                  const Progress &progress = {});
QString moveFiles(const QStringList &sources, const QString &destinationFolder, QStringList *made = nullptr,
                  const Progress &progress = {});
// To the user's trash, or for good.
QString deleteFiles(const QStringList &paths, bool permanent, const QString &trashRoot = {}, const Progress &progress = {});

// Renames within the item's own folder and never overwrites; the new name is
// checked with checkNewName. Returns an empty text or the reason.
QString renameEntry(const QString &path, const QString &newName);
// Renames a path to a target that must not exist, atomically: an entry that
// appears at the target meanwhile is never replaced. Returns an empty text or
// the reason.
QString renameNoReplace(const QString &source, const QString &target);
// Makes one folder; fails when anything of that path exists.
QString makeFolder(const QString &path);

// A free name in `folder` for a copy of `name`: the name itself when free,
// else "Copy of name", "Copy (2) of name", ...
QString freeCopyName(const QString &folder, const QString &name);

// One entry, copied to a path that does not exist yet (folders with their
// content), and one entry removed (folders with their content, links as
// links).
QString copyEntry(const QString &source, const QString &target, const Progress &progress = {});

// One regular file's bytes and permissions to a target name that is never
// seen holding a part of them, and never replaces what is there.
enum class Copied { Whole, NotAFile, TargetTaken, Failed };
Copied copyFileWhole(const QString &source, const QString &target);
QString removeEntry(const QString &path, const Progress &progress = {});

} // namespace hv::shellfs
