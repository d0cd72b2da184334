/*
 * Keeps the state and rules of the change-password window apart from its widgets, with one
 * instance per thread. PasswordChange and PasswordExpired reset the fields through a prepare step
 * and then call showModal. showModal makes the window on first use, pushes the state into it,
 * focuses the first editable box and blocks until the window closes. While the window runs, it
 * writes box text in through setBoxText and clicks in through command. command checks the new
 * password, asks LogonDB to store it and closes the window only on success.
 */
#include "utility/logon/changepasswordlogic.h"

#include "platform/gui/desktop.h"
#include "utility/callertext.h"
#include "utility/logon/logondb.h"

#include <QCoreApplication>

namespace hv::utility {

ChangePasswordView::~ChangePasswordView() = default;

ChangePasswordLogic::ChangePasswordLogic() = default;
ChangePasswordLogic::~ChangePasswordLogic()
{
    // After the application object a window can no longer be deleted.
    if (!QCoreApplication::instance())
        (void)m_ownedView.release();
}

ChangePasswordLogic &ChangePasswordLogic::forThread()
{
    // Each thread gets its own logic, and with it its own window, made on that thread's first
    // call.
    thread_local ChangePasswordLogic logic;
    return logic;
}

void ChangePasswordLogic::preparePlain(qint32 id)
{
    result = false;
    message.clear();
    userId = id;
    expiredMode = false;
    caption = QStringLiteral("Choose a new password");
    firstBox = 0;
    for (QString &box : boxes)
        box.clear();
}

void ChangePasswordLogic::prepareExpired(const QString &oldPassword)
{
    result = false;
    message.clear();
    expiredMode = true;
    caption = QStringLiteral("Your password has expired");
    // Box 0 already holds the expired password and is read-only, so focus starts on the new
    // password.
    firstBox = 1;
    for (QString &box : boxes)
        box.clear();
    boxes[0] = oldPassword;
}

bool ChangePasswordLogic::showModal()
{
    // A view set from outside is used as it is. Otherwise the dialog is made once and kept for
    // later showings.
    if (!m_view) {
        m_ownedView = makeChangePasswordDialog(*this);
        m_view = m_ownedView.get();
    }
    m_view->refresh();
    firstPaint();
    m_view->runModal();
    // The prepare step set result to false and Cancel leaves it alone, so only a successful Change
    // yields true.
    return result;
}

bool ChangePasswordLogic::PasswordChange(qint32 &UserID)
{
    preparePlain(UserID);
    return showModal();
}

bool ChangePasswordLogic::PasswordExpired(const Variant &OldPassword)
{
    prepareExpired(callerText(OldPassword));
    return showModal();
}

void ChangePasswordLogic::firstPaint()
{
    if (m_view)
        m_view->focusBox(firstBox);
}

void ChangePasswordLogic::command(int index)
{
    if (index == Cancel) {
        if (m_view)
            m_view->closeModal();
        return;
    }
    // All three texts are trimmed and lowercased before they are compared and stored, so " Secret"
    // and "secret" are the same password.
    const QString current = boxes[0].trimmed().toLower();
    const QString fresh = boxes[1].trimmed().toLower();
    const QString verify = boxes[2].trimmed().toLower();
    message.clear();
    // On a mismatch the message is set and focus moves to the new-password box. The !result branch
    // below then shows the message, and the window stays open.
    if (verify != fresh) {
        result = false;
        message = QStringLiteral("New password does not match verify password");
        if (m_view)
            m_view->focusBox(1);
    } else if (expiredMode) {
        result = LogonDB::SetNewPassword(current, fresh, message);
    } else {
        result = LogonDB::ChangePassword(userId, current, fresh, message);
    }
    // A refusal shows LogonDB's message and keeps the window open for another try.
    if (!result) {
        gui::Desktop::message(message);
        return;
    }
    if (m_view)
        m_view->closeModal();
}

} // namespace hv::utility
