// Tutor: the pointer, the auto-play timer, moving between pages and dragging the page.
#include "controls/tutor/tutor.h"
#include "controls/tutor/tutor_p.h"

#include "platform/values/conversion.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTextEdit>
#include <QTimer>

#include <limits>


namespace hv::controls {

using namespace tutor_p;

// Restarts the pointer animation for the current page; the timer stays off while a sizing handle
// is dragged, because handleUp restarts it once the drag ends.
void Tutor::startPointer()
{
    m_animation.start(page());
    if (!m_handleDragging)
        m_timer->start();
    update();
}

bool Tutor::timerActive() const
{
    return m_timer->isActive();
}

// Each tick adds 0.1 to playSeconds, so autoPlay is compared with the tick count divided by ten:
// with autoPlay 3 the page turns once the sum passes 3, about 30 ticks later, the exact tick
// depending on float rounding. The timer stops only when both the pointer and the auto-play are
// done.
void Tutor::timerTick()
{
    BookHeader &h = m_store.header;
    // Design mode never auto-plays; marking play done lets the timer stop once the pointer
    // finishes.
    if (designMode()) {
        m_animation.playDone = true;
    } else {
        // While hidden in run mode the tick does nothing, not even the pointer step, but the timer
        // keeps running.
        if (isHidden())
            return;
        // An autoPlay below 1 turns auto-play off.
        if (h.autoPlay < 1) {
            m_animation.playDone = true;
        } else if (!m_animation.playDone) {
            m_animation.playSeconds += 0.1;
            if (h.pageIndex < h.pageLast && m_animation.playSeconds > h.autoPlay) {
                // goToPage sets playSeconds back to 0, so the next page is timed from its start.
                qint32 next = h.pageIndex + 1;
                goToPage(next, false);
            } else if (h.pageIndex >= h.pageLast && m_animation.playSeconds > h.autoPlay) {
                // On the last page the time-out acts like Exit: a handler may set cancel to keep
                // the control shown, and may change the index it is given, which is why the index
                // is clamped back afterwards. Play is marked done whether or not the exit was
                // cancelled.
                bool cancel = false;
                emit exitTutor(h.pageIndex, cancel);
                m_store.clampPageIndex(h.pageIndex);
                if (!cancel)
                    hide();
                m_animation.playDone = true;
            }
        }
    }
    // When tick reports the pointer finished, listeners are told; their handler may also rewrite
    // the page index, hence the clamp.
    if (m_animation.tick(page())) {
        emit finishedPointer(h.pageIndex);
        m_store.clampPageIndex(h.pageIndex);
    }
    update();
    if (m_animation.pointerFinished && m_animation.playDone)
        m_timer->stop();
}

// Handlers of onNewPage may cancel the move or change the target through the reference. In design
// mode the page being left is stored first, so edits made on it are kept before the new page is
// loaded over the working copy.
void Tutor::goToPage(qint32 &newIndex, bool makeVisible)
{
    bool cancel = false;
    emit onNewPage(newIndex, cancel);
    if (cancel)
        return;
    if (designMode())
        m_store.storeCurrentPage();
    // A handler may have asked for a page that does not exist.
    m_store.clampPageIndex(newIndex);
    m_store.header.pageIndex = newIndex;
    m_store.loadCurrentPage();
    showCurrentPage(makeVisible);
    m_animation.playSeconds = 0;
}

// The target is computed after nextPage, from the index the handler may have changed: on page 2 a
// handler that sets 4 sends the control to page 5, and an index past the last page is clamped by
// goToPage.
void Tutor::clickNext()
{
    BookHeader &h = m_store.header;
    if (h.pageIndex >= h.pageLast)
        return;
    bool cancel = false;
    emit nextPage(h.pageIndex, cancel);
    m_store.clampPageIndex(h.pageIndex);
    if (cancel)
        return;
    qint32 next = h.pageIndex + 1;
    goToPage(next, false);
}

// Mirror of clickNext: the first page stops it, and previousPage handlers may change the index
// before one is subtracted.
void Tutor::clickPrevious()
{
    BookHeader &h = m_store.header;
    if (h.pageIndex <= h.pageFirst)
        return;
    bool cancel = false;
    emit previousPage(h.pageIndex, cancel);
    m_store.clampPageIndex(h.pageIndex);
    if (cancel)
        return;
    qint32 previous = h.pageIndex - 1;
    goToPage(previous, false);
}

// In design mode this link reads "Edit menu" and opens the organizer instead of leaving.
void Tutor::pressExit()
{
    if (designMode()) {
        openOrganizer();
        return;
    }
    bool cancel = false;
    emit exitTutor(m_store.header.pageIndex, cancel);
    m_store.clampPageIndex(m_store.header.pageIndex);
    if (!cancel)
        hide();
}

// Records the press point in the page's own coordinates; dragPage measures each move from it.
void Tutor::beginPageDrag(qint16 &button, qint16 &shift, float &x, float &y)
{
    emit mouseDown(button, shift, x, y);
    m_dragX = x;
    m_dragY = y;
    m_pageDragging = true;
}

// x and y are relative to the page widget, which moves with each accepted step, so the grabbed
// point stays under the cursor and m_dragX need not be updated.
void Tutor::dragPage(qint16 &button, qint16 &shift, float &x, float &y)
{
    highlightHover(QString());
    if (!m_pageDragging)
        return;
    const float dx = x - m_dragX, dy = y - m_dragY;
    // A move event with no offset is dropped before mouseMove is raised.
    if (dx == 0 && dy == 0)
        return;
    emit mouseMove(button, shift, x, y);
    // Listeners get mouseMove even when the page may not move; only design mode or allowMovePage
    // lets it move.
    if (!designMode() && !allowMovePage())
        return;
    PageRecord &p = page();
    const float w = widthTwips(), h = heightTwips();
    bool moved = false;
    // Each axis is tested alone and refused if either edge would come within 15 twips of the
    // control's border: with pageX1 at 20, a step of -10 leaves x alone while the y step may still
    // apply.
    if (!(p.pageX1 + dx < 15 || p.pageX2 + dx > w - 15)) {
        p.pageX1 += dx;
        p.pageX2 += dx;
        moved = true;
    }
    if (!(p.pageY1 + dy < 15 || p.pageY2 + dy > h - 15)) {
        p.pageY1 += dy;
        p.pageY2 += dy;
        moved = true;
    }
    if (moved)
        showCurrentPage(false);
}

void Tutor::endPageDrag(qint16 &button, qint16 &shift, float &x, float &y)
{
    emit mouseUp(button, shift, x, y);
    m_pageDragging = false;
}

bool Tutor::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool mouse =
        type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    // A paint of the page draws the run-mode title; returning false lets the page still handle the
    // paint itself.
    if (watched == m_page && type == QEvent::Paint) {
        paintPage();
        return false;
    }
    if (!mouse)
        return Control::eventFilter(watched, event);

