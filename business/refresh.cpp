/*
 * Refreshes one project from its schedule file. RefreshProject reads the project, milestone,
 * minute and document rows into the shared WorkingState and finds the schedule file through the
 * project's MSprojectDocumentID. RefreshFromSchedule then opens the schedule and runs the history
 * snapshot, the header copy, the milestones and the report sections, in that order. Nearly every
 * statement runs inside tryStep, which returns whether it succeeded, so one failing statement ends
 * only itself. After that the expert opinion runs on the same state. SaveRefreshedProject stamps
 * status, user and date and writes the row through StoreProjectRow, which rereads and retries when
 * another user's save reached the row first.
 */
#include "business/refresh.h"

#include "business/businessrules.h"
#include "business/expertopinion.h"
#include "data/datarules.h"
#include "platform/schedule/scheduleproject.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"
#include "platform/values/operators.h"
#include "platform/values/strings.h"

#include <QFileInfo>

namespace hv::business {

namespace {

// An object that is not there fails like any other step.
template<class T>
T &live(const std::shared_ptr<T> &object)
{
    // Raising ObjectNotSet instead of dereferencing a null pointer turns a missing recordset or
    // schedule into an ordinary failed step inside tryStep.
    if (!object)
        raiseError(errnum::ObjectNotSet);
    return *object;
}

} // namespace

Refresh::Refresh(BusinessRules &business, WorkingState &state) : m_business(business), m_state(state) {}

data::DataRules &Refresh::data()
{
    // Rows are read and written through the static data object; only counters and options go
    // through m_business.
    return BusinessRules::dataObject();
}

QString Refresh::RefreshProject(const QString &Database, const Variant &UsersName, qint32 ProjectID)
{
    // The user name is kept in a member because RefreshHistory and SaveRefreshedProject both stamp
    // it later.
    tryStep([&] { usersName = cstr(UsersName); });
    m_state.databaseName = Database;
    projectID = ProjectID;
    // Reset so that a failed read of MSprojectDocumentID leaves 0, which then shows in the "no
    // schedule" message.
    scheduleDocumentID = 0;
    QString fileName;
    tryStep([&] { BusinessRules::InitData(m_state); });
    // An InitData failure is dropped here, so only the EditProject result decides whether the
    // refresh goes on.
    clearError();
    tryStep([&] {
        bool canEdit = true;
        m_state.project = data().EditProject(Database, projectID, canEdit).objectAs<Recordset>();
    });
    // Failing to read the project row is the only early stop; nothing is saved, and the caller
    // gets "Error, " plus the description.
    if (currentError().isSet())
        return QStringLiteral("Error, ") + currentError().description;
    // The milestone rows are kept pending and written in one batch, one
    // transaction, rather than one statement (and connection) per row.
    tryStep([&] {
        // A projectID of 0 after EditProject sends the milestone load to EditProjectMilestones
        // instead of the read of existing rows.
        m_state.milestones = projectID != 0
                                 ? data().GetProjectMilestonesRS(Database, projectID).objectAs<Recordset>()
                                 : data().EditProjectMilestones(Database, projectID).objectAs<Recordset>();
    });
    // Cleared before the steps, so only a refusal in this run can replace the result text.
    m_failure.clear();
    tryStep([&] { m_state.minutes = data().GetProjectMinutesRS(Database, projectID).objectAs<Recordset>(); });
    tryStep([&] { m_state.documents = data().GetProjectDocumentsRS(Database, projectID).objectAs<Recordset>(); });
    tryStep([&] { scheduleDocumentID = clng(m_state.projectRow().value(QStringLiteral("MSprojectDocumentID"))); });
    tryStep([&] { fileName = cstr(data().GetDocumentFilename(Database, scheduleDocumentID)); });
    QString result;
    // Both a project with no schedule document and a failed filename lookup end here. With no
    // document read, for example, the text ends in "(ThisDocumentID=0)".
    if (fileName.isEmpty())
        result = QStringLiteral("Error, no MS-Project schedule specified (ThisDocumentID=%1)").arg(scheduleDocumentID);
    else
        result = RefreshFromSchedule(fileName);
    // A refused write of a step is no "Refreshed project OK".
    if (!m_failure.isEmpty())
        result = m_failure;
    // The opinion is given whatever the schedule allowed; its failure ends only itself.
    tryStep([&] { ExpertOpinion(m_business, m_state).BuildExpertOpinion(); });
    // The row is saved even when the schedule could not be opened, so the error text itself lands
    // in RefreshStatus.
    return SaveRefreshedProject(Database, result);
}

QString Refresh::SaveRefreshedProject(const QString &Database, const QString &result)
{
    // Each stamp gets its own tryStep, so one refused column does not keep the other two from
    // being set.
    const auto stamp = [&](Recordset &row, const QString &status) {
        tryStep([&] { row.setValue(QStringLiteral("RefreshStatus"), Variant(status)); });
        tryStep([&] { row.setValue(QStringLiteral("RefreshedBy"), Variant(usersName)); });
        tryStep([&] { row.setValue(QStringLiteral("RefreshedDate"), Variant(Date::now())); });
    };
    // EditProject can return no row without raising; the result is then returned unsaved.
    if (!m_state.project)
        return result;
    stamp(*m_state.project, result);
    if (StoreProjectRow(Database, m_state.project))
        return result;
    // The row was refused (a schedule's title too long for its column, say):
    // say so, and store that outcome with the stamps on the row as it was.
    const QString refused =
        QStringLiteral("Error, the project was not stored: %1").arg(currentError().description);
    // Dropping the pending edits stops the refused values from being written again. A fresh copy
    // of the row is read and only the stamps go on it.
    tryStep([&] { m_state.project->cancelUpdate(); });
    tryStep([&] {
        bool canEdit = true;
        qint32 id = projectID;
        auto again = data().EditProject(Database, id, canEdit).objectAs<Recordset>();
        // The stamps are written only when exactly one row comes back. Otherwise nothing is
        // stored, but the refused text is still returned.
        if (again && again->isOpen() && again->recordCount() == 1) {
            again->moveFirst();
            stamp(*again, refused);
            again->update();
        }
    });
    return refused;
}

const QString &Refresh::ChangedMeanwhile()
{
    // A function-local static built on the first call and shared by every later call.
    static const QString text =
        QStringLiteral("Another user saved this project at the same time, so it was not updated. Please run it again.");
    return text;
}

bool Refresh::StoreProjectRow(const QString &Database, std::shared_ptr<Recordset> &project)
{
    // Five update attempts at most. After the 1st to 4th fail with RowNotLocated, the row is
    // reread and tried again; a 5th such failure gives up with ChangedMeanwhile.
    constexpr int kAttempts = 5;
    for (int attempt = 1;; ++attempt) {
        // Cleared on each pass so the error tested after update belongs to this attempt only.
        clearError();
        if (tryStep([&] { live(project).update(); }))
            return true;
        // Only RowNotLocated, meaning the row changed under this work, is retried. Any other error
        // stays current for the caller.
        if (currentError().number != rserr::RowNotLocated)
            return false; // refused for a reason of its own
        Recordset &row = *project;
        // Another save reached the row since it was read: the figures of this
        // work are set on the row as it now stands. The statement is the
        // same, so the columns are too.
        QList<std::pair<int, Variant>> figures;
        qint32 id = 0;
        tryStep([&] {
            // The key is taken as read, not as set, to find the same stored row.
            id = clng(row.valueAsRead(QStringLiteral("ProjectID")));
            for (int i = 0; i < row.fieldCount(); ++i) {
                const Variant value = row.value(i);
                if (!value.identical(row.valueAsRead(i)))
                    figures.append({i, value});
            }
        });
        // Tested after the figures are gathered and before the reread, so five failed updates mean
        // four rereads.
        if (attempt == kAttempts) {
            setError(rserr::RowNotLocated, ChangedMeanwhile());
            return false;
        }
        clearError();
        bool canEdit = true;
        std::shared_ptr<Recordset> again;
        tryStep([&] { again = data().EditProject(Database, id, canEdit).objectAs<Recordset>(); });
        qint32 rows = 0;
        if (again && again->isOpen())
            tryStep([&] { rows = again->recordCount(); });
        // A count other than one, or a failed moveFirst, ends the retries.
        if (rows != 1 || !tryStep([&] { again->moveFirst(); })) {
            // "No longer exists" is also set when the count is 2 and no error is current; an error
            // raised by the reread is kept otherwise.
            if (!currentError().isSet() || rows == 0)
                setError(rserr::RowNotLocated, QStringLiteral("The project no longer exists: another user has "
                                                              "removed it."));
            return false;
        }
        // Columns are set by index, which holds because the reread uses the same statement.
        for (const auto &[column, value] : figures)
            tryStep([&] { again->setValue(column, value); });
        tryStep([&] { row.cancelUpdate(); });
        // The caller's pointer (m_state.project in the refresh) is switched to the reread row,
        // which is why the parameter is a non-const reference.
        project = again;
    }
}

QString Refresh::RefreshFromSchedule(const QString &FileName)
{
    // Puts the file name into %1 and appends CR LF plus "Error n: description" of the current
    // error.
    const auto failure = [&](const QString &what) {
        return what.arg(FileName) + QStringLiteral("\r\nError %1: %2").arg(currentError().number).arg(currentError().description);
    };
    clearError();
    // A missing file is raised as FileNotFound so that it reports in the same format as the other
    // open failures.
    if (!tryStep([&] {
            if (!QFileInfo::exists(FileName))
                raiseError(errnum::FileNotFound);
        }))
        return failure(QStringLiteral("Can not open file '%1'."));
    QString result;
    if (!tryStep([&] { schedule = ScheduleProject::open(FileName); })) {
        result = failure(QStringLiteral("Can not create the MSproject object for file '%1'."));
    } else if (!tryStep([&] { live(schedule).property(QStringLiteral("Name")); })) {
        result = failure(QStringLiteral("Can not access Project.Name property for file '%1'."));
    } else {
        // The result is set before the steps, and their failures do not change it; only m_failure
        // in RefreshProject replaces it.
        result = QStringLiteral("Refreshed project OK");
        tryStep([&] { RefreshHistory(); });
        tryStep([&] { RefreshProjectHeader(projectID); });
        tryStep([&] { RefreshMilestones(projectID); });
        tryStep([&] { ConvertCommentsToReport(); });
    }
    // The schedule object is released on every path that got past the existence check.
    schedule.reset();
    return result;
}

void Refresh::RefreshHistory()
{
    Recordset *project = m_state.project.get();
    Variant last;
    tryStep([&] { last = m_state.projectRow().value(QStringLiteral("RefreshedDate")); });
    // Refreshed earlier today, at midnight exactly: that snapshot stands.
    bool today = false;
    // The stored date must equal today's day number exactly. A refresh today at 14:30 carries a
    // time fraction, differs, and a new snapshot is taken.
    tryStep([&] { today = !last.isNull() && !last.isEmpty() && cdbl(last) > 0 && cdbl(last) == Date::today().toDouble(); });
    if (today)
        return;

    qint32 historyId = 0;
    std::shared_ptr<Recordset> history;
    // Passing 0 by reference asks for a history row, whose own HistoryID is read next.
    tryStep([&] { history = data().EditProjectHistory(m_state.databaseName, historyId).objectAs<Recordset>(); });
    tryStep([&] { historyId = clng(live(history).value(QStringLiteral("HistoryID"))); });
    qint32 columns = 0;
    tryStep([&] { columns = m_state.projectRow().fieldCount(); });
    // Project columns are copied by name, each in its own tryStep, so a column the history table
    // lacks only skips itself.
    for (int i = 0; i < columns; ++i)
        tryStep([&] { live(history).setValue(project->fieldName(i), project->value(i)); });
    // Written after the loop, because the copy also writes the project's HistoryID column over the
    // new key.
    tryStep([&] { live(history).setValue(QStringLiteral("HistoryID"), Variant(historyId)); });
    tryStep([&] { live(history).update(); });
    history.reset();

    tryStep([&] { m_state.projectRow().setValue(QStringLiteral("HistoryID"), Variant(historyId)); });
    tryStep([&] { m_state.projectRow().setValue(QStringLiteral("RefreshedDate"), Variant(Date::today())); });
    tryStep([&] { m_state.projectRow().setValue(QStringLiteral("RefreshedBy"), Variant(usersName)); });
}

QString Refresh::NormaliseLineBreaks(const QString &Text)
{
    // An XML reader hands literal CR LF over as LF, so a lone LF is a line
    // break as much as CR LF and a lone CR are.
    const QString text = trim(Text);
    QString out;
    out.reserve(text.size() + text.size() / 16);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t code = text[i].unicode();
        // Example: "a\r\r\nb" skips to the last CR, takes the LF and becomes "a\r\nb". A CR that
        // ends the text is kept alone and gets no CR LF.
        if (code == 13) {
            while (i + 1 < n && text[i + 1].unicode() == 13)
                ++i; // a run of carriage returns is one line break
            if (i + 1 < n && text[i + 1].unicode() == 10)
                ++i;
            else if (i + 1 == n)
                out += QChar(13); // a last carriage return stays as it is
            // Reached with i on the LF that was just taken, or before any character other than LF,
            // so either case emits one CR LF.
            if (i + 1 < n || text[i].unicode() == 10)
                out += QStringLiteral("\r\n");
        } else if (code == 10) {
            out += QStringLiteral("\r\n");
        } else {
            out += text[i];
        }
    }
    return out;
}

