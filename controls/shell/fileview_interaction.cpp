// FileView: keys, mouse, label edits and the pop-up menus.
#include "controls/shell/fileview.h"
#include "controls/shell/fileview_p.h"

#include "controls/shell/clipfile.h"
#include "controls/shell/dragdrop.h"
#include "controls/shell/propertiesdialog.h"
#include "controls/shell/shortcutkeys.h"
#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"
#include "platform/values/error.h"

#include <QAbstractItemView>
#include <QDrag>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeView>

namespace hv::controls::shell {

using namespace fileview_p;

// Returns the 1-based row under the point, or 0 over empty space.
int FileView::indexAt(QAbstractItemView *view, const QPoint &pos) const
{
    const QModelIndex i = view->indexAt(pos);
    return i.isValid() ? i.row() + 1 : 0;
}

// Watches both views and their viewports. Keys are taken from the views, and mouse and drag events
// from the viewports.
bool FileView::eventFilter(QObject *watched, QEvent *event)
{
    QAbstractItemView *view = nullptr;
    bool onViewport = false;
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(m_details), static_cast<QAbstractItemView *>(m_icons)}) {
        if (watched == v)
            view = v;
        else if (watched == v->viewport()) {
            view = v;
            onViewport = true;
        }
    }
    if (!view)
        return Control::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::KeyPress: {
        if (onViewport)
            break;
        m_ignoreEnterUp = false;
        auto *ke = static_cast<QKeyEvent *>(event);
        qint16 code = virtualKeyOf(ke->key());
        qint16 shift = shiftOf(ke->modifiers());
        emit keyDown(code, shift);
        // A keyDown handler that sets the code to 0 swallows the key.
        if (code == 0)
            return true;
        // Only printable characters raise keyPress. A handler that sets the character to 0
        // swallows the key.
        if (!ke->text().isEmpty() && ke->text()[0].unicode() >= 32) {
            qint16 ascii = qint16(ke->text()[0].unicode());
            emit keyPress(ascii);
            if (ascii == 0)
                return true;
        }
        // The list's own Enter and F2 would edit or activate: the key-up handler decides.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter || ke->key() == Qt::Key_F2)
            return true;
        break;
    }
    case QEvent::KeyRelease: {
        if (onViewport)
            break;
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->isAutoRepeat())
            break;
        qint16 code = virtualKeyOf(ke->key());
        qint16 shift = shiftOf(ke->modifiers());
        emit keyUp(code, shift);
        // The Enter release that closes a label edit is dropped once, so it does not open the
        // item.
        if (code == 13 && m_ignoreEnterUp) {
            m_ignoreEnterUp = false;
            return true;
        }
        // Errors raised by a key command are swallowed so that they do not escape the event
        // filter.
        try {
            handleListKey(code, shift);
        } catch (const RaisedError &) {
        }
        return true;
    }
    case QEvent::MouseButtonPress:
        if (onViewport) {
            auto *me = static_cast<QMouseEvent *>(event);
            qint16 button = buttonOf(me->button());
            qint16 shift = shiftOf(me->modifiers());
            float x = twipsOf(me->position().x()), y = twipsOf(me->position().y());
            emit mouseDown(button, shift, x, y);
            mousePressed(view, me);
            // The view never handles a right press itself: mousePressed sets the selection and
            // shows the menu.
            if (me->button() == Qt::RightButton)
                return true;
        }
        break;
    case QEvent::MouseMove:
        if (onViewport) {
            auto *me = static_cast<QMouseEvent *>(event);
            qint16 button = buttonOf(me->buttons());
            qint16 shift = shiftOf(me->modifiers());
            float x = twipsOf(me->position().x()), y = twipsOf(me->position().y());
            emit mouseMove(button, shift, x, y);
            mouseMoved(view, me);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (onViewport) {
            auto *me = static_cast<QMouseEvent *>(event);
            clearMouseState();
            qint16 button = buttonOf(me->button());
            qint16 shift = shiftOf(me->modifiers());
            float x = twipsOf(me->position().x()), y = twipsOf(me->position().y());
            emit mouseUp(button, shift, x, y);
            // A click is reported only when the button is released inside the viewport.
            if (view->viewport()->rect().contains(me->position().toPoint()))
                emit click();
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (onViewport) {
            emit dblClick();
            // A double-click opens the selection only over an item. The event never reaches the
            // view.
            if (indexAt(view, static_cast<QMouseEvent *>(event)->position().toPoint()) > 0)
                openItems();
            return true;
        }
        break;
    case QEvent::DragEnter:
        if (onViewport) {
            auto *de = static_cast<QDragEnterEvent *>(event);
            // Accepting the enter event lets move and drop events follow. dragOver then sets the
            // real answer.
            de->acceptProposedAction();
            dragOver(view, de);
            return true;
        }
        break;
    case QEvent::DragMove:
        if (onViewport) {
            dragOver(view, static_cast<QDragMoveEvent *>(event));
            return true;
        }
        break;
    case QEvent::Drop:
        if (onViewport) {
            dragDrop(view, static_cast<QDropEvent *>(event));
            return true;
        }
        break;
    default:
        break;
    }
    return Control::eventFilter(watched, event);
}

