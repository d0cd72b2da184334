#include "controls/controlobject.h"

#include "platform/component/componentregistry.h"

#include <QFileInfo>
#include <QPointer>

#include <gtest/gtest.h>

using namespace hv;
using namespace hv::controls;

namespace {

const struct
{
    const char *progId;
    const char *metaClass;
} kControls[] = {
    {"HVcontrols4.DataList", "hv::controls::DataList"},
    {"HVcontrols4.ScoreCard", "hv::controls::ScoreCard"},
    {"HVcontrols4.Link", "hv::controls::Link"},
    {"HVcontrols4.Splitter", "hv::controls::Splitter"},
    {"HVcontrols4.FileView", "hv::controls::shell::FileView"},
    {"HVcontrols4.FolderView", "hv::controls::shell::FolderView"},
    {"HVcontrols4.Chameleon", "hv::controls::Chameleon"},
    {"HVcontrols4.ChameleonPropertyPage", "hv::controls::ChameleonPropertyPage"},
    {"HVcontrols4.Tutor", "hv::controls::Tutor"},
};

} // namespace

// Guards against a control a host asks for by name not being made, or being made as another class.
TEST(ControlClasses, HostCreatesEachControlByProgId)
{
    QWidget form;
    for (const auto &c : kControls) {
        SCOPED_TRACE(c.progId);
        // ProgIDs compare without regard to letter case.
        const auto object = std::dynamic_pointer_cast<ControlObject>(createObject(QString::fromLatin1(c.progId).toUpper()));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->typeName(), QString::fromLatin1(c.progId).section(u'.', 1));
        ASSERT_NE(object->widget(), nullptr);
        EXPECT_STREQ(object->widget()->metaObject()->className(), c.metaClass);
        EXPECT_EQ(object->place(&form), object->widget());
        EXPECT_EQ(object->widget()->parentWidget(), &form);
    }
}

// Guards against a control that no host placed outliving its object, or a placed one being
// deleted from under its form.
TEST(ControlClasses, OwnershipPassesToTheHostOnlyWhenPlaced)
{
    QPointer<QWidget> unplaced;
    QPointer<QWidget> placed;
    QWidget form;
    {
        auto a = std::dynamic_pointer_cast<ControlObject>(createObject(QStringLiteral("HVcontrols4.Link")));
        auto b = std::dynamic_pointer_cast<ControlObject>(createObject(QStringLiteral("HVcontrols4.Link")));
        ASSERT_TRUE(a && b);
        unplaced = a->widget();
        placed = b->place(&form);
    }
    EXPECT_TRUE(unplaced.isNull());
    EXPECT_FALSE(placed.isNull());
}

// Guards against the control library registering nothing, so that restoring the registrations
// fails on it and programs cannot find its controls by name.
TEST(ControlClasses, TheBuildRegistersEveryControl)
{
    const auto entries = ComponentRegistry::readRegistry();
    for (const auto &c : kControls) {
        SCOPED_TRACE(c.progId);
        auto it = std::find_if(entries.begin(), entries.end(), [&](const ComponentRegistration &e) {
            return e.progId.compare(QLatin1String(c.progId), Qt::CaseInsensitive) == 0;
        });
        ASSERT_NE(it, entries.end());
        EXPECT_TRUE(QFileInfo(it->library).fileName().startsWith(u"libHVcontrols4.so")) << it->library.toStdString();
        EXPECT_TRUE(QFileInfo::exists(it->library)) << it->library.toStdString();
    }
}
