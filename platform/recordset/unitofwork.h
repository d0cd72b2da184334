#pragma once

#include "platform/recordset/recordset.h"

#include <QList>
#include <QString>

namespace hv {

// The pending changes of several batch recordsets written as one unit: in
// one transaction on the unit's database, so that either all of them are
// stored, or none is and every change stays pending in its recordset. A
// recordset's own UpdateBatch is a unit of one. Like the recordset, a failing
// commit records the current error and raises it.
class UnitOfWork
{
public:
    explicit UnitOfWork(const QString &connectionString);
    UnitOfWork(const UnitOfWork &) = delete;
    UnitOfWork &operator=(const UnitOfWork &) = delete;

    // Takes a batch recordset's pending rows (adAffectAll), or its current
    // row's (adAffectCurrent); the recordset must outlive the commit.
    void add(Recordset &rs, int affect = adAffectAll);
    void commit();

private:
    struct Part
    {
        Recordset *rs;
        QList<int> rows;
    };
    QString m_connectionString;
    QList<Part> m_parts;
    bool m_committed = false;
};

} // namespace hv
