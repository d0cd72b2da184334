// ProjectWindowLogic: toolbar and menu commands, mail, wizards.
#include "app/details/projectwindowlogic.h"
#include "app/details/projectwindowlogic_p.h"

#include "app/details/minutedialog.h"
#include "app/reports/reportwindowcontext.h"
#include "app/shell/programstate.h"
#include "business/interface/projectbusiness.h"
#include "platform/gui/desktop.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <QFileInfo>
#include <QStandardItemModel>

namespace hv::details {

using namespace pwl;

// Runs the project window's toolbar and menu commands by key: saving, closing, refreshing, expert
// opinion, status changes, reports, mail, archiving and wizards. Business calls go through the
// session's ProjectBusiness with the context's database name. Outside work such as opening files,
// choosing reports, mailing and wizards goes through the context's hooks inside step. Commands
// that change the project on the server end with LoadProject then DisplayProject, and only after
// that reload clear m_changed. Every wizard runs through runWizard, which applies the answers to
// m_project and then runs its own follow-up. This method fetches the project summary rows,
// filtered on the shown project's ID, for reports and mail.
std::shared_ptr<Recordset> ProjectWindowLogic::projectRecordset()
{
    const QString db = m_context.database();
    const QString criteria = QStringLiteral("ProjectID = %1").arg(m_project.ProjectID);
    auto rs = m_context.state.session().call(
        [&](business::ProjectBusiness &b) { return b.GetProjectSummaryRS(db, criteria).objectAs<Recordset>(); });
    return rs.value;
}

// Keys are compared upper-cased, so "save" and "Save" act alike; a key that matches no branch does
// nothing.
void ProjectWindowLogic::toolbarCommand(const QString &key, bool pressedAfterClick)
{
    const QString k = key.toUpper();
    auto &session = m_context.state.session();
    const QString db = m_context.database();
    if (k == u"SAVE") {
        // The window hides only when SaveProject reports that the row was written, so a failed or
        // refused save keeps it open.
        if (SaveProject() && m_view)
            m_view->hideWindow();
    } else if (k == u"QUIT") {
        // The window hides only when queryClose returns true.
        if (queryClose(false) && m_view)
            m_view->hideWindow();
    } else if (k == u"SCHEDULE") {
        EditProjectSchedule();
    } else if (k == u"OPEN") {
        const qint32 id = m_project.MSprojectDocumentID;
        // A project with no linked schedule document has nothing to open, so the person only hears
        // a beep.
        if (id == 0) {
            gui::Desktop::current().beep();
            return;
        }
        // The schedule's stored file name is looked up by its document ID and handed to the shell
        // to open.
        auto file = session.call([&](business::ProjectBusiness &b) { return cstr(b.GetDocumentFilename(db, id)); });
        step([&] { m_context.hooks.shellOpenFile(file.value); });
    } else if (k == u"REFRESH") {
        // Unsaved edits are saved first, but only when the person may edit; if that save fails the
        // refresh is abandoned.
        if (m_access.canEdit && m_changed && !SaveProject())
            return;
        // Only index 1 is filled with this project's ID, name and schedule link; index 0 stays a
        // default record.
        QList<ProjectSummaryRecord> list{ProjectSummaryRecord{}, ProjectSummaryRecord{}};
        list[1].ProjectID = m_project.ProjectID;
        list[1].Name = m_project.Name;
        list[1].MSprojectDocumentID = m_project.MSprojectDocumentID;
        step([&] { m_context.hooks.refreshProjects(list); });
        // The refresh changes the stored project, so it is reloaded and shown again; the shown
        // data then matches the store, hence m_changed false.
        LoadProject();
        DisplayProject();
        m_changed = false;
    } else if (k == u"EXPERT") {
        // The expert opinion is worked out from the stored row, so the project must be written
        // first; no opinion is asked if the save fails.
        if (!SaveProject())
            return;
        const qint32 id = m_projectID;
        session.call([&](business::ProjectBusiness &b) { b.GetExpertOpinion(db, id); });
        LoadProject();
        DisplayProject();
        m_changed = false;
    } else if (k == u"RESIZE") {
        WizardResize();
    } else if (k == u"SIMPLEPROJECTUPDATE") {
        WizardSimpleProjectUpdate();
    } else if (k == u"GOAHEAD") {
        // Setting both the record and code field 1 keeps the new status 1 when the fields are read
        // back at save; SetupAccess then recomputes the buttons for it.
        m_project.StatusID = 1;
        if (m_view)
            m_view->setCodeField(1, 1);
        m_changed = true;
        SetupAccess();
    } else if (k == u"HOLD") {
        // The button toggles: pressed puts the project on status 2, released returns it to status
        // 1 and reminds the person to re-baseline.
        if (pressedAfterClick) {
            m_project.StatusID = 2;
            if (m_view)
                m_view->setCodeField(1, 2);
        } else {
            m_project.StatusID = 1;
            if (m_view)
                m_view->setCodeField(1, 1);
            gui::Desktop::message(QStringLiteral("You should now re-baseline your project"), gui::Buttons::Ok,
                                  gui::Icon::Information, kTitle);
        }
        m_changed = true;
        SetupAccess();
    } else if (k == u"NEXTPHASE") {
        // A wizard may change the status, so the buttons are recomputed after it.
        WizardNextPhase();
        SetupAccess();
    } else if (k == u"WIZARDCLOSE") {
        WizardProjectCompletion();
        SetupAccess();
    } else if (k == u"ARCHIVE") {
        ArchiveThisProject();
    } else if (k == u"REPORT") {
        // The report chooser gets the project's summary recordset.
        auto rs = projectRecordset();
        step([&] { m_context.hooks.chooseReport(rs); });
    } else if (k == u"MAIL") {
        // The report mailed is named by the Reports option StatusReportName, "Status report" when
        // unset.
        MailReport(m_context.option(QStringLiteral("Reports"), QStringLiteral("StatusReportName"),
                                    QStringLiteral("Status report")));
    } else if (k == u"PERSON") {
        SelectPeopleForField();
    } else if (k == u"FOLDER") {
        SelectProjectFolder();
    }
}

void ProjectWindowLogic::menuCommand(const QString &buttonKey, const QString &entryText)
{
    // REPORT shows the named report and WIZARD runs the named custom wizard; any other button key
    // mails the report named by the entry.
    const QString k = buttonKey.toUpper();
    if (k == u"REPORT") {
        auto rs = projectRecordset();
        step([&] { m_context.hooks.viewReport(rs, entryText); });
    } else if (k == u"WIZARD") {
        WizardCustom(entryText);
    } else {
        MailReport(entryText);
    }
}

void ProjectWindowLogic::calculateNPV()
{
    // The rate and the count of periods come from the NPV options, 0.15 and 3 when unset; a value
    // such as "3.7" becomes 3 periods.
    const double rate = val(m_context.option(QStringLiteral("NPV"), QStringLiteral("DiscountRate"), QStringLiteral("0.15")));
    const qint32 periods =
        qint32(val(m_context.option(QStringLiteral("NPV"), QStringLiteral("Periods"), QStringLiteral("3"))));
    double value = 0;
    bool ok = false;
    // The NPV is shown as Currency and the project marked changed only when the hook reports
    // success.
    step([&] { ok = m_context.hooks.getNPV(rate, periods, value); });
    if (ok && m_view) {
        m_view->setNpvText(format(Variant(value), QStringLiteral("Currency")));
        m_changed = true;
    }
}

void ProjectWindowLogic::MailReport(const QString &reportName)
{
    // The recipients as the window shows them: typed ones count before they are saved.
    const auto shown = [&](int textBox, const QString &stored) {
        return (m_view ? m_view->fieldText(textBox) : stored).trimmed();
    };
    // Recipients start as the report addresses; the fields' current text is used so typed but
    // unsaved addresses count.
    QString recipients = shown(kRepEmailToBox, m_project.RepEmailTo);
    QString field = QStringLiteral("Send reports to");
    enum { Other, Status, MinutesReport } kind = Other;
    // The report name is matched against the option values; the minutes report switches to the
    // minutes addresses and field label.
    if (reportName == m_context.option(QStringLiteral("Reports"), QStringLiteral("StatusReport"), QStringLiteral("Status report")))
        kind = Status;
    else if (reportName == m_context.option(QStringLiteral("Reports"), QStringLiteral("Minutes"), QStringLiteral("Minutes"))) {
        kind = MinutesReport;
        recipients = shown(kMinutesEmailToBox, m_project.MinutesEmailTo);
        field = QStringLiteral("Send minutes to");
    }
    // With no recipient nothing is mailed, and the message names the empty field.
    if (recipients.isEmpty()) {
        gui::Desktop::message(QStringLiteral("The report '%1' was not sent: \"%2\" names nobody.").arg(reportName, field),
                              gui::Buttons::Ok, gui::Icon::Information, kTitle);
        return;
    }
    auto rs = projectRecordset();
    // The mail runs trapped, so a failure shows a message here; the result is still examined
    // afterwards.
    const auto mailed = session::trapped([&] { return m_context.hooks.emailReport(rs, reportName, recipients); });
    const reports::EmailResult result = mailed.value;
    if (mailed.failed())
        gui::Desktop::message(QStringLiteral("The report '%1' was not sent.\r\n").arg(reportName) + mailed.errorText(),
                              gui::Buttons::Ok, gui::Icon::Exclamation, kTitle);
    // Stamped as sent only when the mail went out.
    if (result.sent() && kind != Other) {
        // The status report stamp is shown with StandardDateText and the minutes stamp with
        // FormatDateText; the project is saved at once so the stamp is stored.
        const Date stamp = now();
        if (kind == Status) {
            m_project.RepLastSent = stamp;
            if (m_view)
                m_view->setRepLastSentText(StandardDateText(stamp));
        } else {
            m_project.MinutesLastSent = stamp;
            if (m_view)
                m_view->setMinutesLastSentText(FormatDateText(stamp));
        }
        m_changed = true;
        SaveProject();
    }
    if (result.sent()) {
        // The addresses reported by the mail hook are preferred, joined with "; "; when it returns
        // none the typed recipients are shown.
        const QString to = result.recipients.isEmpty() ? recipients : result.recipients.join(QStringLiteral("; "));
        gui::Desktop::message(QStringLiteral("The report '%1' was mailed to %2.").arg(reportName, to), gui::Buttons::Ok,
                              gui::Icon::Information, kTitle);
    }
    // When the mail stored a document or reports are auto-saved (option value 1), the document
    // list is reloaded so the saved report appears; a failed reload keeps the old list.
    if (result.savedDocumentId > 0 || m_context.state.UserOptions.AutoSaveReports == 1) {
        const QString db = m_context.database();
        const qint32 id = m_projectID;
        auto docs = m_context.state.session().call([&](business::ProjectBusiness &b) {
            return RecordArray<DocumentRecord>::fromVariant(b.GetProjectDocuments(db, id));
        });
        if (!docs.failed()) {
            m_documents = docs.value;
            FillDocumentList();
        }
    }
}

void ProjectWindowLogic::SelectPeopleForField()
{
    // Index 0 means no people field was chosen, so there is nothing to fill.
    if (m_personFieldIndex == 0 || !m_view)
        return;
    QString text = m_view->fieldText(m_personFieldIndex);
    // The hook edits the text in place; the field is written back and marked changed whether or
    // not the picker changed it.
    step([&] { m_context.hooks.pickPeople(text); });
    m_view->setFieldText(m_personFieldIndex, text);
    m_changed = true;
}

void ProjectWindowLogic::SelectProjectFolder()
{
    if (!m_view)
        return;
    QString folder = m_view->fieldText(3);
    step([&] { m_context.hooks.pickFolder(folder); });
    // An empty answer or the same folder leaves the field and m_changed untouched.
    if (!folder.isEmpty() && folder != m_view->fieldText(3)) {
        m_view->setFieldText(3, folder);
        m_changed = true;
    }
}

void ProjectWindowLogic::ArchiveThisProject()
{
    // Any answer other than Yes leaves the project as it is.
    if (gui::Desktop::message(QStringLiteral("Are you sure you want to archive this project"), gui::Buttons::YesNo,
                              gui::Icon::Question, kTitle)
        != gui::Answer::Yes)
        return;
    const QString db = m_context.database();
    const qint32 id = m_projectID;
    auto archived = m_context.state.session().call([&](business::ProjectBusiness &b) { b.ArchiveProject(db, id); });
    // On failure an error is shown and the window stays open.
    if (archived.failed()) {
        showError(QStringLiteral("The project could not be archived."), archived.error, archived.description);
        return;
    }
    // The archived project leaves the project list; clearing m_changed keeps the close from asking
    // about unsaved edits.
    step([&] { m_context.hooks.removeProjectFromList(id); });
    m_changed = false;
    if (m_view)
        m_view->hideWindow();
}

QList<QPair<QString, QString>> ProjectWindowLogic::SetupToolbarWizardCustom()
{
    // Entries come from the Wizard options Custom1 to Custom9.
    return toolbarOptions(QStringLiteral("SetupToolbarWizardCustom"), QStringLiteral("Wizard"),
                          QStringLiteral("Custom"));
}

QList<QPair<QString, QString>> ProjectWindowLogic::SetupToolbarReports()
{
    // Entries come from the Reports options StandardReportName1 to StandardReportName9.
    return toolbarOptions(QStringLiteral("SetupToolbarReports"), QStringLiteral("Reports"),
                          QStringLiteral("StandardReportName"));
}

// The options <prefix>1 to <prefix>9 of a category that hold a value, each
// failed read reported under the routine's name and skipped.
QList<QPair<QString, QString>> ProjectWindowLogic::toolbarOptions(const QString &routine, const QString &category,
                                                                  const QString &prefix)
{
    QList<QPair<QString, QString>> entries;
    const QString db = m_context.database();
    for (int i = 1; i <= 9; ++i) {
        const QString item = prefix + QString::number(i);
        auto value = m_context.state.session().call([&](business::ProjectBusiness &b) {
            return cstr(b.GetDBoption(Variant(db), Variant(category), Variant(item), Variant(QString())));
        });
        // A failed call or a non-zero error code is reported and that option skipped; the other
        // options are still read.
        if (value.failed() || value.error != 0) {
            gui::Desktop::message(routine + QStringLiteral("  - Error GetDBoption = '") + item + QStringLiteral("'\r\n")
                                      + value.errorText(),
                                  gui::Buttons::Ok, gui::Icon::None, kTitle);
            continue;
        }
        // Unset options are skipped, so gaps are allowed: with only Custom1 and Custom3 set, two
        // entries keyed Custom1 and Custom3 result.
        if (!value.value.isEmpty())
            entries.append({item, value.value});
    }
    return entries;
}

// ---------------------------------------------------------------- wizards

void ProjectWindowLogic::runWizard(const QString &name, qint32 projectId, const std::function<void()> &after)
{
    // The result starts at 2, so a hook that fails inside step counts like a result of 2 and
    // nothing is applied.
    int result = 2;
    step([&] { result = m_context.hooks.wizardExecute(name, projectId); });
    if (result == 2)
        return;
    // The busy pointer is held while the answers are applied and the follow-up runs.
    gui::BusyPointer busy;
    step([&] { m_context.hooks.wizardProcessAnswers(m_project); });
    after();
}

void ProjectWindowLogic::WizardProjectCompletion()
{
    runWizard(QStringLiteral("Project completion"), 0, [&] {
        // Completion records who and when, sets status 3 and asks the completion opinion before
        // the fields are shown again.
        m_project.CompletedBy = m_context.userName();
        m_project.CompletedDate = now();
        m_project.StatusID = 3;
        step([&] { m_context.hooks.completionOpinion(m_project); });
        if (m_view)
            m_view->showProjectFields(m_project);
        m_changed = true;
    });
}

void ProjectWindowLogic::WizardNextPhase()
{
    runWizard(QStringLiteral("NextPhase"), 0, [&] {
        // Templates for the next phase may add documents, so the list is reloaded; after a failed
        // reload the old array is listed again.
        step([&] { m_context.hooks.copyTemplatesForProject(m_project); });
        if (m_view)
            m_view->showProjectFields(m_project);
        const QString db = m_context.database();
        const qint32 id = m_projectID;
        auto docs = m_context.state.session().call([&](business::ProjectBusiness &b) {
            return RecordArray<DocumentRecord>::fromVariant(b.GetProjectDocuments(db, id));
        });
        if (!docs.failed())
            m_documents = docs.value;
        FillDocumentList();
        SetupAccess();
        m_changed = true;
    });
}

void ProjectWindowLogic::WizardResize()
{
    runWizard(QStringLiteral("Resize"), 0, [&] {
        // Priority is the complexity fraction times 100, truncated: 0.456 gives 45. The complexity
        // code is picked from ListComplexity by the same fraction.
        m_project.Priority = qint32(m_project.Complexity * 100);
        step([&] {
            auto list = m_context.state.codeLists().list(QStringLiteral("ListComplexity"));
            m_project.ComplexityID = clng(session::CodeLists::pickIdByFraction(list.get(), m_project.Complexity));
        });
        if (m_view)
            m_view->showProjectFields(m_project);
        m_changed = true;
    });
}

void ProjectWindowLogic::WizardSimpleProjectUpdate()
{
    // This wizard gets the project ID; its answers are saved and the expert opinion taken from the
    // stored row, then reloaded. If the save fails the answers stay shown and marked changed.
    runWizard(QStringLiteral("SimpleProjectUpdate"), m_projectID, [&] {
        if (m_view)
            m_view->showProjectFields(m_project);
        m_changed = true;
        if (!SaveProject())
            return;
        const QString db = m_context.database();
        const qint32 id = m_projectID;
        m_context.state.session().call([&](business::ProjectBusiness &b) { b.GetExpertOpinion(db, id); });
        LoadProject();
        DisplayProject();
        m_changed = false;
    });
}

void ProjectWindowLogic::WizardCustom(const QString &WizardName)
{
    // The custom wizard is run by the name given, with the project ID.
    runWizard(WizardName, m_projectID, [&] {
        if (m_view)
            m_view->showProjectFields(m_project);
        // The answers changed the shown project: they must not be lost unasked.
        m_changed = true;
    });
}

} // namespace hv::details