void Refresh::RefreshProjectHeader(qint32 ProjectID)
{
    // The step writes to the working state's project row instead.
    Q_UNUSED(ProjectID); // the project row of the working state is the target
    const auto copy = [&](const char *column, const char *member) {
        tryStep([&] {
            m_state.projectRow().setValue(QString::fromLatin1(column), live(schedule).property(QString::fromLatin1(member)));
        });
    };
    copy("Title", "Title");
    copy("Subject", "Subject");
    copy("Author", "Author");
    copy("Company", "Company");
    copy("KeyWords", "KeyWords");
    // Normalised so ConvertCommentsToReport can find each heading followed by a CR.
    tryStep([&] {
        const QString comments = cstr(live(schedule).property(QStringLiteral("Comments")));
        m_state.projectRow().setValue(QStringLiteral("Comments"), Variant(NormaliseLineBreaks(comments)));
    });
    copy("ProjectStart", "ProjectStart");
    copy("ProjectFinish", "ProjectFinish");
    copy("CreationDate", "CreationDate");
    copy("LastSaveDate", "LastSaveDate");
    // Only a TypeInCosts of 0 lets the schedule's costs in; otherwise the typed costs stay.
    bool fromSchedule = false;
    tryStep([&] {
        const Variant typed = m_state.projectRow().value(QStringLiteral("TypeInCosts"));
        // A null TypeInCosts also keeps the typed costs. Then RemainingCost is BaselineCost minus
        // ActualCost, e.g. 1000 - 400 = 600.
        fromSchedule = !typed.isNull() && clng(typed) == 0;
    });
    if (fromSchedule) {
        copy("BaselineCost", "BaselineCost");
        copy("ActualCost", "ActualCost");
        copy("RemainingCost", "RemainingCost");
    } else {
        tryStep([&] {
            Recordset &row = m_state.projectRow();
            row.setValue(QStringLiteral("RemainingCost"),
                         row.value(QStringLiteral("BaselineCost")) - row.value(QStringLiteral("ActualCost")));
        });
    }
    copy("BaselineDuration", "BaselineDuration");
    copy("BaselineFinish", "BaselineFinish");
    copy("BaselineStart", "BaselineStart");
    copy("BaselineWork", "BaselineWork");
    copy("ActualDuration", "ActualDuration");
    // ActualFinish and ActualStart take the schedule's ProjectFinish and ProjectStart.
    copy("ActualFinish", "ProjectFinish");
    copy("ActualStart", "ProjectStart");
    copy("ActualWork", "ActualWork");
    copy("NumberOfResources", "NumberOfResources");
    copy("NumberOfTasks", "NumberOfTasks");
    copy("RemainingDuration", "RemainingDuration");
    copy("RemainingWork", "RemainingWork");

    // Counts resources whose Overallocated reads true; an empty value counts as not overallocated.
    qint32 overallocated = 0;
    tryStep([&] {
        for (const ScheduleResource &resource : live(schedule).resources()) {
            bool over = false;
            tryStep([&] { over = !resource.Overallocated.isEmpty() && cbool(resource.Overallocated); });
            overallocated += over ? 1 : 0;
        }
    });
    tryStep([&] { m_state.projectRow().setValue(QStringLiteral("ResourcesOverallocated"), Variant(overallocated)); });
}

