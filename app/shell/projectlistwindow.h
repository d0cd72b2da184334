#pragma once

#include "app/models/projectlistmodel.h"
#include "app/shell/projectlistlogic.h"

#include "records/projectrecord.h"

#include <QSpinBox>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QCheckBox;
class QFrame;
class QLineEdit;
class QMenu;
class QProgressBar;
class QToolBar;
class QToolButton;

namespace hv {
class Recordset;
}
namespace hv::gui {
class ItemListView;
}
namespace hv::controls {
class DataList;
}
namespace hv::session {
class SummaryReader;
}

namespace hv::shell {

using models::ProjectListModel;
using models::ProjectListSortModel;

class ProgramState;

// The windows the list's commands open, wired by the program (and by tests).
struct SummaryHooks
{
    std::function<void()> NewProject;                          // frmDetails.NewProject
    std::function<void(qint32 ProjectID, bool CanEdit)> EditProject; // frmDetails.EditProject
    std::function<int(const QString &Group)> WizardExecute;    // 1 finished, 2 cancelled
    std::function<void(ProjectRecord &)> WizardProcessAnswers;
    std::function<void(const RecordArray<ProjectSummaryRecord> &)> RefreshExecute; // frmRefresh.Execute
    std::function<void(const std::shared_ptr<Recordset> &)> ChooseReport;
    std::function<void(const std::shared_ptr<Recordset> &, const QString &)> ViewReport;
    std::function<bool(const std::shared_ptr<Recordset> &)> BostonAnalyse;
    std::function<void(const RecordArray<ProjectSummaryRecord> &)> ExportOutline;
};

// A spin box that takes any typed number and holds it within its range when
// the text is applied ("150" becomes 100).
class UpDownBox : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    int valueFromText(const QString &text) const override;
    void fixup(QString &input) const override;
};

// "Project summary" (frmSummary): the list of projects with its search
// panel and toolbar commands.
class ProjectListWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ProjectListWindow(ProgramState &state, QWidget *parent = nullptr);
    ~ProjectListWindow() override;

    SummaryHooks hooks;

    // Loading: filters, settings, the first search, the report menu and the
    // commands. Called once, by the program after construction.
    void load();
    // Saving the settings of sections "Summary" and "Search".
    void SaveListSettings();

    // Public members of the list.
    void ShowThisProject(const ProjectSummaryRecord &ThisProject);
    void UpdateProjectSummary(const ProjectRecord &ThisProject);
    void RemoveProjectFromList(qint32 ProjectID);
    void FindProjectInList(qint32 ProjectID);
    void SetupPreferences();
    // Lists the projects the search panel asks for, without waiting: the
    // first ones as soon as they are read, a long list's rest as it arrives,
    // with progress beside the count.
    void GenerateSQL();
    // Whether a long list is still arriving, or being put in its order.
    bool readingList() const;
    // Waits for the rest of the list and shows it, with what is still
    // waiting to go in; a long list takes its order on a thread, shown when
    // made.
    void completeRead();
    // The rest of a long list goes in at least this many projects per turn
    // of the event loop (the reader's batches are not split), and the
    // selection in a turn after the last; by hand, one appendRestSlice() a
    // turn, when not byTurns.
    void setRestSlices(int rows, bool byTurns = true);
    // One turn's work of the rest: a slice of its projects, or at last the
    // list's order and selection. False when nothing is waiting.
    bool appendRestSlice();
    static constexpr int RestSliceRows = 20000;
    void WizardNewProject();

    // Commands by toolbar key ("New", "Remove", "ViewDetails", ...).
    void runCommand(const QString &key);
    QAction *command(const QString &key) const;
    void ClearSearch();
    void setView(int view);
    int view() const { return m_view; }

    ProjectListLogic &logic() { return m_logic; }
    ProjectListModel &model() { return *m_model; }
    ProjectListSortModel &sortedModel() { return *m_sorted; }
    SearchPanelValues searchValues() const;
    void setSearchValues(const SearchPanelValues &values);
    // Selects a project's item as a click does; false when it is not shown.
    bool clickProject(qint32 ProjectID);
    void columnClicked(int column);
    std::shared_ptr<Recordset> ListRecordset;

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void buildToolbar();
    void buildSearchPanel();
    void buildList();
    // The keyboard moves into the list, onto a project.
    void focusList();
    void FillFilters();
    void FillProjectList(std::vector<ProjectSummaryRecord> found);
    void showCount();
    session::SummaryReader *summaryReader();
    void showFirstScreen();
    void showReading(bool reading);
    // The read ended: its rest waits to go in, a slice per turn.
    void takeRest();
    void dropRest();
    // The whole list is in: its order and selection.
    void restIn();
    // The whole list is in and in its order.
    void listComplete();
    void fitNames();
    void RestoreListSettings();
    void SetupReportMenu();
    void EnableListCommands();
    void ArrangeSearchPanel();
    void RemoveSelectedProject();
    void refreshProjects(const RecordArray<ProjectSummaryRecord> &projects);
    void applySort();
    void selectRow(int row);
    void selectLastListed();
    void selectionChanged();
    void itemActivated(const QModelIndex &index, bool doubleClick);
    std::shared_ptr<Recordset> fetchListRecordset();
    QString database() const;
    QWidget *placedWindow();

    ProgramState &m_state;
    ProjectListLogic m_logic;
    ProjectListModel *m_model;
    ProjectListSortModel *m_sorted;
    QToolBar *m_toolbar = nullptr;
    QLineEdit *m_count = nullptr;
    QProgressBar *m_reading = nullptr;
    QAction *m_readingAction = nullptr;
    session::SummaryReader *m_reader = nullptr;
    // The rest of a read, taken when the read ended and not yet in the list.
    struct Rest
    {
        std::deque<std::vector<ProjectSummaryRecord>> batches;
        RecordArray<ProjectSummaryRecord> room;
    };
    std::unique_ptr<Rest> m_rest;
    QTimer m_restTurn;
    int m_restSliceRows = RestSliceRows;
    bool m_restByTurns = true;
    // The project the fill selected: another one was chosen by the user.
    qint32 m_filledSelection = 0;
    QMenu *m_reportMenu = nullptr;
    QActionGroup *m_viewGroup = nullptr;
    QFrame *m_searchFrame = nullptr;
    QLineEdit *m_texts[5]{};
    controls::DataList *m_filters[5]{};
    QCheckBox *m_issues = nullptr;
    UpDownBox *m_spins[2]{};
    QWidget *m_lastSearchField = nullptr;
    // What Tab visits, in order: the panel's fields as they read, then the list.
    std::vector<QWidget *> m_tabStops;
    gui::ItemListView *m_list = nullptr;
    int m_view = 0;
    bool m_searchReady = false;
    bool m_firstPaint = false;
    bool m_loaded = false;
    bool m_fitNames = false; // a first start sizes the Name column once the list is read
    bool m_removing = false;
};

} // namespace hv::shell
