/*
 * Checks LookupList, which holds entries of display text and whole-number value and builds each
 * display text from a style and a running number. It keeps a current choice, with a default value
 * and text to fall back on, and fills itself from a row source. The sources are RecordArrayRows
 * over a variant array whose elements are two-element arrays or Record objects. The tests cover
 * refused entries and the messages returned for them, look-ups by value and by text, and when
 * Click fires. They also cover what a failed fill leaves behind and the switch between the plain
 * list and the sorted one.
 */
#include "controls/lookup/lookuplist.h"
#include "controls/lookup/recordarrayrows.h"

#include "platform/values/record.h"
#include "platform/values/variantarray.h"

#include <gtest/gtest.h>

using namespace hv;
using namespace hv::controls;

namespace {

// Builds one row with the value in column 0 and the text in column 1. That is why the fills below
// pass text column 1 and value column 0.
Variant row(const Variant &value, const Variant &text)
{
    return Variant(VariantArray::fromList({value, text}));
}

Variant rows(const QList<Variant> &list)
{
    return Variant(VariantArray::fromList(list));
}

// Collects the display texts, so that styles and running numbers show up in the comparisons.
QStringList texts(const LookupList &list)
{
    QStringList out;
    for (const LookupEntry &e : list.entries())
        out << e.text;
    return out;
}

} // namespace

// Guards against display texts that do not line up or number as hosts show them.
TEST(LookupList, DisplayTextsByStyle)
{
    struct Case
    {
        qint16 style;
        QString text;
        qint32 value;
        qint16 running;
        QString expected;
    } cases[] = {
        {Text_Only, "Finance", 7, 1, "Finance"},
        {ID_and_Text, "Finance", 7, 1, "   7 - Finance"},
        {ID_and_Text, "Finance", 1234, 1, "1234 - Finance"},
        {ID_and_Text, "Finance", 12345, 1, "2345 - Finance"}, // five digits keep the last four
        {ID_and_Text, "Finance", -5, 1, "  -5 - Finance"},
        {Count_and_Text, "Finance", 99, 1, "   1 - Finance"},
        {Count_and_Text, "Finance", 99, 32767, "2767 - Finance"},
        {42, "Finance", 7, 1, "Finance"}, // an unknown style adds the text unchanged
    };
    // ID_and_Text right-aligns the value in four places, then adds " - " and the text. So 7 gives
    // "   7 - Finance", -5 keeps its sign as "  -5", and 12345 keeps only its last four digits,
    // "2345". Count_and_Text works the same way with the running number, so 32767 shows as "2767".
    for (const Case &c : cases)
        EXPECT_EQ(LookupList::displayText(c.style, c.text, c.value, c.running), c.expected)
            << c.style << " " << c.value;
}

// Guards against the running number restarting on Clear or counting refused entries.
TEST(LookupList, AddItemRefusalsAndRunningNumber)
{
    LookupList list;
    list.setStyle(Count_and_Text);
    // Alpha takes running number 1.
    EXPECT_EQ(list.addItem(Variant(QStringLiteral("Alpha")), Variant(1)), "");
    // Empty and null texts are both refused, and neither takes a number.
    EXPECT_EQ(list.addItem(Variant(QString()), Variant(2)), "Blank text item not allowed.");
    EXPECT_EQ(list.addItem(Variant::null(), Variant(2)), "Blank text item not allowed.");
    // Switched on after Alpha was added, OnlyUniqueValues refuses the next value 1. Beta then gets
    // number 2, because refused entries are not counted.
    list.setOnlyUniqueValues(true);
    EXPECT_EQ(list.addItem(Variant(QStringLiteral("Again")), Variant(1)), "Item with value 1 already exists.");
    EXPECT_EQ(list.addItem(Variant(QStringLiteral("Beta")), Variant(2)), "");
    EXPECT_EQ(texts(list), QStringList({"   1 - Alpha", "   2 - Beta"}));
    // Clear empties the entries but keeps the running number, so Gamma is numbered 3.
    list.clear();
    EXPECT_EQ(list.addItem(Variant(QStringLiteral("Gamma")), Variant(3)), "");
    EXPECT_EQ(texts(list), QStringList({"   3 - Gamma"})) << "Clear does not reset the count";
    EXPECT_FALSE(list.filling());

    // A value that is no whole number adds nothing and says why.
    EXPECT_EQ(list.addItem(Variant(QStringLiteral("Delta")), Variant(QStringLiteral("abc"))), "Type mismatch");
    // The refused Delta leaves Gamma as the only entry.
    EXPECT_EQ(list.count(), 1);
}

