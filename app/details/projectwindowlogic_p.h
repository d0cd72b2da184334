// Helpers shared by the files of ProjectWindowLogic: list cells and the trapped step.
#pragma once

#include "app/details/projectwindowlogic.h"
#include "app/session/result.h"
#include "platform/gui/icons.h"
#include "platform/values/format.h"

#include <QStandardItem>

namespace hv::details::pwl {

inline QStandardItem *cell(const QString &text, const QString &sortKey = {})
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(sortKey.isNull() ? text : sortKey, ProjectWindowLogic::SortRole);
    return item;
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
