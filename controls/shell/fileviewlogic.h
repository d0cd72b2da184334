#pragma once

#include "platform/shellfs/fileentry.h"

#include <QList>
#include <QString>

#include <optional>

namespace hv::controls::shell {

// The decisions of the file list that need no window: which entries of a
// folder it lists and in what order, whether an entry's attributes and name
// let it in, where Up goes, and what a listed item has become when the
// change check looks at it again. The widget (FileView) asks these and shows
// the answers; tests drive them directly.
class FileViewLogic
{
public:
    // The listing settings, as the control's properties set them.
    struct Settings
    {
        QString pathRoot;
        bool limitToRoot = true;
        bool showFolders = true;
        QString filter;
        bool allowHidden = false;
        bool allowSystem = false;
    };
    Settings settings;

    static QString myComputer() { return QStringLiteral("My Computer"); }
    static QString myFolders() { return QStringLiteral("My Folders"); }
    static QString myDocuments() { return QStringLiteral("My Documents"); }
    // Root names ignore case; real paths compare exactly.
    static bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
    static bool isVirtualRoot(const QString &path);

    // A name against a pattern of ?, *, # (a digit) and [list] / [!list],
    // ignoring case; an empty pattern takes every name.
    static bool matchesFilter(const QString &name, const QString &filter);
    // Hidden and system entries only where the settings allow them.
    bool attributesAllowed(int attributes) const;

    // One entry to add, as a folder item or as a file item.
    struct Listed
    {
        const shellfs::FileEntry *entry;
        bool asFolder;
    };
    // The entries a folder's listing adds, in order: the folders first (when
    // folders are shown), then the files, then the links to folders (shown,
    // never followed, when folders are shown); each entry at most once, and
    // only those whose name passes the filter. The attributes are the adding
    // step's to check.
    QList<Listed> listingOrder(const QList<shellfs::FileEntry> &entries) const;

    // Where Up goes from `path`: nothing when the root stops it. The entry of
    // "My Folders" goes back to that root; a virtual root goes to the root.
    std::optional<QString> upTarget(const QString &path, const QString &myFoldersEntry,
                                    const QString &myDocumentsPath) const;

    // What a listed item's path names now, as the change check treats it.
    enum class Now { File, Folder, Drive, Gone };
    static Now nowAt(const QString &path);
};

} // namespace hv::controls::shell
