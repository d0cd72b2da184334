#include "controls/lookup/datalist.h"
#include "controls/lookup/recordarrayrows.h"
#include "controls/lookup/recordsetrows.h"

#include "platform/values/error.h"
#include "platform/values/variantarray.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace hv;
using namespace hv::controls;

namespace {

QComboBox *listPart(DataList &list, int i)
{
    return list.findChild<QComboBox *>(QStringLiteral("listItems%1").arg(i));
}

QLabel *labelPart(DataList &list)
{
    return list.findChild<QLabel *>(QStringLiteral("labItem"));
}

QStringList shown(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// A recordset-like source: first, end and next steps, fields by name.
struct FakeRs
{
    QList<QPair<qint32, QString>> rows{{1, "Open"}, {2, "Closed"}};
    int at = -1;
    void moveFirst()
    {
        if (rows.isEmpty())
            raiseError(errnum::NoCurrentRecord);
        at = 0;
    }
    bool eof() const { return at >= rows.size(); }
    void moveNext() { ++at; }
    int fieldCount() const { return 2; }
    int indexOf(const QString &name) const
    {
        return name.compare(QStringLiteral("StatusID"), Qt::CaseInsensitive) == 0 ? 0
               : name.compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0   ? 1
                                                                                    : -1;
    }
    Variant value(int field) const { return field == 0 ? Variant(rows[at].first) : Variant(rows[at].second); }
};

} // namespace

// Guards against the widget showing other entries than the decisions hold, or
// filling the list that is not in use.
TEST(DataList, ShowsEntriesInTheListInUseAndTheLabelWhenLocked)
{
    DataList list;
    list.addItem(Variant(QStringLiteral("Beta")), Variant(2));
    list.addItem(Variant(QStringLiteral("Alpha")), Variant(1));
    list.setValue(2);
    EXPECT_EQ(shown(listPart(list, 0)), QStringList({"Beta", "Alpha"}));
    EXPECT_EQ(listPart(list, 0)->currentText(), "Beta");
    EXPECT_EQ(listPart(list, 1)->count(), 0);

    list.setSorted(true);
    EXPECT_EQ(listPart(list, 0)->count(), 0);
    EXPECT_EQ(shown(listPart(list, 1)), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(listPart(list, 1)->currentText(), "Beta");
    EXPECT_FALSE(listPart(list, 1)->isHidden());
    EXPECT_TRUE(listPart(list, 0)->isHidden());
    EXPECT_TRUE(labelPart(list)->isHidden());

    list.setLocked(true);
    EXPECT_TRUE(listPart(list, 1)->isHidden());
    EXPECT_FALSE(labelPart(list)->isHidden());
    list.setValue(1);
    EXPECT_EQ(labelPart(list)->text(), "Alpha") << "a locked list still follows Value";
    list.setLocked(false);
    list.setLockedAlways(true);
    EXPECT_FALSE(labelPart(list)->isHidden()) << "LockedAlways locks whatever Locked says";
}

// Guards against a person's choice not reaching Value, or raising no Click.
TEST(DataList, PersonsChoiceRaisesClickAndSetsValue)
{
    DataList list;
    list.addItem(Variant(QStringLiteral("One")), Variant(1));
    list.addItem(Variant(QStringLiteral("Two")), Variant(2));
    QSignalSpy clicks(&list, &DataList::click);
    list.show();
    listPart(list, 0)->setFocus();
    QTest::keyClick(listPart(list, 0), Qt::Key_Down);
    EXPECT_EQ(list.value(), 1);
    QTest::keyClick(listPart(list, 0), Qt::Key_Down);
    EXPECT_EQ(list.value(), 2);
    EXPECT_EQ(list.text(), "Two");
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(labelPart(list)->text(), "Two");
}

// Guards against a person's choice that changes Value without saying so: a host that keeps Value when told
// of its change (the user editor's security level) never heard of a choice made by keys or in the open list,
// and stored the level it had shown first.
TEST(DataList, PersonsChoiceTellsTheHostThatValueChanged)
{
    const struct
    {
        const char *how;
        std::function<void(QComboBox *)> choose; // picks the entry after the chosen one
    } cases[] = {
        {"Down on the closed list", [](QComboBox *box) { QTest::keyClick(box, Qt::Key_Down); }},
        {"Down and Enter in the open list",
         [](QComboBox *box) {
             box->showPopup();
             QTest::keyClick(box->view(), Qt::Key_Down);
             QTest::keyClick(box->view(), Qt::Key_Return);
         }},
        {"a click in the open list",
         [](QComboBox *box) {
             box->showPopup();
             // The open list takes no click in its first moments (the click that opened it).
             QTest::qWait(QApplication::doubleClickInterval() + 50);
             const QModelIndex next = box->model()->index(box->currentIndex() + 1, 0);
             const QPoint at = box->view()->visualRect(next).center();
             QTest::mousePress(box->view()->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseRelease(box->view()->viewport(), Qt::LeftButton, {}, at);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        DataList list;
        list.addItem(Variant(QStringLiteral("Can edit nothing")), Variant(0));
        list.addItem(Variant(QStringLiteral("Can edit my projects")), Variant(1));
        list.addItem(Variant(QStringLiteral("Can edit all projects")), Variant(4));
        list.show();
        QStringList told;
        QObject::connect(&list, &Control::propertyChanged, [&](const QString &n) { told << n; });
        list.setValue(1);
        EXPECT_TRUE(told.isEmpty()) << "a value the host set itself is not told back";
        QComboBox *box = listPart(list, 0);
        box->setFocus();
        c.choose(box);
        EXPECT_EQ(list.value(), 4);
        EXPECT_EQ(list.text(), "Can edit all projects");
        EXPECT_EQ(told, QStringList{"Value"});
    }
}

// Guards against a host's key handler having no say over the key the list sees.
TEST(DataList, KeyEventsPassTheirArgumentsByReference)
{
    DataList list;
    list.addItem(Variant(QStringLiteral("One")), Variant(1));
    list.addItem(Variant(QStringLiteral("Two")), Variant(2));
    list.show();
    QList<qint16> codes;
    QObject::connect(&list, &DataList::keyDown, [&](qint16 &code, qint16 &shift) {
        codes << code << shift;
        code = 0; // swallow
    });
    QTest::keyClick(listPart(list, 0), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(codes, QList<qint16>({16, 1, 40, 1})) << "Shift goes down first";
    EXPECT_EQ(list.value(), 0) << "the swallowed key chose nothing";

    // Typing picks an entry by its first letter, unless the host takes the character away.
    DataList typed;
    typed.addItem(Variant(QStringLiteral("One")), Variant(1));
    typed.addItem(Variant(QStringLiteral("Two")), Variant(2));
    typed.show();
    QList<qint16> chars;
    QObject::connect(&typed, &DataList::keyPress, [&](qint16 &ascii) {
        chars << ascii;
        if (ascii == 't')
            ascii = 0;
    });
    QTest::keyClicks(listPart(typed, 0), QStringLiteral("t"));
    EXPECT_EQ(typed.value(), 0) << "the swallowed character chose nothing";
    QTest::keyClicks(listPart(typed, 0), QStringLiteral("o"));
    EXPECT_EQ(typed.value(), 1);
    EXPECT_EQ(chars, QList<qint16>({'t', 'o'}));
}

// Guards against design-time sets that the design rules refuse getting through.
TEST(DataList, DesignModeRefusesValueAndListCount)
{
    DataList list;
    list.setObjectName(QStringLiteral("dlStatus"));
    list.addItem(Variant(QStringLiteral("One")), Variant(1));
    list.setDesignMode(true);
    for (auto set : {std::function<void()>([&] { list.setValue(1); }), std::function<void()>([&] {
                         list.setListCount(3);
                     })}) {
        try {
            set();
            ADD_FAILURE() << "no error";
        } catch (const RaisedError &e) {
            EXPECT_EQ(e.number(), errnum::SetNotPermitted);
        }
    }
    EXPECT_EQ(list.value(), 0);
    EXPECT_EQ(shown(listPart(list, 0)), QStringList({"dlStatus"})) << "design time shows the control's name";
    list.setDesignMode(false);
    list.setListCount(3);
    EXPECT_EQ(list.listCount(), 1) << "the count set is kept only for persistence";
    EXPECT_THROW(list.setStyle(40000), RaisedError);
}

// Guards against a set that the host is not told about (its form would not be
// marked changed), and against Value sets being announced.
TEST(DataList, EverySetButValueTellsTheHost)
{
    DataList list;
    list.addItem(Variant(QStringLiteral("One")), Variant(1));
    QStringList names;
    QObject::connect(&list, &Control::propertyChanged, [&](const QString &n) { names << n; });
    list.setLocked(true);
    list.setLockedAlways(false);
    list.setDefaultValue(-1);
    list.setDefaultText(QStringLiteral("(any)"));
    list.setStyle(qint16(1));
    list.setBackColor(0xFFFFFF);
    list.setForeColor(0xFF);
    list.setListsEnabled(false);
    list.setControlFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    list.setAppearance(1);
    list.setText(QStringLiteral("One"));
    list.setSorted(true);
    list.setListCount(2);
    list.setOnlyUniqueValues(true);
    list.setValue(1);
    EXPECT_EQ(names, QStringList({"Locked", "LockedAlways", "DefaultValue", "DefaultText", "Style", "BackColor",
                                  "ForeColor", "Enabled", "Font", "Appearance", "Text", "Sorted", "ListCount",
                                  "OnlyUniqueValues"}));
}

// Guards against persisted properties lost in a save and load, and against a
// fresh control cluttering the host's form with defaults.
TEST(DataList, PropertyBagRoundTrip)
{
    DataList fresh;
    PropertyBag empty;
    fresh.writeProperties(empty);
    EXPECT_TRUE(empty.isEmpty()) << empty.written().join(u',').toStdString();

    DataList list;
    list.setToolTip(QStringLiteral("Pick a status"));
    list.show(); // copies the tool tip to the lists
    list.setLocked(true);
    list.setLockedAlways(true);
    list.setDefaultValue(-1);
    list.setDefaultText(QStringLiteral("(any)"));
    list.setStyle(qint16(Count_and_Text));
    list.setBackColor(0xE0FFFF);
    list.setForeColor(0x800000);
    list.setListsEnabled(false);
    list.setControlFont(QFont(QStringLiteral("DejaVu Serif"), 13));
    list.setAppearance(1);
    list.setText(QStringLiteral("Nothing like it"));
    list.setSorted(true);
    list.setListCount(7);
    list.setOnlyUniqueValues(true);
    PropertyBag bag;
    list.writeProperties(bag);
    EXPECT_EQ(bag.written(), QStringList({"Locked", "LockedAlways", "DefaultValue", "DefaultText", "Style",
                                          "BackColor", "ForeColor", "Enabled", "Font", "Appearance", "Text", "Sorted",
                                          "ListCount", "OnlyUniqueValues", "ToolTipText"}));
    EXPECT_EQ(bag.value("ToolTipText").toString(), "Pick a status");

    DataList loaded;
    loaded.readProperties(bag);
    PropertyBag again;
    loaded.writeProperties(again);
    QVariantMap expected = bag.values();
    expected.remove(QStringLiteral("ToolTipText")); // written only, never read
    EXPECT_EQ(again.values(), expected);
    EXPECT_EQ(loaded.value(), -1);
    EXPECT_EQ(loaded.text(), "(any)");
    EXPECT_EQ(loaded.listCount(), 0) << "no entries are loaded";
    EXPECT_TRUE(loaded.sorted());
    EXPECT_FALSE(labelPart(loaded)->isHidden());
}

// Guards against a recordset-like source being read other than through its
// first, end and next steps.
TEST(DataList, PopulateFromARecordsetLikeSource)
{
    FakeRs rs;
    DataList list;
    RecordsetRows<FakeRs> rows(rs);
    EXPECT_EQ(list.populate(&rows, Variant(QStringLiteral("Name")), Variant(QStringLiteral("statusid"))), "");
    EXPECT_EQ(shown(listPart(list, 0)), QStringList({"Open", "Closed"}));
    EXPECT_TRUE(rs.eof()) << "the recordset is left at its end";
    list.setValue(2);
    EXPECT_EQ(list.text(), "Closed");
}

// Guards against a list that keeps showing its old entries when the decisions hold others of the same
// number (renamed, or another value under a name), and against a new choice alone filling it again.
TEST(DataList, FillsItsListAgainOnlyWhenTheEntriesChange)
{
    FakeRs rs;
    DataList list;
    RecordsetRows<FakeRs> rows(rs);
    list.populate(&rows, Variant(QStringLiteral("Name")), Variant(QStringLiteral("StatusID")));
    QComboBox *box = listPart(list, 0);
    QSignalSpy inserted(box->model(), &QAbstractItemModel::rowsInserted);
    list.setValue(2);
    list.clearChoice();
    list.setValue(1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(box->currentText(), "Open");
    EXPECT_EQ(labelPart(list)->text(), "Open");

    const struct
    {
        const char *name;
        QList<QPair<qint32, QString>> rows;
    } cases[] = {{"renamed", {{1, "Open"}, {2, "Shut"}}}, {"another value", {{1, "Open"}, {3, "Shut"}}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        rs.rows = c.rows;
        list.populate(&rows, Variant(QStringLiteral("Name")), Variant(QStringLiteral("StatusID")));
        EXPECT_EQ(shown(box), QStringList({"Open", "Shut"}));
        EXPECT_EQ(box->itemData(1).toInt(), c.rows[1].first);
        list.setValue(c.rows[1].first);
        EXPECT_EQ(box->currentText(), "Shut");
    }
}
