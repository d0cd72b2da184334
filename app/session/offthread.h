#pragma once

#include <QEventLoop>
#include <QMetaObject>

#include <exception>
#include <optional>
#include <thread>
#include <type_traits>

namespace hv::session {

// Runs work on a thread of its own and returns its value, while this
// thread's event loop goes on: the windows paint and timers fire; the
// person's input waits until the work is done, so nothing starts twice.
// What the work makes by ProgID it also releases: a component keeps its
// working state per thread.
template<class F>
auto whileEventsRun(F &&work) -> std::invoke_result_t<F &>
{
    using R = std::invoke_result_t<F &>;
    static_assert(!std::is_void_v<R>, "the work returns what it found");
    std::optional<R> value;
    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            value.emplace(work());
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued: delivered once the loop runs, even when the work ends first.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop may also end because the program is quitting: the work is
    // still waited for, as it uses what this frame holds.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*value);
}

} // namespace hv::session
