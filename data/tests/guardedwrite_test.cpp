#include "records/documentrecord.h"
#include "buildpaths.h"
#include "records/minuterecord.h"
#include "records/projectrecord.h"
#include "records/recordarray.h"
#include "data/tests/datarulestest.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/odbc/odbcvalue.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace hv;
using hv::data::DataRules;

namespace {

// A data object that lets a test act between a guarded save's check of the
// row and its write, as another user's save committing at that moment would.
class RacingRules : public DataRules
{
public:
    std::function<void()> between;

protected:
    void rowChecked() override
    {
        if (between)
            between();
    }
};

class GuardedWriteTest : public DataRulesTest
{
protected:
    void prepare() override
    {
        auto c = db().connect();
        c->execute("INSERT INTO \"Projects\" (\"ProjectID\", \"Name\", \"ModifiedBy\", \"ModifiedDate\") "
                   "VALUES (1, 'Office move', 'ann', '2026-12-14 09:30:00')");
        c->execute("INSERT INTO \"Minutes\" (\"MinuteID\", \"ProjectID\", \"Type\", \"Name\", \"Who\", \"Done\") "
                   "VALUES (1, 1, 0, 'Order boxes', 'ann', 0)");
        c->execute("INSERT INTO \"Documents\" (\"DocumentID\", \"ProjectID\", \"DocTypeID\", \"Name\", \"FileName\") "
                   "VALUES (1, 1, 0, 'Plan', '/srv/plan.odt')");
        // New rows are drawn above these.
        c->execute("DELETE FROM \"UniqueID\" WHERE \"UniqueName\" IN ('ProjectID', 'MinuteID', 'DocumentID')");
        c->execute("INSERT INTO \"UniqueID\" (\"UniqueName\", \"UniqueID\") "
                   "VALUES ('ProjectID', 1), ('MinuteID', 1), ('DocumentID', 1)");
    }

    ProjectRecord project(qint32 id = 1)
    {
        return *rules->GetProject(db().dsn(), QString::number(id)).recordAs<ProjectRecord>();
    }
    MinuteRecord minute()
    {
        return RecordArray<MinuteRecord>::fromVariant(rules->GetProjectMinutes(db().dsn(), 1))[1];
    }
    DocumentRecord document()
    {
        return RecordArray<DocumentRecord>::fromVariant(rules->GetProjectDocuments(db().dsn(), 1))[1];
    }
    QString text(const QString &sql)
    {
        auto c = db().connect();
        odbc::OdbcStatement s(*c);
        s.executeDirect(sql);
        if (!s.fetch())
            return QStringLiteral("<no row>");
        return cstr(odbc::OdbcValue::read(s, 1, VarType::String));
    }
    // Another user's save, committed over a connection of its own.
    void commitElsewhere(const QString &sql)
    {
        auto c = db().connect();
        c->execute(sql);
    }
};

// One kind of row the windows save with the guarded write.
struct Kind
{
    const char *name;
    // Saves the row as loaded now under the given name; the outcome, and the name stored or found.
    std::function<WriteOutcome(DataRules &, const QString &, QString &)> save;
    const char *table;
    const char *key;
};

} // namespace

// Guards against the project saves of two windows in one second (same
// ModifiedDate stamp) where the second overwrites the first without a question.
TEST_P(GuardedWriteTest, SecondSaveOfTheSameLoadInTheSameSecondIsRefused)
{
    const ProjectRecord loaded = project();
    const Date stamp = Date::fromParts(2026, 12, 14, 9, 30, 0); // the clock of both windows

    ProjectRecord first = loaded;
    first.Sponsor = "First window";
    first.ModifiedDate = stamp;
    ProjectRecord stored;
    ASSERT_EQ(rules->PutProjectIfUnchanged(db().dsn(), first, loaded, stored), WriteOutcome::Stored);
    EXPECT_EQ(stored.Sponsor, "First window");
    EXPECT_TRUE(stored.sameValues(project())) << "the row handed back is the row as stored";

    ProjectRecord second = loaded;
    second.Owner = "Second window";
    second.ModifiedDate = stamp;
    ProjectRecord found;
    EXPECT_EQ(rules->PutProjectIfUnchanged(db().dsn(), second, loaded, found), WriteOutcome::Changed);
    EXPECT_EQ(found.Sponsor, "First window") << "the refusal hands back the row that refused it";
    EXPECT_EQ(project().Sponsor, "First window");
    EXPECT_EQ(project().Owner, "");

    // Overwriting on purpose: checked against the row as it was found.
    ASSERT_EQ(rules->PutProjectIfUnchanged(db().dsn(), second, found, stored), WriteOutcome::Stored);
    EXPECT_EQ(project().Owner, "Second window");
}

