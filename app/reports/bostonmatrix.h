#pragma once

#include "platform/values/dates.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

namespace hv {
class Recordset;
}

namespace hv::reports {

struct AnalysesContext;

// The portfolio analysis behind the Boston matrix: each project of a set
// (rows of view ReportProjects) placed by its NPV across and its Complexity
// upwards, and a priority from 0 to 100 derived from the same two numbers
// (high value and low complexity rank first). The set is changed in memory
// only; WritePrioritiesToProjects stores the priorities.
class BostonMatrix
{
public:
    struct Item
    {
        qint32 projectID = 0;
        QString name;
        float npv = 0;
        float complexity = 0;
        qint32 priority = 0;
    };

    explicit BostonMatrix(std::shared_ptr<Recordset> projects);
    // A set held in memory (a picture of sample projects).
    explicit BostonMatrix(QList<Item> items);

    const std::shared_ptr<Recordset> &projects() const { return m_projects; }

    // Reads the set: a Null NPV or Complexity becomes 0 in the set, and the
    // smallest and largest NPV are found. Called before every drawing.
    void scan();
    const QList<Item> &items() const { return m_items; }
    float smallestNpv() const { return m_smallest; }
    float npvRange() const { return m_range; }

    // The grid rectangle inside a chart of the given size and margins (it
    // may have no or a negative extent when the margins meet or cross).
    static QRectF grid(const QSizeF &chart, int left, int right, int top, int bottom);
    // Where a project lands: the smallest NPV on the grid's left edge, the
    // largest on its right, complexity 0 on the bottom and 1 on the top. With
    // no NPV range every project stands on the vertical centre line.
    static QPointF place(const QRectF &grid, float npv, float complexity, float smallest, float range);
    // (1 - complexity + n) x 50 rounded half to even, n the value's place
    // from 0 (smallest) to 1 (largest); with no range n is 0.5, the middle.
    static qint32 priorityOf(float npv, float complexity, float smallest, float range);

    // The label text of a row for a label choice (0 name, 1 ID, 2 priority,
    // anything else none).
    static QString label(const Item &item, int choice);

    // Puts each row's priority into the set's Priority field, from the last
    // scan.
    void ComputePriorities();

    struct WriteOutcome
    {
        int written = 0;
        int skipped = 0; // projects that no longer exist
        int failed = 0;  // calls of the business object that failed
        QString firstError;
    };
    // Stores each row's priority in its project through the business object,
    // stamped with the time and user. A project that is gone is skipped; a
    // call that fails is counted and the rest are still written.
    WriteOutcome WritePrioritiesToProjects(const AnalysesContext &context, const Date &now);

private:
    std::shared_ptr<Recordset> m_projects;
    QList<Item> m_items;
    float m_smallest = 0;
    float m_largest = 0;
    float m_range = 0;
};

} // namespace hv::reports
