/*
 * Shared base of the data components. It loads and stores settings, composes and traces the
 * connection string, and opens recordsets or runs work on pooled ODBC connections. Each database
 * path sets m_sqlString, calls BuildConnectionString, then checks connectionAllowed; an empty
 * connection string there becomes a DatabaseError carrying the refusal. Work on a connection runs
 * inside tryStep, and onConnection raises an OdbcError as a DatabaseError under the component's
 * source. In diagnostic mode the settings are read again on every build of the connection string.
 */
#include "datatier/datacomponentframe.h"

#include "datatier/catalogue.h"
#include "datatier/connectiontemplate.h"
#include "datatier/settingrules.h"
#include "platform/dataaccess/odbcrecordsetdatabase.h"
#include "platform/odbc/connectionpool.h"
#include "platform/odbc/connectionstring.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcerror.h"
#include "platform/settings/settingsstore.h"
#include "platform/odbc/dialect.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"
#include "hvversion.h"

#include <QDir>

namespace hv {

namespace {

// The server's key is kept under the Server section; every other setting of this file is kept
// under Database.
const QString kServer = QStringLiteral("Server");
const QString kDatabase = QStringLiteral("Database");

// A component's recordsets are read and written over ODBC, also where a
// window that links no database holds them.
const bool recordsetsOverOdbc = [] {
    OdbcRecordsetDatabase::install();
    return true;
}();

} // namespace

DataComponentFrame::DataComponentFrame(Identity identity) : m_identity(std::move(identity))
{
    // The constructor names the flag so it stays referenced; the install itself already ran when
    // the flag was initialised.
    Q_UNUSED(recordsetsOverOdbc);
}

DataComponentFrame::~DataComponentFrame() = default;

QString DataComponentFrame::stateFile(const QString &fileName)
{
    return QDir(SettingsStore::stateFolder()).filePath(fileName);
}

void DataComponentFrame::Init(const QString &ThisDatabase, const QString &Username)
{
    // Init only records these values. The template form uses them, while the default form takes
    // the ThisDatabase passed to each call.
    m_thisDatabase = ThisDatabase;
    m_username = Username;
}

QString DataComponentFrame::Version() const
{
    return QStringLiteral("%1.%2.%3").arg(HV_VERSION_MAJOR).arg(HV_VERSION_MINOR).arg(HV_VERSION_PATCH);
}

QString DataComponentFrame::setting(const QString &section, const QString &key, const QString &defaultValue) const
{
    return SettingsStore::getSetting(m_identity.application, section, key, defaultValue);
}

void DataComponentFrame::saveSetting(const QString &section, const QString &key, const QString &value) const
{
    SettingsStore::saveSetting(m_identity.application, section, key, value);
}

bool DataComponentFrame::booleanSetting(const QString &section, const QString &key, bool current) const
{
    return SettingRules::readBoolean(m_identity.application, section, key, current);
}

void DataComponentFrame::saveBoolean(const QString &section, const QString &key, bool value) const
{
    saveSetting(section, key, SettingRules::booleanText(value));
}

void DataComponentFrame::LoadSettings()
{
    const QString &app = m_identity.application;
    m_server = setting(kServer, m_identity.serverKey);
    m_uid = setting(kDatabase, QStringLiteral("UID"));

    // When openProtected cannot read a stored password, the text is kept as it was in
    // m_unreadablePwd and the live password is empty. Saving below then writes it back unchanged.
    const QString storedPwd = SettingRules::secretAsTyped(app, kDatabase, QStringLiteral("PWD"));
    const auto pwd = SettingRules::openProtected(storedPwd);
    m_pwd = pwd.value_or(QString());
    m_unreadablePwd = pwd ? QString() : storedPwd;

    const QString storedTemplate = SettingRules::secretAsTyped(app, kDatabase, QStringLiteral("ADOconnect"));
    const auto templateText = SettingRules::openProtected(storedTemplate);
    m_adoConnect = templateText.value_or(QString());
    m_unreadableTemplate = templateText ? QString() : storedTemplate;

    // The current value is the default, so a missing setting leaves the component's flag as it
    // was.
    m_diagnosticMode = booleanSetting(kDatabase, QStringLiteral("DiagnosticMode"), m_diagnosticMode);
    m_diagnosticFilename = setting(kDatabase, QStringLiteral("DiagnosticFilename"), m_identity.traceFile);
    m_trace.setPath(m_diagnosticFilename);
    loadOwnSettings();

    // Every value read is written back, so defaults reach the store and a readable password is
    // stored in protected form.
    saveSetting(kServer, m_identity.serverKey, m_server);
    saveSetting(kDatabase, QStringLiteral("UID"), m_uid);
    saveSetting(kDatabase, QStringLiteral("PWD"), pwd ? SettingRules::protectedForStore(m_pwd, storedPwd) : m_unreadablePwd);
    QString templateToStore = m_unreadableTemplate;
    // A template is stored protected only when it holds a password; otherwise it is stored as
    // typed.
    if (templateText)
        templateToStore = odbc::ConnectionString::holdsPassword(m_adoConnect)
                              ? SettingRules::protectedForStore(m_adoConnect, storedTemplate)
                              : m_adoConnect;
    saveSetting(kDatabase, QStringLiteral("ADOconnect"), templateToStore);
    saveBoolean(kDatabase, QStringLiteral("DiagnosticMode"), m_diagnosticMode);
    saveSetting(kDatabase, QStringLiteral("DiagnosticFilename"), m_diagnosticFilename);
    saveOwnSettings();
}

QString DataComponentFrame::composeConnectionString(const QString &ThisDatabase, QString *refusal) const
{
    // An empty ADOconnect selects the default form with the per-call ThisDatabase; a template uses
    // the database and user recorded at Init.
    if (m_adoConnect.isEmpty())
        return ConnectionTemplate::defaultForm(m_server, m_uid, m_pwd, ThisDatabase, refusal);
    return ConnectionTemplate::fromTemplate(m_adoConnect, m_thisDatabase, m_username, refusal);
}

bool DataComponentFrame::connectionAllowed()
{
    // A non-empty string means composition succeeded. Otherwise the refusal kept from the last
    // build becomes the error.
    if (!m_connectionString.isEmpty())
        return true;
    setError(rserr::DatabaseError, m_refusal, m_identity.source);
    return false;
}

void DataComponentFrame::BuildConnectionString(const QString &ThisDatabase)
{
    // Reloading here means each connection in diagnostic mode is built from the store's current
    // values.
    if (m_diagnosticMode)
        LoadSettings();
    m_refusal.clear();
    m_connectionString = composeConnectionString(ThisDatabase, &m_refusal);
    if (m_diagnosticMode)
        TraceConnection();
    // Any error left by earlier steps or by the reload is cleared. A refusal becomes an error only
    // when connectionAllowed reports it.
    clearError();
}

void DataComponentFrame::TraceConnection()
{
    m_trace.block(m_connectionString, m_sqlString, m_identity.traceEmptyLineFirst);
}

void DataComponentFrame::TraceLine(const QString &text)
{
    m_trace.line(text);
}

void DataComponentFrame::TraceError(const QString &step)
{
    const ErrorInfo &error = currentError();
    // Outside diagnostic mode the error is left for the caller. Once traced, it is cleared, so a
    // later check of currentError finds none.
    if (!error.isSet() || !m_diagnosticMode)
        return;
    m_trace.error(step, error.number, error.description);
    clearError();
}

bool DataComponentFrame::prepareRead(const QString &ThisDatabase, const QString &statement)
{
    m_sqlString = statement;
    BuildConnectionString(ThisDatabase);
    return connectionAllowed();
}

bool DataComponentFrame::openRecordset(const std::shared_ptr<Recordset> &rs, const QString &ThisDatabase,
                                       const QString &statement, CursorLocation location, CursorType cursorType,
                                       LockType lockType, const QList<Variant> &parameters)
{
    if (!prepareRead(ThisDatabase, statement))
        return false;
    return tryStep([&] {
        rs->setCursorLocation(location);
        rs->open(m_sqlString, m_connectionString, cursorType, lockType, -1, parameters);
    });
}

bool DataComponentFrame::readInBatches(const QString &ThisDatabase, const QString &statement,
                                       const QList<Variant> &parameters, int batchRows, RowBatches &batches)
{
    if (!prepareRead(ThisDatabase, statement))
        return false;
    return tryStep([&] {
        RecordsetDatabase::installed().readInBatches(m_sqlString, m_connectionString, parameters, batchRows, batches);
    });
}

QString DataComponentFrame::catalogueName(const QString &ThisDatabase, const QString &name, bool withViews,
                                          QStringList *columns)
{
    // Composed into a local string: m_connectionString, m_refusal and m_sqlString stay as they
    // were, and nothing is traced.
    QString refusal;
    const QString connectionString = composeConnectionString(ThisDatabase, &refusal);
    if (connectionString.isEmpty()) {
        setError(rserr::DatabaseError, refusal, m_identity.source);
        return {};
    }
    return Catalogue::table(connectionString, name, withViews, columns);
}

void DataComponentFrame::writeOption(const QString &ThisDatabase, const Variant &OptionCategory,
                                     const Variant &OptionItem, const Variant &OptionValue)
{
    auto rs = std::make_shared<Recordset>();
    // The option row is matched by category and item, both converted to text with cstr, so any
    // Variant type compares as a string.
    if (!openRecordset(rs, ThisDatabase, odbc::sql("SELECT * FROM {Options} WHERE {Category} = ? AND {Item} = ?"),
                       adUseServer, adOpenKeyset, adLockOptimistic,
                       {Variant(cstr(OptionCategory)), Variant(cstr(OptionItem))}))
        return;
    qint32 count = 0;
    tryStep([&] { count = rs->recordCount(); });
    // An existing row is changed in place; when several match, only the first is.
    if (count > 0) {
        tryStep([&] { rs->moveFirst(); });
    } else {
        tryStep([&] { rs->addNew(); });
        // The draw comes after addNew, so a failed draw must cancel the pending row before
        // returning.
        const qint32 id = GetUniqueID(ThisDatabase, QStringLiteral("OptionID"));
        if (id == 0) {
            tryStep([&] { rs->cancelUpdate(); }); // no row under the key 0
            return;
        }
        tryStep([&] { rs->setValue(QStringLiteral("OptionID"), Variant(id)); });
    }
    tryStep([&] { rs->setValue(QStringLiteral("Category"), Variant(cstr(OptionCategory))); });
    tryStep([&] { rs->setValue(QStringLiteral("Item"), Variant(cstr(OptionItem))); });
    tryStep([&] {
        // A null value stays null instead of being turned into text.
        rs->setValue(QStringLiteral("Value"), OptionValue.isNull() ? OptionValue : Variant(cstr(OptionValue)));
    });
    tryStep([&] { rs->update(); });
    tryStep([&] { rs->close(); });
}

bool DataComponentFrame::inTransaction(const QString &ThisDatabase, const QString &statement,
                                       const std::function<void(odbc::OdbcConnection &)> &work)
{
    return onConnection(ThisDatabase, statement, [&](odbc::OdbcConnection &connection) {
        // Commit is reached only when work returns normally. An exception skips it, and the
        // Transaction leaves scope uncommitted, which rolls the work back.
        odbc::Transaction transaction(connection);
        work(connection);
        transaction.commit();
    });
}

bool DataComponentFrame::onConnection(const QString &ThisDatabase, const QString &statement,
                                      const std::function<void(odbc::OdbcConnection &)> &work)
{
    m_sqlString = statement;
    BuildConnectionString(ThisDatabase);
    if (!connectionAllowed())
        return false;
    return tryStep([&] {
        try {
            // The connection comes from the pool for this call. Its OdbcError is raised as a
            // DatabaseError, so callers test one kind of error.
            odbc::PooledConnection connection(m_connectionString);
            work(connection);
        } catch (const odbc::OdbcError &e) {
            raiseError(rserr::DatabaseError, e.description(), m_identity.source);
        }
    });
}

} // namespace hv
