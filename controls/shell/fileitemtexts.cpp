#include "controls/shell/fileitemtexts.h"

#include "controls/shell/fileicon.h"

#include <QLocale>

namespace hv::controls::shell {

const FileItemTexts::Dates &FileItemTexts::dates(const QDateTime &when)
{
    // Both texts show the local date and time to the second, which the time
    // holds as they are (a conversion to the epoch would ask the time zone).
    const qint64 second = when.date().toJulianDay() * 86400 + when.time().msecsSinceStartOfDay() / 1000;
    auto it = m_dates.find(second);
    if (it == m_dates.end())
        it = m_dates.insert(second, {QLocale().toString(when, QLocale::ShortFormat),
                                     when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
    return *it;
}

QString FileItemTexts::generalDate(const QDateTime &when)
{
    return when.isValid() ? dates(when).general : QString();
}

QString FileItemTexts::sortableDate(const QDateTime &when)
{
    return when.isValid() ? dates(when).sortable : QString();
}

QString FileItemTexts::size(qint64 bytes)
{
    const qint64 kb = sizeInKB(bytes);
    auto it = m_sizes.find(kb);
    if (it == m_sizes.end())
        it = m_sizes.insert(kb, sizeText(bytes));
    return *it;
}

QString FileItemTexts::padded(qint64 number)
{
    auto it = m_padded.find(number);
    if (it == m_padded.end())
        it = m_padded.insert(number, QStringLiteral("%1").arg(number, 12, 10, QLatin1Char('0')));
    return *it;
}

void FileItemTexts::clear()
{
    m_dates.clear();
    m_sizes.clear();
    m_padded.clear();
}

} // namespace hv::controls::shell
