/*
 * Tests the record types as a whole: each type's field names, types and order; the project
 * record's 100 fields and the order in which a row visits them; the zero default; and field access
 * by name in any letter case or by position. It also checks the conversion and refusal rules of
 * setting a field, a trapped fill that skips only the bad field, and records carried inside
 * Variants as values of their own type.
 */
#include "records/documentrecord.h"
#include "records/historypointrecord.h"
#include "records/listitemrecord.h"
#include "records/milestonerecord.h"
#include "records/minuterecord.h"
#include "records/projectrecord.h"
#include "records/projectsummaryrecord.h"
#include "records/wizardsteprecord.h"

#include "platform/values/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace hv;

namespace {

// "Name:Type" of every field, in order.
QString layoutOf(const Record &r)
{
    // Each field becomes Name:Type, the type being the Variant type name of the field's current
    // value, so the declared member types are checked through their values.
    QStringList fields;
    for (int i = 0; i < r.fieldCount(); ++i)
        fields << r.fieldName(i) + QLatin1Char(':') + Variant(r.field(i)).typeName();
    // Joined with single spaces to compare against one expected string per type.
    return fields.join(QLatin1Char(' '));
}

// Runs f and returns the number of the RaisedError it throws, or 0 when it throws none.
qint32 errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const RaisedError &e) {
        return e.number();
    }
    return 0;
}

} // namespace

// The field order and types the tiers exchange.
TEST(Records, Layouts)
{
    // Each case pairs a fresh default record with its expected layout; holding them as unique_ptr
    // to Record lets different types share one table.
    const struct
    {
        std::unique_ptr<Record> record;
        const char *layout;
    } cases[] = {
        {std::make_unique<ListItemRecord>(), "ID:Long Name:String Active:Boolean"},
        {std::make_unique<ProjectSummaryRecord>(),
         "ProjectID:Long Name:String ProgrammeName:String GroupName:String UnitName:String Manager:String "
         "Owner:String Sponsor:String Editors:String StatusName:String PhaseName:String Priority:Integer "
         "ConfidenceProject:Single ConfidenceAdmin:Single ModifiedDate:Date RefreshedDate:Date CreatedDate:Date "
         "MSprojectDocumentID:Long ActualStart:Date ActualFinish:Date BaselineCost:Double ActualCost:Double "
         "PercentWorkComplete:Single"},
        {std::make_unique<MinuteRecord>(),
         "MinuteID:Long ProjectID:Long Type:Integer Name:String Description:String Who:String StartDate:Date "
         "DueBy:Date DoneDate:Date Pending:Integer Done:Integer Flag:Integer"},
        {std::make_unique<DocumentRecord>(),
         "DocumentID:Long ProjectID:Long UserID:Long DocTypeID:Long DocumentStatusID:Long PhaseID:Long "
         "ComplexityID:Long Mandatory:Integer Name:String FileName:String Description:String DateCreated:Date "
         "DateLastModified:Date DateLastAccessed:Date"},
        {std::make_unique<HistoryPointRecord>(),
         "RefreshedDate:Date PercentDurationComplete:Single PercentCostComplete:Single PercentWorkComplete:Single"},
        {std::make_unique<MilestoneRecord>(),
         "MilestoneID:Long ProjectID:Long Name:String PercentComplete:Single BaselineStart:Date Start:Date "
         "UniqueID:Long"},
        {std::make_unique<WizardStepRecord>(),
         "WizardID:Long GroupName:String Step:Long Mandatory:Boolean Name:String Description:String Type:String "
         "Question:String Action:String Help:String Table:String Field:String LimitLow:Double LimitHigh:Double "
         "PhaseID:Long ComplexityID:Long"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.record->typeName().toStdString());
        EXPECT_EQ(layoutOf(*c.record), QString::fromLatin1(c.layout));
        // fieldType(i) must agree with the type of the value actually read, so a declared type and
        // its stored member cannot drift apart.
        for (int i = 0; i < c.record->fieldCount(); ++i)
            EXPECT_EQ(c.record->fieldType(i), c.record->field(i).type());
    }
}

