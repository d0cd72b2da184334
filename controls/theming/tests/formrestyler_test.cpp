#include "controls/theming/formcanvas.h"
#include "controls/theming/formrestyler.h"
#include "controls/theming/hostwidgets.h"
#include "controls/theming/tests/recordingsurface.h"
#include "controls/theming/wandcursor.h"
#include "testsupport/inchild.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace hv::controls;
using hv::controls::test::ScriptedRandom;
namespace hw = hv::controls::hostwidgets;

namespace {

// A form of 6000 × 4500 twips with a label, a text box, a list, a frame with a
// check box, and the theming control (a stand-in widget) among them.
class SampleForm : public ::testing::Test
{
protected:
    SampleForm()
    {
        form.resize(400, 300);
        self = new QWidget(&form);
        self->setObjectName(QStringLiteral("Chameleon1"));
        label = new QLabel(QStringLiteral("Name"), &form);
        label->setObjectName(QStringLiteral("lblName"));
        text = new QLineEdit(&form);
        text->setObjectName(QStringLiteral("txtName"));
        list = new QListWidget(&form);
        list->setObjectName(QStringLiteral("lstItems"));
        frame = new QGroupBox(QStringLiteral("Options"), &form);
        frame->setObjectName(QStringLiteral("fraOptions"));
        check = new QCheckBox(QStringLiteral("Urgent"), frame);
        check->setObjectName(QStringLiteral("chkUrgent"));
        look.backColor = 0x00FF00;
        look.foreColor = 0x000080;
        look.font = QFont(QStringLiteral("DejaVu Serif"), 14);
        look.mouseIcon = wandCursor();
    }

    QWidget form;
    QWidget *self;
    QLabel *label;
    QLineEdit *text;
    QListWidget *list;
    QGroupBox *frame;
    QCheckBox *check;
    ThemeRecord theme;
    OwnLook look;
};

} // namespace

// Guards against a colour cycle that starts outside its limits, fails to bounce, or rounds the colour wrongly.
TEST_F(SampleForm, TheColourCycleStepsAndBounces)
{
    FormRestyler r(theme, self);
    theme.colorMinimum = 10;
    theme.colorMaximum = 210;
    theme.colorStepRate = 9;
    {
        ScriptedRandom random({0.5f, 0.25f, 0.75f, 0.05f, 0.5f, 0.9f});
        r.startColorCycle();
    }
    EXPECT_EQ(r.components(), (std::array<float, 3>{110, 60, 160}));
    EXPECT_FLOAT_EQ(r.rates()[0], 1) << "a rate below 1 becomes 1";
    EXPECT_FLOAT_EQ(r.rates()[1], 4.5f);
    EXPECT_FLOAT_EQ(r.rates()[2], 8.1f);

    struct Case
    {
        qint16 min, max;
        float value, rate;
        float nextValue, nextRate;
    } cases[] = {
        {0, 255, 250, 8, 255, -8}, {0, 255, 255, -8, 247, -8}, {0, 255, 3, -8, 0, 8},
        {128, 128, 128, 5, 128, -5}, {20, 200, 100, 2.5f, 102.5f, 2.5f},
    };
    for (const Case &c : cases) {
        theme.colorMinimum = c.min;
        theme.colorMaximum = c.max;
        float value = c.value, rate = c.rate;
        r.stepColorComponent(value, rate);
        EXPECT_FLOAT_EQ(value, c.nextValue) << c.value << " " << c.rate;
        EXPECT_FLOAT_EQ(rate, c.nextRate) << c.value << " " << c.rate;
    }

    // Equal limits give a constant grey on every step.
    theme.colorMinimum = theme.colorMaximum = 128;
    theme.backgroundStyle = hvVariedColor;
    ScriptedRandom random({0.3f, 0.6f, 0.9f});
    r.restyleForm(look);
    for (int step = 0; step < 4; ++step) {
        EXPECT_EQ(r.currentColor(), 0x808080u) << step;
        EXPECT_EQ(hw::backColor(&form), 0x808080u) << step;
        r.applyBackground(true, look);
    }
    // Halves round to the even neighbour.
    theme.colorMinimum = 0;
    theme.colorMaximum = 255;
    r.setCycle({10, 20, 30}, {0.5f, 1.5f, 2.5f});
    r.applyBackground(true, look);
    EXPECT_EQ(r.currentColor(), 10u | (22u << 8) | (32u << 16));
}

