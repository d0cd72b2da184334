/*
 * Keeps one book per thread. The book has a header holding the page count and page indexes, a page
 * list whose slot 0 is unused so that page n sits at pages[n], and a working copy of one page. The
 * page operations here keep pages at pageCount + 1 entries by calling resizePages after changing
 * pageCount. storeCurrentPage must run before pageIndex moves, and loadCurrentPage after it.
 */
#include "controls/tutor/storyboard.h"

#include "platform/gui/desktop.h"

#include <utility>

namespace hv::controls {

namespace {

template <typename T> void clampInto(T &index, qint32 count)
{
    // Clamps to 1..count: with five pages, 0 becomes 1 and 9 becomes 5. When count is below 1, the
    // upper bound wins.
    if (index < 1)
        index = 1;
    if (qint32(index) > count)
        index = T(count);
}

} // namespace

StoryBoard &StoryBoard::forThisThread()
{
    thread_local StoryBoard store;
    return store;
}

void StoryBoard::initBook()
{
    header.pageIndex = 1;
    header.pageCount = 1;
    header.pageFirst = 1;
    header.pageLast = 1;
    pages = {PageRecord{}, PageRecord{}};
}

void StoryBoard::clampPageIndex(qint32 &index) const
{
    clampInto(index, header.pageCount);
}

void StoryBoard::clampPageIndex(qint16 &index) const
{
    clampInto(index, header.pageCount);
}

void StoryBoard::resizePages()
{
    pages.resize(qsizetype(header.pageCount) + 1);
}

void StoryBoard::insertPage(qint32 &index)
{
    if (!exists(index) || header.pageCount >= 32767)
        return; // a caller passes an existing page; a book holds at most 32767
    ++header.pageCount;
    resizePages();
    ++index;
    header.pageLast = qint16(header.pageCount);
    // Moves the pages after index up one slot, working from the top down so no page is overwritten
    // before it is copied. The gap is then filled with a copy of the page at index: with three
    // pages and index 2, page 3 moves to 4 and the new page 3 copies page 2.
    for (qint32 i = header.pageCount - 1; i >= index; --i)
        pages[i + 1] = pages[i];
    pages[index] = pages[index - 1];
    header.pageIndex = index;
    pages[index].title = QStringLiteral("Page title");
    pages[index].textRtf = QStringLiteral("Enter text here...");
}

bool StoryBoard::deletePage(qint32 index)
{
    if (header.pageCount <= 1) {
        gui::Desktop::message(QStringLiteral("You need to have a least one page!"), gui::Buttons::Ok);
        return false;
    }
    if (!exists(index))
        return false;
    for (qint32 i = index; i <= header.pageCount - 1; ++i)
        pages[i] = pages[i + 1];
    --header.pageCount;
    resizePages();
    // pageIndex keeps its number, which now names the following page, or the new last page when
    // the last page was deleted.
    header.pageIndex = index;
    clampPageIndex(header.pageIndex);
    clampPageIndex(header.pageFirst);
    clampPageIndex(header.pageLast);
    return true;
}

void StoryBoard::movePageUp(qint32 index)
{
    if (index == 1 || !exists(index))
        return;
    std::swap(pages[index - 1], pages[index]);
    header.pageIndex = index - 1;
}

void StoryBoard::movePageDown(qint32 index)
{
    if (index == header.pageCount || !exists(index))
        return;
    std::swap(pages[index], pages[index + 1]);
    header.pageIndex = index + 1;
}

qint32 StoryBoard::findPageByTitle(const QString &title) const
{
    for (qint32 i = 1; i <= header.pageCount && i < pages.size(); ++i)
        if (pages[i].title == title)
            return i;
    // Slot 0 is never searched, so 0 always means no page has that title.
    return 0;
}

void StoryBoard::copyPageSize(qint32 fromIndex, qint32 toIndex)
{
    if (!exists(fromIndex) || !exists(toIndex))
        return;
    PageRecord &to = pages[toIndex];
    const PageRecord &from = pages[fromIndex];
    to.pageX1 = from.pageX1;
    to.pageY1 = from.pageY1;
    to.pageX2 = from.pageX2;
    to.pageY2 = from.pageY2;
}

void StoryBoard::storeCurrentPage()
{
    if (exists(header.pageIndex))
        pages[header.pageIndex] = currentPage;
}

void StoryBoard::loadCurrentPage()
{
    if (exists(header.pageIndex))
        currentPage = pages[header.pageIndex];
}

} // namespace hv::controls
