// A program that loads no database library (a window's) must get a clear
// refusal from Open and Update, not a crash or a silent empty recordset.
#include "platform/recordset/recordset.h"
#include "platform/recordset/recordsetdatabase.h"
#include "platform/recordset/unitofwork.h"
#include "platform/values/error.h"

#include <gtest/gtest.h>

using namespace hv;

namespace {

qint32 raisedNumber(const std::function<void()> &step, QString *description = nullptr)
{
    try {
        step();
    } catch (const RaisedError &e) {
        if (description)
            *description = e.description();
        return e.number();
    }
    return 0;
}

TEST(RecordsetWithoutDatabase, OpenIsRefusedAndLeavesTheRecordsetClosed)
{
    // As in a window's program, where no database library is loaded.
    RecordsetDatabase::install(nullptr);
    Recordset rs;
    QString description;
    EXPECT_EQ(raisedNumber([&] { rs.open(QStringLiteral("SELECT 1"), QStringLiteral("DSN=x")); }, &description),
              rserr::NotSupported);
    EXPECT_TRUE(description.contains(QStringLiteral("No database library"))) << description.toStdString();
    EXPECT_FALSE(rs.isOpen());
    EXPECT_EQ(raisedNumber([&] { rs.fieldCount(); }), rserr::ObjectClosed);
    // Nothing to write is no error, with or without a database.
    UnitOfWork unit(QStringLiteral("DSN=x"));
    EXPECT_EQ(raisedNumber([&] { unit.commit(); }), 0);
}

} // namespace
