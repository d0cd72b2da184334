#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace hv::controls {

// Book-wide settings of a tutorial book.
struct BookHeader
{
    QString bookName;
    QString bookDescription;
    qint32 pageIndex = 0;
    qint32 pageCount = 0;
    qint16 pageFirst = 0;
    qint16 pageLast = 0;
    qint16 autoPlay = 0; // seconds per page when playing by itself; below 1 none
    bool allowExit = false;
    bool allowMovePage = false;
    bool allowNext = false;
    bool allowPrevious = false;
    quint32 linkColor = 0; // stored colour: 0x00BBGGRR or a system index
    QString fontName;
    float fontSize = 0;

    bool operator==(const BookHeader &) const = default;
};

// One page of a book. Coordinates are twips of the control's client area.
struct PageRecord
{
    QString title;
    QString textRtf;
    float pageX1 = 0, pageY1 = 0, pageX2 = 0, pageY2 = 0;
    quint32 foreColor = 0;
    quint32 backColor = 0;
    qint16 pointer = 0;       // where the pointer's tail starts; 0 none
    qint16 pointerEffect = 0; // 0 none, 1 slow, 2 medium, 3 fast, 4 expand
    quint32 pointerColor = 0;
    qint16 pointerFlash = 0; // flash runs; negative without end
    quint32 pointerFlashColor = 0;
    float pointerSize = 0;
    float pointerX = 0, pointerY = 0;
    float pointerStartX = 0, pointerStartY = 0;
    QString questionText;
    qint16 questionValue = 0;
    bool questionVisible = false;

    bool operator==(const PageRecord &) const = default;
};

// The tutorial book that every Tutor control of one thread plays and edits:
// the header, the pages (1 to pageCount; element 0 is never used), the
// working copy of the page on show, and the book file last read.
class StoryBoard
{
public:
    // The store of the calling thread; it lives as long as the thread.
    static StoryBoard &forThisThread();

    BookHeader header;
    QList<PageRecord> pages{PageRecord{}, PageRecord{}};
    PageRecord currentPage;
    QString filename;

    // One page, 1 to pageCount, and nothing else: empty strings, zero numbers.
    void initBook();
    bool exists(qint32 index) const { return index >= 1 && index <= header.pageCount && index < pages.size(); }

    // Into 1..pageCount.
    void clampPageIndex(qint32 &index) const;
    void clampPageIndex(qint16 &index) const;

    // Inserts a copy of page `index` after it, titled "Page title"; `index`
    // becomes the new page's number, which is also current and the chapter's end.
    void insertPage(qint32 &index);
    // Refuses (with the library's message) to delete the only page.
    bool deletePage(qint32 index);
    void movePageUp(qint32 index);
    void movePageDown(qint32 index);
    // The first page with exactly this title (letter case counts); 0 for none.
    qint32 findPageByTitle(const QString &title) const;
    void copyPageSize(qint32 fromIndex, qint32 toIndex);

    // The working copy goes back to its page / comes from the page on show.
    void storeCurrentPage();
    void loadCurrentPage();

    // Controls of this thread that use the store: only the first one starts
    // a new book, so a second control shares the book instead of wiping it.
    bool attachControl() { return m_controls++ == 0; }
    void detachControl() { --m_controls; }

private:
    void resizePages();

    int m_controls = 0;
};

} // namespace hv::controls
