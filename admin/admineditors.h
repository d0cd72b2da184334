/*
 * Declares ProgramEditors, the AdminEditors that the administration logic calls to edit a user,
 * edit an option or show a list. It owns one logic object of each kind and one dialog for each,
 * built the first time its accessor or a command asks. Only the dialog classes' names are declared
 * here, which is why the destructor is defined out of line.
 */
#pragma once

#include "admin/adminlogic.h"
#include "admin/listlogic.h"
#include "admin/databaseoptionlogic.h"
#include "admin/userlogic.h"

#include <memory>

class QWidget;

namespace hv::admin {

class ListDialog;
class DatabaseOptionDialog;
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

    // These give direct access to the logic objects, which exist from construction, unlike the
    // dialogs.
    UserLogic &userLogic() { return m_user; }
    DatabaseOptionLogic &optionLogic() { return m_option; }
    ListLogic &listLogic() { return m_list; }
    UserDialog *userDialog();
    DatabaseOptionDialog *optionDialog();
    ListDialog *listDialog();

private:
    UserLogic m_user;
    DatabaseOptionLogic m_option;
    ListLogic m_list;
    // Not owned. It is given to each dialog when that dialog is made, and is null until setParent
    // is called.
    QWidget *m_parent = nullptr;
    // Each stays null until its accessor or a command that needs it is first called.
    std::unique_ptr<UserDialog> m_userDialog;
    std::unique_ptr<DatabaseOptionDialog> m_optionDialog;
    std::unique_ptr<ListDialog> m_listDialog;
};

} // namespace hv::admin
