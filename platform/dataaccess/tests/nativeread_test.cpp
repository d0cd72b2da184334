// Guards against a native SQLite read that types or values a column otherwise
// than the ODBC driver does: every table and view of the schema and the bulk
// reads, read through both paths from the same file, must agree cell by cell.
#include "platform/dataaccess/odbcrecordsetdatabase.h"
#include "platform/dataaccess/sqlitereader.h"
#include "platform/odbc/connectionpool.h"
#include "platform/odbc/dialect.h"
#include "platform/values/error.h"
#include "testsupport/testdatabase.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

using namespace hv;
using hv::test::TestDatabase;
using hv::test::TestEngine;

namespace {

// One cell as "type:value", so that a difference shows both.
QString cell(const Variant &v)
{
    const QString type = QString::number(int(v.type()));
    if (v.isNull() || v.isEmpty())
        return type + u':';
    if (const Date *d = v.valueIf<Date>())
        return type + u':' + QString::number(d->toDouble(), 'g', 17);
    if (const double *d = v.valueIf<double>())
        return type + u':' + QString::number(*d, 'g', 17);
    if (const float *f = v.valueIf<float>())
        return type + u':' + QString::number(double(*f), 'g', 9);
    return type + u':' + v.toString();
}

QStringList describe(const RecordsetRead &read)
{
    QStringList out;
    QStringList header;
    for (const FieldInfo &f : read.fields)
        header << QStringLiteral("%1 %2").arg(f.name).arg(int(f.type));
    out << header.join(u',');
    for (int r = 0; r < read.store.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < read.store.columnCount(); ++c)
            row << cell(read.store.value(r, c));
        out << row.join(u'|');
    }
    return out;
}

// A value of each declared type: missing, ordinary, and at an edge.
QString literalFor(const QString &declared, int kind)
{
    const QString t = declared.toUpper();
    if (t.contains(u"INT")) {
        const char *v[] = {"NULL", "7", "-2147483647", "0", "1"};
        return QString::fromLatin1(v[kind]);
    }
    if (t.contains(u"REAL") || t.contains(u"DOUBLE") || t.contains(u"FLOAT")) {
        const char *v[] = {"NULL", "0.25", "-1234.5678", "1e-7", "3"};
        return QString::fromLatin1(v[kind]);
    }
    if (t.contains(u"TIMESTAMP") || t.contains(u"DATE")) {
        const char *v[] = {"NULL", "'2026-03-04 05:06:07'", "'1899-12-30 00:00:00'", "'2026-12-31 23:59:59.250'",
                           "'2000-02-29 12:00:00'"};
        return QString::fromLatin1(v[kind]);
    }
    const char *v[] = {"NULL", "'Ünïcode ✓ text'", "''", "'it''s'", "'12'"};
    return QString::fromUtf8(v[kind]);
}

class NativeReadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!db) {
            db = std::make_unique<TestDatabase>(TestEngine::SQLite);
            fill();
        }
    }
    static void TearDownTestSuite() { db.reset(); }

    static RecordsetRead throughOdbc(const QString &sql, const QList<Variant> &parameters = {})
    {
        OdbcRecordsetDatabase odbcOnly(false);
        return odbcOnly.read(sql, db->connectionString(), adLockReadOnly, parameters);
    }

    static QByteArray file()
    {
        odbc::PooledConnection connection(db->connectionString());
        return connection.sqliteFile();
    }

    // Five rows in every table: one of NULLs, then one of each kind of value;
    // a row a constraint refuses is left out.
    static void fill()
    {
        auto c = db->connect();
        const RecordsetRead tables = throughOdbc(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        for (int t = 0; t < tables.store.rowCount(); ++t) {
            const QString table = tables.store.value(t, 0).toString();
            const RecordsetRead columns =
                throughOdbc(QStringLiteral("PRAGMA table_info(%1)").arg(odbc::Dialect::quoteIdentifier(table)));
            for (int kind = 0; kind < 5; ++kind) {
                QStringList names;
                QStringList values;
                for (int r = 0; r < columns.store.rowCount(); ++r) {
                    names << odbc::Dialect::quoteIdentifier(columns.store.value(r, 1).toString());
                    const bool key = columns.store.value(r, 5).toString() != u"0";
                    values << (key ? QString::number(kind + 1) : literalFor(columns.store.value(r, 2).toString(), kind));
                }
                c->execute(QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                               .arg(odbc::Dialect::quoteIdentifier(table), names.join(u','), values.join(u',')));
            }
        }
    }

    static void expectAlike(const QString &sql, const QList<Variant> &parameters = {})
    {
        RecordsetRead native;
        ASSERT_EQ(SqliteReader::read(file(), sql, parameters, native), SqliteReader::Outcome::Read) << sql.toStdString();
        const QStringList expected = describe(throughOdbc(sql, parameters));
        const QStringList actual = describe(native);
        EXPECT_EQ(actual.join(u'\n').toStdString(), expected.join(u'\n').toStdString()) << sql.toStdString();
    }

    // The recordsets' database, natively where it can, reads as ODBC alone does.
    static void expectAlikeThroughTheDatabase(const QString &sql, const QList<Variant> &parameters = {})
    {
        OdbcRecordsetDatabase database;
        EXPECT_EQ(describe(database.read(sql, db->connectionString(), adLockReadOnly, parameters)),
                  describe(throughOdbc(sql, parameters)))
            << sql.toStdString();
    }

    static std::unique_ptr<TestDatabase> db;
};

std::unique_ptr<TestDatabase> NativeReadTest::db;

