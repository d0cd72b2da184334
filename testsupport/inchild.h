#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace hv::test {

// Runs `work` in a forked child that may take `seconds` and a bounded amount
// of memory, so that a read that hangs or grows without end fails the test
// instead of stopping or swamping it. The text `work` returns comes back;
// nullopt when the child was stopped, crashed or ran out of memory.
std::optional<QString> inChild(const std::function<QString()> &work, int seconds = 5);

} // namespace hv::test