// The project record: 100 fields, with the layout's particular points.
TEST(Records, ProjectRecordLayout)
{
    const ProjectRecord p;
    // The mid(78, 10) below relies on the baseline and actual groups occupying positions 78 to 87.
    ASSERT_EQ(p.fieldCount(), 100);
    const QStringList names = ProjectRecord::fieldNames();
    EXPECT_EQ(names.first(), "ProjectID");
    EXPECT_EQ(names.last(), "StartSlip");
    EXPECT_EQ(names.mid(78, 10).join(QLatin1Char(' ')),
              "BaselineCost BaselineDuration BaselineWork BaselineStart BaselineFinish "
              "ActualCost ActualDuration ActualWork ActualStart ActualFinish");

    const struct
    {
        const char *name;
        VarType type;
    } points[] = {
        {"Priority", VarType::Long},          {"TypeInCosts", VarType::Long},
        {"RepReadFromProject", VarType::Long}, {"RepIssuesFlag", VarType::Long},
        {"AdminKPIcount", VarType::Single},   {"NumberOfResources", VarType::Single},
        {"ResourcesOverallocated", VarType::Single}, {"NumberOfTasks", VarType::Single},
        {"NumberOfMilestones", VarType::Single}, {"RemainingCost", VarType::Single},
        {"RemainingDuration", VarType::Single}, {"RemainingWork", VarType::Single},
        {"BaselineCost", VarType::Double},    {"ActualWork", VarType::Double},
        {"Complexity", VarType::Single},      {"RefreshDate", VarType::Date},
    };
    for (const auto &pt : points) {
        SCOPED_TRACE(pt.name);
        EXPECT_EQ(p.fieldType(p.indexOf(QLatin1String(pt.name))), pt.type);
    }

    // Tallies the fields per VarType, indexing by the enum's integer value.
    int counts[64] = {};
    for (int i = 0; i < 100; ++i)
        ++counts[static_cast<int>(p.fieldType(i))];
    // The five tallies, 15 + 27 + 7 + 16 + 35, add up to 100, so no field has any other type.
    EXPECT_EQ(counts[int(VarType::Long)], 15);
    EXPECT_EQ(counts[int(VarType::Single)], 27);
    EXPECT_EQ(counts[int(VarType::Double)], 7);
    EXPECT_EQ(counts[int(VarType::Date)], 16);
    EXPECT_EQ(counts[int(VarType::String)], 35);
    // removeDuplicates returns how many names it dropped; 0 means every name is unique, so a
    // lookup by name finds one field.
    EXPECT_EQ(QStringList(names).removeDuplicates(), 0);
}

// Reading and writing a row visit the baseline and actual groups as Cost,
// Duration, Finish, Start, Work and every other field in record order.
TEST(Records, ProjectVisitingOrder)
{
    // order holds field positions; sorting it and comparing with 0 to 99 proves it is a
    // permutation.
    const auto order = ProjectRecord::visitingOrder();
    ASSERT_EQ(order.size(), 100u);
    std::vector<int> sorted(order.begin(), order.end());
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(100);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sorted, all) << "every field exactly once";

    const QStringList visited = ProjectRecord::visitingOrderNames();
    const QStringList names = ProjectRecord::fieldNames();
    EXPECT_EQ(visited.first(), "ProjectID");
    // Record order in each group is Cost, Duration, Work, Start, Finish, so the visit goes 78, 79,
    // 82, 81, 80: BaselineFinish at record position 82 comes third and BaselineWork at 80 comes
    // last.
    EXPECT_EQ(visited.mid(78, 10).join(QLatin1Char(' ')),
              "BaselineCost BaselineDuration BaselineFinish BaselineStart BaselineWork "
              "ActualCost ActualDuration ActualFinish ActualStart ActualWork");
    // Outside positions 78 to 87 the visiting order and the record order coincide.
    EXPECT_EQ(visited.mid(0, 78), names.mid(0, 78));
    EXPECT_EQ(visited.mid(88), names.mid(88));
}

// A default record is the zero record: numbers 0, texts empty, dates 0.
TEST(Records, ZeroRecord)
{
    const ProjectRecord p;
    // Each field is judged by the type its value reports: texts empty, dates zero, and every
    // numeric type 0 when read as a double.
    for (int i = 0; i < p.fieldCount(); ++i) {
        SCOPED_TRACE(p.fieldName(i).toStdString());
        const Variant v = p.field(i);
        switch (v.type()) {
        case VarType::String:
            EXPECT_TRUE(v.toString().isEmpty());
            break;
        case VarType::Date:
            EXPECT_TRUE(v.toDate().isZero());
            break;
        default:
            EXPECT_EQ(v.toDouble(), 0.0);
        }
    }
    // Booleans count too: Mandatory starts false.
    EXPECT_FALSE(WizardStepRecord().Mandatory);
    // Equality compares whole records, so a fresh default equals p field by field.
    EXPECT_EQ(ProjectRecord(), p);
}

