/*
 * Declares the Qt dialog for the option editor. It serves DatabaseOptionLogic as its ModalView:
 * runModal shows the dialog modally and refresh redraws it from the logic's fields.
 */
#pragma once

#include "admin/databaseoptionlogic.h"

#include <QDialog>

class QLineEdit;

namespace hv::admin {

// The option editor (frmOption) over its decisions.
class DatabaseOptionDialog : public QDialog, public ModalView
{
    Q_OBJECT
public:
    explicit DatabaseOptionDialog(DatabaseOptionLogic &logic, QWidget *parent = nullptr);
    ~DatabaseOptionDialog() override;

    void runModal() override;
    void refresh() override;

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void applyFocus();

    DatabaseOptionLogic &m_logic;
    QLineEdit *m_item = nullptr;
    QLineEdit *m_category = nullptr;
    QLineEdit *m_value = nullptr;
};

} // namespace hv::admin
