/*
 * Tests ProjectOutline::build, which turns project summary records into a schedule outline: a
 * level 1 line whenever the programme name changes from one record to the next, compared with
 * case, and a level 2 line for each project, with resources and assignments taken from the
 * managers. The result is written with ScheduleWriter and read back twice: once with
 * ScheduleProject, and once with readPlan, which parses the raw XML so that outline levels, raw
 * costs, extended attributes and assignments can be checked as written.
 */
#include "app/reports/projectoutline.h"

#include "platform/schedule/scheduleproject.h"
#include "platform/schedule/schedulewriter.h"
#include "testsupport/sandbox.h"

#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace hv;
using hv::reports::ProjectOutline;

namespace {

// Every record gets the same dates, baseline cost and 25% progress; sponsor and owner are built
// from the name so each task's attributes can be matched to its project.
ProjectSummaryRecord project(const char *programme, const char *name, double actualCost, const char *manager)
{
    ProjectSummaryRecord r;
    r.ProgrammeName = programme;
    r.Name = name;
    r.ActualStart = Date::fromParts(2026, 2, 2, 8);
    r.ActualFinish = Date::fromParts(2026, 6, 30, 17);
    r.ActualCost = actualCost;
    r.BaselineCost = 2000;
    r.Manager = manager;
    r.Sponsor = QStringLiteral("Sponsor of %1").arg(name);
    r.Owner = QStringLiteral("Owner of %1").arg(name);
    r.PercentWorkComplete = 0.25f;
    return r;
}

// Values are kept as the raw element text so the tests compare the written form; uid stays -1
// until a UID element is read.
struct ReadTask
{
    QString name;
    int level = 0;
    QString start, finish, actualCost, baselineCost, percent;
    QHash<QString, QString> attributes;
    int uid = -1;
};

// What a plan reader that knows the whole format sees: the tasks with their
// outline levels and values, and which resource each task is assigned.
struct ReadPlan
{
    QList<ReadTask> tasks;
    QHash<int, QString> resources;
    // A multi-hash, since one task may be assigned several resources.
    QMultiHash<int, int> assignments; // task UID -> resource UID
};

// Each readNextStartElement loop ends at the close of its parent, so the nesting of the loops
// mirrors the nesting of Project, its sections, their items and the items' fields; sections other
// than Tasks, Resources and Assignments are skipped.
ReadPlan readPlan(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    ReadPlan plan;
    EXPECT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), u"Project");
    EXPECT_EQ(xml.namespaceUri(), u"http://schemas.microsoft.com/project");
    while (xml.readNextStartElement()) {
        if (xml.name() == u"Tasks") {
            while (xml.readNextStartElement()) {
                ReadTask t;
                while (xml.readNextStartElement()) {
                    const QString n = xml.name().toString();
                    if (n == u"ExtendedAttribute") {
                        QString id, value;
                        // The FieldID child goes to id and any other child's text goes to value.
                        while (xml.readNextStartElement())
                            (xml.name() == u"FieldID" ? id : value) = xml.readElementText();
                        t.attributes.insert(id, value);
                    } else if (n == u"Baseline") {
                        // Only Cost is kept; the other children are skipped so the reader stays on
                        // the Baseline's siblings.
                        while (xml.readNextStartElement())
                            if (xml.name() == u"Cost")
                                t.baselineCost = xml.readElementText();
                            else
                                xml.skipCurrentElement();
                    } else {
                        // Reading the text consumes the element, so the next call moves on to its
                        // sibling; fields not listed here are read and dropped.
                        const QString text = xml.readElementText();
                        if (n == u"UID") t.uid = text.toInt();
                        else if (n == u"Name") t.name = text;
                        else if (n == u"OutlineLevel") t.level = text.toInt();
                        else if (n == u"Start") t.start = text;
                        else if (n == u"Finish") t.finish = text;
                        else if (n == u"ActualCost") t.actualCost = text;
                        else if (n == u"PercentComplete") t.percent = text;
                    }
                }
                // The task with UID 0 is left out, so the list holds only the six outline lines
                // the test expects.
                if (t.uid != 0)
                    plan.tasks.append(t);
            }
        } else if (xml.name() == u"Resources") {
            while (xml.readNextStartElement()) {
                int uid = -1;
                QString name;
                while (xml.readNextStartElement()) {
                    const QString n = xml.name().toString();
                    const QString text = xml.readElementText();
                    if (n == u"UID") uid = text.toInt();
                    if (n == u"Name") name = text;
                }
                // A resource without a UID element is stored under -1.
                plan.resources.insert(uid, name);
            }
        } else if (xml.name() == u"Assignments") {
            while (xml.readNextStartElement()) {
                int task = -1, resource = -1;
                while (xml.readNextStartElement()) {
                    const QString n = xml.name().toString();
                    const QString text = xml.readElementText();
                    if (n == u"TaskUID") task = text.toInt();
                    if (n == u"ResourceUID") resource = text.toInt();
                }
                // A missing task or resource UID is stored as -1.
                plan.assignments.insert(task, resource);
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    // Any XML error fails the test.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return plan;
}

} // namespace

// Guards against a plan whose outline or task values are wrong, or that the
// schedule reader cannot read back.
TEST(ProjectOutline, TwoProgrammesOfTwoProjectsGiveSixLines)
{
    RecordArray<ProjectSummaryRecord> list;
    list.append(project("Estates", "Roof", 1500, "ann"));
    // The manager text holds two names, which must become two resources assigned to this one
    // project.
    list.append(project("Estates", "Boiler", 0, "bob; carl"));
    list.append(project("IT", "Mail", 250.75, "ann"));
    // An empty manager must give no assignment.
    list.append(project("IT", "Laptops", 10, ""));
    const QString path = test::Sandbox::newFolder("outline") + "/plan.xml";
    ScheduleWriter::write(path, ProjectOutline::build(list, QDateTime(QDate(2026, 12, 14), QTime(9, 0))));

    const auto read = ScheduleProject::open(path);
    ASSERT_EQ(read->tasks().size(), 6);
    const QStringList names = {"Estates", "Roof", "Boiler", "IT", "Mail", "Laptops"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(read->tasks().at(i).Name.toString(), names.at(i));
    EXPECT_EQ(read->tasks().at(1).Start.toDate(), Date::fromParts(2026, 2, 2, 8));
    // The 0.25 fraction must read back as 25 percent.
    EXPECT_DOUBLE_EQ(read->tasks().at(1).PercentComplete.toDouble(), 25);
    EXPECT_TRUE(read->tasks().at(0).Start.isEmpty()); // a programme line has no values of its own
    // Three resources because the same name on two projects is expected to give one resource, plus
    // the two split names.
    EXPECT_EQ(read->resources().size(), 3);

    const ReadPlan plan = readPlan(path);
    ASSERT_EQ(plan.tasks.size(), 6);
    const int levels[] = {1, 2, 2, 1, 2, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(plan.tasks.at(i).level, levels[i]) << i;
    const ReadTask &roof = plan.tasks.at(1);
    EXPECT_EQ(roof.start, "2026-02-02T08:00:00");
    EXPECT_EQ(roof.finish, "2026-06-30T17:00:00");
    // Costs are written as 100 times the amount: 1500 becomes "150000" and 250.75 becomes "25075".
    EXPECT_EQ(roof.actualCost, "150000");
    EXPECT_EQ(roof.baselineCost, "200000");
    EXPECT_EQ(roof.percent, "25");
    EXPECT_EQ(roof.attributes.value("188743731"), "Sponsor of Roof");
    EXPECT_EQ(roof.attributes.value("188743734"), "Owner of Roof");
    EXPECT_EQ(plan.tasks.at(4).actualCost, "25075");
    // A programme line carries no extended attributes.
    EXPECT_TRUE(plan.tasks.at(3).attributes.isEmpty());

    // Collects the names of the resources assigned to the task at index, sorted so that the
    // multi-hash order does not matter.
    auto assigned = [&](int index) {
        QStringList out;
        for (int r : plan.assignments.values(plan.tasks.at(index).uid))
            out << plan.resources.value(r);
        out.sort();
        return out;
    };
    EXPECT_EQ(assigned(1), QStringList{"ann"});
    EXPECT_EQ(assigned(2), (QStringList{"bob", "carl"}));
    EXPECT_EQ(assigned(4), QStringList{"ann"});
    EXPECT_TRUE(assigned(5).isEmpty());
    // A programme line has no assignment.
    EXPECT_TRUE(assigned(0).isEmpty());
}

// Guards against programme lines for records without a programme, and against
// a change of letter case not starting a new programme.
TEST(ProjectOutline, ProgrammeLinesFollowChangesOfName)
{
    RecordArray<ProjectSummaryRecord> list;
    // A record without a programme name gets no programme line, and the project itself sits at
    // level 1.
    list.append(project("", "Loose", 0, ""));
    list.append(project("IT", "Mail", 0, ""));
    // "it" after "IT" starts a new programme, and going back to "IT" starts another, so lines
    // follow each change between neighbours rather than grouping equal names.
    list.append(project("it", "Phones", 0, ""));
    list.append(project("IT", "Laptops", 0, ""));
    const auto plan = ProjectOutline::build(list, {});
    QStringList lines;
    for (const ScheduleOutlineTask &t : plan.tasks)
        lines << QStringLiteral("%1:%2").arg(t.outlineLevel).arg(t.name);
    EXPECT_EQ(lines, (QStringList{"1:Loose", "1:IT", "2:Mail", "1:it", "2:Phones", "1:IT", "2:Laptops"}));

    // An empty list is still a plan, with no lines.
    const QString path = test::Sandbox::newFolder("outline") + "/empty.xml";
    // An empty list must still write a plan that reads back with no tasks.
    ScheduleWriter::write(path, ProjectOutline::build(RecordArray<ProjectSummaryRecord>(), {}));
    EXPECT_TRUE(ScheduleProject::open(path)->tasks().isEmpty());
}