void Refresh::RefreshMilestones(qint32 ProjectID)
{
    qint32 count = 0;
    // Existing milestone rows are overwritten in order, new rows are appended past the end, and
    // rows left over are deleted.
    tryStep([&] { live(m_state.milestones).moveFirst(); });
    QList<ScheduleTask> tasks;
    tryStep([&] { tasks = live(schedule).tasks(); });
    // The keys of the rows to add are drawn as one block: a counter step per
    // row (a connection each) made a refresh of thousands of milestones take
    // hours on the server.
    qint32 nextKey = 0;
    qint32 lastKey = -1;
    // A first pass counts zero-duration tasks with the same test as the main loop. For example, 12
    // milestones and 9 rows give toAdd 3, and a block starting at 500 gives keys 500 to 502.
    tryStep([&] {
        qint32 milestones = 0;
        for (const ScheduleTask &task : tasks) {
            bool milestone = false;
            if (!task.Duration.isEmpty())
                tryStep([&] { milestone = cdbl(task.Duration) == 0; });
            milestones += milestone ? 1 : 0;
        }
        const qint32 toAdd = milestones - live(m_state.milestones).recordCount();
        if (toAdd > 0) {
            nextKey = data().GetUniqueIDs(m_state.databaseName, QStringLiteral("MilestoneID"), toAdd);
            // With no block drawn, lastKey of -1 makes the test below fail, so every new row asks
            // GetUniqueID.
            lastKey = nextKey > 0 ? nextKey + toAdd - 1 : -1;
        }
    });
    for (const ScheduleTask &task : tasks) {
        if (task.Duration.isEmpty())
            continue; // a duration that cannot be read
        bool milestone = false;
        tryStep([&] { milestone = cdbl(task.Duration) == 0; });
        if (!milestone)
            continue;
        ++count;
        tryStep([&] {
            Recordset &rows = live(m_state.milestones);
            if (rows.eof()) {
                rows.addNew();
                // Keys come from the block while it lasts and fall back to one counter call per
                // row once it runs out.
                const qint32 key = nextKey > 0 && nextKey <= lastKey
                                       ? nextKey++
                                       : m_business.GetUniqueID(m_state.databaseName, QStringLiteral("MilestoneID"));
                rows.setValue(QStringLiteral("MilestoneID"), Variant(key));
            }
        });
        const auto set = [&](const char *column, const Variant &value) {
            if (value.isEmpty())
                return; // not readable from the schedule: the column keeps its value
            tryStep([&] { live(m_state.milestones).setValue(QString::fromLatin1(column), value); });
        };
        set("ProjectID", Variant(ProjectID));
        set("UniqueID", task.UniqueID);
        set("Name", task.Name);
        set("PercentComplete", task.PercentComplete);
        set("BaselineStart", task.BaselineStart);
        set("Start", task.Start);
        // With batch locking, update leaves the row pending until UpdateRS below.
        tryStep([&] { live(m_state.milestones).update(); });
        tryStep([&] { live(m_state.milestones).moveNext(); });
    }
    // The rows left over go, until the first that will not.
    for (;;) {
        bool more = false;
        tryStep([&] { more = !live(m_state.milestones).eof(); });
        if (!more || !tryStep([&] { live(m_state.milestones).deleteRecord(); })
            || !tryStep([&] { live(m_state.milestones).moveNext(); }))
            break;
    }
    // Rows kept pending go to the database in one transaction; a refusal
    // leaves the table as it was and is reported by the refresh.
    if (m_state.milestones && m_state.milestones->lockType() == adLockBatchOptimistic) {
        // Cleared so that the error tested afterwards is UpdateRS's own.
        clearError();
        Variant database(m_state.databaseName);
        data().UpdateRS(database, m_state.milestones);
        if (currentError().isSet())
            m_failure =
                QStringLiteral("Error, the milestones were not stored: %1").arg(currentError().description);
    }
    // Counts every zero-duration task handled, even when writing its row failed.
    tryStep([&] { m_state.projectRow().setValue(QStringLiteral("NumberOfMilestones"), Variant(count)); });
}

