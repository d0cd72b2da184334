#pragma once

#include "platform/values/variant.h"
#include "platform/values/variantarray.h"
#include "platform/values/error.h"

#include <gtest/gtest.h>

#include <functional>

namespace hv::test {

// What an expression gave: a value, or the number of the error it raised.
struct Outcome
{
    Variant value;
    qint32 error = 0;
};

inline Outcome outcomeOf(const std::function<Variant()> &f)
{
    try {
        return {f(), 0};
    } catch (const RaisedError &e) {
        return {{}, e.number()};
    }
}

// A row of a value table: an expression and either the value (type and
// value must match) or the error number it must raise.
struct ValueCase
{
    const char *what;
    std::function<Variant()> expr;
    Variant expected;
    qint32 error = 0;
};

inline void checkCases(const std::vector<ValueCase> &cases)
{
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome got = outcomeOf(c.expr);
        if (c.error != 0) {
            EXPECT_EQ(got.error, c.error) << "value was " << got.value.debugString().toStdString();
        } else {
            EXPECT_EQ(got.error, 0);
            EXPECT_TRUE(got.value.identical(c.expected))
                << "got " << got.value.debugString().toStdString() << ", expected "
                << c.expected.debugString().toStdString();
        }
    }
}

inline ValueCase raises(const char *what, std::function<Variant()> expr, qint32 error)
{
    return {what, std::move(expr), {}, error};
}

} // namespace hv::test
