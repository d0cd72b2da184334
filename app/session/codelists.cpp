/*
 * Keeps each loaded code list under its table name, matched without regard to letter case. Every
 * static reader walks a list from its first row through walk, which moves the recordset's cursor,
 * so an open list stays wherever the last walk stopped.
 */
#include "app/session/codelists.h"

#include "platform/values/conversion.h"
#include "platform/values/operators.h"

#include <cmath>

namespace hv::session {

namespace {

// Walks a list from its first row; the visitor returns false to stop there.
template<class F>
void walk(Recordset *list, F &&visit)
{
    if (!list || !list->isOpen())
        return;
    // A failure raised while moving or visiting ends the walk at that row rather than reaching the
    // caller.
    tryStep([&] {
        list->moveFirst();
        while (!list->eof()) {
            if (!visit(*list))
                return;
            list->moveNext();
        }
    });
}

} // namespace

const QStringList &CodeLists::tableNames()
{
    static const QStringList names = {
        QStringLiteral("ListProgrammes"), QStringLiteral("ListGroups"),         QStringLiteral("ListUnits"),
        QStringLiteral("ListStatus"),     QStringLiteral("ListPhases"),         QStringLiteral("ListDocumentStatus"),
        QStringLiteral("ListComplexity"), QStringLiteral("ListDocumentTypes"), QStringLiteral("Users")};
    return names;
}

std::shared_ptr<Recordset> CodeLists::list(const QString &table) const
{
    // A table stored with a null recordset counts as absent, and the empty recordset made below is
    // new on each call, not kept.
    for (const auto &[name, rs] : m_lists)
        if (name.compare(table, Qt::CaseInsensitive) == 0 && rs)
            return rs;
    return std::make_shared<Recordset>();
}

void CodeLists::setList(const QString &table, std::shared_ptr<Recordset> list)
{
    // An existing entry keeps the spelling it was first stored under; only its recordset changes.
    for (auto &entry : m_lists)
        if (entry.first.compare(table, Qt::CaseInsensitive) == 0) {
            entry.second = std::move(list);
            return;
        }
    m_lists.append({table, std::move(list)});
}

QString CodeLists::lookupName(Recordset *list, const Variant &id)
{
    QString name;
    walk(list, [&](Recordset &rs) {
        if (!isTrue(eq(rs.value(0), id)))
            return true;
        name = cstr(rs.value(QStringLiteral("Name")));
        return false;
    });
    return name;
}

QList<QPair<QString, qint32>> CodeLists::items(Recordset *list, bool includeAny)
{
    QList<QPair<QString, qint32>> out;
    if (includeAny)
        out.append({QStringLiteral("*Any*"), -1});
    walk(list, [&](Recordset &rs) {
        QString text;
        qint32 id = 0;
        // Each field is read on its own, so an unreadable Name still adds the row with "" and an
        // unreadable ID with 0.
        tryStep([&] { text = cstr(rs.value(QStringLiteral("Name"))); });
        tryStep([&] { id = clng(rs.value(0)); });
        out.append({text, id});
        return true;
    });
    return out;
}

Variant CodeLists::pickIdByFraction(Recordset *list, double fraction)
{
    qint32 count = 0;
    walk(list, [&](Recordset &) {
        ++count;
        return true;
    });
    if (count == 0)
        return Variant(0);
    qint32 position = 0;
    // Example with five rows: 0.5 gives trunc(2.5) = 2, the third row; 0.99 gives trunc(4.95) = 4,
    // the last; 0 or any negative fraction leaves 0, the first.
    if (fraction >= 1)
        position = count - 1;
    else if (fraction > 0)
        position = static_cast<qint32>(std::trunc(count * fraction));
    Variant id(0);
    qint32 at = 0;
    walk(list, [&](Recordset &rs) {
        if (at++ < position)
            return true;
        id = rs.value(0);
        return false;
    });
    return id;
}

} // namespace hv::session
