/*
 * Checks that DataList::populate fills a code list from a client-side Recordset read through
 * RecordsetRows, against each engine the parameterised fixture runs on. SetUp stores three
 * programme rows out of key order, one of them with a NULL name, and open() reads them back sorted
 * by ProgrammeID. populate answers an empty string on success and an error text otherwise, so each
 * check compares that text and then the list's entries, value and the cursor's state.
 */
#include "controls/lookup/datalist.h"
#include "controls/lookup/recordsetrows.h"

#include "platform/recordset/recordset.h"
#include "testsupport/testdatabase.h"
#include "platform/values/error.h"

#include <gtest/gtest.h>

using namespace hv;
using namespace hv::controls;
using hv::test::EngineTest;

namespace {

class PopulateFromRecordset : public EngineTest
{
protected:
    // The rows go in as 3, 1, 2 so that only the query's ORDER BY puts them in key order, and row
    // 2 carries the NULL name that populate must pass over. The early return keeps the inserts
    // from running when the base setup skipped the engine or failed.
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto c = db().connect();
        c->execute("INSERT INTO \"ListProgrammes\" VALUES (3, 'Gamma', 1)");
        c->execute("INSERT INTO \"ListProgrammes\" VALUES (1, 'Alpha', 1)");
        c->execute("INSERT INTO \"ListProgrammes\" VALUES (2, NULL, 1)");
    }

    // The clause is pasted straight in before ORDER BY, so it must begin with a space, as " WHERE
    // 1 = 0" does.
    std::shared_ptr<Recordset> open(const QString &where = {})
    {
        auto rs = std::make_shared<Recordset>();
        rs->setCursorLocation(adUseClient);
        rs->open("SELECT \"ProgrammeID\", \"Name\" FROM \"ListProgrammes\"" + where + " ORDER BY \"ProgrammeID\"",
                 db().connectionString(), adOpenStatic, adLockReadOnly);
        return rs;
    }
};

} // namespace

// Guards against a code list filled from the database other than a host sees
// it: null names passed over, the default entry first, failures as texts.
TEST_P(PopulateFromRecordset, FillsTheListAndReportsFailuresAsTexts)
{
    DataList list;
    list.setStyle(qint16(ID_and_Text));
    auto rs = open();
    RecordsetRows<Recordset> rows(*rs);
    // The text column is given as "name" against the column "Name" and still succeeds; "(all)"
    // with value -1 is the default entry.
    EXPECT_EQ(list.populate(&rows, Variant(QStringLiteral("name")), Variant(QStringLiteral("ProgrammeID")),
                            Variant(QStringLiteral("(all)")), Variant(-1)),
              "");
    QStringList texts;
    for (const LookupEntry &e : list.list().entries())
        texts << e.text;
    // Each text is the ID right-aligned in four places, " - ", then the name; ID 2 is missing
    // because its name is NULL, and the default comes first.
    EXPECT_EQ(texts, QStringList({"  -1 - (all)", "   1 - Alpha", "   3 - Gamma"}));
    EXPECT_EQ(list.value(), -1);
    // A successful populate leaves the cursor at its end.
    EXPECT_TRUE(rs->eof());
    list.setValue(3);
    EXPECT_EQ(list.text(), "   3 - Gamma");

    auto empty = open(" WHERE 1 = 0");
    RecordsetRows<Recordset> none(*empty);
    // With no rows the call answers the NoCurrentRecord text and changes nothing.
    EXPECT_EQ(list.populate(&none, Variant(1), Variant(0)), errorDescription(errnum::NoCurrentRecord));
    EXPECT_EQ(list.listCount(), 3) << "the old entries stay";

    auto again = open();
    RecordsetRows<Recordset> wrong(*again);
    // The same recordset serves both failing calls; each error text names the property and the
    // value that was not found, whether given by name or by the ordinal 7.
    EXPECT_EQ(list.populate(&wrong, Variant(QStringLiteral("Title")), Variant(0)),
              "TextColumn=Title - " + errorDescription(errnum::ItemNotFound));
    EXPECT_EQ(list.populate(&wrong, Variant(1), Variant(7)),
              "ValueColumn=7 - " + errorDescription(errnum::ItemNotFound));
    EXPECT_EQ(list.value(), 3);
}

HV_INSTANTIATE_ENGINE_TESTS(PopulateFromRecordset);
