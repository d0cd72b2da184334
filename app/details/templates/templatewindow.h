#pragma once

#include "app/details/templates/templatecontext.h"
#include "app/details/templates/templatewindowlogic.h"

#include <QHash>
#include <QWidget>

#include <memory>

class QAction;
class QMdiArea;
class QStackedWidget;
class QStatusBar;
class QToolBar;
class QTreeView;

namespace hv::shell {
class MainWindow;
}

namespace hv::gui {
class ItemListView;
}

namespace hv::templates {

class TemplateMapView;

// The template documents window "Project templates" (frmTemplate): a child
// window of the main window with its toolbar, the list of templates in four
// layouts ("lvDocuments") or the map of phases by complexities, and a status
// bar that says why a drop was not taken. Its layout is kept in the settings
// section "Templates".
class TemplateWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TemplateWindow(TemplateContext &context, QWidget *parent = nullptr);
    ~TemplateWindow() override;

    TemplateWindowLogic &logic() { return *m_logic; }
    TemplateMapView *mapView() const { return m_map; }
    QAction *button(const QString &key) const { return m_actions.value(key); }
    QSize sizeHint() const override;

    // The window's place and column widths from the settings (the frame is
    // the MDI child when there is one), and back when it closes.
    void LoadTemplateSettings();
    void SaveTemplateSettings();
    // Grid lines, toolbar style and hover selection from the user's options.
    void SetupPreferences();

    // Shows the one template window in the area, loading it when it is not open.
    static TemplateWindow *showIn(QMdiArea *area, TemplateContext &context);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolbar();
    void buildList();
    void SetupTemplateColumns();
    void restoreColumnWidths();
    void showView();
    void updateCommands();
    void syncSelection();
    QWidget *frame();

    std::unique_ptr<TemplateWindowLogic> m_logic;
    QToolBar *m_toolbar;
    QStackedWidget *m_pages;
    gui::ItemListView *m_list;
    QTreeView *m_details;
    TemplateMapView *m_map;
    QStatusBar *m_status;
    QHash<QString, QAction *> m_actions;
    bool m_syncing = false;
    bool m_saved = false;
    bool m_clickOnce = false;
};

// Attaches the main window's "Templates" command: it opens the template window.
void attachTemplatesCommand(shell::MainWindow &window, TemplateContext &context);

} // namespace hv::templates
