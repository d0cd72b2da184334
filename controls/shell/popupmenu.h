#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class QObject;
class QWidget;

namespace hv::controls::shell {

// The pop-up menus of the shell controls. An entry "-" is a separator; every
// other entry is an action named "<menu>_<position>" that calls `handler`
// with its position. An error the handler raises stops there: a pop-up entry
// has no caller to raise it to.

// Adds `entries` from position `first` on to `menu`; `context` ends the
// actions' connections when it goes.
void addPopupEntries(QMenu *menu, QObject *context, const QStringList &entries, const QList<int> &disabled,
                     const std::function<void(int)> &handler, int first = 0);

// A new menu owned by `owner`, named `name`, with all of `entries`.
QMenu *makePopupMenu(QWidget *owner, const QString &name, const QStringList &entries, const QList<int> &disabled,
                     const std::function<void(int)> &handler);

} // namespace hv::controls::shell
