#include "datatier/tracefile.h"

#include "platform/odbc/connectionstring.h"
#include "platform/values/dates.h"
#include "platform/values/format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace hv {

namespace {

void append(const QString &path, const QString &text)
{
    if (path.isEmpty())
        return;
    // The default lives in the state folder, which a new user does not have yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(text.toUtf8());
}

} // namespace

void TraceFile::line(const QString &text) const
{
    append(m_path, text + QStringLiteral("\r\n"));
}

void TraceFile::block(const QString &connectionString, const QString &statement, bool emptyLineFirst) const
{
    QString text = emptyLineFirst ? QStringLiteral("\r\n") : QString();
    text += formatGeneralDate(Date::now()) + QStringLiteral("\r\n");
    text += QStringLiteral("  ConnectionString=") + odbc::ConnectionString::withoutPasswords(connectionString)
            + QStringLiteral("\r\n");
    text += QStringLiteral("  SQLstring=") + statement + QStringLiteral("\r\n");
    if (!emptyLineFirst)
        text += QStringLiteral("\r\n");
    // One block, one write: blocks of other objects may come between lines only.
    append(m_path, text);
}

void TraceFile::error(const QString &step, qint32 number, const QString &description) const
{
    line(QStringLiteral("  ") + step + QStringLiteral(" error ") + QString::number(number) + QStringLiteral(": ")
         + description);
}

} // namespace hv