// Guards against text boxes taking the form's colour, labels not taking it, or window colours lost on later steps.
TEST_F(SampleForm, WindowColouredControlsKeepOrTakeTheWindowColour)
{
    FormRestyler r(theme, self);
    theme.backgroundStyle = hvFixedColor;
    r.restyleForm(look);
    EXPECT_EQ(hw::backColor(&form), 0x00FF00u);
    EXPECT_EQ(hw::backColor(label), 0x00FF00u);
    EXPECT_EQ(hw::backColor(frame), 0x00FF00u);
    EXPECT_EQ(hw::backColor(check), 0x00FF00u) << "controls in frames too";
    EXPECT_EQ(hw::backColor(text), WindowBackgroundColor) << "the text box keeps the window colour";
    EXPECT_EQ(hw::backColor(list), WindowBackgroundColor);
    EXPECT_FALSE(self->property("hvBackColor").isValid()) << "the control leaves itself alone";
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0, 255, 0));

    theme.windowColorChange = true;
    theme.windowColor = 0xE0FFFF;
    r.restyleForm(look);
    EXPECT_EQ(hw::backColor(text), 0xE0FFFFu);
    EXPECT_EQ(hw::backColor(list), 0xE0FFFFu);
    EXPECT_EQ(text->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xE0));

    // Later steps know the text box by its window colour.
    theme.backgroundStyle = hvVariedColor;
    theme.colorMinimum = theme.colorMaximum = 64;
    r.restyleForm(look);
    r.applyBackground(true, look);
    EXPECT_EQ(hw::backColor(text), 0xE0FFFFu);
    EXPECT_EQ(hw::backColor(label), 0x404040u);

    // A tick does nothing for the fixed style.
    theme.backgroundStyle = hvFixedColor;
    hw::setBackColor(label, 0x0000FF);
    r.applyBackground(true, look);
    EXPECT_EQ(hw::backColor(label), 0x0000FFu);
}

// Guards against the style None touching background colours, or fore colours not following the switch.
TEST_F(SampleForm, NoneWithForeColourChangesOnlyForeColours)
{
    FormRestyler r(theme, self);
    theme.foreColorChange = true;
    r.restyleForm(look);
    EXPECT_FALSE(form.property("hvBackColor").isValid());
    EXPECT_FALSE(label->property("hvBackColor").isValid());
    for (QWidget *w : {&form, static_cast<QWidget *>(label), static_cast<QWidget *>(text), static_cast<QWidget *>(check)})
        EXPECT_EQ(hw::foreColor(w), 0x000080u) << w->objectName().toStdString();
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));

    theme.backgroundStyle = hvSystemDefault;
    r.restyleForm(look);
    EXPECT_EQ(hw::backColor(&form), ButtonFaceColor);
    EXPECT_EQ(hw::backColor(label), ButtonFaceColor);
}

// Guards against a picture placed at the wrong corner, a tiling that misses the edges, or one that never ends.
TEST(FormRestylerPlacement, EveryPlacementOfThePicture)
{
    const QSizeF picture(3000, 1500), form(6000, 4500);
    struct Case
    {
        qint16 style;
        QList<QPointF> at;
    } cases[] = {
        {PictureNone, {}},
        {hvPicTopLeft, {{0, 0}}},
        {hvPicTopMiddle, {{1500, 0}}},
        {hvPicTopRight, {{3000, 0}}},
        {hvPicBottomLeft, {{0, 3000}}},
        {hvPicBottomMiddle, {{1500, 3000}}},
        {hvPicBottomRight, {{3000, 3000}}},
        {hvPicCenter, {{1500, 1500}}},
        {9, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormRestyler::placements(c.style, picture, form), c.at) << c.style;

    const QList<QPointF> tiles = FormRestyler::placements(hvPicTiled, picture, form);
    ASSERT_EQ(tiles.size(), 20);
    EXPECT_EQ(tiles.first(), QPointF(0, 0));
    EXPECT_EQ(tiles[4], QPointF(0, 6000)) << "down the first column first";
    EXPECT_EQ(tiles[5], QPointF(3000, 0));
    EXPECT_EQ(tiles.last(), QPointF(9000, 6000));
    // A bigger picture goes to negative offsets.
    EXPECT_EQ(FormRestyler::placements(hvPicCenter, QSizeF(8000, 5500), form), QList<QPointF>({{-1000, -500}}));
    EXPECT_TRUE(FormRestyler::placements(hvPicTiled, QSizeF(0, 1500), form).isEmpty());
    EXPECT_TRUE(FormRestyler::placements(hvPicTiled, QSizeF(3000, 0), form).isEmpty());
}

// Guards against a picture not painted on the form, painted when switched off, or lost to a missing file.
TEST_F(SampleForm, TheBackgroundPictureIsPaintedUnderTheControls)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("red.png"));
    QImage red(200, 100, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(file));
    for (QWidget *w : form.findChildren<QWidget *>())
        w->hide();

    FormRestyler r(theme, self);
    FormCanvas *canvas = FormCanvas::of(&form);
    theme.pictureFilename = file;
    r.restyleForm(look);
    EXPECT_TRUE(canvas->painted().isEmpty()) << "style None paints nothing";

    theme.pictureStyle = hvPicCenter;
    r.restyleForm(look);
    ASSERT_EQ(canvas->painted().size(), 1);
    EXPECT_EQ(canvas->painted()[0].topLeft, QPoint(100, 100));
    const QImage shown = form.grab().toImage();
    EXPECT_EQ(shown.pixelColor(200, 150), QColor(Qt::red));
    EXPECT_NE(shown.pixelColor(50, 50), QColor(Qt::red));

    theme.pictureStyle = hvPicTiled;
    r.restyleForm(look);
    EXPECT_EQ(canvas->painted().size(), 4 * 5) << "x to 600, y to 400 pixels";

    // A file that cannot be loaded keeps the picture the holder had.
    theme.pictureFilename = dir.filePath(QStringLiteral("missing.png"));
    theme.pictureStyle = hvPicBottomRight;
    r.restyleForm(look);
    ASSERT_EQ(canvas->painted().size(), 1);
    EXPECT_EQ(canvas->painted()[0].topLeft, QPoint(200, 200));

    // The varied colour wipes the picture with each step and paints it again.
    theme.backgroundStyle = hvVariedColor;
    r.restyleForm(look);
    r.applyBackground(true, look);
    EXPECT_EQ(canvas->painted().size(), 1);

    // A missing file with no earlier picture paints nothing and raises nothing.
    FormRestyler fresh(theme, self);
    fresh.restyleForm(look);
    EXPECT_TRUE(fresh.picture().isNull());
}

