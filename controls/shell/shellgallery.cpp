#include "controls/shell/shellgallery.h"

#include "controls/shell/fileview.h"
#include "controls/shell/propertiesdialog.h"
#include "platform/gui/gallery.h"
#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/volumes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace hv::controls::shell {

namespace {

// A project folder as a user might keep one, made for the life of the page.
class FixtureFolder : public QObject
{
public:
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
            QDir(path()).mkdir(QString::fromLatin1(folder));
            write(QString::fromLatin1(folder) + QStringLiteral("/readme.txt"), 100, when);
        }
        QFile::setPermissions(QDir(path()).filePath(QStringLiteral("build.sh")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path() const { return QDir(m_dir.path()).filePath(QStringLiteral("Harbour Project")); }

private:
    void write(const QString &name, int bytes, const QDateTime &when)
    {
        QDir().mkpath(path());
        QFile f(QDir(path()).filePath(name));
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(QByteArray(bytes, 'x'));
        f.flush();
        f.setFileTime(when, QFileDevice::FileModificationTime);
    }

    QTemporaryDir m_dir;
};

class GalleryVolumes : public shellfs::VolumeSource
{
public:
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
    page->setMinimumSize(view == 3 ? 820 : 560, 300);
    list->setPathRoot(folder->path());
    return page;
}

QWidget *myComputerPage(const gui::GalleryContext &)
{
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
    list->setPathRoot(FileView::myComputer());
    return page;
}

QWidget *propertiesPage(const gui::GalleryContext &)
{
    auto *dialog = new PropertiesDialog;
    auto *folder = new FixtureFolder(dialog);
    dialog->load(QDir(folder->path()).filePath(QStringLiteral("Status report.pdf")), {});
    return dialog;
}

} // namespace

void addShellControlsGalleryPages()
{
    gui::Gallery::add({QStringLiteral("FileViewLargeIcons"), [](const gui::GalleryContext &) {
                           return fileViewPage(0, QStringLiteral("FileView: large icons"));
                       }});
    gui::Gallery::add({QStringLiteral("FileViewSmallIcons"), [](const gui::GalleryContext &) {
                           return fileViewPage(1, QStringLiteral("FileView: small icons"));
                       }});
    gui::Gallery::add({QStringLiteral("FileViewList"), [](const gui::GalleryContext &) {
                           return fileViewPage(2, QStringLiteral("FileView: list"));
                       }});
    gui::Gallery::add({QStringLiteral("FileViewDetails"), [](const gui::GalleryContext &) {
                           return fileViewPage(3, QStringLiteral("FileView: details"));
                       }});
    gui::Gallery::add({QStringLiteral("FileViewMyComputer"), myComputerPage});
    gui::Gallery::add({QStringLiteral("FileProperties"), propertiesPage});
}

} // namespace hv::controls::shell