// Fields by name in any letter case and by position; setting converts by the
// value rules, and a value that does not convert leaves the field alone.
TEST(Records, FieldAccess)
{
    ProjectRecord p;
    // 2.5 into a Long gives 2 and the text 3.5 below gives 4: halves round to the even number.
    p.setField(QStringLiteral("projectid"), 2.5);
    EXPECT_EQ(p.ProjectID, 2);
    p.setField(QStringLiteral("PROJECTID"), QStringLiteral("3.5"));
    EXPECT_EQ(p.ProjectID, 4);
    // Position 0 is ProjectID; reading it back as ProjectId shows that name lookup ignores letter
    // case.
    p.setField(0, 12);
    EXPECT_EQ(p.field(QStringLiteral("ProjectId")).toLong(), 12);
    p.Name = QStringLiteral("Alpha");
    EXPECT_EQ(p.field(2).toString(), "Alpha");

    // Stored as a Single, 0.65 reads back as the text 0.65, and a Single put into a String field
    // converts the same way.
    p.setField(QStringLiteral("ConfidenceProject"), 0.65);
    EXPECT_EQ(p.ConfidenceProject, 0.65f);
    EXPECT_EQ(p.field(QStringLiteral("ConfidenceProject")).toString(), "0.65");
    p.setField(QStringLiteral("Notes"), 0.65f);
    EXPECT_EQ(p.Notes, "0.65");
    // Text in date form converts to the Date with the same parts.
    p.setField(QStringLiteral("ModifiedDate"), QStringLiteral("2024-01-02 03:04:05"));
    EXPECT_EQ(p.ModifiedDate, Date::fromParts(2024, 1, 2, 3, 4, 5));

    const struct
    {
        const char *field;
        Variant value;
        qint32 error;
    } refused[] = {
        {"ProjectID", Variant::null(), errnum::InvalidUseOfNull},
        {"ProjectID", QStringLiteral("abc"), errnum::TypeMismatch},
        {"ProjectID", 3e9, errnum::Overflow},
        {"Name", Variant::null(), errnum::InvalidUseOfNull},
        {"ModifiedDate", QStringLiteral("someday"), errnum::TypeMismatch},
        {"Nonsense", 1, errnum::MemberNotSupported},
    };
    // Each refused set must raise its error and, compared with the copy taken before, leave the
    // whole record unchanged; 3e9 is beyond the Long range, and Null is refused even for a String
    // field rather than turned into empty text.
    for (const auto &r : refused) {
        SCOPED_TRACE(r.field);
        const ProjectRecord before = p;
        EXPECT_EQ(errorOf([&] { p.setField(QLatin1String(r.field), r.value); }), r.error);
        EXPECT_EQ(p, before);
    }
    // Position 100 is one past the last field, 99.
    EXPECT_EQ(errorOf([&] { p.field(100); }), errnum::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { p.setField(-1, 1); }), errnum::SubscriptOutOfRange);

    MinuteRecord m;
    // Done is an Integer field, per the layout above, and 40000 is beyond that range.
    EXPECT_EQ(errorOf([&] { m.setField(QStringLiteral("Done"), 40000); }), errnum::Overflow);
    // True converts to -1 in a numeric field.
    m.setField(QStringLiteral("type"), true);
    EXPECT_EQ(m.Type, -1);

    ListItemRecord item;
    // Any nonzero number converts to True, and the text False converts to False.
    item.setField(QStringLiteral("active"), 2);
    EXPECT_TRUE(item.Active);
    item.setField(QStringLiteral("Active"), QStringLiteral("False"));
    EXPECT_FALSE(item.Active);
}

// Filling a record field by field with each step trapped: a Null leaves its
// field at the zero value and the rest is still filled.
TEST(Records, TrappedFillSkipsOnlyTheBadField)
{
    // The seven values line up with MilestoneRecord's seven fields; Name at position 2 and Start
    // at position 5 receive Null.
    const QList<Variant> row = {Variant(5), Variant(9), Variant::null(), Variant(2.5f),
                                Variant(Date(45000)), Variant::null(), Variant(QStringLiteral("77"))};
    MilestoneRecord m;
    // Cleared first, so that the current error afterwards comes from this fill alone.
    clearError();
    // tryStep traps each setField's error, so the loop goes on past a Null and the trapped error
    // remains the current error.
    for (int i = 0; i < m.fieldCount(); ++i)
        tryStep([&] { m.setField(i, row[i]); });
    EXPECT_EQ(currentError().number, errnum::InvalidUseOfNull);
    clearError();
    EXPECT_EQ(m.MilestoneID, 5);
    EXPECT_EQ(m.ProjectID, 9);
    EXPECT_TRUE(m.Name.isEmpty());
    EXPECT_EQ(m.PercentComplete, 2.5f);
    EXPECT_EQ(m.BaselineStart, Date(45000));
    EXPECT_TRUE(m.Start.isZero());
    // The text 77 converts to the Long 77.
    EXPECT_EQ(m.UniqueID, 77);
}

// Records travel inside Variants as values of their own type.
TEST(Records, InsideVariants)
{
    DocumentRecord d;
    d.DocumentID = 3;
    d.FileName = QStringLiteral("/srv/plan.xml");
    // v holds its own record: setting filename through v below leaves d unchanged.
    Variant v(d);
    EXPECT_EQ(v.typeName(), "DocumentRecord");
    ASSERT_NE(v.recordAs<DocumentRecord>(), nullptr);
    // recordAs gives null for a record of another type rather than raising.
    EXPECT_EQ(v.recordAs<MinuteRecord>(), nullptr);
    v.record().setField(QStringLiteral("filename"), QStringLiteral("/srv/other.xml"));
    EXPECT_EQ(d.FileName, "/srv/plan.xml");
    EXPECT_EQ(v.recordAs<DocumentRecord>()->FileName, "/srv/other.xml");
    // A record taken back out of a Variant equals the one put in.
    EXPECT_EQ(*Variant(d).recordAs<DocumentRecord>(), d);
}
