// ProjectWindowLogic: milestones and the progress graph.
#include "app/details/projectwindowlogic.h"
#include "app/details/projectwindowlogic_p.h"

#include "app/details/minutedialog.h"
#include "app/reports/reportwindowcontext.h"
#include "app/shell/programstate.h"
#include "business/interface/projectbusiness.h"
#include "platform/gui/desktop.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <QFileInfo>
#include <QStandardItemModel>

namespace hv::details {

using namespace pwl;

QString ProjectWindowLogic::milestoneStatus(const MilestoneRecord &m, const Date &today, QString *iconKey)
{
    QString key, status;
    if (m.PercentComplete != 0) {
        key = status = QStringLiteral("Done");
    } else if (m.Start > today) {
        key = QStringLiteral("ToDo");
    } else {
        key = status = QStringLiteral("Late");
    }
    if (iconKey)
        *iconKey = key;
    return status;
}

void ProjectWindowLogic::FillMilestoneList()
{
    QList<QList<QStandardItem *>> rows;
    if (m_projectID != 0) {
        const Date t = today();
        // Every row is built first and handed to replaceRows at once, so views see one reset. With
        // no project (ID 0) the list is emptied.
        rows.reserve(m_milestones.upperBound());
        for (const MilestoneRecord &m : m_milestones.rows()) {
            QString key;
            const QString status = milestoneStatus(m, t, &key);
            auto *name = cell(m.Name);
            static const QHash<QString, QString> icons{{"Done", "ToDoDone"}, {"ToDo", "ToDo"}, {"Late", "ToDoLate"}};
            setIcon(name, icons.value(key));
            name->setData(key, IconKeyRole);
            const QString baseSort = sortDate(m.BaselineStart), startSort = sortDate(m.Start);
            // Six cells: name, status, two shown dates that sort by their "yyyy/mm/dd hh:mm"
            // strings, and two more cells whose text is those same sort strings.
            rows.append({name, cell(status), cell(shortDate(m.BaselineStart), baseSort), cell(shortDate(m.Start), startSort),
                         cell(baseSort), cell(startSort)});
        }
    }
    replaceRows(m_milestoneModel, rows);
}

QList<GraphPoint> ProjectWindowLogic::graphPoints() const
{
    QList<GraphPoint> points;
    // There are no points without a project or without any history row.
    if (m_projectID == 0 || m_history.upperBound() == 0)
        return points;
    // The series runs from the current project figures, through each history point in stored
    // order, to a closing point.
    points.append({m_project.RefreshedDate.toDouble(), m_project.PercentDurationComplete, m_project.PercentWorkComplete,
                   m_project.PercentCostComplete});
    for (const HistoryPointRecord &h : m_history.rows())
        points.append({h.RefreshedDate.toDouble(), h.PercentDurationComplete, h.PercentWorkComplete, h.PercentCostComplete});
    // The last point puts all three percentages at 0 on the project's actual start.
    points.append({m_project.ActualStart.toDouble(), 0, 0, 0});
    return points;
}

} // namespace hv::details
