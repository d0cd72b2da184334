/*
 * Checks a link-style label control at two levels: the LinkRules functions that decide the active
 * area, the colour state, the target and the outcome of opening or printing, and the Link widget
 * that passes real mouse events through them. Opening, printing and message boxes go to a
 * gui::ScriptedDesktop, which records what it was asked to open or print and what it showed. The
 * tests compare those records with what they expect. Each test that builds a Link installs that
 * desktop first and removes it again before the desktop goes out of scope. Positions are in twips,
 * 1440 to the inch.
 */
#include "controls/lookup/link.h"

#include "platform/gui/desktop.h"
#include "platform/gui/twips.h"
#include "platform/values/error.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace hv;
using namespace hv::controls;

// Guards against the edge band counting as the link, or the borders not counting.
TEST(LinkRules, ActiveAreaOfALabel)
{
    // A label 1935 by 255 twips with a band of 30.
    struct Case
    {
        double x, y;
        bool inside;
    } cases[] = {
        {500, 100, true}, {500, 20, false}, {500, 30, true},   {500, 225, true}, {500, 226, false},
        {29, 100, false}, {30, 100, true},  {1905, 100, true}, {1906, 100, false},
    };
    // The band is cut from every edge, and its inner borders count as inside. For a width of 1935
    // and a band of 30, x from 30 to 1905 is active, so 29 and 1906 fall outside. For a height of
    // 255, y runs from 30 to 225.
    for (const Case &c : cases)
        EXPECT_EQ(LinkRules::isInActiveArea(c.x, c.y, 1935, 255, 30), c.inside) << c.x << "," << c.y;
}

// Guards against the text colour showing another state than rest, hover or used.
TEST(LinkRules, ColourStatesAndTargets)
{
    using S = LinkRules::ColorState;
    // stateAfterMove takes whether the pointer is inside and whether the link was used. Inside
    // always gives Hover, and only outside does the used flag choose Used over Rest.
    EXPECT_EQ(LinkRules::stateAfterMove(true, false), S::Hover);
    EXPECT_EQ(LinkRules::stateAfterMove(true, true), S::Hover);
    EXPECT_EQ(LinkRules::stateAfterMove(false, false), S::Rest);
    EXPECT_EQ(LinkRules::stateAfterMove(false, true), S::Used);
    // colorOf picks one of its three colours by position, in the order rest, hover, used.
    EXPECT_EQ(LinkRules::colorOf(S::Rest, 1, 2, 3), 1u);
    EXPECT_EQ(LinkRules::colorOf(S::Hover, 1, 2, 3), 2u);
    EXPECT_EQ(LinkRules::colorOf(S::Used, 1, 2, 3), 3u);

    // clickTarget, used for a press, falls back to the caption when the link target is empty.
    EXPECT_EQ(LinkRules::clickTarget(QString(), QStringLiteral("/srv/plans")), "/srv/plans");
    EXPECT_EQ(LinkRules::clickTarget(QStringLiteral("a.txt"), QStringLiteral("caption")), "a.txt");
    // callTarget, used by OpenLink and PrintLink, takes the argument when one is given and the
    // link target otherwise, never the caption. A null argument raises.
    EXPECT_EQ(LinkRules::callTarget(Variant::missing(), QStringLiteral("a.txt")), "a.txt");
    EXPECT_EQ(LinkRules::callTarget(Variant::missing(), QString()), "") << "no fall-back to the caption";
    EXPECT_EQ(LinkRules::callTarget(Variant(QStringLiteral("b.txt")), QStringLiteral("a.txt")), "b.txt");
    EXPECT_THROW(LinkRules::callTarget(Variant::null(), QString()), RaisedError);
}

