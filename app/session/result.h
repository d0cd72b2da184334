#pragma once

#include "platform/values/error.h"

#include <QString>

#include <type_traits>
#include <utility>

namespace hv::session {

// The value of a member that gives none.
struct Done
{
};

// What a member call gave the window: its value and the error the call left,
// so that no window reads the thread's current error itself. `raised` tells a
// member that failed (raised to its caller) from one that completed with an
// error left as current (as a creation reports its outcome).
template<class T>
struct Result
{
    T value{};
    qint32 error = 0;
    QString description;
    bool raised = false;

    bool failed() const { return raised; }
    bool ok() const { return !raised && error == 0; }
    // "Error <number>: <description>", the form the programs' messages use.
    QString errorText() const { return QStringLiteral("Error %1: %2").arg(error).arg(description); }
};

// Runs one member with errors trapped and turns its value and the current
// error into a Result; the current error is cleared again afterwards, so
// nothing lingers for the next call.
template<class F>
auto trapped(F &&member)
{
    using R = std::invoke_result_t<F>;
    using V = std::conditional_t<std::is_void_v<R>, Done, std::decay_t<R>>;
    Result<V> result;
    clearError();
    const bool completed = tryStep([&] {
        if constexpr (std::is_void_v<R>)
            std::forward<F>(member)();
        else
            result.value = std::forward<F>(member)();
    });
    const ErrorInfo &error = currentError();
    result.raised = !completed;
    result.error = error.number;
    result.description = error.description;
    clearError();
    return result;
}

} // namespace hv::session
