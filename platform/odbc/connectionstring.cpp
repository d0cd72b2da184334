#include "platform/odbc/connectionstring.h"

namespace hv::odbc {

namespace {

// Splits at ';' outside braces; a braced value may hold ';' and '}}' stands for '}'.
QList<QPair<QString, QString>> splitItems(const QString &text, QList<QPair<int, int>> *valueSpans = nullptr)
{
    QList<QPair<QString, QString>> items;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const int keyStart = i;
        while (i < n && text[i] != u'=' && text[i] != u';')
            ++i;
        QString key = text.mid(keyStart, i - keyStart).trimmed();
        QString value;
        int valueStart = i;
        if (i < n && text[i] == u'=') {
            ++i;
            valueStart = i;
            // Blanks before a brace do not make the value a plain one.
            int brace = i;
            while (brace < n && text[brace] == u' ')
                ++brace;
            if (brace < n && text[brace] == u'{') {
                i = brace;
                ++i;
                while (i < n) {
                    if (text[i] == u'}') {
                        if (i + 1 < n && text[i + 1] == u'}') {
                            value += u'}';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    value += text[i++];
                }
                while (i < n && text[i] != u';')
                    ++i;
            } else {
                while (i < n && text[i] != u';')
                    value += text[i++];
            }
        }
        const int valueEnd = i;
        if (i < n && text[i] == u';')
            ++i;
        if (!key.isEmpty() || !value.isEmpty()) {
            items.append({key, value});
            if (valueSpans)
                valueSpans->append({valueStart, valueEnd});
        }
    }
    return items;
}

} // namespace

ConnectionString ConnectionString::parse(const QString &text)
{
    ConnectionString cs;
    cs.m_items = splitItems(text);
    return cs;
}

bool ConnectionString::isPasswordKey(const QString &key)
{
    const QString k = key.trimmed();
    return k.compare(QStringLiteral("pwd"), Qt::CaseInsensitive) == 0 || k.compare(QStringLiteral("password"), Qt::CaseInsensitive) == 0;
}

bool ConnectionString::holdsPassword(const QString &text)
{
    const ConnectionString parsed = parse(text);
    for (const auto &item : parsed.items())
        if (isPasswordKey(item.first))
            return true;
    return withoutPasswords(text) != text;
}

QString ConnectionString::quoteValue(const QString &value)
{
    if (!value.contains(u';') && !value.contains(u'{') && !value.contains(u'}'))
        return value;
    QString quoted = value;
    quoted.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + quoted + u'}';
}

void ConnectionString::add(const QString &key, const QString &value)
{
    m_items.append({key, value});
}

QString ConnectionString::value(const QString &key) const
{
    for (const auto &item : m_items)
        if (item.first.compare(key, Qt::CaseInsensitive) == 0)
            return item.second;
    return {};
}

bool ConnectionString::contains(const QString &key) const
{
    for (const auto &item : m_items)
        if (item.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void ConnectionString::set(const QString &key, const QString &value)
{
    for (auto &item : m_items)
        if (item.first.compare(key, Qt::CaseInsensitive) == 0) {
            item.second = value;
            return;
        }
    add(key, value);
}

QString ConnectionString::toString() const
{
    QString out;
    for (const auto &item : m_items) {
        if (!out.isEmpty())
            out += u';';
        out += item.first + u'=' + quoteValue(item.second);
    }
    return out;
}

QString ConnectionString::withoutPasswords(const QString &text)
{
    QList<QPair<int, int>> spans;
    const auto items = splitItems(text, &spans);
    QString out = text;
    // Cut from the back so earlier spans stay valid. A driver that ignores
    // braces ends a value at the first ';' and then reads the rest of it as
    // items of its own; the trace leaves out whatever any reading could take
    // for a part of the password.
    for (qsizetype k = items.size() - 1; k >= 0; --k) {
        if (!isPasswordKey(items[k].first))
            continue;
        int end = spans[k].second;
        const QString value = text.mid(spans[k].first, end - spans[k].first);
        if (value.count(u'{') > value.count(u'}')) {
            // An opening brace inside a plain value: a reader that honours it
            // takes the text up to its closing brace as part of the password.
            const int close = text.indexOf(u'}', end);
            if (close >= 0) {
                const int next = text.indexOf(u';', close);
                end = next < 0 ? int(text.size()) : next;
            }
        }
        // Fragments without '=' that follow are the rest of a password with ';' in it.
        while (end < text.size() && text[end] == u';') {
            const int next = text.indexOf(u';', end + 1);
            const int stop = next < 0 ? int(text.size()) : next;
            if (text.mid(end + 1, stop - end - 1).contains(u'='))
                break;
            end = stop;
        }
        out.remove(spans[k].first, end - spans[k].first);
    }
    return out;
}

} // namespace hv::odbc
