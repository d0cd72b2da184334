/*
 * Exercises ChameleonPropertyPage against two design-mode Chameleons on a host widget, with a
 * scripted desktop installed that records message boxes and file requests and answers the file
 * dialogs. Tests check the page's layout and slider ranges, that it loads and applies only the
 * first selected control, the rules between sliders, values the sliders cannot show, the theme
 * buttons, the picture preview, and browsing. The desktop is installed in the fixture's
 * constructor and removed in its destructor, so the page's dialogs never reach a real screen
 * during the tests.
 */
#include "controls/theming/chameleon.h"
#include "controls/theming/chameleonpropertypage.h"
#include "controls/theming/themefile.h"
#include "platform/gui/desktop.h"
#include "testsupport/inchild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace hv;
using namespace hv::controls;

namespace {

class PropertyPageTest : public ::testing::Test
{
protected:
    PropertyPageTest()
    {
        // The page's messages and file dialogs go to this scripted desktop, which records them and
        // gives the answers queued with chooseNext.
        gui::Desktop::install(&desktop);
        host.resize(200, 100);
        for (Chameleon *&c : controls) {
            c = new Chameleon(&host);
            // Design mode keeps the controls from re-styling the host or running their timers
            // while the page edits them.
            c->setDesignMode(true);
        }
    }
    ~PropertyPageTest() override { gui::Desktop::install(nullptr); }

