#pragma once

#include "admin/adminlogic.h"

#include <QMainWindow>

#include <array>

class QAction;
class QGroupBox;
class QTabBar;
class QTreeView;

namespace hv::admin {

// The administration program's main window (frmAdmin): four tabs of lists
// and a toolbar. The decisions live in AdminLogic; this shows them.
class AdminWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit AdminWindow(AdminLogic &logic, QWidget *parent = nullptr);
    ~AdminWindow() override;

    AdminLogic &logic() { return m_logic; }
    QTreeView *listView(AdminLogic::List list) const { return m_views[list]; }
    // Places the window as last stored (normal state only).
    void RestoreWindowPosition();
    void SaveWindowPosition();
    // Shows the logic's tab and toolbar state.
    void refresh();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Enter opens and Delete deletes the selected row of a list.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeView *makeList(AdminLogic::List list, const char *name);

    AdminLogic &m_logic;
    QTabBar *m_tabs = nullptr;
    std::array<QGroupBox *, 4> m_frames{};
    std::array<QTreeView *, 4> m_views{};
    QAction *m_new = nullptr;
    QAction *m_open = nullptr;
    QAction *m_delete = nullptr;
    QAction *m_help = nullptr;
};

} // namespace hv::admin
