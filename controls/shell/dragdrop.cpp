#include "controls/shell/dragdrop.h"

#include "controls/lookup/control.h"
#include "controls/shell/filesys.h"
#include "platform/gui/twips.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace hv::controls::shell {

qint32 effectsOf(Qt::DropActions actions)
{
    return (actions & Qt::CopyAction ? 1 : 0) | (actions & Qt::MoveAction ? 2 : 0);
}

qint32 effectOf(Qt::DropAction action)
{
    return action == Qt::MoveAction ? 2 : action == Qt::CopyAction ? 1 : 0;
}

Qt::DropActions dropActionsOf(qint32 effects)
{
    Qt::DropActions actions;
    if (effects & 1)
        actions |= Qt::CopyAction;
    if (effects & 2)
        actions |= Qt::MoveAction;
    return actions;
}

float twipsOf(qreal pixels)
{
    return float(gui::pixelsToTwips(1) * pixels);
}

void answerDrop(QDropEvent *event, qint32 effect)
{
    if (effect == 0) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    } else {
        event->setDropAction(effect & 2 ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
    }
}

DropReport::DropReport(const QDropEvent *event)
    : effect(effectsOf(event->possibleActions())),
      button(buttonOf(event->buttons())),
      shift(shiftStateOf(event->modifiers())),
      x(twipsOf(event->position().x())),
      y(twipsOf(event->position().y())),
      copying(event->modifiers() & Qt::ControlModifier)
{
}

void copyOrMoveDropped(QWidget *owner, const DropReport &report, const QStringList &files, const QString &destination)
{
    if (report.copying)
        copyFiles(owner, files, destination);
    else
        moveFiles(owner, files, destination);
}

Qt::DropAction runDrag(QWidget *source, QObject *context, QMimeData *data, Qt::DropActions allowed,
                       const DragRunner &runner, const std::function<void(qint32 effect)> &feedback)
{
    if (runner) {
        const Qt::DropAction done = runner(data, allowed);
        delete data;
        return done;
    }
    auto *drag = new QDrag(source);
    drag->setMimeData(data);
    QObject::connect(drag, &QDrag::actionChanged, context, [feedback](Qt::DropAction action) { feedback(effectOf(action)); });
    return drag->exec(allowed, Qt::MoveAction);
}

} // namespace hv::controls::shell