    template<class T>
    T *find(const char *name)
    {
        // Widgets are found by object name; a missing one fails the test under its name.
        T *w = page.findChild<T *>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    QSlider *slider(const char *name) { return find<QSlider>(name); }
    QString labelText(const char *name) { return find<QLabel>(name)->text(); }

    gui::ScriptedDesktop desktop;
    QWidget host;
    Chameleon *controls[2];
    ChameleonPropertyPage page;
    QTemporaryDir dir;
};

} // namespace

// Guards against a page whose controls, texts, lists or slider ranges differ from the design.
TEST_F(PropertyPageTest, LayoutListsAndSliderRanges)
{
    EXPECT_EQ(page.windowTitle(), "Chameleon Control");
    EXPECT_EQ(find<QComboBox>("lstBackgroundStyle")->itemText(3), "3 - VariedColor");
    EXPECT_EQ(find<QComboBox>("lstWandStyle")->count(), 6);
    EXPECT_EQ(find<QComboBox>("lstWandStyle")->itemText(5), "5 - Lightning");
    EXPECT_EQ(find<QComboBox>("lstPictureStyle")->count(), 9);
    EXPECT_EQ(find<QComboBox>("lstPictureStyle")->itemText(7), "7 - Center");
    EXPECT_EQ(find<QCheckBox>("chkThemeIsUsed")->toolTip(), "Check to use a saved theme when the control initializes");
    EXPECT_EQ(find<QCheckBox>("chkForecolorChange")->text(), "Change forecolor");
    EXPECT_EQ(page.command(3)->text(), "Preview picture  ->");
    EXPECT_EQ(page.command(4)->toolTip(), "Browse for a theme store");
    EXPECT_EQ(slider("sliColorMinimum")->toolTip(), "Darkest color alllowed for chameleon");
    // Each row gives a slider's minimum, maximum, tick interval, single step and page step.
    struct Range
    {
        const char *name;
        int min, max, ticks, small, large;
    } ranges[] = {{"sliInterval", 0, 8000, 500, 100, 500},
                  {"sliColorMinimum", 0, 255, 16, 1, 16},
                  {"sliColorMaximum", 0, 255, 16, 1, 16},
                  {"sliColorStepRate", 1, 65, 4, 1, 4}};
    for (const Range &r : ranges) {
        QSlider *s = slider(r.name);
        EXPECT_EQ(s->minimum(), r.min) << r.name;
        EXPECT_EQ(s->maximum(), r.max) << r.name;
        EXPECT_EQ(s->tickInterval(), r.ticks) << r.name;
        EXPECT_EQ(s->singleStep(), r.small) << r.name;
        EXPECT_EQ(s->pageStep(), r.large) << r.name;
    }
}

// Guards against a page that loads or applies a setting wrongly, or touches more than the first control.
TEST_F(PropertyPageTest, LoadsAndAppliesTheFirstSelectedControlOnly)
{
    Chameleon *c = controls[0];
    c->setThemeIsUsed(true);
    c->setThemeName(QStringLiteral("Spring"));
    c->setPictureStyle(hvPicTopRight);
    c->setBackgroundStyle(hvFixedColor);
    c->setWandStyle(hvWandAtom);
    c->setWandColored(true);
    c->setInterval(1500);
    c->setColorMinimum(200);
    c->setColorStepRate(12);
    QSignalSpy changed(&page, &ChameleonPropertyPage::changedChanged);
    // Two controls are selected, but only the first is loaded into the page.
    page.setSelection({controls[0], controls[1]});
    EXPECT_FALSE(page.isChanged()) << "loading is not an edit";
    EXPECT_TRUE(find<QCheckBox>("chkThemeIsUsed")->isChecked());
    EXPECT_EQ(find<QLineEdit>("txtThemeName")->text(), "Spring");
    EXPECT_EQ(find<QComboBox>("lstPictureStyle")->currentIndex(), hvPicTopRight);
    EXPECT_EQ(find<QComboBox>("lstWandStyle")->currentIndex(), hvWandAtom);
    EXPECT_EQ(slider("sliInterval")->value(), 1500);
    EXPECT_EQ(labelText("labColorMinimum"), "200");
    EXPECT_EQ(labelText("labColorMaximum"), "255");
    EXPECT_EQ(labelText("labInterval"), "1500");
    // The swatch next to a colour limit is a grey whose red, green and blue all equal the limit.
    EXPECT_EQ(find<QLabel>("labColorMinimumDisplay")->palette().color(QPalette::Window), QColor(200, 200, 200));

    // Only a different background style: the page is changed and Apply writes it.
    auto *style = find<QComboBox>("lstBackgroundStyle");
    style->setCurrentIndex(hvVariedColor);
    // setCurrentIndex from code does not emit activated, so the user's choice is completed by
    // emitting it here.
    emit style->activated(hvVariedColor);
    EXPECT_TRUE(page.isChanged());
    // The page's minimum 10 and maximum 50 arrive whole although the control held 200 and 255.
    slider("sliColorMaximum")->setValue(50);
    slider("sliColorMinimum")->setValue(10);
    find<QLineEdit>("txtThemeName")->setText(QStringLiteral("Summer"));
    find<QCheckBox>("chkFontChange")->click();
    page.applyChanges();
    EXPECT_FALSE(page.isChanged());
    EXPECT_EQ(c->backgroundStyle(), hvVariedColor);
    // Both limits are written as the page holds them, even though the control's old values would
    // have clamped them.
    EXPECT_EQ(c->colorMinimum(), 10);
    EXPECT_EQ(c->colorMaximum(), 50);
    EXPECT_EQ(c->themeName(), "Summer");
    EXPECT_TRUE(c->fontChange());
    EXPECT_EQ(c->interval(), 1500);
    // Settings the page loaded and never changed go back unchanged.
    EXPECT_EQ(c->colorStepRate(), 12);
    EXPECT_TRUE(c->wandColored());

    PropertyBag untouched;
    controls[1]->writeProperties(untouched);
    // An empty bag means the second control still holds only defaults.
    EXPECT_TRUE(untouched.isEmpty()) << "the second selected control is neither shown nor changed";
}

// Guards against colour sliders that cross, an interval off the hundreds, or a drag that marks the page.
TEST_F(PropertyPageTest, SliderRules)
{
    page.setSelection({controls[0]});
    QSlider *min = slider("sliColorMinimum");
    QSlider *max = slider("sliColorMaximum");
    max->setValue(120);
    min->setValue(150);
    // Raising the minimum above the maximum pushes the maximum up to meet it, and its label and
    // swatch follow.
    EXPECT_EQ(max->value(), 150) << "the maximum is dragged up";
    EXPECT_EQ(labelText("labColorMaximum"), "150");
    EXPECT_EQ(find<QLabel>("labColorMaximumDisplay")->palette().color(QPalette::Window), QColor(150, 150, 150));
    max->setValue(40);
    EXPECT_EQ(min->value(), 40) << "the minimum is dragged down";
    EXPECT_EQ(labelText("labColorMinimum"), "40");

    // Each case gives where the interval slider was put, where it settles on a hundred, and the
    // tooltip then shown; 1250 settles at 1200 but 50 at 100.
    struct Case
    {
        int moved, settled;
        QString tip;
    } cases[] = {{1250, 1200, "1200 milliseconds = 1.2 seconds"},
                 {50, 100, "100 milliseconds = 0.1 seconds"},
                 {1500, 1500, "1500 milliseconds = 1.5 seconds"},
                 {8000, 8000, "8000 milliseconds = 8 seconds"}};
    QSlider *interval = slider("sliInterval");
    for (const Case &c : cases) {
        interval->setValue(c.moved);
        EXPECT_EQ(interval->value(), c.settled) << c.moved;
        EXPECT_EQ(labelText("labInterval"), QString::number(c.settled));
        EXPECT_EQ(find<QLabel>("labInterval")->toolTip(), c.tip);
    }
    slider("sliColorStepRate")->setValue(33);
    EXPECT_EQ(labelText("labColorStepRate"), "33");

    // Reloading the selection clears the changed mark before the drag is tried.
    page.setSelection({controls[0]});
    EXPECT_FALSE(page.isChanged());
    interval->setSliderDown(true);
    interval->setValue(2300);
    EXPECT_EQ(labelText("labInterval"), "2300") << "the display follows the drag";
    // While the slider is held down, only the label follows the value; the page is marked changed
    // when it is let go.
    EXPECT_FALSE(page.isChanged()) << "a drag does not mark the page";
    interval->setSliderDown(false);
    EXPECT_TRUE(page.isChanged()) << "letting go does";
}

// Guards against values a slider cannot show being changed although the person never moved that slider.
TEST_F(PropertyPageTest, ValuesBeyondTheSlidersStayUntilMoved)
{
    Chameleon *c = controls[0];
    c->setInterval(9000);
    c->setColorStepRate(0);
    page.setSelection({c});
    // The labels show 9000 and 0 although the interval slider stops at 8000 and the step rate
    // slider starts at 1.
    EXPECT_EQ(labelText("labInterval"), "9000");
    EXPECT_EQ(labelText("labColorStepRate"), "0");
    find<QCheckBox>("chkMouseChange")->click();
    page.applyChanges();
    // Applying another change keeps the out-of-range values, as neither slider was moved.
    EXPECT_EQ(c->interval(), 9000);
    EXPECT_EQ(c->colorStepRate(), 0);
    EXPECT_TRUE(c->mouseChange());

    slider("sliColorStepRate")->setValue(5);
    page.applyChanges();
    // Once moved, only that slider's value is written; the interval stays at 9000.
    EXPECT_EQ(c->colorStepRate(), 5);
    EXPECT_EQ(c->interval(), 9000);
}

// Guards against theme buttons that hide a failure, change the page after one, or save without the page's settings.
TEST_F(PropertyPageTest, ThemeButtons)
{
    Chameleon *c = controls[0];
    page.setSelection({c});
    const QString path = dir.filePath(QStringLiteral("page.dat"));
    find<QLineEdit>("txtThemeFilename")->setText(path);
    find<QLineEdit>("txtThemeName")->setText(QStringLiteral("Harbour"));
    auto *wand = find<QComboBox>("lstWandStyle");
    wand->setCurrentIndex(hvWandLightning);
    emit wand->activated(hvWandLightning);
    // Save Theme applies the page to the control first, then saves, then shows one OK message.
    page.command(1)->click(); // Save Theme
    ASSERT_EQ(desktop.messages().size(), 1);
    EXPECT_EQ(desktop.messages().last().text, "Theme saved");
    EXPECT_EQ(desktop.messages().last().buttons, gui::Buttons::Ok);
    EXPECT_EQ(c->wandStyle(), hvWandLightning) << "the page was applied first";
    EXPECT_EQ(c->themeFilename(), path);
    ThemeRecord saved;
    // themefile::read returns a false value on success, so the saved file holds the page's name
    // and wand style.
    ASSERT_FALSE(themefile::read(path, saved));
    EXPECT_EQ(saved.themeName, "Harbour");
    EXPECT_EQ(saved.wandStyle, hvWandLightning);

    // Get Theme of a file that cannot be read: the failure is shown, the page stays as it was.
    const QString missing = dir.filePath(QStringLiteral("missing.dat"));
    find<QLineEdit>("txtThemeFilename")->setText(missing);
    wand->setCurrentIndex(hvWandStars);
    page.command(0)->click();
    ASSERT_EQ(desktop.messages().size(), 2);
    // The failure is shown with its error number and action, and the page keeps the unsaved wand
    // choice and the typed file name.
    EXPECT_TRUE(desktop.messages().last().text.startsWith("Error 53 Opening theme file. "));
    EXPECT_EQ(wand->currentIndex(), hvWandStars);
    EXPECT_EQ(find<QLineEdit>("txtThemeFilename")->text(), missing);
    // The file name reaches the control before the read is tried, so it stays even after the
    // failure.
    EXPECT_EQ(c->themeFilename(), missing) << "name and file are written whatever follows";

    // A readable file reloads the whole page from the control.
    find<QLineEdit>("txtThemeFilename")->setText(path);
    page.command(0)->click();
    // A successful read shows no message and reloads the page from the control, clearing the
    // changed mark.
    EXPECT_EQ(desktop.messages().size(), 2) << "no message on success";
    EXPECT_EQ(wand->currentIndex(), hvWandLightning);
    EXPECT_FALSE(page.isChanged());
}

// Guards against a picture name that is a FIFO or a device freezing the page at its preview.
TEST_F(PropertyPageTest, ThePreviewReadsOnlyARegularFile)
{
    page.setSelection({controls[0]});
    const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    // A named pipe under a picture name that nothing ever writes to.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &name : {fifo, QStringLiteral("/dev/zero")}) {
        // Run through inChild, which yields an optional result; the expected value holds a string,
        // so the preview must finish and return for each name.
        const auto outcome = hv::test::inChild([&] {
            find<QLineEdit>("txtPictureFilename")->setText(name);
            page.command(3)->click();
            auto *preview = find<QLabel>("imgPreview");
            return QStringLiteral("%1 %2").arg(preview->pixmap().isNull()).arg(preview->text());
        });
        // Neither the pipe nor /dev/zero gives a picture; the preview is empty and reads "No
        // picture".
        EXPECT_EQ(outcome, std::optional<QString>("1 No picture")) << qPrintable(name);
    }
}

