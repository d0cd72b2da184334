/*
 * Translates between Qt's drop actions and the hosts' effect numbers, converts positions to twips,
 * answers drop events, performs the copy or move a drop asks for and starts drags out. A
 * DropReport is a copy of one event's state; copyOrMoveDropped reads it and returns its result in
 * the same effect numbering that answerDrop and effectOf use.
 */
#include "controls/shell/dragdrop.h"

#include "controls/lookup/control.h"
#include "controls/shell/filesys.h"
#include "platform/gui/desktop.h"
#include "platform/gui/twips.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace hv::controls::shell {

qint32 effectsOf(Qt::DropActions actions)
{
    // Each action sets its own bit, so Copy together with Move gives 3; link and other actions add
    // nothing.
    return (actions & Qt::CopyAction ? 1 : 0) | (actions & Qt::MoveAction ? 2 : 0);
}

qint32 effectOf(Qt::DropAction action)
{
    // Link and ignore actions both map to 0.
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
    // The twips of one pixel scale the position linearly.
    return float(gui::pixelsToTwips(1) * pixels);
}

void answerDrop(QDropEvent *event, qint32 effect)
{
    if (effect == 0) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    } else {
        // Move wins when both bits are set, so effect 3 is accepted as a move.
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

qint32 copyOrMoveDropped(QWidget *owner, const DropReport &report, const QStringList &files, const QString &destination)
{
    const QString failure = report.copying ? copyFiles(owner, files, destination) : moveFiles(owner, files, destination);
    if (failure.isEmpty())
        return report.copying ? 1 : 2;
    // A drop that failed is no copy or move: a source told "moved" may remove what it still holds.
    if (failure != OperationCancelled)
        gui::Desktop::message((report.copying ? QStringLiteral("Error copying files: ") : QStringLiteral("Error moving files: "))
                                  + failure,
                              gui::Buttons::Ok, gui::Icon::None, QStringLiteral("HVcontrols4"), owner);
    return 0;
}

Qt::DropAction runDrag(QWidget *source, QObject *context, QMimeData *data, Qt::DropActions allowed,
                       const DragRunner &runner, const std::function<void(qint32 effect)> &feedback)
{
    if (runner) {
        const Qt::DropAction done = runner(data, allowed);
        // No QDrag took ownership on this path, so the data is freed here.
        delete data;
        return done;
    }
    auto *drag = new QDrag(source);
    drag->setMimeData(data);
    QObject::connect(drag, &QDrag::actionChanged, context, [feedback](Qt::DropAction action) { feedback(effectOf(action)); });
    // QDrag owns the data from here on; exec blocks until the drag ends and offers Move as its
    // default action.
    return drag->exec(allowed, Qt::MoveAction);
}

} // namespace hv::controls::shell