// Guards against a failure reported as success, a message other than the four,
// or anything run through a shell.
TEST(LinkRules, OpeningAndPrintingThroughTheDesktop)
{
    // The file name holds a semicolon and spaces, and the print case expects the whole name as one
    // string in printed().
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Plan; rm -rf x.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("plan");
    f.close();
    // This file is never created, so it is a file that is not there.
    const QString missing = dir.filePath(QStringLiteral("Plan.doc"));

    // message is the text shellLink returns and box is what the message box shows. opened and
    // printed are what the desktop was asked to do.
    struct Case
    {
        const char *what;
        QString target;
        bool print;
        bool desktopOk;
        QString message;
        QString box;
        QStringList opened;
        QStringList printed;
    } cases[] = {
        {"empty target does nothing", QString(), false, true, "", "", {}, {}},
        {"open a file", file, false, true, "", "", {file}, {}},
        {"print a file with its name as one argument", file, true, true, "", "", {}, {file}},
        {"open an address", "https://example.org/plan", false, true, "", "", {"https://example.org/plan"}, {}},
        {"missing file", missing, false, true, "Unable to find file",
         "Error 2: Unable to find file '" + missing + "'", {}, {}},
        {"missing folder", dir.filePath("none/Plan.doc"), true, true, "Unable to find file",
         "Error 3: Unable to find file '" + dir.filePath("none/Plan.doc") + "'", {}, {}},
        {"no handler", file, false, false, "No application associated with file",
         "Error 31: No application associated with file '" + file + "'", {file}, {}},
        {"print an address", "https://example.org/plan", true, true, "No application associated with file",
         "Error 31: No application associated with file 'https://example.org/plan'", {}, {}},
        {"print a folder", dir.path(), true, true, "No application associated with file",
         "Error 31: No application associated with file '" + dir.path() + "'", {}, {}},
    };
    // Each case runs twice, because suppressing messages must keep the returned text and the
    // desktop calls but leave the transcript empty.
    for (const Case &c : cases) {
        for (bool suppress : {false, true}) {
            gui::ScriptedDesktop desktop;
            desktop.setOpenResult(c.desktopOk);
            // With desktopOk false the open is still asked for and then reported as failed. That
            // is why the no-handler case lists the file under opened yet returns the Error 31
            // text.
            EXPECT_EQ(LinkRules::shellLink(desktop, c.target, c.print, suppress), c.message) << c.what;
            EXPECT_EQ(desktop.opened(), c.opened) << c.what;
            EXPECT_EQ(desktop.printed(), c.printed) << c.what;
            const QString box = suppress ? QString() : c.box;
            EXPECT_EQ(desktop.transcript(), box) << c.what;
            // Every box shown has the fixed title, one Ok button and no icon.
            if (!box.isEmpty()) {
                EXPECT_EQ(desktop.messages().first().title, "HVcontrols4");
                EXPECT_EQ(desktop.messages().first().buttons, gui::Buttons::Ok);
                EXPECT_EQ(desktop.messages().first().icon, gui::Icon::None);
            }
        }
    }
    // messageOf chooses its wording by whether the failed action was a print.
    EXPECT_EQ(LinkRules::messageOf(8, true), "Unable to print file");
    EXPECT_EQ(LinkRules::messageOf(8, false), "Unable to view file");
}

namespace {

// Builds one mouse event and delivers it at once, so the caller can check the result on the next
// line. A move holds no button, a press holds the left one, and a release names the left button
// with no button held.
void mouseOn(QWidget *w, QEvent::Type type, QPoint at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), {});
    QApplication::sendEvent(w, &e);
}

} // namespace

