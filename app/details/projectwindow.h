#pragma once

#include "app/details/projectwindowlogic.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QMenu;
class QSpinBox;
class QTabWidget;
class QPushButton;
class QToolButton;

namespace hv::controls {
class DataList;
class ScoreCard;
}

namespace hv::details {

class RecordListView;

// The project window (frmDetails): one project over eleven tabs, its main
// toolbar and the minutes, documents and milestones lists. The program puts
// it into a child window of the main window; closing hides it for reuse.
class ProjectWindow : public QWidget, public ProjectWindowView
{
    Q_OBJECT
public:
    explicit ProjectWindow(DetailsContext &context, QWidget *parent = nullptr);
    ~ProjectWindow() override;

    ProjectWindowLogic &logic() { return *m_logic; }

    // The project list opens projects here.
    void NewProject() { m_logic->NewProject(); }
    void EditProject(qint32 ProjectID, bool CanEditProject = true) { m_logic->EditProject(ProjectID, CanEditProject); }
    void SetupPreferences();
    // For the main window's close and Exit: asks about unsaved changes
    // (Yes saves, No discards); false when the person chose Cancel.
    bool queryProgramEnd();
    // Writes the window's position and list layouts (section "Details").
    void SaveListLayout();
    void LoadListLayout();

    // Tabs and the keyboard.
    void selectTab(int index);
    int currentTab() const;

    // Widgets by the arrays' indexes, for the gallery and tests; a text box
    // comes holding what it shows.
    QWidget *textBox(int index);
    QLabel *labelBox(int index) const { return m_labelBoxes.value(index); }
    controls::DataList *dataList(int index) const { return m_dataLists.value(index); }
    // A score card at the value it shows.
    controls::ScoreCard *scoreCard(int index);
    QToolButton *toolButton(const QString &key) const { return m_buttons.value(key); }

    QSize sizeHint() const override;

    // ProjectWindowView
    void showProjectFields(const ProjectRecord &project) override;
    void readProjectFields(ProjectRecord &project) override;
    void setCodeField(int index, qint32 value) override;
    void setRefreshStatusText(const QString &text) override;
    void setScheduleStatusText(const QString &text) override;
    void setRepLastSentText(const QString &text) override;
    void setMinutesLastSentText(const QString &text) override;
    void setNpvText(const QString &text) override;
    void accessChanged() override;
    void graphChanged() override;
    void showWindow(bool firstTab) override;
    void hideWindow() override;
    QString fieldText(int textBoxIndex) const override;
    void setFieldText(int textBoxIndex, const QString &text) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar(QWidget *host);
    QWidget *buildTab(int index);
    void buildPropertiesTab(QGroupBox *frame, QGridLayout *grid);
    void buildPlanTab(QGroupBox *frame, QGridLayout *grid);
    void buildPeopleTab(QGroupBox *frame, QGridLayout *grid);
    void buildStatusTab(QGroupBox *frame, QGridLayout *grid);
    void buildKpiTab(QGroupBox *frame, QGridLayout *grid);
    void buildMilestonesTab(QGroupBox *frame, QGridLayout *grid);
    void buildDocumentsTab(QGroupBox *frame, QGridLayout *grid);
    void buildNotesTab(QGroupBox *frame, QGridLayout *grid);
    void buildMinutesTab(QGroupBox *frame, QGridLayout *grid);
    void buildHistoryTab(QGroupBox *frame, QGridLayout *grid);
    void buildCompletionTab(QGroupBox *frame, QGridLayout *grid);
    // The tabs' field makers: each registers the widget under its index.
    controls::DataList *codeList(int index, bool lockedAlways);
    QSpinBox *upDown(int index, int max);
    controls::ScoreCard *score(int index, qint16 style);
    QCheckBox *check(int index, const char *caption, const char *tip);
    QGroupBox *twoLabels(QWidget *frame, const char *title, int dateIndex, int byIndex);
    QWidget *box(int index, bool multiLine);
    QLabel *label(int index);
    // A box on a tab not shown gets its text when it is shown: laying out the
    // text of every tab would cost each opening of a project more than its reads.
    void showBoxText(QWidget *box, const QString &text);
    void applyPendingText(QWidget *box);
    QString boxText(const QWidget *box) const;
    // Likewise a score card is drawn at its value when it is shown.
    void showScore(int index, double value);
    void applyPendingScore(controls::ScoreCard *card);
    void setReadOnly(bool readOnly);
    void showCode(int index, qint32 value);
    void fitIntoFrame();
    void SetCostEntry();
    void minuteToolbar(const QString &key);
    void documentToolbar(const QString &key);
    QWidget *listToolbar(const QString &name, const QStringList &keys, const QStringList &tips,
                         const std::function<void(const QString &)> &run, QHash<QString, QToolButton *> &buttons);
    QWidget *window() const;

    std::unique_ptr<ProjectWindowLogic> m_logic;
    DetailsContext &m_context;
    QTabWidget *m_tabs = nullptr;
    QHash<int, QWidget *> m_textBoxes;
    QHash<int, QLabel *> m_labelBoxes;
    QHash<int, controls::DataList *> m_dataLists;
    QHash<int, qint32> m_shownCodes;
    QHash<int, QString> m_shownTexts;
    QHash<const QWidget *, QString> m_pendingTexts;
    QHash<const controls::ScoreCard *, double> m_pendingScores;
    QHash<int, QSpinBox *> m_upDowns;
    QHash<int, controls::ScoreCard *> m_scores;
    QHash<int, QCheckBox *> m_checks;
    QHash<QString, QToolButton *> m_buttons;
    // The tool bar's action of each button and the NPV button, kept when made:
    // looking them up by name walks the whole window at every opening.
    QHash<QString, QAction *> m_buttonActions;
    QPushButton *m_npvButton = nullptr;
    QHash<QString, QToolButton *> m_minuteButtons;
    QHash<QString, QToolButton *> m_documentButtons;
    QHash<QString, QMenu *> m_menus;
    RecordListView *m_minuteList = nullptr;
    RecordListView *m_documentList = nullptr;
    RecordListView *m_milestoneList = nullptr;
    QWidget *m_graph = nullptr;
    QLabel *m_startDateLabel = nullptr;
    QLabel *m_todayLabel = nullptr;
    QLabel *m_scheduleStatus = nullptr;
    QColor m_savedBackColor;
    bool m_loading = false;
    bool m_layoutLoaded = false;
    bool m_placed = false;
};

} // namespace hv::details
