#pragma once

#include "admin/adminstate.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace hv::admin {

// What the user editor's view does for its decisions.
class ModalView
{
public:
    virtual ~ModalView();
    // Shows the dialog modally; returns once the decisions hid it.
    virtual void runModal() = 0;
    // Shows the decisions' state in the widgets.
    virtual void refresh() = 0;
};

// The decisions of the user account editor (frmUser): the account of the
// current row of the users recordset, or a new one, in bound fields; the
// security level, active flag, expiry, password choices and the counters.
class UserLogic
{
public:
    enum PasswordChoice { DoNothing = 0, ResetToBlank = 1, ChangeTo = 2 };
    struct Level
    {
        const char *text;
        qint32 value;
    };

    explicit UserLogic(AdminState &state);
    void setView(ModalView *view) { m_view = view; }

    static const QList<Level> &securityLevels();
    // The bound text fields (editable) and read-only fields, by column name.
    static const QStringList &textFields();
    static const QStringList &readOnlyFields();
    // The three numbers with spinners and their maxima.
    static const QStringList &numberFields();
    static qint32 numberMaximum(const QString &field);

    bool Modify();
    bool AddNew();
    // The steps before the modal showing, for the gallery and tests of the view.
    void prepareModify();
    void prepareAddNew();
    void ShowData(bool ExistingUser);
    void SaveData();

    // Person's actions.
    void setExpires(bool ticked);
    void setExpiryDate(const Date &date);
    void setActive(bool ticked);
    void choosePassword(PasswordChoice choice);
    void setNumber(const QString &field, qint32 value);
    void resetFailureCount();
    void selectTab(int index);
    // "Save": false when the dialog stays open.
    bool save();
    void cancel();

    // Shown state.
    QString caption;
    QHash<QString, QString> fields; // every bound field's text
    qint32 security = 0;
    bool active = false;
    bool activeRed = true;
    bool expires = false;
    Date expiryDate;
    QString expiryCaption = QStringLiteral("Expires on");
    bool expiryRed = false;
    bool pickerVisible = false;
    PasswordChoice passwordChoice = DoNothing;
    QString newPassword;
    QString verifyPassword;
    bool passwordBoxesEnabled = false;
    int tab = 1;
    bool hidden = true;

    // Kept between opening and the end of saving.
    bool Saved = false;
    QString NewPasswordCode;
    Date NewPasswordDate;

private:
    void preparePassword();
    void refreshExpiry();
    bool nameTakenByAnother();
    void hide();
    void show();
    Date now() const;

    AdminState &m_state;
    ModalView *m_view = nullptr;
    bool m_existing = false;
    qint32 m_userId = 0;
};

} // namespace hv::admin
