// Helpers shared by the files of ProjectWindowLogic: list cells and the trapped step.
#pragma once

#include "app/details/projectwindowlogic.h"
#include "app/session/result.h"
#include "platform/gui/icons.h"
#include "platform/values/format.h"

#include <QHash>
#include <QSignalBlocker>
#include <QStandardItem>
#include <QStandardItemModel>

namespace hv::details::pwl {

inline QStandardItem *cell(const QString &text, const QString &sortKey = {})
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(sortKey.isNull() ? text : sortKey, ProjectWindowLogic::SortRole);
    return item;
}

// A list model of the window, filled a whole list at a time.
class ListModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;

    // Views and their sorting see one reset, not a removal and an insertion
    // (and a new sort) for each row.
    void replaceRows(const QList<QList<QStandardItem *>> &rows)
    {
        beginResetModel();
        {
            const QSignalBlocker quiet(this);
            removeRows(0, rowCount());
            for (const auto &row : rows)
                appendRow(row);
        }
        endResetModel();
    }
};

// A list's rows made one record at a time: a key listed twice shows its
// last version in the row of its first.
struct KeyedRows
{
    QList<QList<QStandardItem *>> rows;
    QHash<qint32, qsizetype> rowOf;

    // True when the key was listed before.
    bool put(qint32 key, QList<QStandardItem *> cells)
    {
        if (const auto at = rowOf.constFind(key); at != rowOf.cend()) {
            qDeleteAll(rows[*at]);
            rows[*at] = std::move(cells);
            return true;
        }
        rowOf.insert(key, rows.size());
        rows.append(std::move(cells));
        return false;
    }
};

// Every list model of the window is a ListModel.
inline void replaceRows(QStandardItemModel *model, const QList<QList<QStandardItem *>> &rows)
{
    static_cast<ListModel *>(model)->replaceRows(rows);
}

inline void setIcon(QStandardItem *item, const QString &key)
{
    item->setData(key, ProjectWindowLogic::IconKeyRole);
    item->setIcon(gui::Icons::icon(key));
}

inline QString shortDate(const Date &d)
{
    return formatShownDate(d, QStringLiteral("Short Date"));
}

inline QString sortDate(const Date &d)
{
    return format(Variant(d), QStringLiteral("yyyy/mm/dd hh:mm"));
}

inline QString yes(qint32 v)
{
    return v != 0 ? QStringLiteral("Yes") : QString();
}

inline const QString kTitle = QStringLiteral("Corvena");

// The window's text boxes of the two mailing lists, by index.
inline constexpr int kMinutesEmailToBox = 1;
inline constexpr int kRepEmailToBox = 5;

} // namespace hv::details::pwl

namespace hv::details {

// The window's steps run with errors trapped: a step that fails is skipped.
template<class F>
void ProjectWindowLogic::step(F &&f)
{
    session::trapped(std::forward<F>(f));
}

} // namespace hv::details
