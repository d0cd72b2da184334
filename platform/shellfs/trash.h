#pragma once

#include <QString>

namespace hv::shellfs {

// The freedesktop trash of the user ($XDG_DATA_HOME/Trash): each item moves
// to files/ under a free name, with its original path and the deletion date
// in info/<name>.trashinfo, so the desktop's trash can restore it.
class Trash
{
public:
    // The user's trash; another root for a test.
    explicit Trash(const QString &root = {});

    QString root() const { return m_root; }
    // Moves one file or folder to the trash. Returns an empty text, or why
    // it failed. The trash folders are made first; an item that holds the
    // trash itself is refused.
    QString put(const QString &path, QString *trashedPath = nullptr) const;

private:
    QString m_root;
};

} // namespace hv::shellfs
