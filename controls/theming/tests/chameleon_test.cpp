/*
 * Drives a Chameleon placed on a plain form with a label and a line edit, checking property
 * clamping and change reports, the timer's stepping, the enabled switch, wand movement, stored
 * properties, themes, and design-time drawing. Each test starts and ends by resetting the shared
 * Wand, so particles from one test do not count in the next. Results are read back through
 * hostwidgets, whose remembered hvBackColor property shows whether the form was ever re-styled.
 */
#include "controls/theming/chameleon.h"
#include "controls/theming/hostwidgets.h"
#include "controls/theming/tests/recordingsurface.h"
#include "controls/theming/themefile.h"
#include "controls/theming/wand.h"
#include "platform/values/error.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace hv;
using namespace hv::controls;
using hv::controls::test::ScriptedRandom;
namespace hw = hv::controls::hostwidgets;

namespace {

class ChameleonTest : public ::testing::Test
{
protected:
    ChameleonTest()
    {
        // The Wand is program-wide; without a reset, liveCount would carry particles over from an
        // earlier test.
        Wand::current().reset();
        form.resize(300, 200);
        label = new QLabel(QStringLiteral("Status"), &form);
        text = new QLineEdit(&form);
        chameleon = new Chameleon(&form);
        // Created last, so the label and line edit come before it in the form's child order.
        chameleon->setObjectName(QStringLiteral("Chameleon1"));
    }
    ~ChameleonTest() override { Wand::current().reset(); }

    QWidget form;
    QLabel *label;
    QLineEdit *text;
    Chameleon *chameleon;
    QTemporaryDir dir;
};

} // namespace

// Guards against colour limits that cross, step rates out of range, or styles stored outside their lists.
TEST_F(ChameleonTest, AssignmentsClampOrIgnoreAndAreReported)
{
    QSignalSpy changed(chameleon, &Control::propertyChanged);
    chameleon->setColorMaximum(100);
    chameleon->setColorMinimum(150);
    // With the maximum at 100, a minimum of 150 is cut to 100; crossing limits are not swapped.
    EXPECT_EQ(chameleon->colorMinimum(), 100) << "minimum above the maximum stores the maximum";
    chameleon->setColorMinimum(40);
    chameleon->setColorMaximum(20);
    EXPECT_EQ(chameleon->colorMaximum(), 40) << "maximum below the minimum stores the minimum";
    chameleon->setColorMaximum(400);
    // Colour limits and the step rate are held to 0..255 when assigned.
    EXPECT_EQ(chameleon->colorMaximum(), 255);
    chameleon->setColorMinimum(-3);
    EXPECT_EQ(chameleon->colorMinimum(), 0);
    chameleon->setColorStepRate(300);
    EXPECT_EQ(chameleon->colorStepRate(), 255);
    chameleon->setColorStepRate(-5);
    EXPECT_EQ(chameleon->colorStepRate(), 0);

    chameleon->setBackgroundStyle(hvFixedColor);
    chameleon->setWandStyle(hvWandAtom);
    chameleon->setPictureStyle(hvPicCenter);
    // The spy is cleared after the valid styles are set, so only the out-of-range assignments
    // below are counted.
    changed.clear();
    chameleon->setBackgroundStyle(4);
    chameleon->setWandStyle(6);
    chameleon->setPictureStyle(9);
    chameleon->setBackgroundStyle(-1);
    // Out-of-range styles, -1 included, leave the earlier value in place rather than clamping it.
    EXPECT_EQ(chameleon->backgroundStyle(), hvFixedColor);
    EXPECT_EQ(chameleon->wandStyle(), hvWandAtom);
    EXPECT_EQ(chameleon->pictureStyle(), hvPicCenter);
    EXPECT_EQ(changed.size(), 0) << "ignored values are not reported";

    chameleon->setInterval(2000);
    chameleon->setThemeName(QStringLiteral("Dusk"));
    chameleon->setWindowColorChange(true);
    // Three distinct assignments give three reports, in the order of the calls.
    ASSERT_EQ(changed.size(), 3);
    EXPECT_EQ(changed[0][0].toString(), "Interval");
    EXPECT_EQ(changed[2][0].toString(), "WindowColorChange");
    // Through the property system, as a host sets them by name.
    EXPECT_TRUE(chameleon->setProperty("ColorStepRate", QVariant::fromValue(qint16(12))));
    EXPECT_EQ(chameleon->property("ColorStepRate").toInt(), 12);
}

