/*
 * Tests the token store functions once for each database engine: table creation, GetRecords with
 * its filters and refusals, UpdateRecords batch writes, GetUniqueID counters, and the Database
 * component made through createObject. The fixture builds a TokenSource over the engine's db()
 * only after EngineTest::SetUp has run and the engine is not skipped, so dsn() and source()
 * dereference a null pointer in a skipped test. Each test seeds rows and reads names back through
 * source(), so what the store writes is checked without relying on the store's own reads.
 */
#include "utility/tokens/tokenstore.h"

#include "platform/component/componentregistry.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcinstaller.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/recordset/recordset.h"
#include "platform/values/error.h"
#include "testsupport/testdatabase.h"
#include "utility/tokens/database.h"
#include "utility/tokens/tests/tokenfixture.h"

#include <QSysInfo>

#include <gtest/gtest.h>

using namespace hv;
using namespace hv::utility;

namespace {

class TokenStore : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skipped engine leaves m_source null, and no token source is built for it.
        if (IsSkipped())
            return;
        m_source = std::make_unique<test::TokenSource>(db());
    }
    const QString &dsn() const { return m_source->dsn(); }
    test::TokenSource &source() { return *m_source; }

private:
    // Created for each test; stays null when the engine is skipped.
    std::unique_ptr<test::TokenSource> m_source;
};

} // namespace

// Guards against the set-up failing on an engine, or breaking when run twice.
TEST_P(TokenStore, SetUpCreatesTokensOnce)
{
    QString error;
    // The first call on a fresh source must leave an empty, usable table, which names() then
    // reads.
    EXPECT_TRUE(tokenstore::createTokensTable(dsn(), &error)) << error.toStdString();
    EXPECT_EQ(source().names(), QStringList());
    source().insert(QStringLiteral("Alpha"), 1);
    // A second call must succeed and keep the row inserted in between, so creating the table more
    // than once loses no data.
    EXPECT_TRUE(tokenstore::createTokensTable(dsn(), &error));
    EXPECT_EQ(source().names(), QStringList{QStringLiteral("Alpha")});
    // A data source name carrying a semicolon and a connection keyword must fail instead of being
    // used.
    EXPECT_FALSE(tokenstore::createTokensTable(QStringLiteral("x;DRIVER=evil"), &error));
}

// Guards against a caller's value reaching the statement as text, or a name picking another table or source.
TEST_P(TokenStore, GetRecordsBindsAndRefuses)
{
    source().insert(QStringLiteral("Alpha"), 1);
    source().insert(QStringLiteral("O'Brien"), 0);
    source().insert(QStringLiteral("Gamma"), 1);
    // Returns the record count, or -1 when no open recordset came back, so a refusal (-1) is told
    // apart from a filter that matched nothing (0).
    const auto rows = [&](const Variant &table, const Variant &field = Variant::missing(),
                          const Variant &value = Variant::missing()) -> int {
        const auto rs = tokenstore::GetRecords(Variant(dsn()), table, field, value).objectAs<Recordset>();
        return rs && rs->isOpen() ? rs->recordCount() : -1;
    };
    const Variant tokens(QStringLiteral("Tokens"));
    EXPECT_EQ(rows(tokens), 3);
    // Two of the three seeded rows have Active 1.
    EXPECT_EQ(rows(tokens, Variant(QStringLiteral("Active")), Variant(1)), 2);
    // The text "0" still matches the single inactive row, so the value is compared as a value of
    // the column.
    EXPECT_EQ(rows(tokens, Variant(QStringLiteral("Active")), Variant(QStringLiteral("0"))), 1);
    // A name holding an apostrophe must find exactly its own row.
    EXPECT_EQ(rows(tokens, Variant(QStringLiteral("TokenName")), Variant(QStringLiteral("O'Brien"))), 1);
    // A value shaped like a condition matches nothing, so it is taken as a plain value.
    EXPECT_EQ(rows(tokens, Variant(QStringLiteral("TokenName")), Variant(QStringLiteral("x' OR '1'='1"))), 0);
    // Only the Tokens table may be read; any other table name gives no open recordset.
    EXPECT_EQ(rows(Variant(QStringLiteral("Users"))), -1);
    EXPECT_EQ(rows(Variant(QStringLiteral("Tokens; DROP TABLE Tokens"))), -1);
    // A field argument that is not a plain column name is refused in the same way.
    EXPECT_EQ(rows(tokens, Variant(QStringLiteral("1=1 OR TokenName")), Variant(1)), -1);
    // Each malformed or unknown data source name must still give a recordset object, but a closed
    // one.
    for (const QString &bad : {QStringLiteral("a;b"), QStringLiteral("a{b"), QStringLiteral("a}b"),
                               QStringLiteral("a=b"), QStringLiteral("a\nb"), QStringLiteral("no_such_source")}) {
        const auto rs = tokenstore::GetRecords(Variant(bad), tokens).objectAs<Recordset>();
        ASSERT_NE(rs, nullptr);
        EXPECT_FALSE(rs->isOpen()) << bad.toStdString();
    }
    // The refusals above leave no error set for the caller.
    EXPECT_FALSE(currentError().isSet());
}

