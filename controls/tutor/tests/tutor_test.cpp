#include "controls/tutor/tutor.h"

#include "controls/lookup/propertybag.h"
#include "controls/tutor/bookfile.h"
#include "platform/gui/desktop.h"
#include "platform/values/error.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace hv::controls;
using hv::RaisedError;
using hv::Variant;

namespace {

class TutorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hv::gui::Desktop::install(&desktop);
        host = std::make_unique<QWidget>();
        host->resize(600, 450);
    }
    void TearDown() override
    {
        host.reset();
        hv::gui::Desktop::install(nullptr);
    }

    // A control on the host form, 600 by 450 pixels (9000 by 6750 twips).
    Tutor *make(bool design = false)
    {
        auto *t = new Tutor(host.get());
        t->setGeometry(0, 0, 600, 450);
        t->setDesignMode(design);
        t->initProperties();
        return t;
    }

    // Pages titled P1..Pn, the whole book as the chapter, page 1 on show.
    static StoryBoard &book(int n)
    {
        StoryBoard &s = StoryBoard::forThisThread();
        s.initBook();
        s.pages[1] = s.currentPage;
        for (int i = 1; i < n; ++i) {
            qint32 at = i;
            s.insertPage(at);
        }
        for (int i = 1; i <= n; ++i) {
            s.pages[i].title = QStringLiteral("P%1").arg(i);
            s.pages[i].textRtf = QStringLiteral("Text %1").arg(i);
        }
        s.header.pageIndex = 1;
        s.header.pageFirst = 1;
        s.header.pageLast = qint16(n);
        s.loadCurrentPage();
        return s;
    }

    static void send(QWidget *w, QEvent::Type type, QPoint pos, bool held = true)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease || !held ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void click(QWidget *w)
    {
        send(w, QEvent::MouseButtonPress, {2, 2});
        send(w, QEvent::MouseButtonRelease, {2, 2});
    }
    template<class T = QWidget> static T *part(Tutor *t, const char *name)
    {
        T *w = t->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // Runs a property assignment; the error number it raised, or 0.
    template<class F> static qint32 errorOf(F &&f)
    {
        try {
            f();
        } catch (const RaisedError &e) {
            return e.number();
        }
        return 0;
    }

    hv::gui::ScriptedDesktop desktop;
    std::unique_ptr<QWidget> host;
    QTemporaryDir dir;
};

} // namespace

// Guards against links that move without the host's consent, ignore its cancel, or land outside the book.
TEST_F(TutorTest, LinksRaiseTheHostsEventsAndHonourCancel)
{
    Tutor *t = make();
    book(3);
    t->showPage(1);
    QStringList log;
    bool cancelNext = false, cancelNew = false;
    qint32 redirect = 0;
    QObject::connect(t, &Tutor::nextPage, [&](qint32 &page, bool &cancel) {
        log << QStringLiteral("NextPage %1").arg(page);
        cancel = cancelNext;
    });
    QObject::connect(t, &Tutor::previousPage, [&](qint32 &page, bool &) { log << QStringLiteral("PreviousPage %1").arg(page); });
    QObject::connect(t, &Tutor::onNewPage, [&](qint32 &page, bool &cancel) {
        log << QStringLiteral("OnNewPage %1").arg(page);
        cancel = cancelNew;
        if (redirect)
            page = redirect;
    });
    auto *next = part<QLabel>(t, "labNext");
    auto *previous = part<QLabel>(t, "labPrevious");
    EXPECT_FALSE(previous->isEnabled()); // on the chapter's first page
    EXPECT_TRUE(next->isEnabled());

    click(next);
    EXPECT_EQ(log.join(QLatin1Char(',')), QStringLiteral("NextPage 1,OnNewPage 2"));
    EXPECT_EQ(t->pageIndex(), 2);
    EXPECT_EQ(t->title(), QStringLiteral("P2"));
    EXPECT_EQ(t->text(), QStringLiteral("Text 2"));

    log.clear();
    cancelNext = true;
    click(next);
    EXPECT_EQ(log.join(QLatin1Char(',')), QStringLiteral("NextPage 2"));
    EXPECT_EQ(t->pageIndex(), 2);

    // OnNewPage cancelled: neither the index, the page nor the play time change.
    cancelNext = false;
    cancelNew = true;
    t->setAutoPlay(9);
    t->timerTick();
    t->timerTick();
    const double played = t->animation().playSeconds;
    EXPECT_GT(played, 0.15);
    click(next);
    EXPECT_EQ(t->pageIndex(), 2);
    EXPECT_EQ(t->title(), QStringLiteral("P2"));
    EXPECT_EQ(t->animation().playSeconds, played);

    // A handler that asks for a page beyond the book gets the last one.
    cancelNew = false;
    redirect = 99;
    click(previous);
    EXPECT_EQ(t->pageIndex(), 3);
    EXPECT_EQ(t->title(), QStringLiteral("P3"));
    EXPECT_FALSE(next->isEnabled());

    // AllowPrevious off disables the link at run time.
    redirect = 0;
    t->setAllowPrevious(false);
    EXPECT_FALSE(previous->isEnabled());
}

