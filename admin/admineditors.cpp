/*
 * Gives the window one editor of each kind and opens them on demand. Each request first makes sure
 * its dialog exists, then hands the work to the matching logic object and returns that object's
 * answer. Every logic object is built on the same AdminState.
 */
#include "admin/admineditors.h"

#include "admin/listdialog.h"
#include "admin/databaseoptiondialog.h"
#include "admin/userdialog.h"

namespace hv::admin {

// The three logic objects are built on the same AdminState, so an edit made through one is seen by
// the others and by the window.
ProgramEditors::ProgramEditors(AdminState &state) : m_user(state), m_option(state), m_list(state)
{
}

ProgramEditors::~ProgramEditors()
{
    // The dialogs are released in the body, before any member is destroyed, so each is gone while
    // the logic object it was built on still exists.
    m_listDialog.reset();
    m_optionDialog.reset();
    m_userDialog.reset();
}

UserDialog *ProgramEditors::userDialog()
{
    // m_parent is read only when a dialog is first made, so setParent must come before the first
    // request; a later setParent does not move a dialog already made.
    if (!m_userDialog)
        m_userDialog = std::make_unique<UserDialog>(m_user, m_parent);
    return m_userDialog.get();
}

DatabaseOptionDialog *ProgramEditors::optionDialog()
{
    if (!m_optionDialog)
        m_optionDialog = std::make_unique<DatabaseOptionDialog>(m_option, m_parent);
    return m_optionDialog.get();
}

ListDialog *ProgramEditors::listDialog()
{
    if (!m_listDialog)
        m_listDialog = std::make_unique<ListDialog>(m_list, m_parent);
    return m_listDialog.get();
}

bool ProgramEditors::modifyUser()
{
    // The dialog is only made here, not shown or read; Modify runs the edit, and its result is
    // what tells the caller whether to redraw and save.
    userDialog();
    return m_user.Modify();
}

bool ProgramEditors::addNewUser()
{
    userDialog();
    return m_user.AddNew();
}

bool ProgramEditors::modifyOption()
{
    optionDialog();
    return m_option.Modify();
}

bool ProgramEditors::addNewOption()
{
    optionDialog();
    return m_option.AddNew();
}

void ProgramEditors::showList(const QString &listName, bool canAddNew, bool canChange, bool canDelete)
{
    listDialog();
    m_list.ShowList(listName, canAddNew, canChange, canDelete);
}

} // namespace hv::admin
