/*
 * Holds the program's logon and project business objects, each made by ProgID through create, and
 * turns every call on them into a Result by running it inside trapped. Members reach an object
 * through requireLogon or requireBusiness, which raise ObjectNotSet inside the trapped call, so a
 * missing object becomes a failed Result. Database names pass dataSourceNameProblem before init,
 * validLogon or changePassword use them. readCodeLists and dataSourceExists make short-lived
 * objects of their own instead of using the held ones.
 */
#include "app/session/session.h"

#include "LogonDB/business/interface/logonbusiness.h"
#include "business/interface/projectbusiness.h"
#include "platform/component/componentregistry.h"
#include "utility/interface/computer.h"

namespace hv::session {

namespace {

// Null and empty variants both become an empty string rather than a converted text.
QString cstrOf(const Variant &v)
{
    return v.isNull() || v.isEmpty() ? QString() : v.toString();
}

// Makes an object by ProgID on a server; its constructor's outcome (a failed
// data object, reported as the current error) is kept in the Result.
template<class T>
Result<Done> create(const char *progId, const QString &server, std::shared_ptr<T> &target)
{
    // Cleared first so that a failed creation never leaves the previous object in place.
    target.reset();
    std::shared_ptr<T> made;
    Result<Done> result = trapped([&] {
        // An object of another type casts to null and is reported as CannotCreateObject.
        made = std::dynamic_pointer_cast<T>(createObject(QString::fromLatin1(progId), server));
        if (!made)
            raiseError(errnum::CannotCreateObject);
    });
    // Assigned even when the Result holds an error: a constructor that left a failure as the
    // current error still yields an object, with failed() false but ok() false.
    target = made;
    return result;
}

} // namespace

Session::Session() = default;

Session::~Session()
{
    // The lists and objects go before the business library's thread state.
    m_codeLists = CodeLists();
    m_logon.reset();
    m_business.reset();
}

Result<Done> Session::createLogonObject(const QString &server)
{
    return create(LogonProgId, server, m_logon);
}

Result<QString> Session::logonVersion()
{
    return trapped([&] {
        if (!m_logon)
            raiseError(errnum::ObjectNotSet);
        return m_logon->Version(Variant(false));
    });
}

Result<Variant> Session::validLogon(const QString &database, const QString &user, const QString &password,
                                    std::shared_ptr<Recordset> &userRecord)
{
    return trapped([&] {
        if (!m_logon)
            raiseError(errnum::ObjectNotSet);
        // A refused name is raised as InvalidProcedureCall with the reason as its description,
        // before the logon object sees it.
        const QString problem = dataSourceNameProblem(database);
        if (!problem.isEmpty())
            raiseError(errnum::InvalidProcedureCall, problem);
        return m_logon->ValidLogon(database, user, password, userRecord);
    });
}

Result<Variant> Session::changePassword(const QString &database, std::shared_ptr<Recordset> &userRecord,
                                        const QString &oldPassword, const QString &newPassword)
{
    return trapped([&] {
        if (!m_logon)
            raiseError(errnum::ObjectNotSet);
        const QString problem = dataSourceNameProblem(database);
        if (!problem.isEmpty())
            raiseError(errnum::InvalidProcedureCall, problem);
        return m_logon->ChangePassword(database, userRecord, oldPassword, newPassword);
    });
}

void Session::releaseLogonObject()
{
    m_logon.reset();
}

logon::LogonBusiness &Session::requireLogon() const
{
    if (!m_logon)
        raiseError(errnum::ObjectNotSet);
    return *m_logon;
}

Result<std::shared_ptr<Recordset>> Session::getTable(const QString &database, const QString &table)
{
    return trapped([&] { return requireLogon().GetTable(database, table).objectAs<Recordset>(); });
}

Result<qint32> Session::updateRS(const QString &database, std::shared_ptr<Recordset> &rs, const QString &table)
{
    return trapped([&] {
        // The recordset travels in a Variant so the member can hand back another one; rs is
        // replaced only when a recordset comes back, otherwise the caller's stays.
        Variant carried(rs);
        const qint32 written = requireLogon().UpdateRS(database, carried, Variant(table)).toLong();
        if (auto back = carried.objectAs<Recordset>())
            rs = back;
        return written;
    });
}

Result<qint32> Session::validateID(const QString &database, const QString &keyColumn, const QString &table)
{
    return trapped(
        [&] { return requireLogon().ValidateID(Variant(database), Variant(keyColumn), Variant(table)).toLong(); });
}

Result<qint32> Session::getUniqueID(const QString &database, const QString &counter)
{
    return trapped([&] { return requireLogon().GetUniqueID(database, counter); });
}

Result<std::shared_ptr<Recordset>> Session::editUserRecord(const QString &database, const QString &name)
{
    return trapped([&] { return requireLogon().EditUserRecord(database, name).objectAs<Recordset>(); });
}

Result<QString> Session::passwordCode(const QString &password, double dateCode)
{
    return trapped([&] { return cstrOf(requireLogon().PasswordCode(password, dateCode)); });
}

Result<QString> Session::expiredBlankPasswordCode()
{
    return trapped([&] { return cstrOf(requireLogon().ExpiredBlankPasswordCode()); });
}

Result<Done> Session::createBusinessObject(const QString &server)
{
    return create(BusinessProgId, server, m_business);
}

void Session::releaseBusinessObject()
{
    // The code lists go first, ahead of the object they were read through.
    m_codeLists = CodeLists();
    m_business.reset();
}

business::ProjectBusiness &Session::requireBusiness() const
{
    if (!m_business)
        raiseError(errnum::ObjectNotSet);
    return *m_business;
}

Result<Done> Session::init(const QString &database, const QString &userName)
{
    return trapped([&] {
        const QString problem = dataSourceNameProblem(database);
        if (!problem.isEmpty())
            raiseError(errnum::InvalidProcedureCall, problem);
        requireBusiness().Init(database, userName);
    });
}

Result<QString> Session::version(bool dataVersion)
{
    return trapped([&] { return requireBusiness().Version(Variant(dataVersion)); });
}

Result<std::shared_ptr<Recordset>> Session::getListForRead(const QString &database, const QString &table)
{
    return trapped([&] { return requireBusiness().GetListForRead(database, table).objectAs<Recordset>(); });
}

QList<Result<std::shared_ptr<Recordset>>> Session::readCodeLists(const QString &server, const QString &database,
                                                                 const QString &userName)
{
    QList<Result<std::shared_ptr<Recordset>>> lists;
    std::shared_ptr<business::ProjectBusiness> reader;
    // The reader is local: it and its thread state are released when this call returns, whatever
    // the outcome.
    const Result<Done> created = create(BusinessProgId, server, reader);
    // Init's own Result is dropped, and a refused name skips Init; each table's read below reports
    // its own outcome.
    if (reader && dataSourceNameProblem(database).isEmpty())
        trapped([&] { reader->Init(database, userName); });
    for (const QString &table : CodeLists::tableNames()) {
        // Without a reader every table still gets an entry, so there is one Result per table name:
        // if creation failed with 429, all nine carry 429, or ObjectNotSet when creation left no
        // number.
        if (!reader) {
            Result<std::shared_ptr<Recordset>> failed;
            failed.raised = true;
            failed.error = created.error != 0 ? created.error : qint32(errnum::ObjectNotSet);
            failed.description = created.description;
            lists.append(failed);
            continue;
        }
        lists.append(trapped([&] { return reader->GetListForRead(database, table).objectAs<Recordset>(); }));
    }
    return lists;
}

bool Session::dataSourceExists(const QString &name)
{
    // Asked of the utility component, which reads the ODBC configuration:
    // the program itself links no ODBC library.
    std::shared_ptr<utility::Computer> computer;
    // ok() is required, not just an object: a creation that completed with an error left as
    // current also answers false.
    if (!create(utility::Computer::progId, QString(), computer).ok())
        return false;
    const Result<bool> exists = trapped([&] { return computer->DataSourceExists(name); });
    // True only when the call completed with no error and found the name.
    return exists.ok() && exists.value;
}

QString Session::dataSourceNameProblem(const QString &name)
{
    // The characters are tried in this order and the first one found is named: for "a=b;c" the
    // message names ";", not "=".
    for (const QChar c : {u';', u'{', u'}', u'='})
        if (name.contains(c))
            return QStringLiteral("The data source name \"%1\" contains \"%2\", which a data source name may not hold.")
                .arg(name, c);
    return {};
}

} // namespace hv::session
