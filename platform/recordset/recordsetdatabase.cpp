/*
 * Keeps the one database behind every recordset of the process in an atomic pointer. It also gives
 * the default batched read, which reads the whole result at once and hands it over as a single
 * batch.
 */
#include "platform/recordset/recordsetdatabase.h"

#include "platform/values/error.h"

#include <atomic>

namespace hv {

namespace {

// Atomic so that install and installed may run on different threads. It is never deleted here, so
// the installed object must outlive every use.
std::atomic<RecordsetDatabase *> g_database{nullptr};

} // namespace

void RecordsetDatabase::readInBatches(const QString &source, const QString &connectionString,
                                      const QList<Variant> &parameters, int batchRows, RowBatches &batches)
{
    // batchRows is ignored. The result is read whole, read-only, and handed over in one take call,
    // so its false return has nothing left to stop and startOver is never needed.
    Q_UNUSED(batchRows);
    const RecordsetRead whole = read(source, connectionString, adLockReadOnly, parameters);
    batches.take(whole.fields, whole.store);
}

void RecordsetDatabase::install(RecordsetDatabase *database)
{
    g_database.store(database);
}

RecordsetDatabase &RecordsetDatabase::installed()
{
    RecordsetDatabase *database = g_database.load();
    // Null whether nothing was ever installed or nullptr was installed to uninstall.
    if (!database)
        raiseError(rserr::NotSupported,
                   QStringLiteral("No database library is loaded in this program: a recordset cannot be read or "
                                  "written here."),
                   QStringLiteral("Recordset"));
    return *database;
}

} // namespace hv