    auto *me = static_cast<QMouseEvent *>(event);
    // For a move, button() is always NoButton, so the buttons held down are taken instead.
    qint16 button = buttonOf(type == QEvent::MouseMove ? me->buttons() : me->button());
    qint16 shift = shiftStateOf(me->modifiers());
    float x = twips(me->position().x());
    float y = twips(me->position().y());

    // Page mouse events are consumed here and drive the page drag.
    if (watched == m_page) {
        if (type == QEvent::MouseButtonPress)
            beginPageDrag(button, shift, x, y);
        else if (type == QEvent::MouseMove)
            dragPage(button, shift, x, y);
        else
            endPageDrag(button, shift, x, y);
        return true;
    }
    // Positions in the text box are shifted by its place in its parent before being raised, and
    // the event is passed on so the editor still gets the click.
    if (watched == m_text->viewport()) {
        x += twips(m_text->x());
        y += twips(m_text->y());
        if (type == QEvent::MouseButtonPress)
            emit mouseDown(button, shift, x, y);
        else if (type == QEvent::MouseMove) {
            emit mouseMove(button, shift, x, y);
            highlightHover(QString());
        } else
            emit mouseUp(button, shift, x, y);
        return false;
    }
    // Exit acts on press; Previous and Next act on release only if the release is still over the
    // link, so sliding off cancels the click.
    for (int i = 0; i < 3; ++i) {
        if (watched != m_links[size_t(i)])
            continue;
        QLabel *link = m_links[size_t(i)];
        if (!link->isEnabled())
            return true; // a disabled link receives no mouse events
        if (type == QEvent::MouseMove)
            highlightHover(QLatin1String(linkNames[i]));
        else if (type == QEvent::MouseButtonPress && i == ExitLink)
            pressExit();
        else if (type == QEvent::MouseButtonRelease && i != ExitLink
                 && link->rect().contains(me->position().toPoint()))
            i == NextLink ? clickNext() : clickPrevious();
        return true;
    }
    // Handle indexes match handleMove and handleUp: 0 the pointer, 1 the top-left corner, 2 the
    // bottom-right corner.
    for (int i = 0; i < 3; ++i) {
        if (watched != m_handles[size_t(i)])
            continue;
        if (type == QEvent::MouseButtonPress)
            handleDown(i, x, y);
        else if (type == QEvent::MouseMove)
            handleMove(i, x, y);
        else
            handleUp(i);
        return true;
    }
    // Passed on so the checkbox still toggles.
    if (watched == m_question) {
        if (type == QEvent::MouseMove)
            highlightHover(QString());
        return false;
    }
    // Anything else goes to the base class; a move over the control's own surface clears the hover
    // colours.
    const bool handled = Control::eventFilter(watched, event);
    if (watched == this && type == QEvent::MouseMove)
        highlightHover(QString());
    return handled;
}

} // namespace hv::controls
