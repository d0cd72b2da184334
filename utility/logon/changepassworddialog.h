#pragma once

#include "utility/logon/changepasswordlogic.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;

namespace hv::utility {

// "Change Password": shows a ChangePasswordLogic and hands the person's input to it.
class ChangePasswordDialog : public QDialog, public ChangePasswordView
{
    Q_OBJECT
public:
    explicit ChangePasswordDialog(ChangePasswordLogic &logic, QWidget *parent = nullptr);
    ~ChangePasswordDialog() override;

    void runModal() override;
    void closeModal() override;
    void refresh() override;
    void focusBox(int index) override;

private:
    ChangePasswordLogic &m_logic;
    QGroupBox *m_frame = nullptr;
    QLineEdit *m_boxes[3] = {};
};

} // namespace hv::utility
