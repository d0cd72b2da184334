#pragma once

#include "app/details/detailscontext.h"

#include "records/documentrecord.h"
#include "records/historypointrecord.h"
#include "records/milestonerecord.h"
#include "records/minuterecord.h"
#include "records/projectrecord.h"
#include "records/recordarray.h"

#include <QHash>
#include <QObject>
#include <QStringList>

class QStandardItemModel;
class QStandardItem;

namespace hv::details {

// What the project window's view does for its decisions: fields in and out,
// buttons, showing and hiding.
class ProjectWindowView
{
public:
    virtual ~ProjectWindowView();
    virtual void showProjectFields(const ProjectRecord &project) = 0;
    virtual void readProjectFields(ProjectRecord &project) = 0;
    // A code field set by a command: the lookup shows it and the read-back keeps it.
    virtual void setCodeField(int index, qint32 value) = 0;
    virtual void setRefreshStatusText(const QString &text) = 0;
    virtual void setScheduleStatusText(const QString &text) = 0;
    virtual void setRepLastSentText(const QString &text) = 0;
    virtual void setMinutesLastSentText(const QString &text) = 0;
    virtual void setNpvText(const QString &text) = 0;
    virtual void accessChanged() = 0;
    virtual void graphChanged() = 0;
    virtual void showWindow(bool firstTab) = 0;
    virtual void hideWindow() = 0;
    // The text of a people field (by its index) or of the folder field, and back.
    virtual QString fieldText(int textBoxIndex) const = 0;
    virtual void setFieldText(int textBoxIndex, const QString &text) = 0;
};

// The enabled, shown and pressed state of the window's buttons.
struct AccessState
{
    bool canEdit = false, canRefresh = false;
    bool save = false, schedule = false, expert = false, resize = false, nextPhase = false, wizardClose = false;
    bool goAheadShown = false, holdShown = false, holdPressed = false, archiveShown = false, refresh = false;
    bool listEditing = false; // New, Edit, Remove, Schedule / ToDoDone, Pending of the two lists
};

// The decisions of the project window (frmDetails): the shown project and
// its lists, opening, saving with the check against another user's save,
// closing, the commands and their rights, minutes, documents, milestones,
// wizards and mail. Knows no widget; the lists are item models.
class ProjectWindowLogic : public QObject
{
    Q_OBJECT
public:
    enum Role { KeyRole = Qt::UserRole + 1, IconKeyRole, SortRole, StatusRole };

    explicit ProjectWindowLogic(DetailsContext &context, QObject *parent = nullptr);
    ~ProjectWindowLogic() override;

    void setView(ProjectWindowView *view) { m_view = view; }
    DetailsContext &context() { return m_context; }

    // Public members of the window.
    void NewProject();
    void EditProject(qint32 ProjectID, bool CanEditProject = true);
    void ShowThisDocument(DocumentRecord &ThisDocument);
    void ShowThisMinute(const MinuteRecord &ThisMinute);
    void WizardProjectCompletion();
    void WizardNextPhase();
    void WizardResize();
    void WizardSimpleProjectUpdate();
    void WizardCustom(const QString &WizardName);

    void LoadProject();
    void DisplayProject();
    // True when the project was written.
    bool SaveProject();
    void SetupAccess();

    // Closing: asks about unsaved changes; false when the person cancelled
    // (only offered when the program itself is ending).
    bool queryClose(bool programEnding);

    // The main toolbar by key, its menus by key and entry text, the NPV button.
    void toolbarCommand(const QString &key, bool pressedAfterClick = false);
    void menuCommand(const QString &buttonKey, const QString &entryText);
    void calculateNPV();
    void MailReport(const QString &reportName);
    void SelectPeopleForField();
    void SelectProjectFolder();
    void ArchiveThisProject();
    // Entries of the "Wizard" menu (key, text), and of "Report" and "Mail".
    QList<QPair<QString, QString>> SetupToolbarWizardCustom();
    QList<QPair<QString, QString>> SetupToolbarReports();

    // Fields.
    QString StampNotes(const QString &oldNotes, const QString &newNotes) const;
    static QString FormatDateText(const Date &date);
    static QString StandardDateText(const Date &date);
    // A report or minutes never sent keep the stamp of the project's creation (the period is counted from
    // there): shown blank, as every missing date is.
    static bool neverSent(const Date &sent, const Date &created) { return sent.isZero() || sent.toDouble() == created.toDouble(); }
    static QString numberText(double value);
    void markChanged() { m_changed = true; }
    void setPersonFieldIndex(int index) { m_personFieldIndex = index; }
    int personFieldIndex() const { return m_personFieldIndex; }

