/*
 * Builds the points and priorities of the Boston matrix from projects, taken either from rows of a
 * recordset or from a list held in memory. scan must run first: it fills the item list and the
 * smallest NPV and the NPV range that place and priorityOf scale against. ComputePriorities then
 * sets each item's priority and, for an open set, the row's Priority field.
 * WritePrioritiesToProjects afterwards sends each item's priority to its project through the
 * business object.
 */
#include "app/reports/bostonmatrix.h"

#include "app/session/result.h"
#include "app/reports/analysescontext.h"

#include "business/interface/projectbusiness.h"
#include "records/projectrecord.h"
#include "platform/recordset/recordset.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hv::reports {

namespace {

const QString kNpv = QStringLiteral("NPV");
const QString kComplexity = QStringLiteral("Complexity");
const QString kPriority = QStringLiteral("Priority");

// A Null becomes 0 in the set itself.
float numberOrZero(Recordset &set, const QString &field)
{
    const Variant value = set.value(field);
    if (value.isNull()) {
        // The write is trapped, so a set that refuses it still yields 0 here.
        session::trapped([&] { set.setValue(field, Variant(0)); });
        return 0;
    }
    // Read as a double and held to the float range: a REAL column can hold
    // more than a float, which would overflow.
    const double result = session::trapped([&] { return cdbl(value); }).value;
    // std::clamp cannot order a NaN, so a NaN is turned into 0 before clamping.
    if (std::isnan(result))
        return 0;
    const double limit = std::numeric_limits<float>::max();
    return float(std::clamp(result, -limit, limit));
}

// A stored value may lie far outside what the chart shows (a REAL column holds
// 1e9 or 3e38): a value is held to half the float range so that the largest
// minus the smallest still has a range. Complexity is kept as stored (above 1
// lies above the grid, with a priority below 0); only the drawing clips it.
constexpr float kNpvLimit = std::numeric_limits<float>::max() / 2;

// Example: stored NPVs of 3e38 and -3e38 become about 1.7e38 and -1.7e38, so their range of about
// 3.4e38 stays finite instead of becoming infinity.
float clampedNpv(float npv)
{
    return std::isnan(npv) ? 0.0f : std::clamp(npv, -kNpvLimit, kNpvLimit);
}

float complexityOrZero(float complexity)
{
    const float limit = std::numeric_limits<float>::max();
    return std::isnan(complexity) ? 0.0f : std::clamp(complexity, -limit, limit);
}

} // namespace

BostonMatrix::BostonMatrix(std::shared_ptr<Recordset> projects)
    : m_projects(std::move(projects))
{
}

BostonMatrix::BostonMatrix(QList<Item> items)
    : m_items(std::move(items))
{
}

void BostonMatrix::scan()
{
    // For a list in memory, items are normalised in place and are never read from a set.
    if (!m_projects) {
        // A set in memory: only the range to find.
        m_smallest = m_largest = m_range = 0;
        for (int i = 0; i < m_items.size(); ++i) {
            Item &item = m_items[i];
            item.npv = clampedNpv(item.npv);
            item.complexity = complexityOrZero(item.complexity);
            const float v = item.npv;
            // The first item seeds both bounds. An empty list leaves all three at 0, so place uses
            // the centre line and priorityOf uses 0.5.
            m_smallest = i == 0 ? v : std::min(m_smallest, v);
            m_largest = i == 0 ? v : std::max(m_largest, v);
        }
        m_range = m_largest - m_smallest;
        return;
    }
    // A set is scanned afresh each time, so the list matches the set's current rows. A closed set
    // leaves an empty list and zero bounds.
    m_items.clear();
    m_smallest = m_largest = m_range = 0;
    if (!m_projects->isOpen())
        return;
    Recordset &set = *m_projects;
    const qint32 count = set.recordCount();
    // Absolute positions run from 1 to recordCount. A row the set cannot move to is left out of
    // both the list and the bounds.
    for (qint32 row = 1; row <= count; ++row) {
        if (session::trapped([&] { set.setAbsolutePosition(row); }).failed())
            continue;
        Item item;
        item.projectID = session::trapped([&] { return clng(set.value(QStringLiteral("ProjectID"))); }).value;
        item.name = session::trapped([&] { return cstr(set.value(QStringLiteral("Name"))); }).value;
        item.npv = clampedNpv(numberOrZero(set, kNpv));
        item.complexity = complexityOrZero(numberOrZero(set, kComplexity));
        item.priority = session::trapped([&] {
            const Variant p = set.value(kPriority);
            return p.isNull() ? 0 : clng(p);
        }).value;
        if (m_items.isEmpty()) {
            m_smallest = m_largest = item.npv;
        } else {
            m_largest = std::max(m_largest, item.npv);
            m_smallest = std::min(m_smallest, item.npv);
        }
        m_items.append(item);
    }
    m_range = m_largest - m_smallest;
}

