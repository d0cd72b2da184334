#pragma once

#include "business/workingstate.h"
#include "platform/values/variant.h"

#include <QString>

#include <memory>

namespace hv {
class Recordset;
class ScheduleProject;
}

namespace hv::data {
class DataRules;
}

namespace hv::business {

class BusinessRules;

// A refresh of one project from its schedule file: the driver, its four steps
// (history snapshot, header figures, milestones, status-report texts) and the
// final save. Everything it works on is handed in: the working state, and the
// refresh's own part below, which the business object keeps in its members
// between calls. Counters and options come through the business object.
class Refresh
{
public:
    Refresh(BusinessRules &business, WorkingState &state);

    // The refresh's own part.
    QString usersName;                         // stamped into the rows it writes
    qint32 projectID = 0;                      // the project being refreshed
    qint32 scheduleDocumentID = 0;             // the project's MSprojectDocumentID
    std::shared_ptr<ScheduleProject> schedule; // the open schedule file, while the steps run

    // Brings the project up to date and gives the expert opinion; returns the
    // outcome text, which is also stored with the project.
    QString RefreshProject(const QString &Database, const Variant &UsersName, qint32 ProjectID);

    // The steps, on the working state's project row and the open schedule.
    void RefreshHistory();
    void RefreshProjectHeader(qint32 ProjectID);
    void RefreshMilestones(qint32 ProjectID);
    void ConvertCommentsToReport();
    // Every line break (CR LF, a lone CR or a lone LF) as CR LF, runs of
    // carriage returns collapsed, spaces at both ends removed.
    static QString NormaliseLineBreaks(const QString &Text);

    // Writes the working project row. When a save of another user reached the
    // row since it was read, the row is read again, the columns this work set
    // are set on it and it is written again; false, with the reason as the
    // current error, when it cannot be stored.
    static bool StoreProjectRow(const QString &Database, std::shared_ptr<Recordset> &project);
    // The reason StoreProjectRow gives when other saves kept coming in between.
    static const QString &ChangedMeanwhile();

private:
    QString RefreshFromSchedule(const QString &FileName);
    // Saves the project row at the end of a refresh; on refusal stores what it
    // can (the outcome and the stamps alone) and returns the failure's text.
    QString SaveRefreshedProject(const QString &Database, const QString &result);
    static data::DataRules &data();

    BusinessRules &m_business;
    WorkingState &m_state;
    // A write of a step that the database refused; empty when none.
    QString m_failure;
};

} // namespace hv::business