// Guards against look-ups that take a later match, compare case, or ignore the prefix.
TEST(LookupList, LookupsByValueAndByText)
{
    LookupList list;
    list.setStyle(ID_and_Text);
    list.addItem(Variant(QStringLiteral("Finance")), Variant(7));
    list.addItem(Variant(QStringLiteral("Research")), Variant(9));
    list.addItem(Variant(QStringLiteral("Finance again")), Variant(7));
    struct Case
    {
        QString text;
        int index;
    } byText[] = {
        {"   7 - Finance", 0}, {"   7 - FINANCE", 0}, {"   9 - research", 1},
        {"Finance", -1},       {"   7 - Fin", -1},    {"   7 - finance again", 2},
    };
    // findIndexByText compares the whole display text, ID prefix included, ignoring case. Both the
    // bare "Finance" and the shorter "   7 - Fin" give -1.
    for (const Case &c : byText)
        EXPECT_EQ(list.findIndexByText(c.text), c.index) << c.text.toStdString();
    // Value 7 is listed twice, and findIndexByValue returns the first in list order, index 0.
    EXPECT_EQ(list.findIndexByValue(7), 0) << "the upper of two equal values";
    EXPECT_EQ(list.findIndexByValue(9), 1);
    EXPECT_EQ(list.findIndexByValue(8), -1);
}

// Guards against Value and Text reporting a stale entry while nothing is chosen,
// and against a missing value choosing something other than the default entry.
TEST(LookupList, ValueAndTextFallBackToDefaults)
{
    LookupList list;
    list.setDefaultValue(-1);
    list.setDefaultText(QStringLiteral("(any)"));
    // While nothing is chosen, value and text report DefaultValue and DefaultText.
    EXPECT_EQ(list.value(), -1);
    EXPECT_EQ(list.text(), "(any)");

    list.addItem(Variant(QStringLiteral("Alpha")), Variant(1));
    list.addItem(Variant(QStringLiteral("Beta")), Variant(2));
    list.addItem(Variant(QStringLiteral("Beta twin")), Variant(2));
    EXPECT_EQ(list.value(), -1) << "adding chooses nothing";

    // The steps act on the same list in order, so each starts from the choice the step before
    // left. label is what labelText shows afterwards.
    struct Step
    {
        const char *what;
        std::function<void()> act;
        qint32 value;
        QString text;
        QString label;
    } steps[] = {
        {"value listed twice chooses the upper", [&] { list.setValue(2); }, 2, "Beta", "Beta"},
        {"value not listed, default not listed: unchanged", [&] { list.setValue(5); }, 2, "Beta", "Beta"},
        {"text in any case", [&] { list.setText(QStringLiteral("ALPHA")); }, 1, "Alpha", "Alpha"},
        {"text not listed: unchanged", [&] { list.setText(QStringLiteral("Gamma")); }, 1, "Alpha", "Alpha"},
    };
    for (const Step &s : steps) {
        s.act();
        EXPECT_EQ(list.value(), s.value) << s.what;
        EXPECT_EQ(list.text(), s.text) << s.what;
        EXPECT_EQ(list.labelText(), s.label) << s.what;
    }
    // An entry holding the default value -1 gives a missing value somewhere to fall back to, so
    // setValue(5) now chooses "(any)".
    list.addItem(Variant(QStringLiteral("(any)")), Variant(-1));
    list.setValue(5);
    EXPECT_EQ(list.value(), -1) << "a missing value chooses the default entry";
    EXPECT_EQ(list.text(), "(any)");
    // selectDefault returns empty on success. Once DefaultValue is 77, which no entry holds, it
    // returns the refusal text.
    EXPECT_EQ(list.selectDefault(), "");
    list.setDefaultValue(77);
    EXPECT_EQ(list.selectDefault(), "No default value set.");
}

