#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace hv::odbc {
class OdbcConnection;
}

namespace hv::dbsetup {

// What a desktop finds in a database it connects to; reads only.
struct DatabaseCheck
{
    QStringList missing;          // tables and views of the schema that are not there
    bool anyTable = false;        // whether any of them is there
    qint64 accounts = 0;
    qint64 projects = 0;
    std::optional<bool> tls;      // on PostgreSQL: whether this connection is encrypted

    static DatabaseCheck run(odbc::OdbcConnection &connection);
    bool complete() const { return anyTable && missing.isEmpty(); }
    // The report's lines about the database.
    QStringList lines(const QString &dataSource) const;
};

} // namespace hv::dbsetup
