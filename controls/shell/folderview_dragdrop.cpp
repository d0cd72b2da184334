// FolderView: dragging a folder out and dropping files on a node.
#include "controls/shell/folderview.h"
#include "controls/shell/folderview_p.h"

#include "controls/shell/clipfile.h"
#include "controls/shell/commonfile.h"
#include "controls/shell/dragdrop.h"
#include "controls/shell/filesys.h"
#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

namespace hv::controls::shell {

using namespace folderview_p;

// Starting a drag from the host goes the same way as one started by the mouse.
void FolderView::oleDrag()
{
    startDrag();
}

// Runs a drag of the selected folder. In drag mode 0 the host fills the data through oleStartDrag
// and oleSetData, and it is told of feedback and completion. In other modes the data is filled
// from the selected node, and after the drag the mouse is marked up.
void FolderView::startDrag()
{
    auto *data = new QMimeData;
    qint32 allowed = 3;
    if (m_oleDragMode == 0)
        emit oleStartDrag(data, allowed);
    else
        setDragData(data);
    if (m_oleDragMode == 0) {
        qint16 format = 15;
        emit oleSetData(data, format);
    }
    // The view can be destroyed while the drag runs. alive then turns null, and no member is
    // touched after runDrag.
    QPointer<FolderView> alive(this);
    const Qt::DropAction done = runDrag(m_tree, this, data, dropActionsOf(allowed), m_dragRunner, [this](qint32 effect) {
        if (m_oleDragMode == 0) {
            bool defaultCursors = true;
            emit oleGiveFeedback(effect, defaultCursors);
        }
        // Each effect reported during the drag is recorded; the final result overwrites it below.
        m_dragEffect = effect;
    });
    if (!alive)
        return;
    qint32 effect = effectOf(done);
    m_dragEffect = effect;
    if (m_oleDragMode == 0) {
        emit oleCompleteDrag(effect);
    } else {
        m_mouseIsDown = false;
        QTreeWidgetItem *selected = selectedNode();
        // After a drag ending with effect 2, a selected node whose folder no longer exists is
        // dropped from the tree.
        if (m_dragEffect == 2 && selected && !isNodeAvailable(selected))
            removeNode(selected);
    }
    // m_path is taken from whichever node is selected when the drag ends.
    resetDragState();
    setPathFromNode(selectedNode());
}

// Sets the drop effect while a drag is over the tree. Drop mode 0 refuses it, mode 1 leaves the
// decision to the host through oleDragOver, and mode 2 handles it here. eventFilter passes state 0
// on entry and state 2 on each move.
void FolderView::dragOver(QDropEvent *event, qint16 state)
{
    DropReport r(event);
    qint32 effect = r.effect;
    if (m_oleDropMode == 0) {
        effect = 0;
    } else if (m_oleDropMode == 1) {
        emit oleDragOver(event->mimeData(), effect, r.button, r.shift, r.x, r.y, state);
    } else if (m_oleDropMode == 2) {
        // With no current path nothing is accepted.
        const QStringList files = m_path.isEmpty() ? QStringList() : dropFileList(event->mimeData());
        if (files.isEmpty()) {
            effect = 0;
        } else {
            effect = r.automaticEffect();
            if (state == 0) {
                // On entry, the selection before the drag is remembered so that dragLeave and
                // dragDrop can put it back. The hover count also restarts here.
                m_dropRestoreKey = keyOf(selectedNode());
                m_tree->setFocus();
                m_hoverIndex = 0;
                m_hoverCount = 0;
                m_hoverTimer->start();
            } else if (state == 2) {
                m_hoverPos = event->position().toPoint();
                m_hoverModifiers = event->modifiers();
                QTreeWidgetItem *under = m_tree->itemAt(m_hoverPos);
                if (under) {
                    const int index = indexOf(under);
                    // Moving onto a new node selects it and restarts the count. Staying on the
                    // same node counts one hover tick.
                    if (index != m_hoverIndex) {
                        m_hoverIndex = index;
                        m_hoverCount = 0;
                        selectNode(under);
                    } else {
                        hoverTick();
                    }
                    // Only a real folder outside the dragged ones takes files.
                    const QString target = keyOf(under);
                    if (!shellfs::isRealFolder(target))
                        effect = 0;
                    // Example: dragging "/data/a" over "/data/a" or "/data/a/b" gives 0.
                    // "/data/ab" is not caught, because the prefix ends in '/'.
                    for (const QString &f : files)
                        if (target == f || target.startsWith(QDir::cleanPath(f) + u'/'))
                            effect = 0;
                } else {
                    effect = 0;
                }
            }
        }
    }
    answerDrop(event, effect);
}

// Counts hover ticks on the node under a drag. After HoverExpandCount ticks, a collapsed node is
// filled and expanded, and the count starts again. The timer stops when the hovered index names no
// node.
void FolderView::hoverTick()
{
    QTreeWidgetItem *under = node(m_hoverIndex);
    if (!under) {
        m_hoverTimer->stop();
        return;
    }
    if (++m_hoverCount >= HoverExpandCount) {
        m_hoverCount = 0;
        if (!under->isExpanded()) {
            fillExpandedNode(under);
            // Filling can remove the node when its folder is gone, so the node is checked again
            // before expanding.
            if (m_live.contains(under))
                under->setExpanded(true);
        }
    }
}

// In mode 1 the host is told through oleDragOver with null data and state 1. In mode 2 the
// selection from before the drag comes back, and m_path follows it.
void FolderView::dragLeave()
{
    m_hoverTimer->stop();
    if (m_oleDropMode == 1) {
        qint32 effect = 0;
        qint16 button = 0, shift = 0, state = 1;
        float x = 0, y = 0;
        emit oleDragOver(nullptr, effect, button, shift, x, y, state);
        return;
    }
    if (m_oleDropMode != 2)
        return;
    if (QTreeWidgetItem *restore = m_byKey.value(m_dropRestoreKey))
        selectNode(restore);
    m_dropRestoreKey.clear();
    setPathFromNode(selectedNode());
}

// The drop target is the selected node, which dragOver moved under the cursor. In mode 2 the
// dropped files are copied or moved into that folder and the target's children are refilled. After
// that, the selection from before the drag is restored.
void FolderView::dragDrop(QDropEvent *event)
{
    m_hoverTimer->stop();
    DropReport r(event);
    qint32 effect = r.effect;
    if (m_oleDropMode == 0) {
        effect = 0;
    } else if (m_oleDropMode == 1) {
        emit oleDragDrop(event->mimeData(), effect, r.button, r.shift, r.x, r.y);
    } else if (m_oleDropMode == 2) {
        QTreeWidgetItem *target = selectedNode();
        const QString destination = keyOf(target);
        const QStringList files = m_path.isEmpty() ? QStringList() : dropFileList(event->mimeData());
        if (files.isEmpty() || !shellfs::isRealFolder(destination)) {
            effect = 0;
        } else {
            effect = r.automaticEffect();
            // The file layer refuses a folder dropped into itself.
            if (effect != 0)
                effect = copyOrMoveDropped(m_tree, r, files, destination);
            // The copy or move may have removed the target node, so it is checked before the
            // refill.
            if (m_live.contains(target))
                fillExpandedNode(target);
        }
        if (QTreeWidgetItem *restore = m_byKey.value(m_dropRestoreKey))
            selectNode(restore);
        m_dropRestoreKey.clear();
    }
    answerDrop(event, effect);
}

} // namespace hv::controls::shell