// Guards against browse buttons that lose the text on cancel, or a chosen picture not previewed.
TEST_F(PropertyPageTest, BrowsingAndPreview)
{
    page.setSelection({controls[0]});
    const QString picture = dir.filePath(QStringLiteral("sky.png"));
    QImage sky(300, 150, QImage::Format_RGB32);
    sky.fill(QColor(90, 150, 230));
    ASSERT_TRUE(sky.save(picture));

    // The next file dialog answers with the picture written above.
    desktop.chooseNext({picture});
    page.command(2)->click();
    ASSERT_EQ(desktop.requests().size(), 1);
    EXPECT_EQ(desktop.requests()[0].caption, "Browse for background picture");
    EXPECT_EQ(desktop.requests()[0].kind, gui::FileRequest::OpenFile);
    EXPECT_EQ(find<QLineEdit>("txtPictureFilename")->text(), picture);
    auto *preview = find<QLabel>("imgPreview");
    EXPECT_FALSE(preview->pixmap().isNull()) << "the preview follows at once";
    // The preview is shown at no more than the label's width, although the picture is 300 pixels
    // wide.
    EXPECT_LE(preview->pixmap().width(), preview->width());
    EXPECT_TRUE(page.isChanged());

    // With no answer queued, the dialog counts as cancelled and the name and preview stay.
    page.command(2)->click(); // cancelled
    EXPECT_EQ(find<QLineEdit>("txtPictureFilename")->text(), picture);
    EXPECT_FALSE(preview->pixmap().isNull());

    find<QLineEdit>("txtPictureFilename")->setText(dir.filePath(QStringLiteral("gone.png")));
    page.command(3)->click();
    // A name with no file behind it clears the preview and shows "No picture".
    EXPECT_TRUE(preview->pixmap().isNull());
    EXPECT_EQ(preview->text(), "No picture");

    find<QLineEdit>("txtThemeFilename")->setText(QStringLiteral("old.dat"));
    page.command(4)->click(); // cancelled
    EXPECT_EQ(find<QLineEdit>("txtThemeFilename")->text(), "old.dat");
    desktop.chooseNext({dir.filePath(QStringLiteral("new.dat"))});
    page.command(4)->click();
    EXPECT_EQ(desktop.requests().last().caption, "Browse for theme data");
    // The theme dialog opens at the name already in the text box.
    EXPECT_EQ(desktop.requests().last().start, "old.dat");
    EXPECT_EQ(find<QLineEdit>("txtThemeFilename")->text(), dir.filePath(QStringLiteral("new.dat")));
}
