/*
 * Reads a --name=value option from the arguments, and reads or resets this process's peak resident
 * size through Linux's /proc files.
 */
#include "bench/peakmemory.h"

#include <QByteArray>
#include <QFile>

QString benchOption(int argc, char **argv, const char *name)
{
    const QByteArray prefix = QByteArray("--") + name + '=';
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith(prefix))
            return QString::fromUtf8(argv[i] + prefix.size());
    return {};
}

long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // True only when the file opens and its one byte is written.
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}