// Guards against a save that is checked, then written over a row that
// another user changed after the check (the gap between check and write).
TEST_P(GuardedWriteTest, RowChangedAfterTheCheckRefusesTheWrite)
{
    const Kind kinds[] = {
        {"project",
         [this](DataRules &r, const QString &name, QString &storedName) {
             const ProjectRecord loaded = project();
             ProjectRecord mine = loaded;
             mine.Name = name;
             ProjectRecord stored;
             const auto outcome = r.PutProjectIfUnchanged(db().dsn(), mine, loaded, stored);
             storedName = stored.Name;
             return outcome;
         },
         "Projects", "ProjectID"},
        {"minute",
         [this](DataRules &r, const QString &name, QString &storedName) {
             const MinuteRecord loaded = minute();
             MinuteRecord mine = loaded;
             mine.Name = name;
             MinuteRecord stored;
             const auto outcome = r.PutMinuteIfUnchanged(db().dsn(), mine, loaded, stored);
             storedName = stored.Name;
             return outcome;
         },
         "Minutes", "MinuteID"},
        {"document",
         [this](DataRules &r, const QString &name, QString &storedName) {
             const DocumentRecord loaded = document();
             DocumentRecord mine = loaded;
             mine.Name = name;
             DocumentRecord stored;
             const auto outcome = r.PutDocumentIfUnchanged(db().dsn(), mine, loaded, stored);
             storedName = stored.Name;
             return outcome;
         },
         "Documents", "DocumentID"},
    };
    RacingRules racing;
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QString nameOf = QStringLiteral("SELECT \"Name\" FROM \"%1\" WHERE \"%2\" = 1").arg(kind.table, kind.key);

        racing.between = [&] {
            commitElsewhere(QStringLiteral("UPDATE \"%1\" SET \"Name\" = 'Theirs' WHERE \"%2\" = 1")
                                .arg(kind.table, kind.key));
        };
        QString storedName;
        EXPECT_EQ(kind.save(racing, "Mine", storedName), WriteOutcome::Changed);
        EXPECT_EQ(storedName, "Theirs");
        EXPECT_EQ(text(nameOf), "Theirs") << "the refused save wrote nothing";

        // The row deleted between the check and the write.
        racing.between = [&] {
            commitElsewhere(QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = 1").arg(kind.table, kind.key));
        };
        EXPECT_EQ(kind.save(racing, "Mine", storedName), WriteOutcome::Missing);
        EXPECT_EQ(text(nameOf), "<no row>") << "a save that met a deleted row created none";
        racing.between = {};
    }
}

// Guards against a save of a deleted row that is reported as done, or that
// comes back as an error without a description.
TEST_P(GuardedWriteTest, MissingRowsAreToldApartFromFailures)
{
    ProjectRecord gone = project();
    gone.ProjectID = 57;
    ProjectRecord stored;
    EXPECT_EQ(rules->PutProjectIfUnchanged(db().dsn(), gone, gone, stored), WriteOutcome::Missing);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Projects\" WHERE \"ProjectID\" = 57"), 0);

    MinuteRecord goneMinute = minute();
    goneMinute.MinuteID = 99;
    MinuteRecord storedMinute;
    EXPECT_EQ(rules->PutMinuteIfUnchanged(db().dsn(), goneMinute, goneMinute, storedMinute), WriteOutcome::Missing);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Minutes\""), 1);

    // An engine that refuses the value: a failure with its reason.
    if (db().engine() == test::TestEngine::PostgreSQL) {
        ProjectRecord tooLong = project();
        ProjectRecord loaded = tooLong;
        tooLong.Name = QString(300, u'x'); // the column holds 255
        EXPECT_EQ(rules->PutProjectIfUnchanged(db().dsn(), tooLong, loaded, stored), WriteOutcome::Failed);
        EXPECT_TRUE(currentError().isSet());
        EXPECT_FALSE(currentError().description.isEmpty());
        EXPECT_EQ(project().Name, "Office move");
    }
}

