// Tutor: the page organizer of design mode and the sizing handles.
#include "controls/tutor/tutor.h"
#include "controls/tutor/tutor_p.h"

#include "controls/tutor/pagelayout.h"
#include "platform/gui/desktop.h"
#include "platform/values/conversion.h"

#include <limits>


#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace hv::controls {

using namespace tutor_p;

bool Tutor::organizerOpen() const
{
    return !m_organizer->isHidden();
}

// The working page is stored first so the list, and a save made from the organizer, include edits
// not yet stored.
void Tutor::openOrganizer()
{
    m_store.storeCurrentPage();
    m_organizer->show();
    m_organizer->raise();
    refreshPageList();
}

// The flag keeps pageListClicked from acting on row changes that clear and addItem cause. Pages
// are numbered from 1, so page n sits in row n-1.
void Tutor::refreshPageList()
{
    m_refillingList = true;
    m_pageList->clear();
    for (qint32 i = 1; i <= m_store.header.pageCount; ++i)
        m_pageList->addItem(m_store.pages[i].title);
    m_refillingList = false;
    // Clearing the row first makes the following call a change even when the row is the same;
    // pageListClicked ignores the -1.
    m_pageList->setCurrentRow(-1);
    m_pageList->setCurrentRow(m_store.header.pageIndex - 1);
    updateOrganizerCaption();
}

// With no row selected the caption reads 0 of the page count.
void Tutor::updateOrganizerCaption()
{
    m_organizer->setTitle(QStringLiteral("Tutor Control - Page Organizer (%1 of %2)")
                              .arg(m_pageList->currentRow() + 1)
                              .arg(m_store.header.pageCount));
}

// Only commands 0 to 6 are switched; command 7, "Same size", stays usable so it can end its own
// mode.
void Tutor::enableOrganizerCommands(bool enabled)
{
    for (int i = 0; i <= 6; ++i)
        m_commands[size_t(i)]->setEnabled(enabled);
}

// Selecting a row makes that page current at once. In same-size mode copyPageSize runs from the
// source page to the clicked one, the mode ends, and the selection goes back to the source row.
void Tutor::pageListClicked(int row)
{
    if (m_refillingList || row < 0)
        return;
    const qint32 sel = row + 1;
    m_store.header.pageIndex = sel;
    // The working copy follows the selection, so that a save from here
    // cannot write one page's text over another.
    m_store.loadCurrentPage();
    if (m_sameSizeMode) {
        m_sameSizeMode = false;
        m_store.copyPageSize(m_sameSizeSource, sel);
        enableOrganizerCommands(true);
        m_pageList->setCurrentRow(m_sameSizeSource - 1);
    }
    updateOrganizerCaption();
}

void Tutor::pageListDoubleClicked()
{
    m_organizer->hide();
    m_store.loadCurrentPage();
    showCurrentPage(false);
}

void Tutor::command(int index)
{
    // sel is below 1 when no row is selected; only Open (4) and Save (5) run without a selection.
    const qint32 sel = m_pageList->currentRow() + 1;
    if (sel < 1 && index != 4 && index != 5)
        return;
    switch (index) {
    case 0:
        m_store.movePageUp(sel);
        refreshPageList();
        break;
    case 1:
        m_store.movePageDown(sel);
        refreshPageList();
        break;
    // Deletion goes ahead only after a Yes.
    case 2:
        if (gui::Desktop::message(QStringLiteral("Are you sure you want to delete page '") + m_store.pages[sel].title
                                      + QLatin1Char('\''),
                                  gui::Buttons::YesNo, gui::Icon::Question, QString(), this)
            == gui::Answer::Yes) {
            m_store.deletePage(sel);
            refreshPageList();
        }
        break;
    case 3: {
        qint32 at = sel;
        m_store.insertPage(at);
        refreshPageList();
        break;
    }
    // openFile and saveToFile return an error text, empty on success; the list is refilled only
    // after a successful open.
    case 4: {
        const QString result = openFile(Variant(m_store.filename));
        if (!result.isEmpty())
            gui::Desktop::message(result, gui::Buttons::Ok, gui::Icon::None, QString(), this);
        else
            refreshPageList();
        break;
    }
    case 5: {
        const QString result = saveToFile(m_store.filename);
        if (!result.isEmpty())
            gui::Desktop::message(result, gui::Buttons::Ok, gui::Icon::None, QString(), this);
        break;
    }
    // Goes back to editing on the selected page.
    case 6:
        m_organizer->hide();
        m_store.header.pageIndex = sel;
        m_store.loadCurrentPage();
        showCurrentPage(false);
        break;
    // Pressing it again before a page is chosen cancels the mode and restores the caption.
    case 7:
        if (m_sameSizeMode) {
            m_sameSizeMode = false;
            enableOrganizerCommands(true);
            updateOrganizerCaption();
        } else {
            m_sameSizeMode = true;
            enableOrganizerCommands(false);
            m_sameSizeSource = sel;
            m_organizer->setTitle(QStringLiteral("Select the page you want to make the same size..."));
        }
        break;
    default:
        break;
    }
}

