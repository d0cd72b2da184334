/*
 * Makes the business object the analyses use and reads database options through it, turning each
 * failure into either a raised error or the caller's default.
 */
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
    // A null result, whether creation failed or the object is not a ProjectBusiness, raises
    // instead of returning null.
    if (!object)
        raiseError(errnum::CannotCreateObject);
    object->Init(database, userName);
    return object;
}

Variant AnalysesContext::option(const QString &category, const QString &item, const Variant &fallback) const
{
    if (!business)
        return fallback;
    // An option that cannot be read is its default, as a missing one is.
    const auto value = business([&](business::ProjectBusiness &b) {
        return b.GetDBoption(Variant(database), Variant(category), Variant(item), fallback);
    });
    // A failed call and an empty value both give the fallback, so callers never see an error here.
    return value.failed() || value.value.isEmpty() ? fallback : value.value;
}

} // namespace hv::reports