// Guards against Click being raised by the list filling itself, or not by a change of choice.
TEST(LookupList, ClickOnlyForChangesOutsideFilling)
{
    LookupList list;
    int clicks = 0;
    list.onClick = [&] { ++clicks; };
    const Variant data = rows({row(Variant(10), Variant(QStringLiteral("Ten"))),
                               row(Variant(20), Variant(QStringLiteral("Twenty")))});
    RecordArrayRows source(data);
    list.setStyle(Count_and_Text);
    // The last two arguments are the default text and value. populate puts them first as an entry
    // of their own, numbered 1 in the style, and chooses it without a Click.
    EXPECT_EQ(list.populate(&source, Variant(1), Variant(0), Variant(QStringLiteral("(none)")), Variant(-1)), "");
    EXPECT_EQ(clicks, 0) << "choosing the default entry while filling raises no Click";
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_EQ(list.text(), "   1 - (none)") << "the default entry is styled and numbered 1";
    EXPECT_EQ(list.defaultValue(), -1);
    // A choice made after filling raises Click once. Choosing the same value again is no change
    // and raises none.
    list.setValue(20);
    EXPECT_EQ(clicks, 1);
    list.setValue(20);
    EXPECT_EQ(clicks, 1) << "the same choice again is no change";
    // choose(0) goes back to the default entry by index, which is a change, so Click fires.
    list.choose(0);
    EXPECT_EQ(clicks, 2);
}

// Guards against a failed fill losing the old entries, and against failure texts
// that do not name the column.
TEST(LookupList, PopulateFailureTexts)
{
    const Variant data = rows({row(Variant(1), Variant(QStringLiteral("One")))});
    struct Case
    {
        const char *what;
        Variant rows;
        Variant textColumn;
        Variant valueColumn;
        QString message;
    } cases[] = {
        {"empty rows", rows({}), Variant(1), Variant(0),
         "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current "
         "record."},
        {"no array", Variant::nothing(), Variant(1), Variant(0), "Object required"},
        {"text column", data, Variant(QStringLiteral("Name")), Variant(0),
         "TextColumn=Name - Item cannot be found in the collection corresponding to the requested name or ordinal."},
        {"value column", data, Variant(1), Variant(5),
         "ValueColumn=5 - Item cannot be found in the collection corresponding to the requested name or ordinal."},
    };
    // Every case starts from one entry that is chosen, running number 1, and default value and
    // text not set.
    for (const Case &c : cases) {
        LookupList list;
        list.setStyle(Count_and_Text);
        list.addItem(Variant(QStringLiteral("Kept")), Variant(3));
        list.setValue(3);
        RecordArrayRows source(c.rows);
        // populate reports failure through its returned text. A column failure is prefixed with
        // the argument's name and value, as in "TextColumn=Name".
        EXPECT_EQ(list.populate(&source, c.textColumn, c.valueColumn, Variant(QStringLiteral("(none)")), Variant(-1)),
                  c.message)
            << c.what;
        // A failed fill leaves the entries, the choice, the running number and the defaults as
        // they were, though it was given "(none)" and -1.
        EXPECT_EQ(texts(list), QStringList({"   1 - Kept"})) << c.what;
        EXPECT_EQ(list.value(), 3) << c.what;
        EXPECT_EQ(list.runningNumber(), 1) << c.what;
        EXPECT_EQ(list.defaultValue(), 0) << c.what << ": defaults left as they were";
        EXPECT_EQ(list.defaultText(), "") << c.what;
    }
}

namespace {

// A record of a code list, as record arrays of the business object hold them.
class CodeRecord : public Record
{
public:
    // Keeps both fields in the record itself: position 0 is the ID as a long, and any other
    // position is the Name as a variant, which may be null.
    CodeRecord(qint32 id, const Variant &name) : m_id(id), m_name(name) {}
    QString typeName() const override { return QStringLiteral("CodeRecord"); }
    int fieldCount() const override { return 2; }
    QString fieldName(int position) const override
    {
        // A position out of range is rejected before a name is given.
        checkPosition(position);
        return position == 0 ? QStringLiteral("ID") : QStringLiteral("Name");
    }
    VarType fieldType(int position) const override { return position == 0 ? VarType::Long : VarType::String; }
    // Copies the whole record, so each array element holds its own copy.
    std::unique_ptr<Record> clone() const override { return std::make_unique<CodeRecord>(*this); }

protected:
    Variant readField(int position) const override { return position == 0 ? Variant(m_id) : m_name; }
    // The ID is converted with toLong, and the name is stored as given.
    void writeField(int position, const Variant &value) override
    {
        if (position == 0)
            m_id = value.toLong();
        else
            m_name = value;
    }

private:
    qint32 m_id;
    Variant m_name;
};

} // namespace