// Guards against a window whose own next save is refused because the row it
// keeps differs from the stored one (dates with fractions of a second), and
// against a new record stored without its key.
TEST_P(GuardedWriteTest, RowHandedBackIsTheNextSavesCopy)
{
    ProjectRecord fresh;
    fresh.Name = "Fresh";
    fresh.ModifiedDate = Date::fromParts(2025, 12, 14, 12, 0, 0).addDays(0.4 / 86400.0);
    ProjectRecord stored;
    ASSERT_EQ(rules->PutProjectIfUnchanged(db().dsn(), fresh, ProjectRecord(), stored), WriteOutcome::Stored);
    ASSERT_GT(stored.ProjectID, 1);
    EXPECT_EQ(fresh.ProjectID, 0) << "the caller's record is not changed";
    EXPECT_TRUE(stored.sameValues(project(stored.ProjectID)));
    EXPECT_EQ(stored.ModifiedDate, Date::fromParts(2025, 12, 14, 12, 0, 0));

    ProjectRecord again = stored;
    again.Name = "Again";
    again.ModifiedDate = Date::fromParts(2025, 12, 14, 12, 0, 1).addDays(0.7 / 86400.0);
    ProjectRecord next;
    ASSERT_EQ(rules->PutProjectIfUnchanged(db().dsn(), again, stored, next), WriteOutcome::Stored);
    EXPECT_TRUE(next.sameValues(project(stored.ProjectID)));

    MinuteRecord item;
    item.ProjectID = stored.ProjectID;
    item.Name = "New item";
    item.DueBy = Date::fromParts(2025, 12, 19, 6, 0, 0).addDays(0.9 / 86400.0);
    MinuteRecord storedItem;
    ASSERT_EQ(rules->PutMinuteIfUnchanged(db().dsn(), item, MinuteRecord(), storedItem), WriteOutcome::Stored);
    ASSERT_GT(storedItem.MinuteID, 1);
    item = storedItem;
    item.Who = "bob";
    ASSERT_EQ(rules->PutMinuteIfUnchanged(db().dsn(), item, storedItem, storedItem), WriteOutcome::Stored);
    EXPECT_EQ(storedItem.Who, "bob");
}

// Guards against an archive that copies a project row while another user's
// save of it is under way and then deletes the saved row: the change ended
// up in neither table while the save was reported as done.
TEST_P(GuardedWriteTest, ArchiveRacingASaveKeepsTheSavedChange)
{
    if (db().engine() == test::TestEngine::PostgreSQL) {
        // The other user's save holds the row while the archive starts.
        auto saver = db().connect();
        odbc::Transaction saving(*saver);
        saver->execute("UPDATE \"Projects\" SET \"Name\" = 'Saved meanwhile' WHERE \"ProjectID\" = 1");

        DataRules archiver;
        std::thread archive([&] { archiver.ArchiveProject(db().dsn(), 1); });
        // Until the archive waits for the row (no time limit asserted: the
        // loop only ends the test if it never comes to wait).
        bool waiting = false;
        for (int i = 0; i < 3000 && !waiting; ++i) {
            waiting = count("SELECT COUNT(*) FROM pg_locks WHERE NOT granted") > 0;
            if (!waiting)
                QThread::msleep(10);
        }
        EXPECT_TRUE(waiting) << "the archive did not wait for the saving transaction";
        saving.commit();
        archive.join();
    } else {
        commitElsewhere("UPDATE \"Projects\" SET \"Name\" = 'Saved meanwhile' WHERE \"ProjectID\" = 1");
        rules->ArchiveProject(db().dsn(), 1);
    }
    EXPECT_EQ(text("SELECT \"Name\" FROM \"ArchiveProjects\" WHERE \"ProjectID\" = 1"), "Saved meanwhile");
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Projects\""), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"ArchiveMinutes\""), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"ArchiveDocuments\""), 1);

    // A save that comes after the archive is refused, not written anywhere.
    ProjectRecord late;
    late.ProjectID = 1;
    late.Name = "Too late";
    ProjectRecord stored;
    EXPECT_EQ(rules->PutProjectIfUnchanged(db().dsn(), late, late, stored), WriteOutcome::Missing);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Projects\""), 0);
}

// Guards against lost saves when two programs save one project and one
// minute over and over at the same moment: every save that was reported as
// stored must be in the row at the end.
TEST_P(GuardedWriteTest, TwoProcessesSavingAtOnceLoseNothing)
{
    constexpr int perProcess = 150;
    QProcess first, second;
    int worker = 0;
    for (QProcess *p : {&first, &second})
        p->start(QString::fromUtf8(hv::build::saveWorker()),
                 {db().dsn(), QString::number(worker++), QString::number(perProcess)});
    int refused = 0;
    for (QProcess *p : {&first, &second}) {
        ASSERT_TRUE(p->waitForFinished(900000)) << "worker did not finish";
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        const QList<QByteArray> counts = p->readAllStandardOutput().trimmed().split(' ');
        ASSERT_EQ(counts.size(), 2);
        EXPECT_EQ(counts[0].toInt(), 2 * perProcess) << "saves stored";
        refused += counts[1].toInt();
    }
    // Each worker counts in a field of its own; a lost save shows as a count short.
    const ProjectRecord end = project();
    EXPECT_EQ(end.BaselineWork, perProcess);
    EXPECT_EQ(end.ActualWork, perProcess);
    const MinuteRecord item = minute();
    EXPECT_EQ(item.Name, QString::number(perProcess));
    EXPECT_EQ(item.Who, QString::number(perProcess));
    RecordProperty("refused_and_retried", refused);
}

HV_INSTANTIATE_ENGINE_TESTS(GuardedWriteTest);
