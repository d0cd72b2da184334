/*
 * Tests RecordArray: element 0 kept as a zero record, rows at 1 to n, bounds checks that raise
 * errors, and the round trip through a Variant by copy and by move. Taking by move must release
 * each record from the source, leave a copy held elsewhere untouched, and refuse a wrong element
 * type or lower bound with TypeMismatch.
 */
#include "records/minuterecord.h"
#include "records/projectrecord.h"
#include "records/recordarray.h"

#include <gtest/gtest.h>

using namespace hv;

namespace {

// Sets only the ID and name, enough to tell the rows apart in the comparisons.
MinuteRecord minute(qint32 id, const char *name)
{
    MinuteRecord m;
    m.MinuteID = id;
    m.Name = QString::fromUtf8(name);
    return m;
}

} // namespace

// No rows: upper bound 0 and only the empty element 0.
TEST(RecordArray, Empty)
{
    const RecordArray<MinuteRecord> none;
    EXPECT_EQ(none.lowerBound(), 0);
    EXPECT_EQ(none.upperBound(), 0);
    EXPECT_EQ(none.rowCount(), 0);
    EXPECT_TRUE(none.rows().empty());
    EXPECT_EQ(none[0], MinuteRecord());
    // Index 1 is past upper bound 0, so checked() raises SubscriptOutOfRange.
    EXPECT_THROW(none[1], RaisedError);

    const Variant v = none.toVariant();
    EXPECT_EQ(lbound(v), 0);
    EXPECT_EQ(ubound(v), 0);
    // Even with no rows the Variant holds element 0 as a MinuteRecord, not as Empty.
    EXPECT_EQ(v.array()[0].typeName(), "MinuteRecord");
}

TEST(RecordArray, RowsFromOne)
{
    // Upper bound 2 gives three elements, 0 to 2, with 1 and 2 as rows.
    RecordArray<MinuteRecord> minutes(2);
    EXPECT_EQ(minutes.upperBound(), 2);
    minutes[1] = minute(11, "first");
    minutes[2] = minute(12, "second");
    // append pushes after the last element, so the bound goes from 2 to 3 without touching element
    // 0.
    minutes.append(minute(13, "added"));
    EXPECT_EQ(minutes.upperBound(), 3);
    EXPECT_EQ(minutes[3].Name, "added");
    EXPECT_EQ(minutes[0], MinuteRecord()) << "element 0 is never filled";

    QStringList names;
    for (const MinuteRecord &m : minutes.rows())
        names << m.Name;
    EXPECT_EQ(names, QStringList({"first", "second", "added"}));

    // Shrinking to bound 1 keeps element 0 and the first row and drops the other two.
    minutes.resize(1);
    EXPECT_EQ(minutes.upperBound(), 1);
    EXPECT_EQ(minutes[1].MinuteID, 11);
    EXPECT_THROW(minutes[-1], RaisedError);
}

// An array of records crosses a Variant and comes back unchanged.
TEST(RecordArray, ThroughAVariant)
{
    RecordArray<MinuteRecord> minutes;
    minutes.append(minute(1, "a"));
    minutes.append(minute(2, "b"));
    const Variant v = minutes.toVariant();
    EXPECT_EQ(ubound(v), 2);
    EXPECT_EQ(v.array()[2].record().field(QStringLiteral("name")).toString(), "b");

    const auto back = RecordArray<MinuteRecord>::fromVariant(v);
    ASSERT_EQ(back.upperBound(), 2);
    EXPECT_EQ(back[1], minutes[1]);
    EXPECT_EQ(back[2], minutes[2]);

    // Empty elements read as zero records.
    VariantArray sparse(0, 1);
    // Element 0 stays Empty; fromVariant skips it and leaves the zero record it resized to.
    sparse[1] = Variant(minute(5, "x"));
    const auto filled = RecordArray<MinuteRecord>::fromVariant(Variant(sparse));
    EXPECT_EQ(filled[0], MinuteRecord());
    EXPECT_EQ(filled[1].MinuteID, 5);
}

// Guards against a member's long result held twice while the list takes it over,
// and against a result that another holder shares being emptied under it.
TEST(RecordArray, TakesOverAVariantOfItsOwn)
{
    RecordArray<MinuteRecord> minutes;
    minutes.append(minute(1, "a"));
    minutes.append(minute(2, "b"));
    Variant own = minutes.toVariant();
    // std::move selects the rvalue overload, which moves each record out and sets its element to
    // Empty; own's array can still be read afterwards.
    const auto taken = RecordArray<MinuteRecord>::fromVariant(std::move(own));
    ASSERT_EQ(taken.upperBound(), 2);
    EXPECT_EQ(taken[1], minutes[1]);
    EXPECT_EQ(taken[2], minutes[2]);
    EXPECT_TRUE(own.array()[2].isEmpty()) << "each record is released as it is taken";

    const Variant shared = minutes.toVariant();
    // Taking from this copy must leave shared's element 2 holding its record, as the check on
    // shared below expects.
    Variant copy = shared;
    const auto fromCopy = RecordArray<MinuteRecord>::fromVariant(std::move(copy));
    EXPECT_EQ(fromCopy[2], minutes[2]);
    EXPECT_EQ(shared.array()[2].recordAs<MinuteRecord>()->Name, "b");

    RecordArray<ProjectRecord> projects;
    projects.append(ProjectRecord());
    try {
        // A temporary selects the rvalue overload; its dynamic_cast to MinuteRecord fails on a
        // ProjectRecord and raises TypeMismatch.
        RecordArray<MinuteRecord>::fromVariant(projects.toVariant());
        ADD_FAILURE() << "records of another type were taken";
    } catch (const RaisedError &e) {
        EXPECT_EQ(e.number(), qint32(errnum::TypeMismatch));
    }
}

TEST(RecordArray, RefusesOtherValues)
{
    RecordArray<ProjectRecord> projects;
    projects.append(ProjectRecord());
    const qint32 mismatch = errnum::TypeMismatch;
    // Returns the error number fromVariant raises for v, or 0 when it raises none.
    auto errorOf = [](const Variant &v) {
        try {
            RecordArray<MinuteRecord>::fromVariant(v);
        } catch (const RaisedError &e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(errorOf(projects.toVariant()), mismatch) << "records of another type";
    // A plain number is not an array of records and is refused.
    EXPECT_EQ(errorOf(Variant(1)), mismatch);
    EXPECT_EQ(errorOf(Variant(VariantArray(1, 2))), mismatch) << "lower bound not 0";
    // Empty is allowed as an element, but a list holding a number where a record should be is
    // refused.
    EXPECT_EQ(errorOf(Variant(VariantArray::fromList({Variant(), Variant(3)}))), mismatch);
}
