#pragma once

#include "app/session/session.h"
#include "app/shell/usersettings.h"

#include "records/searchcriteria.h"

#include "platform/recordset/recordset.h"
#include "platform/values/variant.h"

#include <QString>

#include <memory>

class QWidget;

namespace hv::shell {

// The user's own options, as read from section "Defaults" at start-up.
struct OptionValues
{
    qint16 DefaultMinuteFlag = 0;
    QString MyDateFormat;
    QString DisplayGridlines; // "0" or "1" as stored; compared as numbers
    QString DisplayFlatStyle;
    QString DisplayClickOnce;
    qint16 CrystalExportFormat = 0;
    qint16 AutoSaveReports = 0;
};

// The program-wide state of the main program: the database and server chosen
// at logon, the logged-on user, the business object and code lists (through
// the session), the user's options, the last search and the rights flags.
// One instance for the run; every window reads it, only the writers named in
// the members change it.
class ProgramState
{
public:
    static constexpr const char *ProgramTitle = "Corvena";
    static constexpr const char *ProductName = "HV Corvena";
    static constexpr const char *CompanyName = "Halvenor";

    explicit ProgramState(session::Session &session);

    // Written by the logon.
    QString ThisDatabase;
    QString ThisServer;
    std::shared_ptr<Recordset> ThisUserRecord;
    // Written at start-up from the user's row.
    qint32 ThisUserID = 0;
    Variant ThisUserName;
    Variant ThisUserSecurity;
    // Written by the options read and the options dialog.
    OptionValues UserOptions;
    // Written by the project search; the empty list selects every project.
    SearchCriteria LastSearchCriteria;
    // Written by the access-rights routine.
    bool CanEditEverything = false;
    bool CanRefreshAll = false;

    // The user's logon name as text.
    QString MyName() const;
    // The Security field of the user's row as a whole number (0 when missing).
    qint32 securityLevel() const;
    // A field of the user's row; Empty when the row or field is missing.
    Variant userField(const QString &name) const;

    session::Session &session() { return m_session; }
    session::CodeLists &codeLists() { return m_session.codeLists(); }
    const UserSettings &settings() const { return m_settings; }

    // Step 6 of start-up: ID, name and security from the user's row; a field
    // that cannot be read leaves its variable as it was.
    void takeUserRecord();

    // Reads the seven options of section "Defaults" in their order. A stored
    // whole-number option that does not convert takes its default; the later
    // ones are read all the same. Writes nothing.
    void OptionsRead();
    // Whether OptionsRead has run.
    bool optionsRead = false;

    // Creates the business object on ThisServer, calls Init and loads the nine
    // code lists, each failure shown in its own message. Returns false when
    // the business object cannot be created (after its message): the program
    // must end.
    bool CreateBusinessObjectAndLists(QWidget *parent = nullptr);
    // Loads one code list into the session; shows its message and returns
    // false when the list is not usable.
    bool SetupList(const QString &table, QWidget *parent = nullptr);

    // The message of a failed creation of the business object (lines joined by CR LF).
    static QString creationFailureText(const QString &server, qint32 number, const QString &description);

private:
    bool acceptList(const QString &table, const session::Result<std::shared_ptr<Recordset>> &read, QWidget *parent);

    session::Session &m_session;
    UserSettings m_settings;
};

} // namespace hv::shell