    // Minutes.
    void FillMinuteList();
    void SelectMinute(qint32 MinuteID);
    void minuteClicked(qint32 MinuteID) { m_selectedMinuteID = MinuteID; }
    void NewMinute();
    void EditMinute();
    void RemoveMinute();
    void SetMinuteDone();
    void MarkMinutesPending();
    qint32 selectedMinuteID() const { return m_selectedMinuteID; }

    // Documents.
    void FillDocumentList();
    void documentClicked(qint32 DocumentID);
    void NewDocument();
    void EditSelectedDocument();
    void RemoveDocument();
    void OpenSelectedDocument();
    void SetProjectSchedule(qint32 DocumentID);
    void EditProjectSchedule();
    bool acceptsDrop() const { return m_access.canEdit; }
    void dropFiles(const QStringList &files);
    qint32 selectedDocumentID() const { return m_selectedDocumentID; }

    // Milestones and graph.
    void FillMilestoneList();
    static QString milestoneStatus(const MilestoneRecord &m, const Date &today, QString *iconKey = nullptr);
    static QString minuteIconKey(const MinuteRecord &m, const Date &today);
    // The cells of a minute's line, made whole before they reach the model:
    // each change to an item already in a sorted model re-sorts its view.
    QList<QStandardItem *> minuteCells(const MinuteRecord &m, const Date &today) const;
    // The same for a document's line; its icon goes by its status.
    QList<QStandardItem *> documentCells(const DocumentRecord &d) const;
    static QString documentIconKey(const DocumentRecord &d);
    QList<GraphPoint> graphPoints() const;

    // State.
    qint32 projectID() const { return m_projectID; }
    bool isNewProject() const { return m_isNewProject; }
    bool changed() const { return m_changed; }
    const ProjectRecord &project() const { return m_project; }
    ProjectRecord &project() { return m_project; }
    const AccessState &access() const { return m_access; }
    const RecordArray<MinuteRecord> &minutes() const { return m_minutes; }
    const RecordArray<DocumentRecord> &documents() const { return m_documents; }
    const RecordArray<MilestoneRecord> &milestones() const { return m_milestones; }
    const RecordArray<HistoryPointRecord> &historyPoints() const { return m_history; }
    QStandardItemModel *minuteModel() const { return m_minuteModel; }
    QStandardItemModel *documentModel() const { return m_documentModel; }
    QStandardItemModel *milestoneModel() const { return m_milestoneModel; }
    QString scheduleStatusText() const { return m_scheduleStatus; }

    static const QStringList &minuteColumns();
    static const QStringList &documentColumns();
    static const QStringList &milestoneColumns();

signals:
    void titleChanged(const QString &title);

private:
    QList<QPair<QString, QString>> toolbarOptions(const QString &routine, const QString &category,
                                                  const QString &prefix);
    template<class F>
    void step(F &&f);
    void runWizard(const QString &name, qint32 projectId, const std::function<void()> &after);
    std::shared_ptr<Recordset> projectRecordset();
    QStandardItem *findItem(QStandardItemModel *model, const QString &key) const;
    // A listed document's schedule link and folder icon.
    void linkDocument(const DocumentRecord &d, QStandardItem *item);
    void setDocumentIcon(qint32 documentId, const QString &iconKey);
    qint32 findMinuteIndex(qint32 id) const;
    // Writes a change of minute i with the checked save and shows the outcome.
    void saveMinute(qint32 i, MinuteRecord changed);
    qint32 findDocumentIndex(qint32 id) const;
    Date today() const;
    Date now() const;
    void showError(const QString &step, qint32 number, const QString &description);

    DetailsContext &m_context;
    ProjectWindowView *m_view = nullptr;

    qint32 m_projectID = 0;
    bool m_isNewProject = false;
    ProjectRecord m_project;
    ProjectRecord m_loaded; // the row as loaded or last saved: a save writes only over it
    RecordArray<HistoryPointRecord> m_history;
    RecordArray<MinuteRecord> m_minutes;
    RecordArray<DocumentRecord> m_documents;
    RecordArray<MilestoneRecord> m_milestones;
    bool m_changed = false;
    AccessState m_access;
    int m_personFieldIndex = 0;
    qint32 m_selectedMinuteID = 0;
    qint32 m_selectedDocumentID = 0;
    QString m_scheduleStatus;

    QStandardItemModel *m_minuteModel;
    QStandardItemModel *m_documentModel;
    QStandardItemModel *m_milestoneModel;
};

} // namespace hv::details
