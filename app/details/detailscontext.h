#pragma once

#include "records/documentrecord.h"
#include "records/projectrecord.h"
#include "records/projectsummaryrecord.h"
#include "app/reports/reportproduction.h"

#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class QPainter;

namespace hv {
class Recordset;
}
namespace hv::shell {
class ProgramState;
}
namespace hv::reports {
class DocumentEditor;
}

namespace hv::details {

class MinuteDialog;

// One point of the history graph: a date and the three percentages complete.
struct GraphPoint
{
    double date = 0;
    float duration = 0, work = 0, cost = 0;
};

// What the project window needs of the rest of the program. The shared
// routines of the shell (rights, document files, graph, pickers, the project
// list) are hooks with a least-harm default, so that the window runs on its
// own; the program wires the real routines in.
struct DetailsHooks
{
    // Rights on one project. Default: by the security level alone (4 and 8
    // edit and refresh, 2 refreshes, anything else nothing).
    std::function<void(const ProjectSummaryRecord &, bool &canEdit, bool &canRefresh)> getAccessRights;
    // Status code 0 to 4 of a path, filling name and dates of the record.
    // Default: a plain file-system check.
    std::function<qint32(const QString &path, DocumentRecord &record)> documentStatus;
    // Default: the path unchanged.
    std::function<QString(const QString &path)> convertToUNC;
    // Default: draws nothing (the graph tab stays empty).
    std::function<void(QPainter &, const QRect &, const QList<GraphPoint> &)> drawHistoryGraph;
    // Start folder in, chosen folder out ("" on cancel). Default: the desktop's folder chooser.
    std::function<void(QString &folder)> pickFolder;
    // People in and out, unchanged on cancel. Default: nothing offered.
    std::function<void(QString &people)> pickPeople;
    // The saved project's line in the list. Default: nothing.
    std::function<void(const ProjectRecord &)> updateProjectSummary;
    std::function<void(qint32 projectId)> removeProjectFromList;
    // Opens a file with its program. Default: the desktop's open, beep on failure.
    std::function<void(const QString &file)> shellOpenFile;
    // Copies a new phase's templates into the folder. Default: nothing.
    std::function<void(ProjectRecord &)> copyTemplatesForProject;
    // Refreshes the projects (element 0 ignored). Default: RefreshProject of the business object.
    std::function<void(const QList<ProjectSummaryRecord> &)> refreshProjects;
    // The report window's members. Defaults: a report window logic of its own.
    std::function<void(const std::shared_ptr<Recordset> &)> chooseReport;
    std::function<void(const std::shared_ptr<Recordset> &, const QString &)> viewReport;
    std::function<reports::EmailResult(const std::shared_ptr<Recordset> &, const QString &, const QString &)> emailReport;
    // The wizard: Execute (1 finished, 2 cancelled) and ProcessAnswers. Default: frmWizard.
    std::function<int(const QString &group, qint32 projectId)> wizardExecute;
    std::function<void(ProjectRecord &)> wizardProcessAnswers;
    // Default: frmNPV.
    std::function<bool(double rate, qint32 periods, double &value)> getNPV;
    // Default: GetCompletionOpinion of the analyses.
    std::function<void(ProjectRecord &)> completionOpinion;
};

// The program state the window reads and the hooks it calls.
class DetailsContext
{
public:
    explicit DetailsContext(shell::ProgramState &state);
    ~DetailsContext();

    shell::ProgramState &state;
    DetailsHooks hooks;

    // The document editor (frmDocument); the window's own unless set.
    reports::DocumentEditor *documentEditor = nullptr;
    reports::DocumentEditor &documents();
    MinuteDialog &minutes();

    // Fills every hook that is not set with its default.
    void completeHooks();

    QString database() const;
    QString userName() const;
    // A database option as text (a missing one is stored with its default).
    QString option(const QString &category, const QString &item, const QString &fallback) const;

private:
    std::unique_ptr<reports::DocumentEditor> m_ownDocuments;
    std::unique_ptr<MinuteDialog> m_ownMinutes;
    std::shared_ptr<void> m_reportWorld;
    std::shared_ptr<void> m_wizard;
};

// A document's status code without the shell's routine: empty 0, missing 1,
// unchanged file 2, a drive-letter path 3, otherwise 4.
qint32 plainDocumentStatus(const QString &path, DocumentRecord &record);

} // namespace hv::details
