// FolderView: keys, mouse and the pop-up menus.
#include "controls/shell/folderview.h"
#include "controls/shell/folderview_p.h"

#include "controls/shell/dragdrop.h"
#include "controls/shell/shortcutkeys.h"
#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"
#include "platform/values/error.h"

#include <QAbstractItemView>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

namespace hv::controls::shell {

using namespace folderview_p;

// Watches both the tree and its viewport. Keys are handled from the tree, and mouse and drag
// events from the viewport. Returning true keeps an event from the tree.
bool FolderView::eventFilter(QObject *watched, QEvent *event)
{
    const bool onTree = watched == m_tree;
    const bool onViewport = watched == m_tree->viewport();
    if (!onTree && !onViewport)
        return Control::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::KeyPress: {
        if (!onTree)
            break;
        auto *ke = static_cast<QKeyEvent *>(event);
        qint16 code = virtualKeyOf(ke->key());
        qint16 shift = shiftStateOf(ke->modifiers());
        emit keyDown(code, shift);
        // A key whose code is 0 after keyDown is kept from the tree.
        if (code == 0)
            return true;
        qint16 ascii = ke->text().isEmpty() ? 0 : qint16(ke->text()[0].unicode());
        // Ctrl with a letter types its control code (Ctrl+C is 3).
        if ((ke->modifiers() & Qt::ControlModifier) && ke->key() >= Qt::Key_A && ke->key() <= Qt::Key_Z)
            ascii = qint16(ke->key() - Qt::Key_A + 1);
        if (ascii != 0) {
            emit keyPress(ascii);
            // Ctrl+C, Ctrl+V and Ctrl+X are the key-up handler's.
            if (ascii == 0 || ascii == 3 || ascii == 22 || ascii == 24)
                return true;
        }
        // These presses are kept from the tree whatever keyPress did, so their commands run only
        // once, on release.
        if (ke->modifiers() & Qt::ControlModifier && (ke->key() == Qt::Key_C || ke->key() == Qt::Key_V || ke->key() == Qt::Key_X))
            return true;
        // F2 is the key-up handler's too.
        if (ke->key() == Qt::Key_F2)
            return true;
        break;
    }
    case QEvent::KeyRelease: {
        if (!onTree)
            break;
        auto *ke = static_cast<QKeyEvent *>(event);
        // Auto-repeat releases are skipped, so holding a key runs its command once.
        if (ke->isAutoRepeat())
            break;
        qint16 code = virtualKeyOf(ke->key());
        qint16 shift = shiftStateOf(ke->modifiers());
        emit keyUp(code, shift);
        // An error raised by the command ends here and goes no further than the event filter.
        try {
            processShortcutKey(code, shift);
        } catch (const RaisedError &) {
        }
        return true;
    }
    case QEvent::MouseButtonPress:
        if (onViewport) {
            auto *me = static_cast<QMouseEvent *>(event);
            mousePressed(me);
            // A right press is kept from the tree; mousePressed handles the selection and the
            // pop-up menu.
            if (me->button() == Qt::RightButton)
                return true;
        }
        break;
    case QEvent::MouseMove:
        if (onViewport)
            mouseMoved(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseButtonRelease:
        if (onViewport) {
            auto *me = static_cast<QMouseEvent *>(event);
            qint16 button = buttonOf(me->button());
            qint16 shift = shiftStateOf(me->modifiers());
            float x = twipsOf(me->position().x()), y = twipsOf(me->position().y());
            const bool left = me->button() == Qt::LeftButton;
            QTreeWidgetItem *under = m_tree->itemAt(me->position().toPoint());
            emit mouseUp(button, shift, x, y);
            resetDragState();
            if (m_tree->viewport()->rect().contains(me->position().toPoint()))
                emit click();
            // A left click on a live node fires nodeClick on the press and again here on the
            // release.
            if (left && under && m_live.contains(under)) {
                emit nodeClick(under);
                nodeClicked(under);
            }
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (onViewport)
            emit dblClick();
        break;
    case QEvent::DragEnter:
        if (onViewport) {
            auto *de = static_cast<QDragEnterEvent *>(event);
            // Entry is handled as state 0. If it is accepted, state 2 runs at once, so the node
            // under the cursor is chosen on entry.
            dragOver(de, 0);
            if (de->isAccepted()) {
                dragOver(de, 2);
                // Later moves arrive only when the entry was taken.
                de->accept();
            }
            return true;
        }
        break;
    case QEvent::DragMove:
        if (onViewport) {
            dragOver(static_cast<QDragMoveEvent *>(event), 2);
            return true;
        }
        break;
    case QEvent::DragLeave:
        if (onViewport) {
            dragLeave();
            return true;
        }
        break;
    case QEvent::Drop:
        if (onViewport) {
            dragDrop(static_cast<QDropEvent *>(event));
            return true;
        }
        break;
    default:
        break;
    }
    return Control::eventFilter(watched, event);
}

void FolderView::processShortcutKey(qint16 keyCode, qint16 shift)
{
    switch (shortcutCommand(keyCode, shift)) {
    case ShortcutCommand::Delete:
        deleteFolder(false);
        break;
    case ShortcutCommand::DeleteForGood:
        deleteFolder(true);
        break;
    case ShortcutCommand::Copy:
        copy();
        break;
    case ShortcutCommand::Paste:
        paste();
        break;
    case ShortcutCommand::Cut:
        cut();
        break;
    case ShortcutCommand::Rename:
        startRename();
        break;
    case ShortcutCommand::Refresh:
        refresh();
        break;
    case ShortcutCommand::Open: // a folder opens by a click, not by Enter
    case ShortcutCommand::None:
        break;
    }
}

// A press with any button other than the right one marks the mouse down for mouseMoved and clicks
// the node under it. A right press selects and clicks the node, then asks beforePopup before
// showing a menu. Both reset m_dragMoveCountdown.
void FolderView::mousePressed(QMouseEvent *event)
{
    qint16 button = buttonOf(event->button());
    qint16 shift = shiftStateOf(event->modifiers());
    float x = twipsOf(event->position().x()), y = twipsOf(event->position().y());
    emit mouseDown(button, shift, x, y);
    QTreeWidgetItem *under = m_tree->itemAt(event->position().toPoint());
    if (event->button() != Qt::RightButton) {
        m_mouseIsDown = true;
        if (under) {
            emit nodeClick(under);
            nodeClicked(under);
        }
    } else if (under) {
        selectNode(under);
        emit nodeClick(under);
        nodeClicked(under);
        if (m_live.contains(under)) {
            bool cancel = false;
            QString key = keyOf(under);
            emit beforePopup(cancel, key);
            if (!cancel && m_live.contains(under))
                showNodePopup(under);
        }
    }
    m_dragMoveCountdown = 2;
}

void FolderView::mouseMoved(QMouseEvent *event)
{
    float x = twipsOf(event->position().x()), y = twipsOf(event->position().y());
    // Events that repeat the last position are ignored.
    if (x == m_lastMouseX && y == m_lastMouseY)
        return;
    m_lastMouseX = x;
    m_lastMouseY = y;
    qint16 button = buttonOf(event->buttons());
    qint16 shift = shiftStateOf(event->modifiers());
    emit mouseMove(button, shift, x, y);
    if (!m_mouseIsDown)
        return;
    QTreeWidgetItem *under = m_tree->itemAt(event->position().toPoint());
    if (!under)
        return;
    // With the button down, the node under the cursor is selected and becomes the path.
    selectNode(under);
    setPathFromNode(under);
    // In drag mode 1 the countdown goes 2, 1, 0 on the first moves, and the next move over a node
    // starts the drag.
    if (m_oleDragMode == 1 && m_live.contains(under)) {
        if (m_dragMoveCountdown != 0)
            --m_dragMoveCountdown;
        else
            startDrag();
    }
}

// There is no menu on the virtual roots or on the My Documents root node itself. Drives get the
// drive menu, real folders get the folder menu, and anything else gets none. m_popupNode records
// the node the menu acts on.
void FolderView::showNodePopup(QTreeWidgetItem *node)
{
    const QString key = keyOf(node);
    if (isVirtualRootKey(key) || (key == m_myDocumentsPath && node->parent() == nullptr && sameText(m_pathRoot, myDocuments())))
        return;
    m_popupNode = node;
    if (shellfs::Volumes::find(key))
        m_popOnDrive->popup(QCursor::pos());
    else if (shellfs::isRealFolder(key))
        m_popOnFolder->popup(QCursor::pos());
}

} // namespace hv::controls::shell
