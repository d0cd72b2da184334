#pragma once

#include "admin/adminlogic.h"
#include "admin/listlogic.h"
#include "admin/optionlogic.h"
#include "admin/userlogic.h"

#include <memory>

class QWidget;

namespace hv::admin {

class ListDialog;
class OptionDialog;
class UserDialog;

// The program's three editors: one instance of each, made on first use.
class ProgramEditors : public AdminEditors
{
public:
    explicit ProgramEditors(AdminState &state);
    ~ProgramEditors() override;
    void setParent(QWidget *parent) { m_parent = parent; }

    bool modifyUser() override;
    bool addNewUser() override;
    bool modifyOption() override;
    bool addNewOption() override;
    void showList(const QString &listName, bool canAddNew, bool canChange, bool canDelete) override;

    UserLogic &userLogic() { return m_user; }
    OptionLogic &optionLogic() { return m_option; }
    ListLogic &listLogic() { return m_list; }
    UserDialog *userDialog();
    OptionDialog *optionDialog();
    ListDialog *listDialog();

private:
    UserLogic m_user;
    OptionLogic m_option;
    ListLogic m_list;
    QWidget *m_parent = nullptr;
    std::unique_ptr<UserDialog> m_userDialog;
    std::unique_ptr<OptionDialog> m_optionDialog;
    std::unique_ptr<ListDialog> m_listDialog;
};

} // namespace hv::admin
