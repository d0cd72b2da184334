#pragma once

#include "controls/shell/filesys.h"
#include "platform/gui/desktop.h"
#include "platform/shellfs/specialfolders.h"
#include "platform/shellfs/volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace hv::controls::shell::test {

// Writes a file of `bytes` bytes at `path`, making its folders.
inline void touch(const QString &path, int bytes = 1)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
}

// Volumes a test decides on.
class FakeVolumes : public shellfs::VolumeSource
{
public:
    QList<shellfs::Volume> list;
    QList<shellfs::Volume> volumes() const override { return list; }
};

// What both shell controls' tests stand on: a temporary tree with the
// documents folder "docs", the trash "Trash", the volumes "vol" (ready) and
// "usb" (removable, no medium), and a scripted desktop, installed for the test
// and taken down after it. A fixture's own TearDown drops its control first.
class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = QDir::cleanPath(temp.path());
        mkdir("docs");
        shellfs::setSpecialFolderOverride("Personal", path("docs"));
        setTrashRoot(path("Trash"));
        shellfs::Volume disk;
        disk.rootPath = path("vol");
        disk.label = "Data";
        mkdir("vol");
        shellfs::Volume usb;
        usb.rootPath = path("usb");
        usb.kind = shellfs::DriveKind::Removable;
        usb.ready = false;
        volumes.list = {disk, usb};
        shellfs::Volumes::setSource(&volumes);
        gui::Desktop::install(&desktop);
    }

    void TearDown() override
    {
        gui::Desktop::install(nullptr);
        shellfs::Volumes::setSource(nullptr);
        shellfs::setSpecialFolderOverride("Personal", {});
        setTrashRoot({});
    }

    QString path(const QString &relative) const { return root + u'/' + relative; }

    void mkdir(const QString &relative) { QDir().mkpath(path(relative)); }

    void write(const QString &relative, int bytes = 1) { touch(path(relative), bytes); }

    QTemporaryDir temp;
    QString root;
    FakeVolumes volumes;
    gui::ScriptedDesktop desktop;
};

} // namespace hv::controls::shell::test
