/*
 * Declares the Qt dialog that implements ListEditorView for a ListLogic it holds by reference, so
 * the logic must outlive the dialog.
 */
#pragma once

#include "admin/listlogic.h"

#include <QDialog>

class QAction;
class QListWidget;
class QListWidgetItem;

namespace hv::admin {

class ListItemDelegate;

// The lookup list editor (frmList) over its decisions.
class ListDialog : public QDialog, public ListEditorView
{
    Q_OBJECT
public:
    explicit ListDialog(ListLogic &logic, QWidget *parent = nullptr);
    ~ListDialog() override;

    void runModal() override;
    void refresh() override;
    void startEdit(int index) override;
    void commitEdit() override;
    QListWidget *list() const { return m_list; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ListLogic &m_logic;
    QListWidget *m_list = nullptr;
    ListItemDelegate *m_delegate = nullptr;
    QAction *m_save = nullptr;
    QAction *m_add = nullptr;
    QAction *m_delete = nullptr;
    QAction *m_undo = nullptr;
    // True while refresh rebuilds the list, so the signals the rebuild raises are not passed on to
    // the logic.
    bool m_refreshing = false;
};

} // namespace hv::admin