void Refresh::ConvertCommentsToReport()
{
    bool fromSchedule = true;
    tryStep([&] {
        const Variant flag = m_state.projectRow().value(QStringLiteral("RepReadFromProject"));
        // A null RepReadFromProject also reads the sections; only 0 keeps the typed report texts.
        fromSchedule = flag.isNull() || clng(flag) != 0;
    });
    if (!fromSchedule)
        return;
    const auto option = [&](const char *item, const char *fallback) {
        return cstr(m_business.GetDBoption(Variant(m_state.databaseName), Variant("Reports"), Variant(item), Variant(fallback)));
    };
    QString headings[4];
    tryStep([&] { headings[0] = option("SummaryText", "Summary"); });
    tryStep([&] { headings[1] = option("IssuesText", "Issues"); });
    tryStep([&] { headings[2] = option("WorkDoneText", "Work Done"); });
    tryStep([&] { headings[3] = option("WorkToDoText", "Work To Do"); });
    QString comments;
    tryStep([&] {
        const Variant c = m_state.projectRow().value(QStringLiteral("Comments"));
        comments = c.isNull() ? QString() : NormaliseLineBreaks(cstr(c));
    });

    qsizetype position[5];
    for (int i = 0; i < 4; ++i)
        position[i] = comments.indexOf(headings[i] + QChar(13), 0, Qt::CaseInsensitive) + 1;
    // One past the end, closing the last section.
    position[4] = comments.size() + 1;
    int order[5] = {0, 1, 2, 3, 4};
    // Sorts the four headings by position; the end marker stays last, and headings that were not
    // found sort to the front.
    for (int j = 2; j >= 0; --j)
        for (int i = 0; i <= j; ++i)
            if (position[order[i]] > position[order[i + 1]])
                std::swap(order[i], order[i + 1]);

    QString section[4];
    for (int i = 0; i < 4; ++i) {
        const int k = order[i];
        if (position[k] == 0)
            continue;
        // Past the heading, its carriage return and the line feed after it.
        const qsizetype start = position[k] + headings[k].size() + 2;
        // Example: "Issues\r\nx\r\nSummary\r\ny" puts Issues at 1 and Summary at 12. Issues starts
        // at 9 with length 3, giving "x\r\n", trimmed to "x".
        const qsizetype length = position[order[i + 1]] - start;
        // A heading at the very end yields length 0 and an empty section.
        if (length > 0 && start <= comments.size())
            section[k] = comments.mid(start - 1, length);
    }
    const char *columns[4] = {"RepSummary", "RepIssues", "RepWorkDone", "RepWorkToDo"};
    for (int i = 0; i < 4; ++i)
        tryStep([&] { m_state.projectRow().setValue(QString::fromLatin1(columns[i]), Variant(trim(section[i]))); });

    // With no Issues text, the "NoIssuesText" option (default "None.") is written instead and the
    // flag is set to 0.
    if (!trim(section[1]).isEmpty()) {
        tryStep([&] { m_state.projectRow().setValue(QStringLiteral("RepIssuesFlag"), Variant(1)); });
    } else {
        tryStep([&] {
            m_state.projectRow().setValue(QStringLiteral("RepIssues"), Variant(option("NoIssuesText", "None.")));
        });
        tryStep([&] { m_state.projectRow().setValue(QStringLiteral("RepIssuesFlag"), Variant(0)); });
    }
}

} // namespace hv::business
