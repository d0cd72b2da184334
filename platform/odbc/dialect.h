#pragma once

#include <QString>
#include <QStringList>

namespace hv::odbc {

enum class Engine { SQLite, PostgreSQL, Other };

// The few places where the two database engines differ.
class Dialect
{
public:
    explicit Dialect(Engine engine = Engine::Other) : m_engine(engine) {}
    static Dialect fromDbmsName(const QString &dbmsName);

    Engine engine() const { return m_engine; }
    QString name() const; // "sqlite" or "postgresql"

    // A quoted identifier; the name must already be known to be a catalogue or fixed name.
    static QString quoteIdentifier(const QString &name);
    // A fixed statement written with its identifiers in braces ("SELECT * FROM
    // {Projects}"), each quoted as above. Only a brace around a plain name
    // (letters, digits, '_') is such a mark; anything else stays as written.
    static QString statement(const QString &text);

    // Appended to a SELECT that reads a row about to be written in the same
    // transaction; SQLite locks the whole database at the write instead. A
    // row whose key stays as it is takes the lock that a new row referring to
    // it (which only shares its key) does not wait for, nor holds up.
    QString lockRowsClause(bool keyKept = false) const;

    // Whether a changed row is first written by one statement that finds it
    // only where it still holds every value as read. Over a network each
    // statement is a round trip and a re-read holds the row while the client
    // compares; SQLite's statements are calls and it stores values under its
    // own comparison rules, so it keeps the re-read alone.
    bool writesUnchangedRowsInOneStatement() const { return m_engine == Engine::PostgreSQL; }

    // Statements that move the rows of source that condition selects into
    // archive, over the listed columns (quoted, comma-separated), each
    // statement taking the condition's parameters. PostgreSQL moves them in
    // one statement, so a row changed by another transaction meanwhile is
    // moved as it was committed, never copied old and deleted new; SQLite
    // copies and deletes inside a transaction that holds the whole database.
    QStringList moveRowsStatements(const QString &source, const QString &archive, const QString &columns,
                                   const QString &condition) const;

    // Adding to a counter row of table UniqueID in one statement that the
    // database serialises, the row made at the amount when it is missing.
    // `add` takes (name, amount) and touches no row when the sum would pass
    // the 32-bit range; its one row and column is the new value, or, when
    // `read` is not empty, `read` (taking the name) gives it afterwards in
    // the same transaction: the SQLite driver hands back no RETURNING rows,
    // and its transactions hold the whole database from their start.
    struct CounterStatements
    {
        QString add;
        QString read;
    };
    CounterStatements counterStatements() const;

    // The SQLite driver reports every floating-point column as double; the
    // declared type name still tells a single-precision column apart.
    static short columnType(short driverType, const QString &typeName);

private:
    Engine m_engine;
};

// Dialect::statement, as the data components write their fixed statements.
inline QString sql(const char *text)
{
    return Dialect::statement(QString::fromUtf8(text));
}

} // namespace hv::odbc