// Guards against pending changes not reaching the table, a failure reported as success, or other tables written.
TEST_P(TokenStore, UpdateRecordsWritesTokensOnly)
{
    auto rs = tokenstore::GetRecords(Variant(dsn()), Variant(QStringLiteral("Tokens"))).objectAs<Recordset>();
    ASSERT_TRUE(rs && rs->isOpen());
    // An empty result text means success; here there are no pending changes.
    EXPECT_EQ(tokenstore::UpdateRecords(dsn(), rs).toString(), QString());
    rs->addNew();
    rs->setValue(QStringLiteral("TokenName"), Variant(QStringLiteral("Alpha")));
    rs->setValue(QStringLiteral("Active"), Variant(qint16(1)));
    // update() only stores the row in the recordset; the row reaches the table through the
    // following UpdateRecords call.
    rs->update();
    EXPECT_EQ(tokenstore::UpdateRecords(dsn(), rs).toString(), QString());
    EXPECT_EQ(source().names(), QStringList{QStringLiteral("Alpha")});

    // A second name that differs only in letter case is refused by the table.
    rs->addNew();
    rs->setValue(QStringLiteral("TokenName"), Variant(QStringLiteral("ALPHA")));
    rs->update();
    // The case-only duplicate fails with a message text, and the earlier row stays as it was.
    EXPECT_TRUE(tokenstore::UpdateRecords(dsn(), rs).toString().startsWith(QStringLiteral("UpdateRecords error ")));
    EXPECT_EQ(source().names(), QStringList{QStringLiteral("Alpha")});

    // A recordset of another table is not written.
    auto other = std::make_shared<Recordset>();
    // A client cursor with batch optimistic locking keeps addNew and update pending in the
    // recordset until a batch write.
    other->setCursorLocation(adUseClient);
    other->open(QStringLiteral("SELECT * FROM \"Options\""), db().connectionString(), adOpenStatic,
                adLockBatchOptimistic);
    other->addNew();
    other->setValue(QStringLiteral("OptionID"), Variant(999));
    other->update();
    // A recordset opened on Options is refused with a message, so UpdateRecords writes only to
    // Tokens.
    EXPECT_FALSE(tokenstore::UpdateRecords(dsn(), other).toString().isEmpty());
    // A malformed data source name is refused even with a valid Tokens recordset.
    EXPECT_FALSE(tokenstore::UpdateRecords(QStringLiteral("a;b"), rs).toString().isEmpty());
}

// Guards against counters that repeat, or that start anywhere but 1.
TEST_P(TokenStore, GetUniqueIDCounts)
{
    // Each counter name starts at 1 and rises by one for each call.
    EXPECT_EQ(tokenstore::GetUniqueID(dsn(), QStringLiteral("TokenCounter")), 1);
    EXPECT_EQ(tokenstore::GetUniqueID(dsn(), QStringLiteral("TokenCounter")), 2);
    // A different counter name, here holding an apostrophe, counts on its own from 1.
    EXPECT_EQ(tokenstore::GetUniqueID(dsn(), QStringLiteral("Other'Counter")), 1);
    // A malformed data source name gives 0, which no real counter value can be.
    EXPECT_EQ(tokenstore::GetUniqueID(QStringLiteral("a;b"), QStringLiteral("TokenCounter")), 0);
}

// Guards against the data object not being made by its ProgID, or made for a server that is not this machine.
TEST_P(TokenStore, DataObjectIsMadeLikeEveryComponent)
{
    source().insert(QStringLiteral("Alpha"), 1);
    // The component is made by ProgID for this machine's host name, as a caller on the same
    // machine would make it.
    auto object = std::dynamic_pointer_cast<Database>(
        createObject(QStringLiteral("hvutility.database"), QSysInfo::machineHostName()));
    ASSERT_NE(object, nullptr);
    QString name = dsn(), table = QStringLiteral("Tokens");
    Variant records = object->GetRecords(name, table);
    const auto rs = records.objectAs<Recordset>();
    ASSERT_TRUE(rs && rs->isOpen());
    EXPECT_EQ(rs->recordCount(), 1);
    rs->addNew();
    rs->setValue(QStringLiteral("TokenName"), Variant(QStringLiteral("alpha")));
    rs->update();
    // Through the component a refused write comes back as a negative number rather than text, and
    // the same number stays in currentError.
    const Variant result = object->UpdateRecords(name, records);
    ASSERT_TRUE(result.isNumber());
    EXPECT_LT(result.toDouble(), 0);
    EXPECT_EQ(currentError().number, result.toLong());
    clearError();
    try {
        // A host name that cannot be this machine must raise RemoteServerUnavailable rather than
        // give back an object.
        createObject(QStringLiteral("HVutility.Database"), QStringLiteral("no-such-host.invalid"));
        ADD_FAILURE() << "made on another machine";
    } catch (const RaisedError &e) {
        EXPECT_EQ(e.number(), errnum::RemoteServerUnavailable);
    }
    clearError();
}

// Runs every TokenStore test once for each configured database engine.
HV_INSTANTIATE_ENGINE_TESTS(TokenStore);
