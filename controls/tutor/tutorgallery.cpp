/*
 * Builds three gallery pages that show the tutorial control over a small sample form: at run time,
 * at design time, and with the organizer opened. makeHost makes the form with a search box, a Save
 * button and a label, lays a Tutor over it, and fills the thread's StoryBoard with four pages.
 * Because the StoryBoard is per thread, each makeHost call resets it with initBook and replaces
 * the book the previous page left. Each page function then picks a page and calls settle, and
 * addTutorGalleryPages registers the three builders by name.
 */
#include "controls/tutor/tutorgallery.h"

#include "controls/tutor/tutor.h"
#include "platform/gui/gallery.h"
#include "platform/gui/twips.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace hv::controls {

namespace {

// Titles and texts are read together at page number minus one, so both arrays need four entries
// for the page loop in makeHost.
const char *const pageTitles[] = {"Welcome", "Finding a project", "Saving your work", "Where to get help"};
const char *const pageTexts[] = {
    "{\\rtf1\\ansi{\\colortbl ;\\red0\\green0\\blue160;}This short tour shows the {\\b main window}.\\par "
    "Use {\\i Next >} to go on.}",
    "{\\rtf1\\ansi Type a project's name in the search box and press {\\b Enter}.}",
    "{\\rtf1\\ansi{\\colortbl ;\\red160\\green0\\blue0;}Press {\\b Save} to keep your changes. "
    "{\\cf1 Unsaved changes are lost} when the window closes.}",
    "{\\rtf1\\ansi Press {\\b F1} in any window for its help page.}",
};

// A host form with a few controls of its own, and a tutorial over it whose
// third page points at the form's Save button.
struct Host
{
    QWidget *form;
    Tutor *tutor;
    QPushButton *save;
};

Host makeHost(bool design)
{
    auto *form = new QWidget;
    form->setWindowTitle(QStringLiteral("Tutorial"));
    form->resize(560, 380);
    auto *search = new QLineEdit(form);
    search->setPlaceholderText(QStringLiteral("Search projects"));
    search->setGeometry(12, 12, 220, 26);
    auto *save = new QPushButton(QStringLiteral("Save"), form);
    save->setGeometry(460, 320, 80, 30);
    auto *list = new QLabel(QStringLiteral("Projects: 12"), form);
    list->setGeometry(250, 16, 200, 20);

    // The tutor is given the form's full 560x380 area, the same size the form was resized to.
    auto *tutor = new Tutor(form);
    tutor->setGeometry(0, 0, 560, 380);
    tutor->setDesignMode(design);
    tutor->initProperties();

    StoryBoard &book = StoryBoard::forThisThread();
    book.initBook();
    book.header.bookName = QStringLiteral("Getting started");
    // The loop below reads pages 1 through 4 after these three inserts.
    for (int i = 1; i < 4; ++i) {
        qint32 at = i;
        book.insertPage(at);
    }
    for (int i = 1; i <= 4; ++i) {
        PageRecord &p = book.pages[i];
        // Each page starts again from a default PageRecord, so nothing set by initBook or
        // insertPage carries over into it.
        p = PageRecord{};
        p.title = QString::fromLatin1(pageTitles[i - 1]);
        p.textRtf = QString::fromLatin1(pageTexts[i - 1]);
        p.pageX1 = 1500;
        p.pageY1 = 1200;
        p.pageX2 = 6300;
        p.pageY2 = 4300;
        p.foreColor = 0x80000008u;
        p.backColor = 0xC0FFFF;
        p.pointerColor = 0x40C0FF;
        p.pointerFlashColor = 0xFFFF;
        p.pointerSize = 255;
        p.pointerX = 100;
        p.pointerY = 100;
        p.questionText = QStringLiteral("Show at startup");
        p.questionValue = 1;
        p.questionVisible = true;
    }
    // Page 3 points from its right side to the form's Save button.
    PageRecord &third = book.pages[3];
    third.pointer = 6;
    third.pointerEffect = 0;
    third.pointerFlash = 0;
    // The Save button spans x 460 to 540 and y 320 to 350, so (500, 314) is its horizontal centre,
    // 6 pixels above its top edge, converted from pixels to twips.
    third.pointerX = float(gui::pixelsToTwips(500));
    third.pointerY = float(gui::pixelsToTwips(314));
    // The page range and current index are set before loadCurrentPage so that call loads page 1;
    // the navigation flags are set after it.
    book.header.pageIndex = 1;
    book.header.pageFirst = 1;
    book.header.pageLast = 4;
    book.loadCurrentPage();
    book.header.allowExit = book.header.allowNext = book.header.allowPrevious = true;
    return {form, tutor, save};
}

// Shows the form and handles pending events, then runs the tutor's timer and handles events again
// so the painting the ticks asked for is done.
void settle(Host &host)
{
    host.form->show();
    QApplication::processEvents();
    // Enough ticks for the pointer to be drawn whole.
    for (int i = 0; i < 3; ++i)
        host.tutor->timerTick();
    QApplication::processEvents();
}

// No file name is set at run time; page 3 is the one whose pointer aims at Save.
QWidget *runTimePage(const gui::GalleryContext &)
{
    Host host = makeHost(false);
    host.tutor->showPage(3);
    settle(host);
    return host.form;
}

QWidget *designTimePage(const gui::GalleryContext &context)
{
    Host host = makeHost(true);
    // The design-time tutor is given tour.book inside the gallery context's files folder.
    host.tutor->setFilename(context.files() + QStringLiteral("/tour.book"));
    host.tutor->showPage(3);
    settle(host);
    return host.form;
}

QWidget *organizerPage(const gui::GalleryContext &context)
{
    Host host = makeHost(true);
    host.tutor->setFilename(context.files() + QStringLiteral("/tour.book"));
    host.tutor->showPage(2);
    settle(host);
    // The author presses "Edit menu".
    auto *editMenu = host.tutor->findChild<QLabel *>(QStringLiteral("labExit"));
    // The press is at local (2, 2) inside the label, with its screen position taken from
    // mapToGlobal.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), editMenu->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editMenu, &press);
    QApplication::processEvents();
    return host.form;
}

} // namespace

void addTutorGalleryPages()
{
    // Each page is registered under its own name together with the function that builds it.
    gui::Gallery::add({QStringLiteral("controls-tutor-run-time"), runTimePage});
    gui::Gallery::add({QStringLiteral("controls-tutor-design-time"), designTimePage});
    gui::Gallery::add({QStringLiteral("controls-tutor-organizer"), organizerPage});
}

} // namespace hv::controls