// Guards against Exit ignoring AllowExit or the host's cancel, and a hidden control that cannot come back.
TEST_F(TutorTest, ExitHidesUnlessCancelled)
{
    Tutor *t = make();
    book(2);
    t->showPage(1);
    bool cancel = true;
    int exits = 0;
    QObject::connect(t, &Tutor::exitTutor, [&](qint32 &, bool &c) {
        ++exits;
        c = cancel;
    });
    auto *exitLink = part<QLabel>(t, "labExit");
    EXPECT_EQ(exitLink->text(), QStringLiteral("Exit"));
    click(exitLink);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(t->isHidden());
    cancel = false;
    click(exitLink);
    EXPECT_TRUE(t->isHidden());
    t->showPage(2);
    EXPECT_FALSE(t->isHidden());

    t->setAllowExit(false);
    EXPECT_FALSE(exitLink->isEnabled());
    click(exitLink);
    EXPECT_EQ(exits, 2);
}

// Guards against design-time edits lost when the page changes, or run-time reading that writes pages.
TEST_F(TutorTest, DesignTimeKeepsEditsAcrossPages)
{
    Tutor *t = make(true);
    StoryBoard &s = book(3);
    t->refresh();
    auto *exitLink = part<QLabel>(t, "labExit");
    EXPECT_EQ(exitLink->text(), QStringLiteral("Edit menu"));
    EXPECT_FALSE(exitLink->isEnabled()); // no file yet
    t->setFilename(dir.filePath(QStringLiteral("a.book")));
    EXPECT_TRUE(exitLink->isEnabled());

    auto *title = part<QLineEdit>(t, "txtTitle");
    EXPECT_EQ(title->text(), QStringLiteral("P1"));
    QStringList changed;
    QObject::connect(t, &Tutor::propertyChanged, [&](const QString &name) { changed << name; });
    title->clear();
    QTest::keyClicks(title, QStringLiteral("Edited"));
    EXPECT_TRUE(changed.contains(QStringLiteral("Title")));
    t->setTextRtf(QStringLiteral("{\\rtf1 {\\b new} body}"));
    t->setPageIndex(2);
    EXPECT_EQ(s.pages[1].title, QStringLiteral("Edited"));
    EXPECT_EQ(s.pages[1].textRtf, QStringLiteral("{\\rtf1 {\\b new} body}"));
    EXPECT_EQ(s.pages[2].title, QStringLiteral("P2")); // not overwritten by the page left
    EXPECT_EQ(t->title(), QStringLiteral("P2"));

    t->setDesignMode(false);
    t->setTitle(QStringLiteral("run-time change"));
    t->setPageIndex(3);
    EXPECT_EQ(s.pages[2].title, QStringLiteral("P2"));
}

