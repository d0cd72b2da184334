#pragma once

#include "app/reports/reportwindowlogic.h"

#include <QDialog>

class QAction;
class QListView;
class QProgressDialog;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QTreeView;

namespace hv::gui {
class ItemListView;
}
namespace hv::report {
class ReportPreview;
}

namespace hv::reports {

// The report window "Corvena - reporting" (frmReport): system and own
// reports behind a tab strip, a toolbar, and the viewer on the third tab.
class ReportWindow : public QDialog, public ReportWindowView
{
    Q_OBJECT
public:
    explicit ReportWindow(ReportWindowContext &context, QWidget *parent = nullptr);
    ~ReportWindow() override;

    ReportWindowLogic &logic() { return *m_logic; }

    // Both lists to view 0 large icons, 1 small icons, 2 list, 3 details.
    void setListView(int view);
    int listView() const { return m_view; }
    bool hoverSelects() const { return m_hoverSelect; }
    // Grid lines, flat toolbar and hover selection from the user's options.
    void SetupPreferences();

    // ReportWindowView
    void selectTab(int index) override;
    void showReport(const std::shared_ptr<report::Report> &report, const QString &tabCaption) override;
    void showModal() override;

    report::ReportPreview *viewer() const { return m_viewer; }
    // Off: the public members fill the window but do not show it (a hidden
    // load, the gallery, tests).
    void setShowsModally(bool on) { m_showsModally = on; }

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolbar();
    void updateButtons();
    void restoreSettings();
    void saveSettings();
    QWidget *listPage(int list);
    void syncSelection();

    std::unique_ptr<ReportWindowLogic> m_logic;
    QTabBar *m_tabs;
    QToolBar *m_toolbar;
    QStackedWidget *m_pages;
    gui::ItemListView *m_lists[2];
    report::ReportPreview *m_viewer;
    QHash<QString, QAction *> m_actions;
    int m_view = 0;
    bool m_showingModal = false;
    bool m_showsModally = true;
    QProgressDialog *m_progress = nullptr;
    bool m_hoverSelect = false;
};

} // namespace hv::reports
