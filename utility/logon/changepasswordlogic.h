#pragma once

#include "platform/values/variant.h"

#include <QString>

#include <memory>

namespace hv::utility {

class ChangePasswordLogic;

// What the change-password window does for its decisions.
class ChangePasswordView
{
public:
    virtual ~ChangePasswordView();
    virtual void runModal() = 0;
    virtual void closeModal() = 0;
    virtual void refresh() = 0;
    virtual void focusBox(int index) = 0;
};

// The program's window, made on the first showing of a thread's dialog.
std::unique_ptr<ChangePasswordView> makeChangePasswordDialog(ChangePasswordLogic &logic);

// The decisions of "Change Password": a plain change for a user given by
// UserID, or the expired-password mode of a logon in progress with the
// current password filled in. The rules are the thread's logon rules.
class ChangePasswordLogic
{
public:
    enum Command { Change = 0, Cancel = 1 };

    ChangePasswordLogic();
    ~ChangePasswordLogic();
    static ChangePasswordLogic &forThread();
    void setView(ChangePasswordView *view) { m_view = view; }

    bool PasswordChange(qint32 &UserID);
    bool PasswordExpired(const Variant &OldPassword);

    // An opening without showing (tests, gallery).
    void preparePlain(qint32 userId);
    void prepareExpired(const QString &oldPassword);

    // The window's steps.
    void firstPaint();
    void setBoxText(int index, const QString &text) { boxes[index] = text; }
    void command(int index);

    // What the window shows.
    QString caption;
    QString boxes[3];
    bool expiredMode = false;
    int firstBox = 0;
    bool result = false;
    QString message;
    qint32 userId = 0;

private:
    bool showModal();
    ChangePasswordView *m_view = nullptr;
    std::unique_ptr<ChangePasswordView> m_ownedView;
};

} // namespace hv::utility
