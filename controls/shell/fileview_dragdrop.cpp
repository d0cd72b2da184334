// FileView: dragging items out and dropping files in.
#include "controls/shell/fileview.h"
#include "controls/shell/fileview_p.h"

#include "controls/shell/clipfile.h"
#include "controls/shell/commonfile.h"
#include "controls/shell/dragdrop.h"
#include "controls/shell/filesys.h"
#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QMimeData>

namespace hv::controls::shell {

using namespace fileview_p;

// Starts a drag from a host call rather than from the mouse.
void FileView::oleDrag()
{
    startDrag();
}

void FileView::setOleDragMode(qint32 mode)
{
    m_oleDragMode = mode;
    notify(QStringLiteral("OLEDragMode"));
}

void FileView::setOleDropMode(qint32 mode)
{
    m_oleDropMode = mode;
    notify(QStringLiteral("OLEDropMode"));
}

// In manual mode (0) the host fills the data and may change the allowed effects through the
// signal. Otherwise the selected paths are used and the allowed effects are 3.
void FileView::startDrag()
{
    auto *data = new QMimeData;
    qint32 allowed = 3;
    if (m_oleDragMode == 0) {
        emit oleStartDrag(data, allowed);
    } else {
        fillDragData(data);
        allowed = 3;
    }
    // The target's answer as the pointer moves: the host hears it in manual mode.
    const Qt::DropAction done = runDrag(currentView(), this, data, dropActionsOf(allowed), m_dragRunner, [this](qint32 effect) {
        if (m_oleDragMode == 0) {
            bool defaultCursors = true;
            emit oleGiveFeedback(effect, defaultCursors);
        }
        m_dragEffect = effect;
    });
    qint32 effect = effectOf(done);
    m_dragEffect = effect;
    if (m_oleDragMode == 0) {
        emit oleCompleteDrag(effect);
    } else {
        clearMouseState();
        if (m_dragEffect == 2)
            refresh();
    }
    // The next two label-edit starts are declined, so the clicks of the drag do not begin a
    // rename.
    m_labelEditSkipCount = 2;
}

// Mode 0 refuses every drop, and mode 1 leaves the answer to the host. In automatic mode the
// target is the listed folder, or the folder item under the pointer, which then becomes the only
// selection.
void FileView::dragOver(QAbstractItemView *view, QDropEvent *event)
{
    // Cleared on every move, so dragDrop uses only the target found by the latest dragOver.
    m_dropTargetPath.clear();
    DropReport r(event);
    qint32 effect = r.effect;
    if (m_oleDropMode == 0) {
        effect = 0;
    } else if (m_oleDropMode == 1) {
        qint16 state = 2;
        emit oleDragOver(event->mimeData(), effect, r.button, r.shift, r.x, r.y, state);
    } else if (m_path.isEmpty()) {
        effect = 0;
    } else {
        m_dropTargetPath = m_path;
        effect = r.automaticEffect();
        const int index = indexAt(view, event->position().toPoint());
        if (index > 0) {
            view->setFocus();
            deselectAll();
            const QString full = itemFullPath(index);
            if (shellfs::isRealFolder(full)) {
                selectItem(index, true);
                m_dropTargetPath = full;
            }
        }
        // Only a real folder takes files: a root name is none.
        if (!isRealDestination(m_dropTargetPath))
            effect = 0;
    }
    answerDrop(event, effect);
}

// Drops onto the target chosen by the last dragOver and refreshes the list after a copy or move.
void FileView::dragDrop(QAbstractItemView *view, QDropEvent *event)
{
    DropReport r(event);
    qint32 effect = r.effect;
    if (m_oleDropMode == 0) {
        effect = 0;
    } else if (m_oleDropMode == 1) {
        emit oleDragDrop(event->mimeData(), effect, r.button, r.shift, r.x, r.y);
    } else if (m_path.isEmpty() || !isRealDestination(m_dropTargetPath)) {
        effect = 0;
    } else if (const QStringList files = dropFileList(event->mimeData()); !files.isEmpty()) {
        effect = r.automaticEffect();
        if (effect != 0)
            effect = copyOrMoveDropped(view, r, files, m_dropTargetPath);
        refresh();
    }
    answerDrop(event, effect);
}

} // namespace hv::controls::shell
