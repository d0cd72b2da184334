#pragma once

#include "platform/odbc/odbcstatement.h"
#include "platform/recordset/recordset.h"

namespace hv::odbc {
class OdbcConnection;
}

namespace hv {

// Writes one changed row of a recordset to its table over an open
// connection. A modified or deleted row is found by its key as it was read,
// and refused when it is gone or any of its columns changed since.
class RowWriter
{
public:
    RowWriter(odbc::OdbcConnection &connection, const QString &table, const QList<FieldInfo> &fields);

    // false when the row is refused; OdbcError when the database fails.
    bool insert(const QList<Variant> &values);
    bool update(const QList<Variant> &asRead, const QList<Variant> &values);
    bool remove(const QList<Variant> &asRead);
    // The update in one statement that finds the row only where its key is
    // the table's own and every column still holds its value as read; false
    // when it wrote nothing: the row changed, or a value the database compares
    // otherwise than the recordset. Only update() tells those apart.
    bool updateIfUnchanged(const QList<Variant> &asRead, const QList<Variant> &values);

private:
    bool unchangedSinceRead(const QList<Variant> &asRead, bool keyKept);
    // The statement that reads the row again, the same for every row of a
    // table as read: built once for each lock it takes.
    const QString &recheckStatement(bool keyKept);
    QString keyCondition() const;
    // "column = ?" for each column the values change, with their parameters.
    QStringList assignments(const QList<Variant> &asRead, const QList<Variant> &values,
                            QList<odbc::Parameter> &parameters) const;
    QList<odbc::Parameter> keyParameters(const QList<Variant> &asRead) const;

    odbc::OdbcConnection &m_connection;
    QString m_table;
    QList<FieldInfo> m_fields;
    QList<int> m_writable; // positions of the fields that are columns of the table
    QList<int> m_key;
    bool m_tableKey = false; // m_key is the table's primary key, not a stand-in
    QString m_recheck[2]; // [keyKept]
};

} // namespace hv
