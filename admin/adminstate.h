#pragma once

#include "platform/recordset/recordset.h"
#include "platform/values/variant.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace hv::session {
class Session;
}

namespace hv::admin {

// The administration program's one copy of its shared state: the database
// chosen at logon, the logged-on administrator, the logon object (held by the
// session) and the table recordsets the windows edit; with the start-up gate,
// the counter repair and the write-back that every window uses.
class AdminState
{
public:
    static constexpr const char *ProductName = "HVadminister";
    static constexpr qint32 SecurityEditEverything = 8;

    enum class Start {
        Running,      // an administrator is logged on and the logon object exists
        LogonEnded,   // failed or abandoned logon: end without a message
        NotCleared,   // not an administrator: the clearance message was shown
        NoLogonObject // the logon object could not be made: its message was shown
    };

    // TryToLogon of the logon window: the user's row, data source and server.
    using LogonCall = std::function<Variant(std::shared_ptr<Recordset> &, QString &, QString &)>;

    explicit AdminState(session::Session &session);

    session::Session &session() { return m_session; }
    void setMessageParent(QWidget *parent) { m_parent = parent; }
    QWidget *messageParent() const { return m_parent; }

    // The logon, the security gate and the logon object. An error in the
    // logon or while reading the user's level counts as level 0.
    Start StartAdministration(const LogonCall &tryToLogon);
    // Raises every lagging ID counter of the 18 tables; the number corrected.
    qint32 ValidateDatabaseIDs();
    // The same repair through any session's logon object, and its report.
    static qint32 correctCounters(session::Session &session, const QString &database);
    void reportCorrected(qint32 total);
    // Writes the pending rows of rs back to table; a failure is shown, never raised.
    void BatchUpdate(std::shared_ptr<Recordset> &rs, const QString &table);
    // A fresh copy of a table; an empty, closed recordset when it cannot be read.
    std::shared_ptr<Recordset> getTable(const QString &table);
    static std::shared_ptr<Recordset> readTable(session::Session &session, const QString &database,
                                                const QString &table);

    // The tables whose counters the start repairs: (table, key column).
    static const QList<QPair<QString, QString>> &counterTables();
    // The tables of the logon tier, which no lookup-list row may name.
    static bool isLogonTable(const QString &table);
    static QString productName() { return QString::fromLatin1(ProductName); }

    QString ThisDatabase;
    QString ThisServer;
    std::shared_ptr<Recordset> ThisUserRecord;
    QString ThisUserName;
    qint32 ThisUserSecurity = 0;

    std::shared_ptr<Recordset> usersTable;
    std::shared_ptr<Recordset> optionsTable;
    std::shared_ptr<Recordset> eventsTable;
    std::shared_ptr<Recordset> listsTable;
    std::shared_ptr<Recordset> listTable;

private:
    session::Session &m_session;
    QWidget *m_parent = nullptr;
};

// A cell's text: empty for a missing value, dates in the general form.
QString fieldText(const Variant &value);
// Whether a recordset has pending rows (new, changed or deleted), its filter left at none.
qint32 pendingCount(Recordset &rs);

} // namespace hv::admin
