/*
 * Declares the Qt dialog that shows an OptionLogic, held by reference, as a modal view with line
 * editors for the item, category and value.
 */
#pragma once

#include "admin/optionlogic.h"

#include <QDialog>

class QLineEdit;

namespace hv::admin {

// The option editor (frmOption) over its decisions.
class OptionDialog : public QDialog, public ModalView
{
    Q_OBJECT
public:
    explicit OptionDialog(OptionLogic &logic, QWidget *parent = nullptr);
    ~OptionDialog() override;

    void runModal() override;
    void refresh() override;

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void applyFocus();

    OptionLogic &m_logic;
    QLineEdit *m_item = nullptr;
    QLineEdit *m_category = nullptr;
    QLineEdit *m_value = nullptr;
};

} // namespace hv::admin
