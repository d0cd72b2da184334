#pragma once

#include <QtGlobal>
#include <Qt>

#include <QStringList>

#include <functional>

class QDropEvent;
class QMimeData;
class QObject;
class QWidget;

namespace hv::controls::shell {

// The drag-and-drop plumbing of the shell controls. Effects are the hosts'
// numbers: 1 copy, 2 move, 3 either, 0 none.

// What a drag out does: by default the desktop's drag; a test answers with the effect.
using DragRunner = std::function<Qt::DropAction(QMimeData *data, Qt::DropActions allowed)>;

qint32 effectsOf(Qt::DropActions actions);
qint32 effectOf(Qt::DropAction action);
Qt::DropActions dropActionsOf(qint32 effects);

// A position on the control in twips, as the drag events report it.
float twipsOf(qreal pixels);

// Accepts the drop as a move (effect 2 set) or a copy, or refuses it (effect 0).
void answerDrop(QDropEvent *event, qint32 effect);

// A drag over or a drop as the host's events report it in manual mode: the
// effects the source allows, the buttons, the shift state and the position
// in twips (fields, so that the events can change them).
struct DropReport
{
    explicit DropReport(const QDropEvent *event);

    qint32 effect;
    qint16 button;
    qint16 shift;
    float x;
    float y;
    bool copying; // Ctrl held: the automatic mode copies, else it moves

    // The automatic mode's effect: a copy or a move, of what the source allows.
    qint32 automaticEffect() const { return effect & (copying ? 1 : 2); }
};

// Copies (Ctrl held) or moves the dropped files into `destination`; returns
// the effect done (1 copy, 2 move), or 0 when it failed, after saying why
// through the desktop, or was cancelled.
qint32 copyOrMoveDropped(QWidget *owner, const DropReport &report, const QStringList &files, const QString &destination);

// Drags `data` (taking it) out of `source` with the runner if there is one,
// else with the desktop's drag, which reports each change of the target's
// answer to `feedback` while `context` lives. Returns what the target did.
Qt::DropAction runDrag(QWidget *source, QObject *context, QMimeData *data, Qt::DropActions allowed,
                       const DragRunner &runner, const std::function<void(qint32 effect)> &feedback);

} // namespace hv::controls::shell
