#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace hv::odbc {

// An ODBC connection string as an ordered list of key/value items.
class ConnectionString
{
public:
    using Item = QPair<QString, QString>;

    ConnectionString() = default;
    static ConnectionString parse(const QString &text);

    // Appends an item; its value is brace-quoted when it holds ; { or }.
    void add(const QString &key, const QString &value);
    QString value(const QString &key) const; // key in any letter case
    bool contains(const QString &key) const;
    void set(const QString &key, const QString &value);
    const QList<Item> &items() const { return m_items; }
    QString toString() const;

    // Quotes a value so that it cannot add items to a connection string.
    static QString quoteValue(const QString &value);
    // The text with the value of every pwd/password item left out.
    static QString withoutPasswords(const QString &text);
    static bool isPasswordKey(const QString &key);
    // Whether the text names a password item, or holds a part that any
    // reading could take for one.
    static bool holdsPassword(const QString &text);

private:
    QList<Item> m_items;
};

} // namespace hv::odbc