// The timer stops so the pointer does not animate under a handle being dragged; startPointer does
// not restart it while m_handleDragging is set.
void Tutor::handleDown(int, float x, float y)
{
    m_handleDragging = true;
    m_timer->stop();
    m_dragX = x;
    m_dragY = y;
}

// Hovering recolours the handle and refreshes m_pointerRadius from the page's pointer size, so the
// clamps below and in showCurrentPage use the current size.
void Tutor::handleMove(int handle, float x, float y)
{
    highlightHover(QStringLiteral("Handle%1").arg(handle));
    m_pointerRadius = page().pointerSize / 2;
    if (!m_handleDragging)
        return;
    const float dx = x - m_dragX, dy = y - m_dragY;
    if (dx == 0 && dy == 0)
        return;
    PageRecord &p = page();
    const float w = widthTwips(), h = heightTwips();
    switch (handle) {
    // Top-left corner: held at 0 and at least MinWidth and MinHeight from the opposite corner.
    case 1:
        p.pageX1 += dx;
        p.pageY1 += dy;
        if (p.pageX1 < 0)
            p.pageX1 = 0;
        if (p.pageX1 > p.pageX2 - PageLayout::MinWidth)
            p.pageX1 = p.pageX2 - PageLayout::MinWidth;
        if (p.pageY1 < 0)
            p.pageY1 = 0;
        if (p.pageY1 > p.pageY2 - PageLayout::MinHeight)
            p.pageY1 = p.pageY2 - PageLayout::MinHeight;
        break;
    // Bottom-right corner: kept the minimum size from the top-left, 15 twips inside the right
    // border, and up to the full height at the bottom.
    case 2:
        p.pageX2 += dx;
        p.pageY2 += dy;
        if (p.pageX2 < p.pageX1 + PageLayout::MinWidth)
            p.pageX2 = p.pageX1 + PageLayout::MinWidth;
        if (p.pageX2 > w - 15)
            p.pageX2 = w - 15;
        if (p.pageY2 < p.pageY1 + PageLayout::MinHeight)
            p.pageY2 = p.pageY1 + PageLayout::MinHeight;
        if (p.pageY2 > h)
            p.pageY2 = h;
        break;
    // The pointer centre stays one radius inside the control. std::max keeps the upper bound from
    // falling below the lower, which std::clamp requires; with radius 127.5 and width 200 the
    // pointer is held at x 127.5.
    default:
        p.pointerX = std::clamp(p.pointerX + dx, m_pointerRadius, std::max(m_pointerRadius, w - m_pointerRadius));
        p.pointerY = std::clamp(p.pointerY + dy, m_pointerRadius, std::max(m_pointerRadius, h - m_pointerRadius));
        break;
    }
    showCurrentPage(false);
}

// Raises a property change for both coordinates the handle moved, indexed 0 pointer, 1 top-left, 2
// bottom-right, then restarts the timer that handleDown stopped.
void Tutor::handleUp(int handle)
{
    const char *const changed[3][2] = {{"PointerX", "PointerY"}, {"PageX1", "PageY1"}, {"PageX2", "PageY2"}};
    notify(QString::fromLatin1(changed[handle][0]));
    notify(QString::fromLatin1(changed[handle][1]));
    m_handleDragging = false;
    m_timer->start();
}

} // namespace hv::controls
