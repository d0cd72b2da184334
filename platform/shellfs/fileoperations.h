#pragma once

#include <QString>
#include <QStringList>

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
QString copyFiles(const QStringList &sources, const QString &destinationFolder, QStringList *made = nullptr);
QString moveFiles(const QStringList &sources, const QString &destinationFolder, QStringList *made = nullptr);
// To the user's trash, or for good.
QString deleteFiles(const QStringList &paths, bool permanent, const QString &trashRoot = {});

// Renames within the item's own folder and never overwrites; the new name is
// checked with checkNewName. Returns an empty text or the reason.
QString renameEntry(const QString &path, const QString &newName);
// Makes one folder; fails when anything of that path exists.
QString makeFolder(const QString &path);

// A free name in `folder` for a copy of `name`: the name itself when free,
// else "Copy of name", "Copy (2) of name", ...
QString freeCopyName(const QString &folder, const QString &name);

// One entry, copied to a path that does not exist yet (folders with their
// content), and one entry removed (folders with their content, links as
// links).
QString copyEntry(const QString &source, const QString &target);
QString removeEntry(const QString &path);

} // namespace hv::shellfs
