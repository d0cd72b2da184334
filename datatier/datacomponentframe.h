#pragma once

#include "datatier/tracefile.h"
#include "platform/recordset/recordset.h"
#include "platform/recordset/recordsetdatabase.h"
#include "platform/values/variant.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace hv::odbc {
class OdbcConnection;
}

namespace hv {

// What every data component runs its members in: its settings (read and
// written back under its own application name), the connection string built
// from them, the diagnostic trace, and the opening of a member's recordset.
// The project and logon data components derive from it and add their members.
class DataComponentFrame
{
public:
    // Where a component's settings and messages differ.
    struct Identity
    {
        QString application;   // settings application, e.g. "HVCorvena"
        QString serverKey;     // key of the server name in section "Server"
        QString source;        // error source, e.g. "HVCorvenaData"
        QString traceFile;     // default trace file, in the user's state folder
        bool traceEmptyLineFirst = true;
    };

    explicit DataComponentFrame(Identity identity);
    virtual ~DataComponentFrame();
    DataComponentFrame(const DataComponentFrame &) = delete;
    DataComponentFrame &operator=(const DataComponentFrame &) = delete;

    void Init(const QString &ThisDatabase, const QString &Username);
    QString Version() const;

    // Reads every setting and writes it back, so that every key exists after
    // the first creation; a password, and a template holding one, never in clear.
    void LoadSettings();
    // While tracing, settings changed in the store take effect at once.
    void BuildConnectionString(const QString &ThisDatabase);
    void TraceLine(const QString &text);
    // The current error as a trace line, then cleared; nothing when not tracing.
    void TraceError(const QString &step);
    // The block before a statement: the time, the connection string without
    // its passwords, the statement.
    void TraceConnection();

    // The next value of a counter of the component's database; 0 when none could be drawn.
    virtual qint32 GetUniqueID(const QString &ThisDatabase, const QString &UniqueName) = 0;

    const QString &ConnectionString() const { return m_connectionString; }
    const QString &SQLstring() const { return m_sqlString; }
    bool DiagnosticMode() const { return m_diagnosticMode; }

    // A file of this name in the user's state folder, where the default
    // trace files go: not beside the library, which may be read-only or go
    // away with a build tree.
    static QString stateFile(const QString &fileName);

protected:
    // Settings a component keeps besides the frame's, read and written back
    // with them.
    virtual void loadOwnSettings() {}
    virtual void saveOwnSettings() {}

    QString setting(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    void saveSetting(const QString &section, const QString &key, const QString &value) const;
    bool booleanSetting(const QString &section, const QString &key, bool current) const;
    void saveBoolean(const QString &section, const QString &key, bool value) const;

    // The connection string for a database; empty, with the reason in *refusal,
    // when a value from outside could add items of its own.
    QString composeConnectionString(const QString &ThisDatabase, QString *refusal = nullptr) const;
    // False, with the reason as the current error, when the connection string was refused.
    bool connectionAllowed();
    // The open steps of a member: statement, connection string, cleared error,
    // the recordset opened with the statement's parameters. False when the open failed.
    bool openRecordset(const std::shared_ptr<Recordset> &rs, const QString &ThisDatabase, const QString &statement,
                       CursorLocation location, CursorType cursorType, LockType lockType,
                       const QList<Variant> &parameters = {});
    // The statement and connection string of a read; false when the connection string was refused.
    bool prepareRead(const QString &ThisDatabase, const QString &statement);
    // The same steps for rows only looked at, handed to batches batchRows at a
    // time as they are read. False when the read failed.
    bool readInBatches(const QString &ThisDatabase, const QString &statement, const QList<Variant> &parameters,
                       int batchRows, RowBatches &batches);
    // The catalogue's own spelling of a table (or view) name; empty when it has
    // none, or with the refusal as the current error when no connection is allowed.
    QString catalogueName(const QString &ThisDatabase, const QString &name, bool withViews,
                          QStringList *columns = nullptr);
    // The Options row of a category and item written with value (Null kept,
    // anything else as text). An existing row keeps its OptionID, which the
    // administration program finds options by; only a new row draws one.
    void writeOption(const QString &ThisDatabase, const Variant &OptionCategory, const Variant &OptionItem,
                     const Variant &OptionValue);
    // Runs work on one connection inside one transaction, with statement as
    // the member's statement; false (with the current error set) when anything
    // failed, and then nothing is kept. A refusal of the data provider is the
    // database error callers test (below 0), with the provider's message.
    bool inTransaction(const QString &ThisDatabase, const QString &statement,
                       const std::function<void(odbc::OdbcConnection &)> &work);
    // The same on a connection with no transaction of its own: each of work's
    // statements is committed as it ends (or work settles it itself).
    bool onConnection(const QString &ThisDatabase, const QString &statement,
                      const std::function<void(odbc::OdbcConnection &)> &work);

    QString m_server;
    QString m_uid;
    QString m_pwd;
    QString m_adoConnect;
    bool m_diagnosticMode = false;
    QString m_diagnosticFilename;

    // Kept by Init for the template form of the connection string.
    QString m_thisDatabase;
    QString m_username;

    QString m_sqlString;
    QString m_connectionString;
    TraceFile m_trace;

private:
    Identity m_identity;
    // Stored texts this user's key cannot open are written back as they were.
    QString m_unreadablePwd;
    QString m_unreadableTemplate;
    QString m_refusal;
};

} // namespace hv
