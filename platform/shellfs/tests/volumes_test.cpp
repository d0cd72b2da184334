/*
 * Tests that the system's volume listing holds no pseudo file systems and that the pseudo check
 * ignores case. It also checks that a fake source installed with setSource replaces the system
 * listing for both list and find.
 */
#include "platform/shellfs/volumes.h"

#include <gtest/gtest.h>

using namespace hv::shellfs;

namespace {

class FakeVolumes : public VolumeSource
{
public:
    QList<Volume> list;
    QList<Volume> volumes() const override { return list; }
};

} // namespace

// Guards against pseudo file systems shown as drives, and an injected source ignored.
TEST(Volumes, RealFileSystemsOnlyAndTheSourceIsInjectable)
{
    for (const Volume &v : Volumes::systemVolumes())
        EXPECT_FALSE(Volumes::isPseudoType(v.fsType)) << v.rootPath.toStdString();
    EXPECT_TRUE(Volumes::isPseudoType("proc"));
    EXPECT_TRUE(Volumes::isPseudoType("SYSFS"));
    EXPECT_FALSE(Volumes::isPseudoType("ext4"));

    FakeVolumes fake;
    Volume usb;
    usb.rootPath = "/media/usb";
    usb.kind = DriveKind::Removable;
    usb.ready = false;
    Volume share;
    share.rootPath = "/mnt/share";
    share.device = "//server/docs";
    share.kind = DriveKind::Network;
    fake.list = {usb, share};
    Volumes::setSource(&fake);
    EXPECT_EQ(Volumes::list().size(), 2);
    Volume found;
    // find cleans the path first, so the trailing slash still matches the mount point /mnt/share.
    EXPECT_TRUE(Volumes::find("/mnt/share/", &found));
    EXPECT_EQ(found.shareName(), "//server/docs");
    // Only an exact mount point matches; a folder above one does not.
    EXPECT_FALSE(Volumes::find("/mnt"));
    // Puts the system source back so later tests never read this fake, which dies at the end of
    // the scope.
    Volumes::setSource(nullptr);
}
