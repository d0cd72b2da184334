#pragma once

#include "platform/recordset/recordset.h"

#include <QString>

#include <functional>
#include <memory>

namespace hv {

// The ID counter rule both data components share: the first request for a
// name stores and returns 1, every later one adds 1. A store refused because
// another caller got there first is tried again, so concurrent callers get
// distinct values; 0 means the counter could not be drawn.
class CounterRule
{
public:
    // open: opens the counter's row(s) of table UniqueID (server, static,
    // optimistic) into the recordset; false when the database cannot be reached.
    // afterStep: called after the steps "Open" and "Update" (the trace hooks).
    // count > 1 draws a block of that many values in one step and returns the first.
    static qint32 draw(const QString &uniqueName, const std::function<bool(const std::shared_ptr<Recordset> &)> &open,
                       const std::function<void(const QString &)> &afterStep = {}, qint32 count = 1);
};

} // namespace hv