// Guards against automatic play turning pages early, not ending the chapter, or running while hidden.
TEST_F(TutorTest, AutoPlayTurnsPagesAndEndsTheChapter)
{
    Tutor *t = make();
    book(3);
    t->setAutoPlay(1);
    t->showPage(1);
    int exits = 0;
    bool cancel = false;
    QObject::connect(t, &Tutor::exitTutor, [&](qint32 &page, bool &c) {
        ++exits;
        EXPECT_EQ(page, 3);
        c = cancel;
    });
    for (int i = 0; i < 10; ++i)
        t->timerTick();
    EXPECT_EQ(t->pageIndex(), 1); // 10 x 0.1 is just below 1
    t->timerTick();
    EXPECT_EQ(t->pageIndex(), 2);
    for (int i = 0; i < 11; ++i)
        t->timerTick();
    EXPECT_EQ(t->pageIndex(), 3);
    for (int i = 0; i < 10; ++i)
        t->timerTick();
    EXPECT_EQ(exits, 0);
    t->timerTick();
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(t->isHidden());

    // Cancelled at the end: the control stays and play stops on that page.
    cancel = true;
    t->showPage(3);
    for (int i = 0; i < 30; ++i)
        t->timerTick();
    EXPECT_EQ(exits, 2);
    EXPECT_FALSE(t->isHidden());
    EXPECT_TRUE(t->animation().playDone);

    // Hidden at run time: ticks change nothing.
    t->showPage(1);
    t->hide();
    const double played = t->animation().playSeconds;
    for (int i = 0; i < 20; ++i)
        t->timerTick();
    EXPECT_EQ(t->animation().playSeconds, played);
    EXPECT_EQ(t->pageIndex(), 1);
}