// Guards against blank or repeated rows breaking a fill, and against columns
// not being found by name in any case.
TEST(LookupList, PopulateFromRecordsByNamePassesOverBlankAndRepeatedRows)
{
    // Element 0 is the empty record every record array starts with.
    const Variant data = rows({Variant(CodeRecord(0, Variant(QString()))), Variant(CodeRecord(4, Variant("Unit A"))),
                               Variant(CodeRecord(5, Variant::null())), Variant(CodeRecord(4, Variant("Unit A2"))),
                               Variant(CodeRecord(6, Variant("Unit B")))});
    LookupList list;
    // With OnlyUniqueValues on, the second record with ID 4 is passed over.
    list.setOnlyUniqueValues(true);
    list.addItem(Variant(QStringLiteral("Old")), Variant(1));
    RecordArrayRows source(data);
    // Column names match in any case. The blank record 0, the null name of ID 5 and the repeated
    // ID 4 are passed over, and the entry "Old" added before the fill is gone.
    EXPECT_EQ(list.populate(&source, Variant(QStringLiteral("name")), Variant(QStringLiteral("ID"))), "");
    EXPECT_EQ(texts(list), QStringList({"Unit A", "Unit B"}));
    EXPECT_EQ(list.entries()[1].value, 6);
    EXPECT_EQ(list.currentIndex(), -1) << "no default text: nothing chosen";
    // The count ends at 2, not 3 after "Old", so a successful fill starts the numbering again,
    // unlike Clear.
    EXPECT_EQ(list.runningNumber(), 2);
}

// Guards against the Sorted switch losing entries or the chosen value.
TEST(LookupList, SortedSwitchKeepsEntriesAndChosenValue)
{
    LookupList list;
    int clicks = 0;
    list.onClick = [&] { ++clicks; };
    for (const auto &[text, value] : QList<QPair<QString, qint32>>{{"delta", 4}, {"Alpha", 1}, {"charlie", 3}, {"Bravo", 2}})
        list.addItem(Variant(text), Variant(value));
    list.setValue(3);
    clicks = 0;
    // Sorting moves the entries to list 1 in alphabetical order, ignoring case, and keeps the
    // chosen value 3.
    list.setSorted(true);
    EXPECT_EQ(list.listInUse(), 1);
    EXPECT_EQ(texts(list), QStringList({"Alpha", "Bravo", "charlie", "delta"})) << "alphabetical, any case";
    EXPECT_EQ(list.value(), 3);
    EXPECT_EQ(list.text(), "charlie");
    // Switching to True a second time must not copy the entries again.
    list.setSorted(true);
    EXPECT_EQ(list.count(), 4) << "switching twice to True keeps all entries";
    // An entry added to the sorted list is sorted in. Beta lands above the chosen charlie, and the
    // choice keeps value 3.
    list.addItem(Variant(QStringLiteral("Beta")), Variant(5));
    EXPECT_EQ(texts(list), QStringList({"Alpha", "Beta", "Bravo", "charlie", "delta"}));
    EXPECT_EQ(list.value(), 3) << "an entry sorted in above the choice keeps the choice";
    // Switching back copies the entries to list 0 in the sorted order they had.
    list.setSorted(false);
    EXPECT_EQ(list.listInUse(), 0);
    EXPECT_EQ(texts(list), QStringList({"Alpha", "Beta", "Bravo", "charlie", "delta"})) << "copied in sorted order";
    EXPECT_EQ(list.value(), 3);
    EXPECT_EQ(clicks, 0) << "moving entries raises no Click";
}

// Guards against RemoveItem touching the label or the wrong entry.
TEST(LookupList, RemoveItem)
{
    LookupList list;
    list.addItem(Variant(QStringLiteral("A")), Variant(1));
    list.addItem(Variant(QStringLiteral("B")), Variant(2));
    list.addItem(Variant(QStringLiteral("C")), Variant(3));
    list.setValue(3);
    // removeItem takes a value and returns false when no entry holds it.
    EXPECT_FALSE(list.removeItem(9));
    EXPECT_EQ(list.count(), 3);
    // Removing another entry leaves the choice on its own entry.
    EXPECT_TRUE(list.removeItem(1));
    EXPECT_EQ(list.value(), 3) << "the choice follows its entry";
    // Removing the chosen entry leaves nothing chosen. The value then falls back to DefaultValue,
    // 0, while the label keeps its last text.
    EXPECT_TRUE(list.removeItem(3));
    EXPECT_EQ(list.value(), 0) << "nothing chosen: DefaultValue";
    EXPECT_EQ(list.labelText(), "C") << "the label is left as it was";
}
