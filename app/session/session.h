#pragma once

#include "app/session/businesscall.h"
#include "app/session/codelists.h"
#include "app/session/result.h"

#include "platform/recordset/recordset.h"
#include "platform/values/variant.h"

#include <QString>

#include <memory>

namespace hv::business {
class ProjectBusiness;
}
namespace hv::logon {
class LogonBusiness;
}

namespace hv::session {

// The program's one project business object and one logon object, created by
// ProgID on the machine of the chosen database entry, and the code lists read
// through the business object. Every member call comes back as a Result, so
// windows never read the thread's current error.
class Session
{
public:
    static constexpr const char *BusinessProgId = "HVCorvenaBusiness.BusinessRules";
    static constexpr const char *LogonProgId = "HVlogonDBbusiness.BusinessRules";
    // The data source that the database set-up registers for this user.
    static constexpr const char *DefaultDataSource = "HVCorvena";

    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // --- the logon object, made anew for every attempt ---------------------
    Result<Done> createLogonObject(const QString &server);
    Result<QString> logonVersion();
    // Result value: the LogonResult.
    Result<Variant> validLogon(const QString &database, const QString &user, const QString &password,
                               std::shared_ptr<Recordset> &userRecord);
    Result<Variant> changePassword(const QString &database, std::shared_ptr<Recordset> &userRecord,
                                   const QString &oldPassword, const QString &newPassword);
    void releaseLogonObject();
    bool hasLogonObject() const { return m_logon != nullptr; }

    // The logon object's table members, for the administration program.
    // Without a logon object they fail with 91.
    Result<std::shared_ptr<Recordset>> getTable(const QString &database, const QString &table);
    // Result value: the rows written, or a failure code below 0.
    Result<qint32> updateRS(const QString &database, std::shared_ptr<Recordset> &rs, const QString &table);
    // Result value: 1 when the counter was raised, else 0.
    Result<qint32> validateID(const QString &database, const QString &keyColumn, const QString &table);
    Result<qint32> getUniqueID(const QString &database, const QString &counter);
    // The account of that logon name (letter case ignored), as an editable recordset.
    Result<std::shared_ptr<Recordset>> editUserRecord(const QString &database, const QString &name);
    Result<QString> passwordCode(const QString &password, double dateCode);
    Result<QString> expiredBlankPasswordCode();
    logon::LogonBusiness *logonObject() const { return m_logon.get(); }

    // --- the project business object, held for the whole run ---------------
    // The creation's error (462 for another machine, 429 when the component
    // cannot be made) is the Result's.
    Result<Done> createBusinessObject(const QString &server);
    bool hasBusinessObject() const { return m_business != nullptr; }
    business::ProjectBusiness *businessObject() const { return m_business.get(); }
    // The same object, for windows that keep a reference of their own.
    std::shared_ptr<business::ProjectBusiness> sharedBusinessObject() const { return m_business; }
    void releaseBusinessObject();

    Result<Done> init(const QString &database, const QString &userName);
    Result<QString> version(bool dataVersion = false);
    Result<std::shared_ptr<Recordset>> getListForRead(const QString &database, const QString &table);

    // Any member of the business object: session.call([&](auto &b) { return b.GetProject(db, id); }).
    // Without a business object the call fails with 91.
    template<class F>
    auto call(F &&member)
    {
        return businessCall()(std::forward<F>(member));
    }
    // The same calls for a window's context that keeps the object.
    BusinessCall businessCall() const { return BusinessCall(m_business); }

    // The code lists (CodeLists::tableNames() order), read through a business
    // object made on the server for this call and released before it returns:
    // a reading thread of its own leaves nothing of the component behind.
    static QList<Result<std::shared_ptr<Recordset>>> readCodeLists(const QString &server, const QString &database,
                                                                   const QString &userName);

    CodeLists &codeLists() { return m_codeLists; }
    const CodeLists &codeLists() const { return m_codeLists; }

    // Whether an ODBC data source of that name is registered for this user or system.
    static bool dataSourceExists(const QString &name);
    // A data source name that would add items of its own to a connection
    // string (;, {, } or =) is refused; the reason, or "" when it may be used.
    static QString dataSourceNameProblem(const QString &name);

private:
    business::ProjectBusiness &requireBusiness() const;
    logon::LogonBusiness &requireLogon() const;

    std::shared_ptr<business::ProjectBusiness> m_business;
    std::shared_ptr<logon::LogonBusiness> m_logon;
    CodeLists m_codeLists;
};

} // namespace hv::session