// Open is skipped while a label edit is active, and the edit flag is cleared either way.
void FileView::handleListKey(qint16 keyCode, qint16 shift)
{
    switch (shortcutCommand(keyCode, shift)) {
    case ShortcutCommand::Open:
        if (!m_labelEditing)
            openItems();
        m_labelEditing = false;
        break;
    case ShortcutCommand::Delete:
        deleteItems(false);
        break;
    case ShortcutCommand::DeleteForGood:
        deleteItems(true);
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
    case ShortcutCommand::None:
        break;
    }
}

// Needs label editing to be allowed. It edits the current row if selected, otherwise the first
// selected row, and always in the first column.
void FileView::startRename()
{
    if (!m_allowLabelEdit)
        return;
    QModelIndex current = m_selection->currentIndex();
    if (!current.isValid() || !m_selection->isRowSelected(current.row(), {})) {
        const QModelIndexList rows = m_selection->selectedRows();
        if (rows.isEmpty())
            return;
        current = rows.first();
    }
    currentView()->edit(current.sibling(current.row(), 0));
}

// Returns false to refuse the edit: during the skip count set by a drag, on a drive, or when
// beforeLabelEdit cancels.
bool FileView::labelEditStarting()
{
    if (m_labelEditSkipCount > 0) {
        --m_labelEditSkipCount;
        return false;
    }
    // mousePressed lowers this on each non-right press, and mouseMoved starts a drag only at 0. So
    // the next two presses after an edit cannot begin a drag.
    m_dragBlockCount = 2;
    const QModelIndex current = m_selection->currentIndex();
    if (current.isValid())
        m_itemIndex = current.row() + 1;
    if (shellfs::Volumes::find(itemFullPath(m_itemIndex)))
        return false;
    bool cancel = false;
    emit beforeLabelEdit(cancel);
    if (cancel)
        return false;
    m_labelEditing = true;
    return true;
}

// Returns true only when the rename went through. Errors raised by renameItem count as a refusal.
bool FileView::labelEditFinished(int index, QString &text)
{
    bool cancel = false;
    emit afterLabelEdit(cancel, text);
    m_dragBlockCount = 2;
    m_labelEditing = false;
    m_ignoreEnterUp = true;
    if (cancel)
        return false;
    m_itemIndex = index;
    bool refused = true;
    try {
        refused = renameItem(text, true);
    } catch (const RaisedError &) {
        refused = true;
    }
    return !refused;
}

void FileView::labelEditClosed()
{
    m_dragBlockCount = 2;
    m_labelEditing = false;
    m_ignoreEnterUp = true;
}

// A non-right press arms a drag. A right press on an item keeps the current selection if that item
// is already selected, otherwise selects only that item, and then shows the drive or file menu. On
// empty space, the background menu is shown when a folder is listed.
void FileView::mousePressed(QAbstractItemView *view, QMouseEvent *event)
{
    if (event->button() != Qt::RightButton) {
        m_mouseIsDown = true;
        if (m_dragBlockCount > 0)
            --m_dragBlockCount;
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    const int index = indexAt(view, event->position().toPoint());
    if (index > 0) {
        if (!m_selection->isRowSelected(index - 1, {}))
            deselectAll();
        selectItem(index, true);
        m_itemIndex = index;
        bool cancel = false;
        QString fileName = itemFullPath(index);
        emit beforePopup(cancel, fileName);
        if (cancel)
            return;
        if (shellfs::Volumes::find(itemFullPath(index))) {
            m_popOnDrive->popup(global);
        } else {
            // The first file action becomes the menu's default.
            m_popOnFile->setDefaultAction(m_popOnFile->actions().value(0));
            m_popOnFile->popup(global);
        }
    } else if (!m_path.isEmpty()) {
        bool cancel = false;
        QString fileName;
        emit beforePopup(cancel, fileName);
        if (!cancel)
            m_popOnBack->popup(global);
    }
}

// A drag begins only in mode 1, with a non-right button held over an item, once the block count is
// 0 and no drag is running.
void FileView::mouseMoved(QAbstractItemView *view, QMouseEvent *event)
{
    if (m_mouseIsDown && (event->buttons() & ~Qt::RightButton) && indexAt(view, event->position().toPoint()) > 0
        && m_oleDragMode == 1 && m_dragBlockCount == 0 && !m_isDragging) {
        m_isDragging = true;
        startDrag();
    }
}

// The index is the menu action's position. Positions not listed do nothing.
void FileView::popupFile(int index)
{
    switch (index) {
    case 0:
        openItems();
        break;
    case 1:
        printItems();
        break;
    case 3:
        cut();
        break;
    case 4:
        copy();
        break;
    case 7:
        deleteItems(false);
        break;
    case 8:
        startRename();
        break;
    case 10:
        properties();
        break;
    default:
        break;
    }
}

void FileView::popupBack(int index)
{
    switch (index) {
    case 2:
        paintList();
        break;
    case 4:
        paste();
        break;
    case 8:
        addNewFolder();
        break;
    case 10:
        PropertiesDialog::showFile(m_path, {}, this);
        break;
    default:
        break;
    }
}

// The menu position is used directly as the view style.
void FileView::popupView(int index)
{
    setView(qint16(index));
}

// Any earlier content is cleared before the selected paths are written.
void FileView::fillDragData(QMimeData *data)
{
    data->clear();
    fillFileListData(data, selectedFilePaths());
}

} // namespace hv::controls::shell
