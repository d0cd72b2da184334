/*
 * Builds the shell controls' pop-up menus from a list of entry texts, turning each entry into a
 * named action that calls the handler with the entry's position when triggered.
 */
#include "controls/shell/popupmenu.h"

#include "platform/values/error.h"

#include <QAction>
#include <QMenu>

namespace hv::controls::shell {

void addPopupEntries(QMenu *menu, QObject *context, const QStringList &entries, const QList<int> &disabled,
                     const std::function<void(int)> &handler, int first)
{
    const QString name = menu->objectName();
    // Positions count separators too, so action names, disabled positions and handler arguments
    // all use entry indexes: {"Open","-","Delete"} gives actions menu_0 and menu_2, and the
    // handler is called with 0 or 2.
    for (int i = first; i < entries.size(); ++i) {
        if (entries[i] == QStringLiteral("-")) {
            menu->addSeparator();
            continue;
        }
        QAction *a = menu->addAction(entries[i]);
        a->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
        a->setEnabled(!disabled.contains(i));
        // handler and i are captured by value, so the caller's function object need not outlive
        // the menu.
        QObject::connect(a, &QAction::triggered, context, [handler, i] {
            try {
                // Only RaisedError is caught here; any other exception leaves the slot.
                handler(i);
            } catch (const RaisedError &) {
            }
        });
    }
}

QMenu *makePopupMenu(QWidget *owner, const QString &name, const QStringList &entries, const QList<int> &disabled,
                     const std::function<void(int)> &handler)
{
    auto *menu = new QMenu(owner);
    menu->setObjectName(name);
    addPopupEntries(menu, owner, entries, disabled, handler);
    return menu;
}

} // namespace hv::controls::shell