// Example: a 900 by 600 chart with margins 60, 20, 20, 60 gives the rectangle from (60, 20) to
// (880, 540).
QRectF BostonMatrix::grid(const QSizeF &chart, int left, int right, int top, int bottom)
{
    const float gridLeft = float(left);
    const float gridRight = float(chart.width()) - float(right);
    const float gridTop = float(top);
    const float gridBottom = float(chart.height()) - float(bottom);
    return QRectF(QPointF(gridLeft, gridTop), QPointF(gridRight, gridBottom));
}

QPointF BostonMatrix::place(const QRectF &grid, float npv, float complexity, float smallest, float range)
{
    const float width = float(grid.width());
    const float height = float(grid.height());
    const float left = float(grid.left());
    const float bottom = float(grid.top()) + height;
    // Example: a grid with left 60, width 600, top 20 and height 400, with smallest -30000 and
    // range 340000. NPV -30000 lands at x 60, NPV 310000 at x 660, and complexity 0.5 at y 420 -
    // 200 = 220.
    const float x = range != 0 ? (npv - smallest) * (width / range) + left : left + width / 2;
    const float y = bottom - complexity * height;
    return QPointF(x, y);
}

qint32 BostonMatrix::priorityOf(float npv, float complexity, float smallest, float range)
{
    // Example with the gallery portfolio (smallest -30000, range 340000): NPV 42000 and complexity
    // 0.22 give n = 72000 / 340000 ≈ 0.212. The priority is (0.78 + 0.212) x 50 ≈ 49.6, which
    // converts to 50.
    const float n = range != 0 ? (npv - smallest) / range : 0.5f;
    const float priority = (1.0f - complexity + n) * 50.0f;
    // Values that were not clamped give the nearest priority a Long holds, never an overflow.
    if (std::isnan(priority))
        return 50;
    // The upper bound is the largest float below 2^31. 2147483647 itself rounds up to 2^31 as a
    // float, which a Long cannot hold.
    return clng(Variant(double(std::clamp(priority, -2147483648.0f, 2147483520.0f))));
}

QString BostonMatrix::label(const Item &item, int choice)
{
    switch (choice) {
    case 0:
        return item.name;
    case 1:
        return QString::number(item.projectID);
    case 2:
        return QString::number(item.priority);
    default:
        return {};
    }
}

void BostonMatrix::ComputePriorities()
{
    // Uses the bounds of the last scan, and item i is written to record i + 1. Each row's write is
    // trapped, so one rejected value does not stop the rest.
    for (qint32 i = 0; i < m_items.size(); ++i) {
        Item &item = m_items[i];
        item.priority = priorityOf(item.npv, item.complexity, m_smallest, m_range);
        if (m_projects && m_projects->isOpen()) {
            session::trapped([&] {
                m_projects->setAbsolutePosition(i + 1);
                m_projects->setValue(kPriority, Variant(item.priority));
            });
        }
    }
}

BostonMatrix::WriteOutcome BostonMatrix::WritePrioritiesToProjects(const AnalysesContext &context, const Date &now)
{
    WriteOutcome outcome;
    for (const Item &item : std::as_const(m_items)) {
        const auto written = context.business([&](business::ProjectBusiness &b) {
            qint32 id = item.projectID;
            const Variant fetched = b.GetProject(context.database, id);
            const ProjectRecord *found = fetched.recordAs<ProjectRecord>();
            // A result that is not a project record fails the call as a type mismatch.
            if (!found)
                raiseError(errnum::TypeMismatch);
            // A fetched ProjectID of 0 marks a project that is gone. It is counted as skipped, not
            // failed.
            if (found->ProjectID == 0) {
                ++outcome.skipped;
                return;
            }
            ProjectRecord project = *found;
            project.Priority = item.priority;
            project.ModifiedDate = now;
            project.ModifiedBy = context.userName;
            const auto stored = session::trapped([&] { return b.PutProject(context.database, project); });
            // An empty result, or a number of 0 or less, counts as a failed store. Without an
            // error number from the trap, the failure is raised as an internal error.
            if (stored.failed() || stored.value.isEmpty() || (stored.value.isNumber() && clng(stored.value) <= 0))
                raiseError(stored.error != 0 ? stored.error : errnum::InternalError, stored.description);
            ++outcome.written;
        });
        if (written.failed()) {
            ++outcome.failed;
            // Only the first failure's number and text are kept. Later failures only raise the
            // count.
            if (outcome.firstError.isEmpty())
                outcome.firstError = QStringLiteral("Error %1 %2").arg(written.error).arg(written.description);
        }
    }
    return outcome;
}

} // namespace hv::reports