// Guards against a picture file that is a FIFO or a device freezing the form, and against the picture
// read again at every step of the colour cycle rather than once per name.
TEST_F(SampleForm, ThePictureIsARegularFileReadOncePerName)
{
    QTemporaryDir dir;
    const auto save = [&](const QString &name, Qt::GlobalColor color) {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(color);
        return image.save(dir.filePath(name), "PNG");
    };
    ASSERT_TRUE(save(QStringLiteral("sky.png"), Qt::red));
    ASSERT_TRUE(save(QStringLiteral("sea.png"), Qt::green));
    const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString toZero = dir.filePath(QStringLiteral("zero.png"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), toZero));
    theme.pictureStyle = hvPicCenter;
    theme.backgroundStyle = hvVariedColor;
    for (QWidget *w : form.findChildren<QWidget *>())
        w->hide();

    for (const QString &name : {fifo, toZero}) {
        const auto outcome = hv::test::inChild([&] {
            theme.pictureFilename = name;
            FormRestyler r(theme, self);
            r.restyleForm(look);
            for (int tick = 0; tick < 3; ++tick)
                r.applyBackground(true, look);
            return QStringLiteral("%1 %2").arg(r.picture().isNull()).arg(FormCanvas::of(&form)->painted().size());
        });
        EXPECT_EQ(outcome, std::optional<QString>(QStringLiteral("1 0"))) << qPrintable(name);
    }

    const auto paintedRed = [&] { return form.grab().toImage().pixelColor(200, 150) == QColor(Qt::red); };
    FormRestyler r(theme, self);
    theme.pictureFilename = dir.filePath(QStringLiteral("sky.png"));
    r.restyleForm(look);
    ASSERT_TRUE(paintedRed());
    // The same name is not read again at each tick: a picture changed under it shows at its next name.
    ASSERT_TRUE(QFile::remove(theme.pictureFilename));
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("sea.png")), theme.pictureFilename));
    for (int tick = 0; tick < 3; ++tick)
        r.applyBackground(true, look);
    EXPECT_TRUE(paintedRed());
    theme.pictureFilename = dir.filePath(QStringLiteral("sea.png"));
    r.applyBackground(true, look);
    EXPECT_EQ(form.grab().toImage().pixelColor(200, 150), QColor(Qt::green));
    // A FIFO put under the next name keeps the picture the holder had.
    theme.pictureFilename = fifo;
    r.applyBackground(true, look);
    EXPECT_EQ(form.grab().toImage().pixelColor(200, 150), QColor(Qt::green));
}

// Guards against fonts not given to every control, taken back when switched off, or a pointer not set.
TEST_F(SampleForm, FontsAndTheWandPointer)
{
    FormRestyler r(theme, self);
    const QFont before = label->font();
    r.restyleForm(look);
    EXPECT_EQ(label->font(), before) << "FontChange off";
    EXPECT_NE(form.cursor().shape(), Qt::BitmapCursor) << "MouseChange off";

    theme.fontChange = true;
    theme.mouseChange = true;
    r.restyleForm(look);
    for (QWidget *w : {&form, static_cast<QWidget *>(label), static_cast<QWidget *>(text), static_cast<QWidget *>(check),
                       static_cast<QWidget *>(frame)})
        EXPECT_EQ(w->font().family(), "DejaVu Serif") << w->objectName().toStdString();
    EXPECT_FALSE(self->testAttribute(Qt::WA_SetFont)) << "not the control itself";
    EXPECT_EQ(form.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(form.cursor().hotSpot(), QPoint(15, 15));
    EXPECT_EQ(form.cursor().pixmap().size().isEmpty() ? form.cursor().bitmap().size() : form.cursor().pixmap().size(),
              QSize(32, 32));
    EXPECT_FALSE(label->testAttribute(Qt::WA_SetCursor)) << "the controls keep their pointers";

    theme.fontChange = false;
    look.font = QFont(QStringLiteral("DejaVu Sans Mono"), 9);
    r.restyleForm(look);
    EXPECT_EQ(label->font().family(), "DejaVu Serif") << "nothing is put back";
}