// Guards against FinishedPointer raised early, more than once without play, or a timer that never stops.
TEST_F(TutorTest, FinishedPointerThenTheTimerStops)
{
    Tutor *t = make();
    book(1);
    t->showPage(1);
    t->setPointerFlash(2);
    ASSERT_TRUE(t->timerActive());
    int finished = 0, tick = 0, finishedAt = 0;
    QObject::connect(t, &Tutor::finishedPointer, [&](qint32 &page) {
        ++finished;
        finishedAt = tick;
        EXPECT_EQ(page, 1);
    });
    while (t->timerActive() && tick < 100) {
        ++tick;
        t->timerTick();
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(finishedAt, 23);
    EXPECT_FALSE(t->timerActive());

    // While automatic play still waits on the page it is raised on every tick.
    book(2);
    t->setAutoPlay(5);
    t->showPage(1);
    t->setPointerFlash(2);
    finished = 0;
    for (int i = 0; i < 30; ++i)
        t->timerTick();
    EXPECT_EQ(finished, 30 - 23 + 1);
    EXPECT_TRUE(t->timerActive());
}

// Guards against the page moving when the book forbids it, past the control's edge, or without the host's mouse events.
TEST_F(TutorTest, PageDraggingFollowsTheRules)
{
    Tutor *t = make();
    book(1);
    t->showPage(1);
    QStringList events;
    QObject::connect(t, &Tutor::mouseDown, [&](qint16 &, qint16 &, float &x, float &) { events << QStringLiteral("down %1").arg(x); });
    QObject::connect(t, &Tutor::mouseMove, [&](qint16 &, qint16 &, float &x, float &) { events << QStringLiteral("move %1").arg(x); });
    QObject::connect(t, &Tutor::mouseUp, [&](qint16 &, qint16 &, float &, float &) { events << QStringLiteral("up"); });
    auto *page = part(t, "picPage");
    send(page, QEvent::MouseMove, {30, 30}, false); // no button: not a drag
    send(page, QEvent::MouseButtonPress, {10, 10});
    send(page, QEvent::MouseMove, {30, 10});
    send(page, QEvent::MouseButtonRelease, {30, 10});
    EXPECT_EQ(events.join(QLatin1Char(',')), QStringLiteral("down 150,move 450,up"));
    EXPECT_EQ(t->pageX1(), 500.f); // AllowMovePage is off

    t->setAllowMovePage(true);
    send(page, QEvent::MouseButtonPress, {10, 10});
    send(page, QEvent::MouseMove, {30, 12});
    send(page, QEvent::MouseButtonRelease, {30, 12});
    EXPECT_EQ(t->pageX1(), 800.f);
    EXPECT_EQ(t->pageY1(), 530.f);
    EXPECT_EQ(t->pageX2(), 4300.f);

    // Near the left edge: the horizontal part is refused, the vertical part still moves.
    t->setAllowMovePage(false);
    t->setDesignMode(true); // design mode moves whatever the book says
    t->setPageX1(15);
    t->setPageX2(4000);
    t->refresh();
    send(page, QEvent::MouseButtonPress, {10, 10});
    send(page, QEvent::MouseMove, {9, 13});
    send(page, QEvent::MouseButtonRelease, {9, 13});
    EXPECT_EQ(t->pageX1(), 15.f);
    EXPECT_EQ(t->pageY1(), 575.f);
}

// Guards against handles that shrink the page below its minimum, push it off the control, or leave the timer off.
TEST_F(TutorTest, HandleDragsAreClamped)
{
    Tutor *t = make(true);
    book(1);
    t->setPointer(1);
    t->refresh();
    QStringList changed;
    QObject::connect(t, &Tutor::propertyChanged, [&](const QString &name) { changed << name; });
    auto *topLeft = part(t, "picHandle1");
    auto *bottomRight = part(t, "picHandle2");
    auto *tip = part(t, "picHandle0");

    send(topLeft, QEvent::MouseMove, {3, 3}, false);
    EXPECT_EQ(t->handleColor(1), 0xFFu);
    EXPECT_EQ(t->handleColor(0), 0xFFFF00u);
    send(topLeft, QEvent::MouseButtonPress, {3, 3});
    EXPECT_FALSE(t->timerActive());
    send(topLeft, QEvent::MouseMove, {403, 3});
    EXPECT_EQ(t->pageX1(), 4000.f - 3300.f);
    EXPECT_EQ(t->pageY1(), 500.f);
    send(topLeft, QEvent::MouseButtonRelease, {403, 3});
    EXPECT_TRUE(t->timerActive());
    EXPECT_EQ(changed.join(QLatin1Char(',')), QStringLiteral("PageX1,PageY1"));

    send(bottomRight, QEvent::MouseButtonPress, {3, 3});
    send(bottomRight, QEvent::MouseMove, {2003, 2003});
    send(bottomRight, QEvent::MouseButtonRelease, {2003, 2003});
    EXPECT_EQ(t->pageX2(), 9000.f - 15.f);
    EXPECT_EQ(t->pageY2(), 6750.f);
    send(bottomRight, QEvent::MouseButtonPress, {3, 3});
    send(bottomRight, QEvent::MouseMove, {-2000, -2000});
    send(bottomRight, QEvent::MouseButtonRelease, {-2000, -2000});
    EXPECT_EQ(t->pageX2(), t->pageX1() + 3300.f);
    EXPECT_EQ(t->pageY2(), t->pageY1() + 2000.f);

    send(tip, QEvent::MouseButtonPress, {3, 3});
    send(tip, QEvent::MouseMove, {-3000, 5000});
    send(tip, QEvent::MouseButtonRelease, {-3000, 5000});
    EXPECT_EQ(t->pointerX(), 127.5f);
    EXPECT_EQ(t->pointerY(), 6750.f - 127.5f);
}

// Guards against organizer commands that change the wrong page, skip the question, or leave the caption stale.
TEST_F(TutorTest, OrganizerCommands)
{
    Tutor *t = make(true);
    StoryBoard &s = book(3);
    t->setFilename(dir.filePath(QStringLiteral("org.book")));
    t->refresh();
    click(part<QLabel>(t, "labExit"));
    ASSERT_TRUE(t->organizerOpen());
    auto *frame = part<QGroupBox>(t, "fraStoryboard");
    auto *list = part<QListWidget>(t, "lstPages");
    auto button = [&](int i) { return part<QPushButton>(t, QStringLiteral("Commands%1").arg(i).toLatin1().constData()); };
    EXPECT_EQ(frame->title(), QStringLiteral("Tutor Control - Page Organizer (1 of 3)"));
    EXPECT_EQ(button(6)->text(), QStringLiteral("Back to edit"));
    EXPECT_EQ(button(7)->toolTip(), QStringLiteral("Make some other pages the same size as this page"));

    list->setCurrentRow(2);
    button(1)->click(); // Move down on the last page
    EXPECT_EQ(s.pages[3].title, QStringLiteral("P3"));
    EXPECT_TRUE(frame->title().endsWith(QStringLiteral("(3 of 3)")));

    list->setCurrentRow(1);
    button(3)->click(); // New page after page 2
    EXPECT_EQ(s.header.pageCount, 4);
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Page title"));
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_TRUE(frame->title().endsWith(QStringLiteral("(3 of 4)")));

    desktop.answer(hv::gui::Answer::No);
    button(2)->click();
    EXPECT_EQ(s.header.pageCount, 4);
    EXPECT_EQ(desktop.messages().last().text, QStringLiteral("Are you sure you want to delete page 'Page title'"));
    EXPECT_EQ(desktop.messages().last().buttons, hv::gui::Buttons::YesNo);
    desktop.answer(hv::gui::Answer::Yes);
    button(2)->click();
    EXPECT_EQ(s.header.pageCount, 3);
    EXPECT_EQ(list->count(), 3);

    // Same size: press it on page 1, then pick page 3.
    s.pages[1].pageX1 = 111;
    s.pages[1].pageY2 = 2999;
    list->setCurrentRow(0);
    button(7)->click();
    EXPECT_EQ(frame->title(), QStringLiteral("Select the page you want to make the same size..."));
    EXPECT_FALSE(button(0)->isEnabled());
    EXPECT_TRUE(button(7)->isEnabled());
    list->setCurrentRow(2);
    EXPECT_EQ(s.pages[3].pageX1, 111.f);
    EXPECT_EQ(s.pages[3].pageY2, 2999.f);
    EXPECT_TRUE(button(0)->isEnabled());
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(s.header.pageIndex, 1);
    // Pressed twice: cancelled, nothing copied.
    button(7)->click();
    button(7)->click();
    EXPECT_TRUE(frame->title().endsWith(QStringLiteral("(1 of 3)")));
    EXPECT_TRUE(button(2)->isEnabled());

    // Save from the organizer with another page selected keeps every page its own.
    list->setCurrentRow(2);
    button(5)->click();
    StoryBoard read;
    read.initBook();
    ASSERT_FALSE(BookFile::read(read, t->filename()));
    EXPECT_EQ(read.pages[1].title, QStringLiteral("P1"));
    EXPECT_EQ(read.pages[3].title, QStringLiteral("P3"));

    button(6)->click(); // Back to edit on page 3
    EXPECT_FALSE(t->organizerOpen());
    EXPECT_EQ(t->title(), QStringLiteral("P3"));

    // Open failing: its message in a box, the book unchanged.
    QFile broken(t->filename());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("xx");
    broken.close();
    click(part<QLabel>(t, "labExit"));
    const qsizetype before = desktop.messages().size();
    button(4)->click();
    ASSERT_EQ(desktop.messages().size(), before + 1);
    EXPECT_TRUE(desktop.messages().last().text.startsWith(QStringLiteral("Error 62 Reading book file. ")));
    EXPECT_EQ(s.header.pageCount, 3);

    // Double-click returns to editing that page.
    list->setCurrentRow(1);
    emit list->itemDoubleClicked(list->item(1));
    EXPECT_FALSE(t->organizerOpen());
    EXPECT_EQ(t->title(), QStringLiteral("P2"));
}

// Guards against property setters that break their stated rules.
TEST_F(TutorTest, PropertyRules)
{
    Tutor *t = make();
    StoryBoard &s = book(5);
    t->showPage(1);
    QStringList changed;
    QObject::connect(t, &Tutor::propertyChanged, [&](const QString &name) { changed << name; });

    t->setPointerSize(89.9f);
    t->setPointerSize(1000.1f);
    EXPECT_EQ(t->pointerSize(), 255.f);
    EXPECT_TRUE(changed.isEmpty());
    t->setPointerSize(90);
    EXPECT_EQ(t->pointerSize(), 90.f);
    t->setPointerSize(1000);
    EXPECT_EQ(t->pointerSize(), 1000.f);
    EXPECT_EQ(changed.count(QStringLiteral("PointerSize")), 2);

    t->setPointerFlash(-7);
    EXPECT_EQ(t->pointerFlash(), -1);
    t->showPointer(10, 20, Variant(qint16(3)), Variant(qint16(1)), Variant(50.0), Variant(qint16(-7)));
    EXPECT_EQ(t->pointerFlash(), -7);
    EXPECT_EQ(t->pointerSize(), 50.f);
    EXPECT_EQ(t->pointer(), 3);
    EXPECT_EQ(t->pointerX(), 10.f);

    // A style that cannot be converted fails after the tip was stored.
    EXPECT_EQ(errorOf([&] { t->showPointer(30, 40, Variant(QStringLiteral("abc"))); }), 13);
    EXPECT_EQ(t->pointerX(), 30.f);
    EXPECT_EQ(t->pointer(), 3);

    // File names compare as the file system compares them: a change of case names another book.
    changed.clear();
    t->setFilename(QStringLiteral("Book.dat"));
    t->setFilename(QStringLiteral("Book.dat"));
    EXPECT_EQ(changed.count(QStringLiteral("Filename")), 1);
    t->setFilename(QStringLiteral("BOOK.DAT"));
    EXPECT_EQ(t->filename(), QStringLiteral("BOOK.DAT"));
    EXPECT_EQ(changed.count(QStringLiteral("Filename")), 2);
    t->setFilename(QString());

    t->setPageIndex(0);
    EXPECT_EQ(t->pageIndex(), 1);
    EXPECT_EQ(t->title(), QStringLiteral("P1"));
    t->setPageIndex(77);
    EXPECT_EQ(t->pageIndex(), 5);
    EXPECT_EQ(t->title(), QStringLiteral("P5"));

    EXPECT_EQ(t->showTitle(QStringLiteral("No such page")).toString(), QStringLiteral("Title 'No such page' not found"));
    EXPECT_EQ(t->pageIndex(), 5);
    EXPECT_EQ(t->showTitle(QStringLiteral("P3"), QStringLiteral("P2"), QStringLiteral("missing")).toString(), QString());
    EXPECT_EQ(t->pageIndex(), 3);
    EXPECT_EQ(t->pageFirst(), 2);
    EXPECT_EQ(t->pageLast(), 5);

    EXPECT_EQ(t->showPage(2, Variant(qint16(1)), Variant(qint16(99))).toString(), QString());
    EXPECT_EQ(t->pageFirst(), 1);
    EXPECT_EQ(t->pageLast(), 5);
    EXPECT_EQ(t->pageIndex(), 2);

    // ShowPage with a missing file: OpenFile's message, one FileError, nothing else changes.
    int fileErrors = 0;
    QString action;
    QObject::connect(t, &Tutor::fileError, [&](QString &a, qint16 &, QString &) {
        ++fileErrors;
        action = a;
    });
    const QString result =
        t->showPage(4, Variant(qint16(3)), Variant(qint16(4)), Variant(dir.filePath(QStringLiteral("gone.book"))))
            .toString();
    EXPECT_TRUE(result.startsWith(QStringLiteral("Error 53 Opening book file. "))) << result.toStdString();
    EXPECT_EQ(fileErrors, 1);
    EXPECT_EQ(action, QStringLiteral("Opening book file. "));
    EXPECT_EQ(t->pageIndex(), 2);
    EXPECT_EQ(t->pageFirst(), 1);
    EXPECT_EQ(t->pageLast(), 5);

    // PageCount is never written; the chapter bounds only at run time.
    EXPECT_EQ(errorOf([&] { t->setPageCount(2); }), hv::errnum::SetNotSupportedAtRunTime);
    t->setPageFirst(0);
    EXPECT_EQ(t->pageFirst(), 1);
    EXPECT_EQ(errorOf([&] { t->setPageLast(40000); }), hv::errnum::Overflow);
    const int pointerBefore = t->pointer();
    EXPECT_EQ(errorOf([&] { t->setPointer(40000); }), hv::errnum::Overflow);
    EXPECT_EQ(t->pointer(), pointerBefore);
    t->setDesignMode(true);
    EXPECT_EQ(errorOf([&] { t->setPageCount(2); }), hv::errnum::SetNotPermitted);
    EXPECT_EQ(errorOf([&] { t->setPageFirst(2); }), hv::errnum::SetNotPermitted);
    EXPECT_EQ(t->pageFirst(), 1);
    EXPECT_EQ(t->pageCount(), 5);
    t->setDesignMode(false);

    // The question takes 0, 1 or 2; anything else is refused before the page.
    EXPECT_EQ(errorOf([&] { t->setQuestionValue(3); }), hv::errnum::InvalidPropertyValue);
    EXPECT_EQ(t->questionValue(), 1);
    t->setQuestionValue(2);
    EXPECT_EQ(part<QCheckBox>(t, "chkQuestion")->checkState(), Qt::PartiallyChecked);
    t->setQuestionText(QString());
    EXPECT_TRUE(part<QCheckBox>(t, "chkQuestion")->isHidden());

    // Text goes through the box into the page's rich text.
    t->setText(QStringLiteral("plain {words}"));
    EXPECT_TRUE(t->textRtf().startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_TRUE(t->textRtf().contains(QStringLiteral("plain \\{words\\}")));
    EXPECT_EQ(s.currentPage.textRtf, t->textRtf());
}

// Guards against OpenFile drawing the new book at once, or ShowPage not drawing it.
TEST_F(TutorTest, OpenFileReadsWithoutDrawing)
{
    Tutor *t = make();
    StoryBoard &s = book(3);
    s.header.pageIndex = 3;
    s.loadCurrentPage();
    const QString file = dir.filePath(QStringLiteral("three.book"));
    ASSERT_FALSE(BookFile::write(s, file));
    book(1);
    t->showPage(1);
    EXPECT_EQ(t->text(), QStringLiteral("Text 1"));
    EXPECT_EQ(t->openFile(Variant(file)), QString());
    EXPECT_EQ(t->pageIndex(), 3);
    EXPECT_EQ(t->filename(), file);
    EXPECT_EQ(t->text(), QStringLiteral("Text 1")); // not drawn yet
    t->refresh();
    EXPECT_EQ(t->text(), QStringLiteral("Text 3"));
}

// Guards against a book name that differs only in letter case being taken for the open one.
TEST_F(TutorTest, FilenamesDifferingInCaseAreTwoBooks)
{
    Tutor *t = make();
    StoryBoard &s = book(2);
    const QString lower = dir.filePath(QStringLiteral("intro.book"));
    const QString upper = dir.filePath(QStringLiteral("Intro.book"));
    ASSERT_FALSE(BookFile::write(s, lower));
    book(3);
    ASSERT_FALSE(BookFile::write(s, upper));
    t->setFilename(lower);
    ASSERT_EQ(t->openFile(), QString());
    EXPECT_EQ(t->pageCount(), 2);
    t->setFilename(upper);
    EXPECT_EQ(t->filename(), upper);
    ASSERT_EQ(t->openFile(), QString());
    EXPECT_EQ(t->pageCount(), 3);
}

// Guards against a second control wiping the book or showing another one.
TEST_F(TutorTest, ControlsOfOneThreadShareTheBook)
{
    Tutor *a = make();
    book(3);
    a->showPage(2);
    Tutor *b = new Tutor(host.get());
    EXPECT_EQ(b->pageCount(), 3);
    EXPECT_EQ(b->title(), QStringLiteral("P2"));
    b->setTitle(QStringLiteral("from b"));
    EXPECT_EQ(a->title(), QStringLiteral("from b"));
}

// Guards against a control smaller than its minimum, or hover colours that stick.
TEST_F(TutorTest, SizeAndHover)
{
    Tutor *t = make();
    book(2);
    t->setLinkColor(0x00FF00);
    t->showPage(1);
    t->setForeColor(0x000080);
    t->resize(1000 / 15, 1000 / 15);
    EXPECT_GE(t->width() * 15, 4000);
    EXPECT_LT(t->width() * 15, 4015);
    EXPECT_GE(t->height() * 15, 3000);

    send(part(t, "labNext"), QEvent::MouseMove, {2, 2}, false);
    EXPECT_EQ(t->linkTextColor(QStringLiteral("Next")), 0x00FF00u);
    EXPECT_EQ(t->linkTextColor(QStringLiteral("Exit")), 0x000080u);
    send(part<QTextEdit>(t, "txtText")->viewport(), QEvent::MouseMove, {5, 5}, false);
    EXPECT_EQ(t->linkTextColor(QStringLiteral("Next")), 0x000080u);

    QFont f(QStringLiteral("DejaVu Serif"), 13);
    t->setTutorFont(f);
    EXPECT_EQ(StoryBoard::forThisThread().header.fontName, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(StoryBoard::forThisThread().header.fontSize, 13.f);
    EXPECT_EQ(part<QLabel>(t, "labNext")->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(part<QCheckBox>(t, "chkQuestion")->font().pointSizeF(), 13.0);
}

// Guards against the host missing the control's own clicks, or text-box mouse positions not in page terms.
TEST_F(TutorTest, MouseEventsReachTheHost)
{
    Tutor *t = make();
    book(1);
    t->showPage(1);
    QStringList events;
    QObject::connect(t, &Tutor::click, [&] { events << QStringLiteral("click"); });
    QObject::connect(t, &Tutor::mouseDown, [&](qint16 &b, qint16 &, float &x, float &y) {
        events << QStringLiteral("down %1 %2 %3").arg(b).arg(x).arg(y);
    });
    QObject::connect(t, &Tutor::mouseUp, [&](qint16 &, qint16 &, float &, float &) { events << QStringLiteral("up"); });
    send(t, QEvent::MouseButtonPress, {590, 440});
    send(t, QEvent::MouseButtonRelease, {590, 440});
    EXPECT_EQ(events.join(QLatin1Char(',')), QStringLiteral("down 1 8850 6600,up,click"));

    events.clear();
    auto *text = part<QTextEdit>(t, "txtText");
    send(text->viewport(), QEvent::MouseButtonPress, {10, 10});
    const float expectedX = 150 + float(text->x() * 15), expectedY = 150 + float(text->y() * 15);
    EXPECT_EQ(events.join(QLatin1Char(',')), QStringLiteral("down 1 %1 %2").arg(expectedX).arg(expectedY));
}

// Guards against the question box and typed text not reaching the page and the host.
TEST_F(TutorTest, EditsReachThePage)
{
    Tutor *t = make(true);
    book(1);
    t->refresh();
    QStringList changed;
    QObject::connect(t, &Tutor::propertyChanged, [&](const QString &name) { changed << name; });
    auto *question = part<QCheckBox>(t, "chkQuestion");
    ASSERT_FALSE(question->isHidden());
    ASSERT_EQ(t->questionValue(), 1);
    question->click();
    EXPECT_EQ(t->questionValue(), 0);
    EXPECT_TRUE(changed.contains(QStringLiteral("QuestionValue")));

    auto *text = part<QTextEdit>(t, "txtText");
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, QStringLiteral(" more"));
    EXPECT_TRUE(changed.contains(QStringLiteral("TextRTF")));
    EXPECT_TRUE(t->textRtf().startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_EQ(t->text(), QStringLiteral("Text 1 more"));
}
