#pragma once

#include "app/session/result.h"
#include "business/interface/projectbusiness.h"

#include <memory>
#include <utility>

namespace hv::session {

// The one way a window reaches the business object: every member call comes
// back as a Result, and a missing object fails the call with 91 instead of
// each caller testing a pointer first.
//   business([&](business::ProjectBusiness &b) { return b.GetProject(db, id); })
class BusinessCall
{
public:
    BusinessCall() = default;
    BusinessCall(std::shared_ptr<business::ProjectBusiness> object) // NOLINT: a context takes the program's object
        : m_object(std::move(object))
    {
    }

    explicit operator bool() const { return m_object != nullptr; }

    template<class F>
    auto operator()(F &&member) const
    {
        return trapped([&]() -> decltype(auto) {
            if (!m_object)
                raiseError(errnum::ObjectNotSet);
            return std::forward<F>(member)(*m_object);
        });
    }

    // The object itself, for a component that is handed it whole.
    const std::shared_ptr<business::ProjectBusiness> &object() const { return m_object; }

private:
    std::shared_ptr<business::ProjectBusiness> m_object;
};

} // namespace hv::session
