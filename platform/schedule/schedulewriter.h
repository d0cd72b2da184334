#pragma once

#include "platform/values/variant.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace hv {

// One line of a plan to be written: its name, its place in the outline and
// the values a plan shows. An Empty value is left out of the file.
struct ScheduleOutlineTask
{
    QString name;
    int outlineLevel = 1; // 1 is the top of the outline
    Variant start;        // Date
    Variant finish;       // Date
    Variant actualCost;   // currency units
    Variant baselineCost; // currency units
    Variant percentComplete;
    QStringList resourceNames; // each becomes a resource assigned to the task
    QString text1;             // the extended attributes Text1 and Text2
    QString text2;
};

// Writes a new plan as a Microsoft Project XML (MSPDI) file: the tasks in
// order, each line a summary task when the next one stands below it, the
// named resources with one assignment per task and resource, Text1 and Text2
// as the format's extended attributes.
class ScheduleWriter
{
public:
    struct Plan
    {
        QString title;
        QString text1Alias; // what the plan calls Text1 and Text2
        QString text2Alias;
        QDateTime created;
        QList<ScheduleOutlineTask> tasks;
    };

    static QByteArray toXml(const Plan &plan);
    // Writes the file whole or not at all; raises 75 with the reason when it
    // cannot be written.
    static void write(const QString &path, const Plan &plan);
};

} // namespace hv
