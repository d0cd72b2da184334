#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

namespace hv::controls::shell {

// The column texts that many items of a listing share: dates and sizes.
// Each distinct time or size is put into words once per listing, and the
// items that show it share the one text.
class FileItemTexts
{
public:
    // The locale's short date and time; empty for no time.
    QString generalDate(const QDateTime &when);
    // yyyy-MM-dd hh:mm:ss, which sorts as text; empty for no time.
    QString sortableDate(const QDateTime &when);
    // The size in whole kilobytes, as the Size column shows it.
    QString size(qint64 bytes);
    // A number as twelve digits, which sort as text.
    QString padded(qint64 number);
    // Forgets every text: a new listing may see another locale.
    void clear();

private:
    struct Dates
    {
        QString general;
        QString sortable;
    };
    const Dates &dates(const QDateTime &when);

    QHash<qint64, Dates> m_dates; // by the local second shown
    QHash<qint64, QString> m_sizes;
    QHash<qint64, QString> m_padded;
};

} // namespace hv::controls::shell
