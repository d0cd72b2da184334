#pragma once

#include <QString>

namespace hv {

// The diagnostic trace of a data component: lines ending in CR LF, appended,
// each write opening and closing the file. A line that cannot be written is lost.
class TraceFile
{
public:
    explicit TraceFile(QString path = {}) : m_path(std::move(path)) {}
    void setPath(const QString &path) { m_path = path; }
    const QString &path() const { return m_path; }

    void line(const QString &text) const;
    // The block before a statement: an empty line, the time, the connection
    // string with every password left out, the statement. The logon
    // component's block has its empty line last.
    void block(const QString &connectionString, const QString &statement, bool emptyLineFirst = true) const;
    void error(const QString &step, qint32 number, const QString &description) const;

private:
    QString m_path;
};

} // namespace hv
