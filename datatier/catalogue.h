#pragma once

#include <QString>
#include <QStringList>

namespace hv {

// Names a caller gives for tables and columns are taken only from the
// database's own catalogue.
class Catalogue
{
public:
    // The catalogue's spelling of a table (or view, when asked), found
    // without regard to letter case; empty when there is none or the
    // database cannot be reached. columns receives the table's columns.
    static QString table(const QString &connectionString, const QString &name, bool withViews,
                         QStringList *columns = nullptr);
    // The list's spelling of a name, without regard to letter case; empty when absent.
    static QString among(const QStringList &names, const QString &name);
};

} // namespace hv
