#include "platform/recordset/unitofwork.h"

#include "platform/odbc/connectionpool.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcerror.h"
#include "platform/values/error.h"

namespace hv {

UnitOfWork::UnitOfWork(const QString &connectionString) : m_connectionString(connectionString) {}

void UnitOfWork::add(Recordset &rs, int affect)
{
    if (m_committed)
        raiseError(rserr::NotAllowedInContext, QStringLiteral("This unit of work was already sent"),
                   QStringLiteral("Recordset"));
    QList<int> rows = rs.pendingRows(affect);
    for (Part &part : m_parts) {
        if (part.rs == &rs) {
            for (int row : rows)
                if (!part.rows.contains(row))
                    part.rows.append(row);
            return;
        }
    }
    m_parts.append({&rs, std::move(rows)});
}

void UnitOfWork::commit()
{
    if (m_committed)
        raiseError(rserr::NotAllowedInContext, QStringLiteral("This unit of work was already sent"),
                   QStringLiteral("Recordset"));
    qsizetype total = 0;
    for (const Part &part : m_parts)
        total += part.rows.size();
    if (total == 0) {
        m_committed = true;
        return;
    }
    int refused = 0;
    try {
        odbc::PooledConnection connection(m_connectionString);
        odbc::Transaction transaction(connection);
        for (const Part &part : m_parts)
            refused += part.rs->writePending(connection, part.rows);
        if (refused == 0)
            transaction.commit();
    } catch (const odbc::OdbcError &e) {
        // Nothing was written: every change stays pending.
        raiseError(rserr::DatabaseError, e.description(), QStringLiteral("Recordset"));
    }
    if (refused > 0)
        raiseError(rserr::BatchErrors, QStringLiteral("%1 of %2 changed rows could not be written; no change was saved.")
                                           .arg(refused)
                                           .arg(total),
                   QStringLiteral("Recordset"));
    for (Part &part : m_parts)
        part.rs->markStored(part.rows);
    m_committed = true;
}

} // namespace hv
