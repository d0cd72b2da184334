#include "controls/tutor/storyboard.h"

#include "platform/gui/desktop.h"

#include <gtest/gtest.h>

using hv::controls::PageRecord;
using hv::controls::StoryBoard;

namespace {

// A book of `count` pages titled "P1", "P2", ... each with its own rectangle.
StoryBoard book(int count)
{
    StoryBoard s;
    s.initBook();
    for (int i = 1; i < count; ++i) {
        qint32 at = i;
        s.insertPage(at);
    }
    for (int i = 1; i <= count; ++i) {
        s.pages[i].title = QStringLiteral("P%1").arg(i);
        s.pages[i].pageX1 = float(i * 100);
    }
    s.header.pageIndex = 1;
    s.header.pageFirst = 1;
    s.header.pageLast = qint16(count);
    return s;
}

QString titles(const StoryBoard &s)
{
    QStringList out;
    for (int i = 1; i <= s.header.pageCount; ++i)
        out << s.pages[i].title;
    return out.join(QLatin1Char(','));
}

class ScriptedDesktopFixture : public ::testing::Test
{
protected:
    void SetUp() override { hv::gui::Desktop::install(&desktop); }
    void TearDown() override { hv::gui::Desktop::install(nullptr); }
    hv::gui::ScriptedDesktop desktop;
};

using StoryBoardTest = ScriptedDesktopFixture;

} // namespace

// Guards against a fresh book with more than one page or indexes other than 1.
TEST(StoryBoardInit, StartsOneBlankPage)
{
    StoryBoard s = book(3);
    s.header.bookName = QStringLiteral("kept");
    s.initBook();
    EXPECT_EQ(s.header.pageIndex, 1);
    EXPECT_EQ(s.header.pageCount, 1);
    EXPECT_EQ(s.header.pageFirst, 1);
    EXPECT_EQ(s.header.pageLast, 1);
    EXPECT_EQ(s.header.bookName, QStringLiteral("kept"));
    ASSERT_EQ(s.pages.size(), 2);
    EXPECT_EQ(s.pages[1], PageRecord{});
}

// Guards against a new page in the wrong place, without its inherited settings, or a stale chapter end.
TEST(StoryBoardInsert, InsertsACopyAfterThePage)
{
    StoryBoard s = book(3);
    s.pages[2].backColor = 0x123456;
    qint32 at = 2;
    s.insertPage(at);
    EXPECT_EQ(at, 3);
    EXPECT_EQ(titles(s), QStringLiteral("P1,P2,Page title,P3"));
    EXPECT_EQ(s.header.pageIndex, 3);
    EXPECT_EQ(s.header.pageLast, 4);
    EXPECT_EQ(s.pages[3].backColor, 0x123456u);
    EXPECT_EQ(s.pages[3].pageX1, 200.f);
    EXPECT_EQ(s.pages[3].textRtf, QStringLiteral("Enter text here..."));
    EXPECT_EQ(s.pages.size(), 5);

    at = 4; // after the last page
    s.insertPage(at);
    EXPECT_EQ(titles(s), QStringLiteral("P1,P2,Page title,P3,Page title"));
    EXPECT_EQ(s.pages[5].pageX1, 300.f);
    EXPECT_EQ(s.header.pageLast, 5);
}

// Guards against deleting the only page, or indexes left beyond the shrunken book.
TEST_F(StoryBoardTest, DeletesPagesButNeverTheLast)
{
    StoryBoard one = book(1);
    EXPECT_FALSE(one.deletePage(1));
    EXPECT_EQ(desktop.transcript(), QStringLiteral("You need to have a least one page!"));
    EXPECT_EQ(one.header.pageCount, 1);

    StoryBoard s = book(3);
    s.header.pageLast = 3;
    EXPECT_TRUE(s.deletePage(3));
    EXPECT_EQ(titles(s), QStringLiteral("P1,P2"));
    EXPECT_EQ(s.header.pageIndex, 2);
    EXPECT_EQ(s.header.pageLast, 2);
    EXPECT_EQ(s.pages.size(), 3);

    StoryBoard t = book(3);
    EXPECT_TRUE(t.deletePage(1));
    EXPECT_EQ(titles(t), QStringLiteral("P2,P3"));
    EXPECT_EQ(t.header.pageIndex, 1);
}

// Guards against moves past either end, or a current page that does not follow the moved page.
TEST(StoryBoardMove, SwapsNeighboursWithinTheBook)
{
    struct Case
    {
        const char *name;
        bool up;
        qint32 index;
        const char *titles;
        qint32 pageIndex;
    };
    const Case cases[] = {
        {"first up", true, 1, "P1,P2,P3", 1},   {"last down", false, 3, "P1,P2,P3", 1},
        {"second up", true, 2, "P2,P1,P3", 1},  {"second down", false, 2, "P1,P3,P2", 3},
        {"last up", true, 3, "P1,P3,P2", 2},
    };
    for (const Case &c : cases) {
        StoryBoard s = book(3);
        c.up ? s.movePageUp(c.index) : s.movePageDown(c.index);
        EXPECT_EQ(titles(s), QString::fromLatin1(c.titles)) << c.name;
        EXPECT_EQ(s.header.pageIndex, c.pageIndex) << c.name;
    }
}

// Guards against a title search that ignores case, or clamps that let 0 or too large an index through.
TEST(StoryBoardFind, FindsExactTitlesAndClamps)
{
    StoryBoard s = book(3);
    s.pages[3].title = QStringLiteral("Page title");
    EXPECT_EQ(s.findPageByTitle(QStringLiteral("Page title")), 3);
    EXPECT_EQ(s.findPageByTitle(QStringLiteral("page title")), 0);
    s.pages[1].title = QStringLiteral("Page title");
    EXPECT_EQ(s.findPageByTitle(QStringLiteral("Page title")), 1);

    qint32 zero = 0, beyond = s.header.pageCount + 5;
    s.clampPageIndex(zero);
    s.clampPageIndex(beyond);
    EXPECT_EQ(zero, 1);
    EXPECT_EQ(beyond, 3);
    qint16 small = -4;
    s.clampPageIndex(small);
    EXPECT_EQ(small, 1);
}

// Guards against a size copy that takes more than the rectangle, and a working copy lost between pages.
TEST(StoryBoardCopy, CopiesTheRectangleAndTheWorkingPage)
{
    StoryBoard s = book(3);
    s.pages[1].pageY2 = 999;
    s.copyPageSize(1, 3);
    EXPECT_EQ(s.pages[3].pageX1, 100.f);
    EXPECT_EQ(s.pages[3].pageY2, 999.f);
    EXPECT_EQ(s.pages[3].title, QStringLiteral("P3"));

    s.header.pageIndex = 2;
    s.loadCurrentPage();
    s.currentPage.title = QStringLiteral("edited");
    EXPECT_EQ(s.pages[2].title, QStringLiteral("P2"));
    s.storeCurrentPage();
    EXPECT_EQ(s.pages[2].title, QStringLiteral("edited"));
}

// Guards against a second control of a thread wiping the book the first one shows.
TEST(StoryBoardThread, OneStorePerThreadAndOnlyTheFirstControlStartsABook)
{
    StoryBoard &a = StoryBoard::forThisThread();
    EXPECT_EQ(&a, &StoryBoard::forThisThread());
    const bool first = a.attachControl();
    const bool second = a.attachControl();
    EXPECT_NE(first, second);
    EXPECT_FALSE(second);
    a.detachControl();
    a.detachControl();
}
