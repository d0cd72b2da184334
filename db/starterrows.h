#pragma once

#include <QList>
#include <QString>

namespace hv::odbc {
class OdbcConnection;
}

namespace hv::db {

// The code lists that only an administrator fills (programmes, groups,
// units). Left empty, a new database warns at every start and no project can
// take a value from them, so set-up gives each empty one a starter row that
// the administrator renames later.
class StarterRows
{
public:
    struct Row
    {
        QString table;
        QString key;
        QString name;
    };
    static const QList<Row> &rows();
    // Adds the starter row of every list that holds no row, with ID 1, and
    // moves its counter past it; all in one transaction. Lists that hold rows
    // are left alone. Returns the number of rows added. Throws OdbcError when
    // a statement fails (nothing is then added).
    static int write(odbc::OdbcConnection &connection);
};

} // namespace hv::db