// Guards against a colour that steps at other times than each Interval rounded up to 100 ms.
TEST_F(ChameleonTest, TheTimerStepsTheColourEveryIntervalRoundedUp)
{
    chameleon->setBackgroundStyle(hvVariedColor);
    // Each case lists the ticks among nine that change the red component: 250 rounds up to 300 and
    // steps every third tick, 400 every fourth, while 0 and 100 step every tick and 1000 does not
    // step within nine ticks.
    struct Case
    {
        qint16 interval;
        QList<int> steppingTicks; // of ticks 1..9
    } cases[] = {
        {250, {3, 6, 9}}, {0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {100, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {400, {4, 8}},
        {1000, {}},
    };
    for (const Case &c : cases) {
        chameleon->setInterval(c.interval);
        // The cycle is set before the drain so that stepping during the drain starts from known
        // values.
        chameleon->restyler().setCycle({10, 10, 10}, {1, 1, 1});
        // Ticks until the control's counter wraps to 0, so every case counts from the start of an
        // interval.
        while (chameleon->tickCounter() != 0)
            chameleon->timerTick();
        // Set again because the drain may have stepped it; each case then starts at red 10 with
        // rate 1.
        chameleon->restyler().setCycle({10, 10, 10}, {1, 1, 1});
        QList<int> stepped;
        for (int tick = 1; tick <= 9; ++tick) {
            const float before = chameleon->restyler().components()[0];
            chameleon->timerTick();
            // Any change of red marks the tick as one that stepped the colour.
            if (chameleon->restyler().components()[0] != before)
                stepped.append(tick);
        }
        EXPECT_EQ(stepped, c.steppingTicks) << c.interval;
    }
}

// Guards against a disabled control that re-styles, runs its timer or draws particles; and a timer left running.
TEST_F(ChameleonTest, EnabledDecidesRestylingTimerAndWand)
{
    // Disabled first; otherwise each of the next assignments would re-style the form at once.
    chameleon->setChameleonEnabled(false); // else each assignment below re-styles at once
    chameleon->setBackgroundStyle(hvFixedColor);
    chameleon->setBackColor(0x00C000);
    chameleon->setWandStyle(hvWandStars);
    form.show();
    // At run time the control takes no room, whatever its state.
    EXPECT_EQ(chameleon->size(), QSize(0, 0)) << "no room on the form at run time";
    EXPECT_FALSE(chameleon->isTimerRunning());
    // hvBackColor is the property hostwidgets remembers on a plain widget, so its absence shows
    // the form was never given a back colour.
    EXPECT_FALSE(form.property("hvBackColor").isValid()) << "no re-styling";
    chameleon->timerTick(); // the wand is ready
    // Even with the wand readied by a tick, a disabled control adds no particle and keeps its last
    // position at the origin.
    EXPECT_TRUE(chameleon->wandMovement(&form, Variant(1500), Variant(1500)).isEmpty());
    EXPECT_EQ(Wand::current().liveCount(), 0);
    EXPECT_EQ(chameleon->lastWandPosition(), QPointF(0, 0));
    chameleon->refresh();
    EXPECT_FALSE(form.property("hvBackColor").isValid());

    form.hide();
    // Enabled while hidden, so the re-styling and the timer are left to the show that follows.
    chameleon->setChameleonEnabled(true);
    form.show();
    EXPECT_TRUE(chameleon->isTimerRunning());
    EXPECT_EQ(hw::backColor(&form), 0x00C000u);
    EXPECT_EQ(hw::backColor(label), 0x00C000u);
    // The line edit is drawn in the window colour and keeps it while the form and label take the
    // back colour.
    EXPECT_EQ(hw::backColor(text), WindowBackgroundColor);
    form.hide();
    EXPECT_FALSE(chameleon->isTimerRunning()) << "hidden, the timer stops";
}

// Guards against repeated positions passed on to the wand, or a change of one coordinate ignored.
TEST_F(ChameleonTest, WandMovementPassesOnlyNewPositions)
{
    ScriptedRandom random({0.5f});
    chameleon->setWandStyle(hvWandRipples);
    form.show();
    auto passOn = [&](double x, double y) {
        // A tick readies the wand for one particle, so each call can show at most one new
        // particle.
        chameleon->timerTick(); // a tick readies the wand for one particle
        const int before = Wand::current().liveCount();
        chameleon->wandMovement(&form, Variant(x), Variant(y));
        // True when this movement added a particle, which is how a passed-on position is told
        // apart.
        return Wand::current().liveCount() > before;
    };
    EXPECT_TRUE(passOn(1500, 1500));
    // A repeated position adds nothing even though the wand was readied.
    EXPECT_FALSE(passOn(1500, 1500)) << "the same position again";
    EXPECT_TRUE(passOn(1500, 1515)) << "only Y changed";
    EXPECT_TRUE(passOn(1530, 1515)) << "only X changed";
    EXPECT_EQ(chameleon->lastWandPosition(), QPointF(1530, 1515));
    // A coordinate that cannot be taken as a number raises RaisedError instead of being ignored.
    EXPECT_THROW(chameleon->wandMovement(&form, Variant(QStringLiteral("left")), Variant(1)), RaisedError);
}

// Guards against stored properties lost, written in another order, written at their defaults, or range-checked on reading.
TEST_F(ChameleonTest, TheTwentyOneStoredPropertiesRoundTrip)
{
    PropertyBag fresh;
    chameleon->writeProperties(fresh);
    // Properties at their defaults are not written, so a new control leaves the bag empty.
    EXPECT_TRUE(fresh.isEmpty()) << "a new control writes nothing";

    QFont font(QStringLiteral("DejaVu Serif"), 15);
    chameleon->setChameleonFont(font);
    chameleon->setBackColor(0x102030);
    chameleon->setForeColor(0x405060);
    chameleon->setChameleonEnabled(false);
    chameleon->setThemeIsUsed(true);
    chameleon->setThemeFilename(QStringLiteral("/tmp/t.dat"));
    chameleon->setColorMaximum(200);
    chameleon->setColorMinimum(10);
    chameleon->setColorStepRate(20);
    chameleon->setBackgroundStyle(hvVariedColor);
    chameleon->setMouseChange(true);
    chameleon->setWandStyle(hvWandStarburst);
    chameleon->setWandColored(true);
    chameleon->setInterval(700);
    chameleon->setPictureFilename(QStringLiteral("/srv/p.png"));
    chameleon->setPictureStyle(hvPicTiled);
    chameleon->setThemeName(QStringLiteral("Night"));
    chameleon->setFontChange(true);
    chameleon->setForeColorChange(true);
    chameleon->setWindowColor(0x00FFFF);
    chameleon->setWindowColorChange(true);
    chameleon->setMouseIcon(QCursor(Qt::CrossCursor));

    PropertyBag bag;
    chameleon->writeProperties(bag);
    // The order of names here is the order writeProperties keeps, independent of the order the
    // setters above ran in.
    EXPECT_EQ(bag.written(),
              QStringList({"Font", "BackColor", "ForeColor", "Enabled", "ThemeIsUsed", "ThemeFilename", "ColorMinimum",
                           "ColorMaximum", "ColorStepRate", "BackgroundStyle", "MouseChange", "WandStyle",
                           "WandColored", "Interval", "PictureFilename", "PictureStyle", "ThemeName", "FontChange",
                           "ForeColorChange", "WindowColor", "WindowColorChange"}));

    Chameleon reloaded(&form);
    reloaded.readProperties(bag);
    PropertyBag again;
    reloaded.writeProperties(again);
    // Writing the reloaded control gives the same values as the bag it was read from.
    EXPECT_EQ(again.values(), bag.values());
    EXPECT_EQ(reloaded.chameleonFont().family(), "DejaVu Serif");
    EXPECT_FALSE(reloaded.isChameleonEnabled());
    EXPECT_EQ(reloaded.interval(), 700);
    // The cross cursor set above is not stored; a reloaded control shows a bitmap cursor with its
    // hot spot at 15, 15.
    EXPECT_EQ(reloaded.mouseIcon().shape(), Qt::BitmapCursor) << "the pointer is not stored: the wand again";
    EXPECT_EQ(reloaded.mouseIcon().hotSpot(), QPoint(15, 15));

    // Values read are taken as they stand.
    Chameleon loose(&form);
    // Values read from a bag skip the clamps the setters apply, so 300, -4 and 9 are kept as they
    // stand.
    loose.readProperties(PropertyBag({{"ColorMinimum", 300}, {"ColorStepRate", -4}, {"WandStyle", 9}}));
    EXPECT_EQ(loose.colorMinimum(), 300);
    EXPECT_EQ(loose.colorStepRate(), -4);
    EXPECT_EQ(loose.wandStyle(), 9);
}

// Guards against theme members that raise, report the wrong text, report twice, or change settings on failure.
TEST_F(ChameleonTest, SavingAndGettingThemes)
{
    int errors = 0;
    QString lastAction;
    qint16 lastNumber = 0;
    // The signal hands its arguments by reference; the lambda keeps the last action and number and
    // counts how many times it fired.
    QObject::connect(chameleon, &Chameleon::themeError, [&](QString &action, qint16 &number, QString &) {
        ++errors;
        lastAction = action;
        lastNumber = number;
    });
    const QString path = dir.filePath(QStringLiteral("ChameleonTheme.dat"));
    chameleon->setThemeFilename(path);
    chameleon->setThemeName(QString());
    chameleon->setBackColor(0x336699);
    chameleon->setForeColor(0x112233);
    QFont font(QStringLiteral("DejaVu Sans"), 11);
    font.setItalic(true);
    font.setWeight(QFont::DemiBold);
    chameleon->setChameleonFont(font);
    chameleon->setInterval(1500);
    chameleon->setColorMaximum(180);
    // An empty string returned means success.
    EXPECT_EQ(chameleon->saveTheme(), "");
    EXPECT_EQ(chameleon->themeName(), "ChameleonTheme") << "an empty name becomes the default and stays";
    // The file's size grows with the byte length of the font's family name.
    EXPECT_EQ(QFileInfo(path).size(), 58 + 14 + 0 + QByteArray("DejaVu Sans").size());

    // Change everything, then read the theme back, with no argument and with "".
    for (const QString &argument : {QString(), QStringLiteral("")}) {
        chameleon->setBackColor(0);
        chameleon->setForeColor(0xFFFFFF);
        chameleon->setChameleonFont(QFont(QStringLiteral("DejaVu Serif"), 20));
        chameleon->setInterval(100);
        chameleon->setColorMaximum(255);
        EXPECT_EQ(chameleon->getTheme(argument), "");
        EXPECT_EQ(chameleon->backColor(), 0x336699u);
        EXPECT_EQ(chameleon->foreColor(), 0x112233u);
        EXPECT_EQ(chameleon->chameleonFont().family(), "DejaVu Sans");
        EXPECT_EQ(chameleon->chameleonFont().pointSizeF(), 11);
        EXPECT_TRUE(chameleon->chameleonFont().italic());
        // The font comes back italic at 11 points with its DemiBold weight kept.
        EXPECT_EQ(chameleon->chameleonFont().weight(), QFont::DemiBold) << "the weight, set last, decides";
        EXPECT_EQ(chameleon->interval(), 1500);
        EXPECT_EQ(chameleon->colorMaximum(), 180);
    }
    EXPECT_EQ(errors, 0);

    // A file's settings come in without the range checks.
    ThemeRecord odd = chameleon->theme();
    odd.colorMinimum = 300;
    odd.wandStyle = 9;
    // themefile::write returns a false value on success.
    ASSERT_FALSE(themefile::write(path, odd));
    EXPECT_EQ(chameleon->getTheme(path), "");
    EXPECT_EQ(chameleon->colorMinimum(), 300);
    EXPECT_EQ(chameleon->wandStyle(), 9);

    const ThemeRecord before = chameleon->theme();
    const QString result = chameleon->getTheme(dir.filePath(QStringLiteral("missing.dat")));
    EXPECT_TRUE(result.startsWith("Error "));
    EXPECT_TRUE(result.contains("Opening theme file. "));
    // One failure gives exactly one themeError, with the number 53 and the action text.
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(lastAction, "Opening theme file. ");
    EXPECT_EQ(lastNumber, 53);
    // A failed read leaves every setting as it was.
    EXPECT_EQ(chameleon->theme(), before);
    EXPECT_EQ(chameleon->backColor(), 0x336699u);

    // The returned text is "Error", the number, the action text and the failure's description in
    // one line.
    EXPECT_EQ(chameleon->saveTheme(dir.filePath(QStringLiteral("no/folder/x.dat"))),
              "Error 76 Saving theme file. Path not found");
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(lastAction, "Saving theme file. ");
}

// Guards against a theme not read at show when ThemeIsUsed, or read after the form was re-styled.
TEST_F(ChameleonTest, ShowReadsTheThemeFirstWhenUsed)
{
    const QString path = dir.filePath(QStringLiteral("look.dat"));
    ThemeRecord look;
    look.backgroundStyle = hvFixedColor;
    look.backColor = 0x0080FF;
    look.fontName = QStringLiteral("DejaVu Sans");
    look.fontSize = 10;
    ASSERT_FALSE(themefile::write(path, look));
    chameleon->setThemeFilename(path);
    chameleon->setThemeIsUsed(true);
    // The theme is read when the form is shown, so the back colour on the form and label is the
    // theme's own.
    form.show();
    EXPECT_EQ(chameleon->backColor(), 0x0080FFu);
    EXPECT_EQ(hw::backColor(&form), 0x0080FFu);
    EXPECT_EQ(hw::backColor(label), 0x0080FFu);
}

// Guards against the design-time rules: size, timer, the disabled cross, and no re-styling at design.
TEST_F(ChameleonTest, DesignTimeSurface)
{
    // Design mode is set before the other settings so that none of them re-styles the form.
    chameleon->setDesignMode(true);
    chameleon->setBackgroundStyle(hvFixedColor);
    chameleon->setBackColor(0x00FF00);
    form.show();
    // At design time the control is a 16 by 16 square and the timer stays off.
    EXPECT_EQ(chameleon->size(), QSize(16, 16));
    EXPECT_FALSE(chameleon->isTimerRunning());
    EXPECT_FALSE(form.property("hvBackColor").isValid()) << "no re-styling at design time";
    QImage enabled = chameleon->grab().toImage();
    chameleon->setChameleonEnabled(false);
    QImage disabled = chameleon->grab().toImage();
    EXPECT_NE(enabled, disabled);
    // A disabled control draws a red cross whose centre lies at 8, 8, while 8, 1 near the top edge
    // stays clear of it.
    EXPECT_EQ(disabled.pixelColor(8, 8), QColor(Qt::red)) << "the red cross of a disabled control";
    EXPECT_NE(disabled.pixelColor(8, 1), QColor(Qt::red));
}
