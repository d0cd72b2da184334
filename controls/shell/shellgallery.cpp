/*
 * Builds gallery pages that show the shell controls on made-up data: FileView and FolderView on a
 * temporary project folder, on a fixed list of volumes and on a list of user folders, plus the
 * properties dialog for one fixture file. Each page function makes a parent widget and hangs its
 * fixtures off it as QObject children, so they are removed when the page is destroyed. Each
 * function points the control at its root path only after the control is set up. Pages that use
 * the fake volumes install them as the global volume source and reset that source to null when
 * their page is destroyed.
 */
#include "controls/shell/shellgallery.h"

#include "controls/shell/fileview.h"
#include "controls/shell/folderview.h"
#include "controls/shell/propertiesdialog.h"
#include "platform/gui/gallery.h"
#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/volumes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <functional>

namespace hv::controls::shell {

namespace {

// A project folder as a user might keep one, made for the life of the page.
class FixtureFolder : public QObject
{
public:
    // Writes eight files of the listed byte counts, all stamped with one fixed modification time
    // so the dates shown never vary, then three subfolders that each hold one small file.
    explicit FixtureFolder(QObject *parent) : QObject(parent)
    {
        const QDateTime when(QDate(2026, 3, 14), QTime(9, 30));
        const struct
        {
            const char *name;
            int bytes;
        } files[] = {{"Project plan.xml", 48213},   {"Budget 2026.ods", 18944},  {"Status report.pdf", 402113},
                     {"Meeting notes.txt", 2210},  {"Risk register.csv", 7342}, {"Team photo.png", 1289011},
                     {"Scope.odt", 30420},         {"build.sh", 812}};
        for (const auto &f : files)
            write(QString::fromUtf8(f.name), f.bytes, when);
        for (const char *folder : {"Minutes", "Reports", "Templates"}) {
            // The project folder already exists here, because the first write above created it
            // with mkpath.
            QDir(path()).mkdir(QString::fromLatin1(folder));
            write(QString::fromLatin1(folder) + QStringLiteral("/readme.txt"), 100, when);
        }
        // Set after the file is written, so the write itself runs under the default permissions.
        QFile::setPermissions(QDir(path()).filePath(QStringLiteral("build.sh")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Recomputed from the temporary folder on each call: a temporary folder T gives T/Harbour
    // Project.
    QString path() const { return QDir(m_dir.path()).filePath(QStringLiteral("Harbour Project")); }

private:
    void write(const QString &name, int bytes, const QDateTime &when)
    {
        // Called on every write, so a write works whichever call comes first; on an existing
        // folder it does nothing.
        QDir().mkpath(path());
        QFile f(QDir(path()).filePath(name));
        // A file that cannot be opened is skipped without a report, so the listing simply lacks
        // it.
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(QByteArray(bytes, 'x'));
        // The buffered bytes go to disk before the time is set; otherwise the flush at close would
        // move the modification time again.
        f.flush();
        f.setFileTime(when, QFileDevice::FileModificationTime);
    }

    // Removes itself and all it holds when the fixture is destroyed, that is, together with the
    // page that owns it.
    QTemporaryDir m_dir;
};

class GalleryVolumes : public shellfs::VolumeSource
{
public:
    // A fixed list of five volumes of several drive kinds, built without reading the machine, so
    // the My Computer pages look the same everywhere.
    QList<shellfs::Volume> volumes() const override
    {
        shellfs::Volume system{QStringLiteral("/"), QStringLiteral("System"), QStringLiteral("/dev/sda1"), QStringLiteral("ext4")};
        shellfs::Volume home{QStringLiteral("/home"), {}, QStringLiteral("/dev/sda2"), QStringLiteral("ext4")};
        shellfs::Volume usb{QStringLiteral("/media/usb"), {}, QStringLiteral("/dev/sdb1"), QStringLiteral("vfat"),
                            shellfs::DriveKind::Removable, false};
        shellfs::Volume share{QStringLiteral("/mnt/projects"), {}, QStringLiteral("//fileserver/projects"),
                              QStringLiteral("cifs"), shellfs::DriveKind::Network, true};
        shellfs::Volume disc{QStringLiteral("/media/cdrom"), QStringLiteral("INSTALL_2026"), QStringLiteral("/dev/sr0"),
                             QStringLiteral("iso9660"), shellfs::DriveKind::CdRom, true};
        return {system, home, usb, share, disc};
    }
};

QWidget *fileViewPage(qint16 view, const QString &title)
{
    auto *page = new QWidget;
    page->setWindowTitle(title);
    auto *folder = new FixtureFolder(page);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *list = new FileView(page);
    list->setView(view);
    list->setShowFolderDetails(true);
    layout->addWidget(list);
    // The page titled details (view 3) gets 820 pixels of minimum width, the other views 560.
    page->setMinimumSize(view == 3 ? 820 : 560, 300);
    // The root is set last, so the first listing already uses the chosen view and the folder
    // details setting.
    list->setPathRoot(folder->path());
    return page;
}

QWidget *myComputerPage(const gui::GalleryContext &)
{
    // Static, so the pointer given to setSource stays valid while any page uses it; the static in
    // folderMyComputerPage is a separate object.
    static GalleryVolumes volumes;
    shellfs::Volumes::setSource(&volumes);
    auto *page = new QWidget;
    page->setWindowTitle(QStringLiteral("My Computer"));
    QObject::connect(page, &QObject::destroyed, [] { shellfs::Volumes::setSource(nullptr); });
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *list = new FileView(page);
    layout->addWidget(list);
    page->setMinimumSize(640, 220);
    // Set after setSource, so the My Computer root lists the five volumes above.
    list->setPathRoot(FileView::myComputer());
    return page;
}

// A folder tree page; `open` lists the folders shown expanded and `current`
// the one selected, set each time the tree is rebuilt (on every show).
QWidget *folderViewPage(const QString &title, const std::function<void(FolderView *, QObject *)> &setUp)
{
    auto *page = new QWidget;
    page->setWindowTitle(title);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tree = new FolderView(page);
    tree->setBorderStyle(1);
    layout->addWidget(tree);
    page->setMinimumSize(340, 340);
    // Runs after the tree is in the layout and gets the page as owner, so anything setUp parents
    // there is destroyed with the page.
    setUp(tree, page);
    return page;
}

void expandOnPaint(FolderView *tree, const QStringList &open, const QString &current)
{
    // The tree is the context object, so the connection ends when the tree is destroyed; the
    // lambda copies open and current, and it skips keys that the rebuilt tree lacks.
    QObject::connect(tree, &FolderView::afterPaint, tree, [tree, open, current] {
        for (const QString &key : open)
            if (QTreeWidgetItem *node = tree->nodeByKey(key))
                node->setExpanded(true);
        if (QTreeWidgetItem *node = tree->nodeByKey(current)) {
            // Selection and current index both go to the same node.
            tree->setSelectedItem(tree->indexOf(node));
            tree->setItemIndex(tree->indexOf(node));
        }
    });
}

QWidget *folderTreePage(const gui::GalleryContext &)
{
    return folderViewPage(QStringLiteral("FolderView: a project folder"), [](FolderView *tree, QObject *owner) {
        auto *folder = new FixtureFolder(owner);
        const QDir dir(folder->path());
        // These add levels below the fixture's folders: Reports/Quarterly/Q1 lies two levels under
        // Reports and stays collapsed.
        for (const char *sub : {"Minutes/2025", "Minutes/2026", "Reports/Quarterly", "Reports/Quarterly/Q1",
                                "Reports/Annual", "Templates/Letters", "Templates/Slides"})
            dir.mkpath(QString::fromLatin1(sub));
        tree->setAutoFillSubFolders(true);
        // Expands the root, Minutes and Reports, and selects Reports/Quarterly.
        expandOnPaint(tree, {folder->path(), dir.filePath(QStringLiteral("Minutes")), dir.filePath(QStringLiteral("Reports"))},
                      dir.filePath(QStringLiteral("Reports/Quarterly")));
        tree->setPathRoot(folder->path());
    });
}

QWidget *folderMyComputerPage(const gui::GalleryContext &)
{
    static GalleryVolumes volumes;
    // Installed before folderViewPage runs setUp, so the volumes are in place when the root is
    // set.
    shellfs::Volumes::setSource(&volumes);
    return folderViewPage(QStringLiteral("FolderView: My Computer"), [](FolderView *tree, QObject *owner) {
        QObject::connect(owner, &QObject::destroyed, [] { shellfs::Volumes::setSource(nullptr); });
        // The same key is used to expand the My Computer node and to select it.
        expandOnPaint(tree, {FolderView::myComputer()}, FolderView::myComputer());
        tree->setPathRoot(FolderView::myComputer());
    });
}

QWidget *folderMyFoldersPage(const gui::GalleryContext &)
{
    return folderViewPage(QStringLiteral("FolderView: My Folders"), [](FolderView *tree, QObject *owner) {
        auto *folder = new FixtureFolder(owner);
        // A second folder beside the project, removed with it.
        const QDir beside = QFileInfo(folder->path()).dir();
        // mkpath also creates Budget Archive itself, beside the project folder inside the
        // temporary folder.
        beside.mkpath(QStringLiteral("Budget Archive/2024"));
        beside.mkpath(QStringLiteral("Budget Archive/2025"));
        const QStringList entries = {folder->path(), beside.filePath(QStringLiteral("Budget Archive")),
                                     QStringLiteral("/mnt/projects/Harbour archive")};
        // The host hands its list over each time the root is rebuilt.
        QObject::connect(tree, &FolderView::afterPaint, tree, [tree, entries] {
            for (const QString &entry : entries)
                tree->addNewFolder(entry);
        });
        // The My Folders root is not a disk path; its entries come only from the addNewFolder
        // calls above.
        tree->setPathRoot(FolderView::myFolders());
    });
}

QWidget *propertiesPage(const gui::GalleryContext &)
{
    // The dialog is itself the page, and the fixture is its child, so the file exists for as long
    // as the dialog does.
    auto *dialog = new PropertiesDialog;
    auto *folder = new FixtureFolder(dialog);
    // Loads the 402113-byte fixture file and passes an empty display name.
    dialog->load(QDir(folder->path()).filePath(QStringLiteral("Status report.pdf")), {});
    return dialog;
}

} // namespace

void addShellControlsGalleryPages()
{
    // Each entry pairs a page id with a factory that takes a GalleryContext; the four FileView
    // entries differ only in the view number (0 to 3) and the title.
    gui::Gallery::add({QStringLiteral("controls-fileview-large-icons"), [](const gui::GalleryContext &) {
                           return fileViewPage(0, QStringLiteral("FileView: large icons"));
                       }});
    gui::Gallery::add({QStringLiteral("controls-fileview-small-icons"), [](const gui::GalleryContext &) {
                           return fileViewPage(1, QStringLiteral("FileView: small icons"));
                       }});
    gui::Gallery::add({QStringLiteral("controls-fileview-list"), [](const gui::GalleryContext &) {
                           return fileViewPage(2, QStringLiteral("FileView: list"));
                       }});
    gui::Gallery::add({QStringLiteral("controls-fileview-details"), [](const gui::GalleryContext &) {
                           return fileViewPage(3, QStringLiteral("FileView: details"));
                       }});
    gui::Gallery::add({QStringLiteral("controls-fileview-my-computer"), myComputerPage});
    gui::Gallery::add({QStringLiteral("controls-file-properties"), propertiesPage});
    gui::Gallery::add({QStringLiteral("controls-folderview-folder"), folderTreePage});
    gui::Gallery::add({QStringLiteral("controls-folderview-my-computer"), folderMyComputerPage});
    gui::Gallery::add({QStringLiteral("controls-folderview-my-folders"), folderMyFoldersPage});
}

} // namespace hv::controls::shell