// Guards against the colours not following the mouse, and a press outside the
// active area marking the link used.
TEST(Link, ColourFollowsTheMouseAndAPressInsideMarksItUsed)
{
    // At 96 dpi a pixel is 15 twips, so the 129 by 17 pixel control is 1935 by 255 twips, the same
    // size the rule test uses.
    gui::setLogicalDpi(96);
    gui::ScriptedDesktop desktop;
    // This desktop lives on the stack, so it is uninstalled at the end of the test.
    gui::Desktop::install(&desktop);
    Link link;
    link.setCaption(QStringLiteral("Plan.doc"));
    link.resize(129, 17); // 1935 by 255 twips
    link.show();
    QLabel *label = link.findChild<QLabel *>(QStringLiteral("Label1"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->geometry(), QRect(0, 0, 129, 17));
    int downs = 0;
    QObject::connect(&link, &Control::mouseDown, [&](qint16 &button, qint16 &, float &, float &) {
        EXPECT_EQ(button, 1);
        ++downs;
    });

    // A y of 7 pixels is 105 twips, clear of the 30-twip band, so the label takes the hover
    // colour.
    mouseOn(label, QEvent::MouseMove, {33, 7}); // 500, 105 twips
    EXPECT_EQ(link.textColor(), 192u) << "hover";
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    // A y of 1 pixel is 15 twips, inside the top band, so the colour goes back to rest.
    mouseOn(label, QEvent::MouseMove, {33, 1});
    EXPECT_EQ(link.textColor(), 12582912u) << "rest";

    // A press in the band still raises MouseDown and tries to open the caption, which gives the
    // first Error 2 in the transcript. It does not mark the link used.
    mouseOn(label, QEvent::MouseButtonPress, {33, 1});
    EXPECT_EQ(downs, 1);
    EXPECT_FALSE(link.linkUsed()) << "a press in the band still acts but leaves the link unused";
    EXPECT_TRUE(desktop.opened().isEmpty()) << "a missing file is not handed on";

    mouseOn(label, QEvent::MouseMove, {33, 7});
    // The move first puts the pointer inside the active area. The press there marks the link used,
    // and its failed open gives the second Error 2.
    mouseOn(label, QEvent::MouseButtonPress, {33, 7});
    EXPECT_TRUE(link.linkUsed());
    EXPECT_EQ(link.textColor(), 192u) << "stays highlighted until the next move";
    // Only the next move outside applies the used colour.
    mouseOn(label, QEvent::MouseMove, {33, 1});
    EXPECT_EQ(link.textColor(), 8388736u) << "used";

    // Setting Appearance puts the colour back to the rest value, even though the link was used.
    link.setAppearance(0);
    EXPECT_EQ(link.textColor(), 12582912u) << "Appearance resets the colour";
    // The missing file: Error 2 shown, nothing opened.
    EXPECT_EQ(desktop.transcript(), "Error 2: Unable to find file 'Plan.doc'\nError 2: Unable to find file 'Plan.doc'");
    gui::Desktop::install(nullptr);
}

// Guards against a press opening with the wrong verb or target, and Do_nothing doing something.
TEST(Link, ClickActionsAndCalls)
{
    QTemporaryDir dir;
    gui::ScriptedDesktop desktop;
    gui::Desktop::install(&desktop);
    Link link;
    link.resize(129, 17);
    link.show();
    // With no LinkTo, a press opens the caption. The caption here is an existing folder, so the
    // open succeeds and no message is shown.
    link.setCaption(dir.path());
    QLabel *label = link.label();
    mouseOn(label, QEvent::MouseButtonPress, {33, 7});
    EXPECT_EQ(desktop.opened(), QStringList({dir.path()})) << "an empty LinkTo opens the caption";
    // OpenLink with no argument takes the empty LinkTo and, having no fall-back to the caption,
    // opens nothing and returns empty.
    EXPECT_EQ(link.openLink(), "") << "OpenLink has no fall-back to the caption";
    EXPECT_EQ(desktop.opened().size(), 1);

    const QString file = dir.filePath(QStringLiteral("report.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The file exists, so printing it succeeds.
    link.setLinkTo(file);
    link.setClickAction(Print_Link);
    mouseOn(label, QEvent::MouseButtonPress, {33, 7});
    EXPECT_EQ(desktop.printed(), QStringList({file}));
    // With Do_nothing, a press leaves both the printed and the opened counts as they were.
    link.setClickAction(Do_nothing);
    mouseOn(label, QEvent::MouseButtonPress, {33, 7});
    EXPECT_EQ(desktop.printed().size(), 1);
    EXPECT_EQ(desktop.opened().size(), 1);
    EXPECT_TRUE(link.linkUsed());

    // With messages suppressed, the failing open below still returns its text but adds no box.
    link.setSuppressMessages(true);
    EXPECT_EQ(link.openLink(Variant(dir.filePath(QStringLiteral("gone.txt")))), "Unable to find file");
    // With no argument, PrintLink falls back to LinkTo, the file created above, and prints it a
    // second time.
    EXPECT_EQ(link.printLink(), "");
    EXPECT_EQ(desktop.printed().size(), 2);
    EXPECT_TRUE(desktop.messages().isEmpty());
    gui::Desktop::install(nullptr);
}

// Guards against AutoSize not widening the control to a longer caption.
TEST(Link, AutoSizeFollowsTheCaption)
{
    Link link;
    link.resize(60, 17);
    // With AutoSize on, a caption change resizes the whole control to the label's size.
    link.setAutoSize(true);
    link.setCaption(QStringLiteral("A rather longer caption than before"));
    EXPECT_GT(link.width(), 100);
    EXPECT_EQ(link.size(), link.label()->size());
    // Once AutoSize is off, a size set by hand survives a caption change.
    link.setAutoSize(false);
    link.resize(60, 17);
    link.setCaption(QStringLiteral("Short"));
    EXPECT_EQ(link.size(), QSize(60, 17));
}

// Guards against persisted properties lost in a save and load, the odd
// "Forecolor" key, and a fresh control writing defaults.
TEST(Link, PropertyBagRoundTrip)
{
    // A fresh control writes nothing, so only properties that were set reach the host's bag.
    Link fresh;
    PropertyBag empty;
    fresh.writeProperties(empty);
    EXPECT_TRUE(empty.isEmpty()) << empty.written().join(u',').toStdString();

    Link link;
    QStringList names;
    // Each setter announces its property by name. This list must match the write order checked
    // below.
    QObject::connect(&link, &Control::propertyChanged, [&](const QString &n) { names << n; });
    link.setBackColor(0xFFFFFF);
    link.setLabelEnabled(false);
    link.setLabelFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    link.setBorderStyle(1);
    link.setAlignment(2);
    link.setAppearance(0);
    link.setAutoSize(true);
    link.setCaption(QStringLiteral("Intranet"));
    link.setWordWrap(true);
    link.setHighlightColor(0x00FF00);
    link.setUsedColor(0x808080);
    link.setLinkTo(QStringLiteral("https://intranet/"));
    link.setForeColor(0x0000FF);
    link.setBorderSize(45);
    link.setSuppressMessages(true);
    link.setClickAction(Print_Link);
    // These are the names as written to the bag, in write order. The foreground key is spelled
    // Forecolor.
    const QStringList order{"BackColor",      "Enabled",   "Font",   "BorderStyle", "Alignment",  "Appearance",
                            "AutoSize",       "Caption",   "WordWrap", "HighlightColor", "UsedColor", "LinkTo",
                            "Forecolor",      "BorderSize", "SuppressMessages", "ClickAction"};
    EXPECT_EQ(names, order);
    PropertyBag bag;
    link.writeProperties(bag);
    EXPECT_EQ(bag.written(), order);

    Link loaded;
    loaded.readProperties(bag);
    // readProperties applies the loaded ForeColor to the text at once and does not mark the link
    // used.
    EXPECT_EQ(loaded.textColor(), 0x0000FFu) << "the text shows the loaded ForeColor";
    EXPECT_FALSE(loaded.linkUsed());
    PropertyBag again;
    loaded.writeProperties(again);
    // Reading and then writing gives back the same values, so every written key is also read.
    EXPECT_EQ(again.values(), bag.values());
}