TEST_F(NativeReadTest, EveryTableAndViewReadsAlike)
{
    const RecordsetRead objects =
        throughOdbc(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') ORDER BY name"));
    ASSERT_GT(objects.store.rowCount(), 20);
    for (int i = 0; i < objects.store.rowCount(); ++i)
        expectAlike(QStringLiteral("SELECT * FROM %1").arg(odbc::Dialect::quoteIdentifier(objects.store.value(i, 0).toString())));
}

TEST_F(NativeReadTest, BulkReadsWithParametersAndExpressionsReadAlike)
{
    const struct
    {
        const char *sql;
        QList<Variant> parameters;
    } reads[] = {
        {"SELECT * FROM {ReportProjects} ORDER BY COALESCE({ProgrammeName}, ''), {ProjectID}", {}},
        {"SELECT * FROM {ReportProjects} WHERE {ProgrammeID} = ? ORDER BY COALESCE({ProgrammeName}, ''), {ProjectID}",
         {Variant(qint32(7))}},
        {"SELECT * FROM {ReportProjects} WHERE lower({Name}) LIKE ?", {Variant(QStringLiteral("ü%"))}},
        {"SELECT * FROM {ReportProjects} WHERE {ProjectID} = ? OR {Priority} = ?", {Variant(qint16(2)), Variant(true)}},
        {"SELECT {RefreshedDate}, {PercentDurationComplete}, {PercentCostComplete}, {PercentWorkComplete} "
         "FROM {History} WHERE {ProjectID} = ? ORDER BY {HistoryID} DESC",
         {Variant(qint32(2))}},
        {"SELECT COUNT(*) AS {N}, MAX({Priority}) AS {Top}, SUM({NPV}) AS {Total}, {Name} || '!' AS {Shout} "
         "FROM {Projects} WHERE {Name} IS NOT NULL GROUP BY {Name} ORDER BY {Name}",
         {}},
        {"SELECT COUNT(*), MAX({Priority}), p.{Name} FROM {Projects} p GROUP BY p.{Name}", {}},
        {"SELECT * FROM {Projects} WHERE {Name} = ?", {Variant::null()}},
        {"SELECT * FROM {Projects} WHERE 1 = 0", {}},
    };
    for (const auto &read : reads)
        expectAlike(odbc::sql(read.sql), read.parameters);
}

// Guards against the native path being taken where it cannot read as the
// driver does, and against it hiding a statement's error.
TEST_F(NativeReadTest, ReadsItCannotMatchGoThroughOdbc)
{
    RecordsetRead native;
    const QByteArray path = file();
    EXPECT_EQ(SqliteReader::read(path, odbc::sql("SELECT * FROM {Projects} WHERE {ModifiedDate} < ?"),
                                 {Variant(Date::fromParts(2030, 1, 1))}, native),
              SqliteReader::Outcome::NotHere);
    EXPECT_EQ(SqliteReader::read(path, odbc::sql("UPDATE {Projects} SET {Name} = 'x'"), {}, native),
              SqliteReader::Outcome::NotHere);
    EXPECT_EQ(SqliteReader::read(path, QStringLiteral("SELECT nonsense FROM nowhere"), {}, native),
              SqliteReader::Outcome::NotHere);
    EXPECT_EQ(SqliteReader::read(path, QStringLiteral("SELECT CAST(x'00ff' AS BLOB)"), {}, native),
              SqliteReader::Outcome::NotHere);
    // The driver names an unnamed expression over a qualified column its own way.
    EXPECT_EQ(SqliteReader::read(path, odbc::sql("SELECT MAX(p.{Priority}) FROM {Projects} p"), {}, native),
              SqliteReader::Outcome::NotHere);
    expectAlikeThroughTheDatabase(odbc::sql("SELECT MAX(p.{Priority}) FROM {Projects} p"));

    // Through the recordsets' database the date still binds, and the bad statement fails as before.
    OdbcRecordsetDatabase database;
    const RecordsetRead byDate = database.read(odbc::sql("SELECT * FROM {Projects} WHERE {ModifiedDate} < ?"),
                                               db->connectionString(), adLockReadOnly, {Variant(Date::fromParts(2030, 1, 1))});
    EXPECT_EQ(describe(byDate), describe(throughOdbc(odbc::sql("SELECT * FROM {Projects} WHERE {ModifiedDate} < ?"),
                                                     {Variant(Date::fromParts(2030, 1, 1))})));
    try {
        database.read(QStringLiteral("SELECT nonsense FROM nowhere"), db->connectionString(), adLockReadOnly, {});
        ADD_FAILURE() << "a bad statement read";
    } catch (const RaisedError &e) {
        EXPECT_EQ(e.number(), rserr::DatabaseError);
    }
}

// What a read handed over in batches: the rows of every batch together, and
// the size of each; a start-over drops what came before it.
struct Collected final : RowBatches
{
    QStringList rows;
    QList<int> sizes;
    int startOvers = 0;
    int stopAfter = -1; // batches to take before refusing more
    bool take(const QList<FieldInfo> &fields, const RowStore &store) override
    {
        RecordsetRead read;
        read.fields = fields;
        read.store = store;
        const QStringList described = describe(read);
        if (rows.isEmpty())
            rows << described.first();
        rows << described.mid(1);
        sizes << store.rowCount();
        return stopAfter < 0 || sizes.size() < stopAfter;
    }
    void startOver() override
    {
        rows.clear();
        sizes.clear();
        ++startOvers;
    }
};

// Guards against a batched read that loses, repeats or retypes a row at a
// batch's edge, reads on after it was told to stop, or keeps rows it handed
// before it had to begin again through ODBC.
TEST_F(NativeReadTest, BatchesHandTheRowsOfOneRead)
{
    auto c = db->connect();
    c->execute("CREATE TABLE IF NOT EXISTS \"Batched\" (\"ID\" INTEGER, \"N\" INTEGER, \"T\" VARCHAR(20))");
    c->execute("DELETE FROM \"Batched\"");
    for (int i = 1; i <= 7; ++i)
        c->execute(QStringLiteral("INSERT INTO \"Batched\" VALUES (%1, %2, 'row %1')").arg(i).arg(i * 10));
    const QString sql = QStringLiteral("SELECT * FROM \"Batched\" ORDER BY \"ID\"");
    const QStringList whole = describe(throughOdbc(sql));
    const struct
    {
        bool native;
        int batchRows;
        QList<int> sizes;
    } cases[] = {
        {true, 1, {1, 1, 1, 1, 1, 1, 1}}, {true, 3, {3, 3, 1}}, {true, 7, {7}}, {true, 100, {7}},
        {false, 3, {3, 3, 1}},            {false, 7, {7}},      {false, 100, {7}},
    };
    for (const auto &k : cases) {
        OdbcRecordsetDatabase database(k.native);
        Collected got;
        database.readInBatches(sql, db->connectionString(), {}, k.batchRows, got);
        EXPECT_EQ(got.rows, whole) << k.native << " " << k.batchRows;
        EXPECT_EQ(got.sizes, k.sizes) << k.native << " " << k.batchRows;
        EXPECT_EQ(got.startOvers, 0);
    }

    // No rows still hands the fields once.
    Collected none;
    OdbcRecordsetDatabase().readInBatches(QStringLiteral("SELECT * FROM \"Batched\" WHERE 1 = 0"),
                                          db->connectionString(), {}, 3, none);
    EXPECT_EQ(none.sizes, QList<int>({0}));
    EXPECT_EQ(none.rows, QStringList({whole.first()}));

    // A reader that has what it wants stops the read.
    for (const bool native : {true, false}) {
        Collected first;
        first.stopAfter = 1;
        OdbcRecordsetDatabase(native).readInBatches(sql, db->connectionString(), {}, 3, first);
        EXPECT_EQ(first.sizes, QList<int>({3})) << native;
    }

    // A number stored as text past the first batch: the native read cannot
    // value it as the driver does, so everything is read again through ODBC.
    c->execute("UPDATE \"Batched\" SET \"N\" = 'x' WHERE \"ID\" = 6");
    const QStringList withText = describe(throughOdbc(sql));
    Collected again;
    OdbcRecordsetDatabase().readInBatches(sql, db->connectionString(), {}, 2, again);
    EXPECT_EQ(again.startOvers, 1);
    EXPECT_EQ(again.rows, withText);
    EXPECT_EQ(again.sizes, QList<int>({2, 2, 2, 1}));
}

// Guards against a kept native connection that still reads a database file
// replaced under the same path.
TEST_F(NativeReadTest, AReplacedFileIsReadAfresh)
{
    TestDatabase other(TestEngine::SQLite);
    auto c = other.connect();
    c->execute("INSERT INTO \"ListProgrammes\" VALUES (1, 'First', 1)");
    OdbcRecordsetDatabase database;
    const QString sql = odbc::sql("SELECT {Name} FROM {ListProgrammes}");
    const auto name = [&] { return describe(database.read(sql, other.connectionString(), adLockReadOnly, {})).value(1); };
    EXPECT_EQ(name(), "8:First");
    QByteArray path;
    {
        odbc::PooledConnection connection(other.connectionString());
        path = connection.sqliteFile();
    }
    ASSERT_FALSE(path.isEmpty());
    const QString copy = QString::fromUtf8(path) + QStringLiteral(".copy");
    // A database in write-ahead mode is whole in its file only once its log
    // is written back; a copy or a replacement is made at such a moment.
    c->execute("PRAGMA wal_checkpoint(TRUNCATE)");
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(path), copy));
    c->execute("UPDATE \"ListProgrammes\" SET \"Name\" = 'Second'");
    EXPECT_EQ(name(), "8:Second");
    c->execute("PRAGMA wal_checkpoint(TRUNCATE)");
    ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), path.constData()), 0);
    EXPECT_EQ(name(), "8:First");
}

} // namespace
