#pragma once

#include "platform/values/variant.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace hv {

// One task of a schedule: the members the refresh reads.
struct ScheduleTask
{
    Variant Duration;        // minutes; exactly 0 marks a milestone
    Variant UniqueID;        // Long
    Variant Name;            // String
    Variant PercentComplete; // whole percent
    Variant BaselineStart;   // Date, Empty when the task has no baseline
    Variant Start;           // Date
};

struct ScheduleResource
{
    Variant Name;
    Variant Overallocated; // Boolean
};

// A project schedule read from a Microsoft Project XML file, in place of the
// schedule application's project object. Nothing is ever written back.
// Durations and work are in minutes, costs in currency units.
class ScheduleProject : public VariantObject
{
public:
    static constexpr qint64 maximumFileSize = 64 * 1024 * 1024;

    // Binds to a file as GetObject(path, "MSProject.project") would; raises
    // 53 for a missing file and 432 for one that is not a readable schedule.
    static std::shared_ptr<ScheduleProject> open(const QString &path,
                                                 const QString &className = QStringLiteral("MSProject.project"));

    QString typeName() const override;

    // A project property by name (any letter case): Name, Title, Subject,
    // Author, Company, KeyWords, Comments, ProjectStart, ProjectFinish,
    // CreationDate, LastSaveDate, Baseline/Actual/Remaining Cost, Duration
    // and Work, BaselineStart, BaselineFinish, NumberOfResources,
    // NumberOfTasks. Raises 438 for another name and 5 for one the file
    // does not give.
    Variant property(const QString &name) const;

    // The collections, in the file's order (the project's own summary task
    // and the placeholder resource are not part of them).
    const QList<ScheduleTask> &tasks() const { return m_tasks; }
    const QList<ScheduleResource> &resources() const { return m_resources; }

private:
    QHash<QString, Variant> m_properties; // by lower-case name
    QList<ScheduleTask> m_tasks;
    QList<ScheduleResource> m_resources;

    friend class ScheduleReader;
};

} // namespace hv
