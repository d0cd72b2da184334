#pragma once

#include "platform/recordset/recordset.h"
#include "platform/values/variant.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace hv::session {

// The nine lookup tables the program loads once at start-up, each a read-only
// recordset named after its table, and the small routines that read them.
class CodeLists
{
public:
    // The tables in loading order.
    static const QStringList &tableNames();

    // The list of a table; an empty, closed recordset when it was never loaded.
    std::shared_ptr<Recordset> list(const QString &table) const;
    void setList(const QString &table, std::shared_ptr<Recordset> list);

    // The Name of the first row whose first field equals the ID; "" when none
    // does (a null field or ID never equals). Leaves the list where it stopped.
    static QString lookupName(Recordset *list, const Variant &id);
    // The rows as (display text, ID) items in list order, "*Any*" (-1) first
    // when asked.
    static QList<QPair<QString, qint32>> items(Recordset *list, bool includeAny = false);
    // The ID of the row at the fraction's place: the last row from 1 up, the
    // first from 0 down, else row int(n * fraction); 0 for an empty list.
    static Variant pickIdByFraction(Recordset *list, double fraction);

    QString lookupName(const QString &table, const Variant &id) const { return lookupName(list(table).get(), id); }

private:
    QList<QPair<QString, std::shared_ptr<Recordset>>> m_lists;
};

} // namespace hv::session
