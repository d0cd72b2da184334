#include "data/datarules.h"

#include "data/datarules_p.h"
#include "platform/odbc/dialect.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/odbc/odbcvalue.h"
#include "platform/values/error.h"

namespace hv::data {

namespace {

// The tables whose rows belong to a project, and their archive tables.
const QStringList kAssociatedTables = {"History", "Milestones", "Documents", "Minutes"};
const QList<QPair<QString, QString>> kArchivePairs = {{"Projects", "ArchiveProjects"},
                                                      {"History", "ArchiveHistory"},
                                                      {"Documents", "ArchiveDocuments"},
                                                      {"Minutes", "ArchiveMinutes"},
                                                      {"Milestones", "ArchiveMilestones"}};

QString knownName(const QStringList &names, const QString &name)
{
    for (const QString &known : names)
        if (known.compare(name, Qt::CaseInsensitive) == 0)
            return known;
    return {};
}

QStringList columnsOf(odbc::OdbcConnection &connection, const QString &table)
{
    odbc::OdbcStatement statement(connection);
    statement.executeDirect(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(odbc::Dialect::quoteIdentifier(table)));
    QStringList names;
    for (SQLUSMALLINT c = 1; c <= statement.columnCount(); ++c)
        names.append(statement.describe(c).name);
    return names;
}

} // namespace

// All of a project's rows go at once, in one transaction, or none do.
void DataRules::DeleteProjectAssociations(const QString &ThisDatabase, qint32 ProjectID, const QString &TableName)
{
    const QString table = knownName(kAssociatedTables, TableName);
    if (table.isEmpty())
        return;
    const QString sql = odbc::sql("DELETE FROM %1 WHERE {ProjectID} = ?").arg(odbc::Dialect::quoteIdentifier(table));
    inTransaction(ThisDatabase, sql, [&](odbc::OdbcConnection &connection) {
        odbc::OdbcStatement statement(connection);
        statement.execute(sql, {odbc::OdbcValue::parameter(Variant(ProjectID))});
    });
}

// The project's rows are copied into the archive table and removed from the
// source in one transaction: a failure anywhere leaves both tables as they were.
void DataRules::ArchiveTable(const QString &ThisDatabase, const QString &TableName, const QString &ArchiveName,
                             qint32 ProjectID)
{
    QString source;
    QString archive;
    for (const auto &pair : kArchivePairs)
        if (pair.first.compare(TableName, Qt::CaseInsensitive) == 0
            && pair.second.compare(ArchiveName, Qt::CaseInsensitive) == 0) {
            source = pair.first;
            archive = pair.second;
        }
    if (source.isEmpty())
        return;
    inTransaction(ThisDatabase,
                  odbc::sql("SELECT * FROM %1 WHERE {ProjectID} = ?").arg(odbc::Dialect::quoteIdentifier(source)),
                  [&](odbc::OdbcConnection &connection) { archiveRows(connection, source, archive, ProjectID); });
}

void DataRules::archiveRows(odbc::OdbcConnection &connection, const QString &source, const QString &archive,
                            qint32 ProjectID)
{
    const QString quotedSource = odbc::Dialect::quoteIdentifier(source);
    const Variant project(ProjectID);
    odbc::OdbcStatement counting(connection);
    counting.execute(odbc::sql("SELECT COUNT(*) FROM %1 WHERE {ProjectID} = ?").arg(quotedSource),
                     {odbc::OdbcValue::parameter(project)});
    if (!counting.fetch() || counting.integer(1).value_or(0) < 1)
        return; // nothing to archive: the archive table is not touched
    counting.closeCursor();

    // Every column of the source must have its namesake in the archive.
    const QStringList sourceColumns = columnsOf(connection, source);
    const QStringList archiveColumns = columnsOf(connection, archive);
    QStringList quoted;
    for (const QString &column : sourceColumns) {
        if (!archiveColumns.contains(column, Qt::CaseInsensitive))
            raiseError(rserr::ItemNotFound, QStringLiteral("The archive table has no column %1").arg(column));
        quoted.append(odbc::Dialect::quoteIdentifier(column));
    }
    const QString list = quoted.join(QStringLiteral(", "));
    // Moved, not copied and then deleted apart: a save committed meanwhile
    // ends up in the archive, and a later save finds no row to write.
    const QStringList statements = connection.dialect().moveRowsStatements(
        source, archive, list, odbc::sql("{ProjectID} = ?"));
    for (const QString &statement : statements) {
        m_sqlString = statement;
        if (m_diagnosticMode)
            TraceConnection();
        odbc::OdbcStatement move(connection);
        move.execute(statement, {odbc::OdbcValue::parameter(project)});
    }
}

// A project with its rows in the other tables, removed or archived as one
// unit: when any table fails, every table keeps what it had.
void DataRules::DeleteProjectWithAssociations(const QString &ThisDatabase, qint32 ProjectID)
{
    inTransaction(ThisDatabase, kProjectStatement, [&](odbc::OdbcConnection &connection) {
        for (const QString &table : QStringList{QStringLiteral("Projects")} + kAssociatedTables) {
            odbc::OdbcStatement remove(connection);
            remove.execute(odbc::sql("DELETE FROM %1 WHERE {ProjectID} = ?").arg(odbc::Dialect::quoteIdentifier(table)),
                           {odbc::OdbcValue::parameter(Variant(ProjectID))});
        }
    });
}

void DataRules::ArchiveProject(const QString &ThisDatabase, qint32 ProjectID)
{
    inTransaction(ThisDatabase, kProjectStatement, [&](odbc::OdbcConnection &connection) {
        for (const auto &[source, archive] : kArchivePairs)
            archiveRows(connection, source, archive, ProjectID);
    });
}

} // namespace hv::data
