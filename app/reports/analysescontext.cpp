#include "app/reports/analysescontext.h"

#include "business/interface/projectbusiness.h"
#include "platform/component/componentregistry.h"
#include "platform/values/error.h"

namespace hv::reports {

std::shared_ptr<business::ProjectBusiness> AnalysesContext::createBusiness(const QString &database,
                                                                       const QString &userName,
                                                                       const QString &server)
{
    auto object = std::dynamic_pointer_cast<business::ProjectBusiness>(
        createObject(QString::fromLatin1(business::ProjectBusiness::progId), server));
    if (!object)
        raiseError(errnum::CannotCreateObject);
    object->Init(database, userName);
    return object;
}

Variant AnalysesContext::option(const QString &category, const QString &item, const Variant &fallback) const
{
    if (!business)
        return fallback;
    const Variant value = business->GetDBoption(Variant(database), Variant(category), Variant(item), fallback);
    return value.isEmpty() ? fallback : value;
}

} // namespace hv::reports
