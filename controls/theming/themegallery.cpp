/*
 * Builds three gallery pages for the theming controls and registers them under fixed names. The
 * first is a form re-styled by a Chameleon with a background picture drawn in code. The second is
 * a grid of areas where timer ticks and synthesized mouse moves leave wand particles of each
 * style. The third is a property page bound to a hidden Chameleon. Each builder returns a new
 * top-level widget that parents everything it creates. The pictures are saved into temporary
 * folders that are deleted when the builder returns.
 */
#include "controls/theming/themegallery.h"

#include "controls/theming/chameleon.h"
#include "controls/theming/chameleonpropertypage.h"
#include "controls/theming/hostwidgets.h"
#include "controls/theming/wand.h"
#include "platform/gui/gallery.h"
#include "platform/gui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cmath>

namespace hv::controls {

namespace {

// A picture for the form's background: a leaf in a soft disc.
QImage emblem()
{
    // Filled transparent first, so only the disc and the leaf are opaque.
    QImage image(150, 110, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The disc's shape is 68 by 50 around the same centre, so the parts past radius 60 take the
    // gradient's last, green colour.
    QRadialGradient disc(QPointF(75, 55), 60);
    disc.setColorAt(0, QColor(250, 252, 235));
    disc.setColorAt(1, QColor(150, 200, 140));
    p.setPen(QPen(QColor(70, 120, 70), 2));
    p.setBrush(disc);
    p.drawEllipse(QPointF(75, 55), 68, 50);
    QPainterPath leaf;
    leaf.moveTo(40, 80);
    // The second curve returns to (40, 80), which closes the leaf; the line drawn after it is its
    // vein.
    leaf.cubicTo(50, 20, 100, 20, 115, 30);
    leaf.cubicTo(105, 70, 70, 90, 40, 80);
    p.setBrush(QColor(60, 150, 80));
    p.setPen(QPen(QColor(30, 90, 45), 2));
    p.drawPath(leaf);
    p.setPen(QPen(QColor(200, 235, 190), 2));
    p.drawLine(QPointF(44, 77), QPointF(108, 34));
    return image;
}

QWidget *restyledFormPage(const gui::GalleryContext &)
{
    auto *form = new QWidget;
    form->setWindowTitle(QStringLiteral("Re-styled form"));
    form->setFixedSize(520, 340);
    auto *caption = new QLabel(QStringLiteral("Project:"), form);
    caption->setGeometry(16, 16, 90, 24);
    auto *name = new QLineEdit(QStringLiteral("Data centre move"), form);
    name->setGeometry(110, 16, 220, 24);
    auto *owner = new QLabel(QStringLiteral("Manager:"), form);
    owner->setGeometry(16, 50, 90, 24);
    auto *manager = new QLineEdit(QStringLiteral("R. Okafor"), form);
    manager->setGeometry(110, 50, 220, 24);
    auto *list = new QListWidget(form);
    list->addItems({QStringLiteral("Plan approved"), QStringLiteral("Racks ordered"), QStringLiteral("Move weekend")});
    list->setGeometry(350, 16, 154, 90);
    auto *frame = new QGroupBox(QStringLiteral("Status"), form);
    frame->setGeometry(16, 240, 200, 84);
    auto *onTime = new QCheckBox(QStringLiteral("On schedule"), frame);
    onTime->setChecked(true);
    onTime->setGeometry(12, 24, 170, 22);
    auto *budget = new QCheckBox(QStringLiteral("Within budget"), frame);
    budget->setGeometry(12, 50, 170, 22);
    auto *ok = new QPushButton(QStringLiteral("OK"), form);
    ok->setGeometry(404, 290, 100, 30);

    auto *chameleon = new Chameleon(form);
    chameleon->setObjectName(QStringLiteral("Chameleon1"));
    chameleon->setChameleonEnabled(false); // set everything, then re-style once
    QFont font(QStringLiteral("DejaVu Serif"), 11);
    font.setItalic(true);
    chameleon->setChameleonFont(font);
    chameleon->setFontChange(true);
    // Colours are 0xBBGGRR: 0xC8ECD8 is red 0xD8, green 0xEC and blue 0xC8.
    chameleon->setBackColor(0xC8ECD8);  // a pale green
    chameleon->setForeColor(0x285000);  // a deep green
    chameleon->setForeColorChange(true);
    chameleon->setWindowColor(0xE0FFFF); // light yellow text boxes
    chameleon->setWindowColorChange(true);
    chameleon->setBackgroundStyle(hvFixedColor);
    chameleon->setMouseChange(true);
    // The folder and its emblem.png are deleted when dir goes out of scope at the return.
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("emblem.png"));
    emblem().save(picture);
    chameleon->setPictureFilename(picture);
    chameleon->setPictureStyle(hvPicCenter);
    chameleon->setChameleonEnabled(true);
    // Loads the picture while the file is there; showing re-styles from it.
    chameleon->refresh();
    return form;
}

// A drawing area that passes its mouse moves to the wand, as a host does.
class WandArea : public QWidget
{
public:
    // Tracking lets real moves with no button held reach mouseMoveEvent as well.
    WandArea(Chameleon *chameleon, QWidget *parent) : QWidget(parent), m_chameleon(chameleon)
    {
        setMouseTracking(true);
    }

protected:
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // The position is cut to whole pixels before it is converted to twips, and this area is
        // passed as the target to draw on.
        m_chameleon->wandMovement(this, Variant(float(gui::pixelsToTwips(int(event->position().x())))),
                                  Variant(float(gui::pixelsToTwips(int(event->position().y())))));
    }

private:
    // Not owned: the Chameleon is another child of the same form.
    Chameleon *m_chameleon;
};

QWidget *wandParticlesPage(const gui::GalleryContext &)
{
    auto *form = new QWidget;
    form->setWindowTitle(QStringLiteral("Wand particles"));
    form->setFixedSize(600, 400);
    auto *chameleon = new Chameleon(form);
    // The coloured pen, not the XOR pen, so the particles keep their own colours over the dark
    // areas.
    chameleon->setWandColored(true);
    auto *grid = new QGridLayout(form);
    // Atoms come only while fewer than six particles live, and stars last
    // six ticks: the order lets every style show at the end.
    const struct
    {
        const char *caption;
        qint16 style;
        // How many tick-and-move steps are synthesized over this area.
        int moves;
        // The grid cell: row cell / 3 and column cell % 3, so cell 4 is row 1, column 1, and the
        // note takes cell 5.
        int cell;
    } styles[] = {{"Atom", hvWandAtom, 10, 1},  {"Starburst", hvWandStarburst, 4, 2}, {"Ripples", hvWandRipples, 4, 0},
                  {"Stars", hvWandStars, 5, 3}, {"Lightning", hvWandLightning, 1, 4}};
    QList<WandArea *> areas;
    for (int i = 0; i < 5; ++i) {
        auto *box = new QVBoxLayout;
        box->addWidget(new QLabel(QString::fromLatin1(styles[i].caption), form));
        auto *area = new WandArea(chameleon, form);
        area->setMinimumSize(180, 160);
        // In 0xBBGGRR order this is red 0x10, green 0x20 and blue 0x40.
        hostwidgets::setBackColor(area, 0x402010); // a dark blue night
        box->addWidget(area);
        grid->addLayout(box, styles[i].cell / 3, styles[i].cell % 3);
        areas.append(area);
    }
    auto *note = new QLabel(QStringLiteral("Synthesized mouse moves across each area, one timer tick apart."), form);
    note->setWordWrap(true);
    grid->addWidget(note, 1, 2);
    form->show(); // showing re-styles, which would erase particles drawn before
    // Lets the show and its re-styling finish now, before the first particle is drawn.
    QApplication::processEvents();

    for (int i = 0; i < 5; ++i) {
        chameleon->setChameleonEnabled(false); // a new style without another re-styling
        chameleon->setWandStyle(styles[i].style);
        chameleon->setChameleonEnabled(true);
        WandArea *area = areas[i];
        const int n = styles[i].moves;
        for (int k = 0; k < n; ++k) {
            // Spreads the moves evenly from 0 to 1, so n = 4 gives 0, 1/3, 2/3 and 1; a single
            // move goes to the middle.
            const double t = n > 1 ? double(k) / (n - 1) : 0.5;
            // x runs from 20 pixels in from the left edge to 20 from the right; y follows a sine
            // wave about the middle with an amplitude of a quarter of the height.
            const QPointF at(20 + t * (area->width() - 40), area->height() / 2.0 + std::sin(t * 5) * area->height() / 4.0);
            // A tick before each move is needed, because the pool creates nothing before its first
            // tick and at most one particle per tick.
            chameleon->timerTick();
            QMouseEvent move(QEvent::MouseMove, at, area->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            // Delivered at once to WandArea::mouseMoveEvent, which passes it on to the wand.
            QApplication::sendEvent(area, &move);
        }
    }
    chameleon->hide(); // the timer stops: the picture holds still
    return form;
}

QWidget *propertyPagePage(const gui::GalleryContext &)
{
    auto *holder = new QWidget;
    holder->setWindowTitle(QStringLiteral("Chameleon Control"));
    auto *layout = new QVBoxLayout(holder);
    auto *chameleon = new Chameleon(holder);
    chameleon->setDesignMode(true);
    chameleon->setThemeName(QStringLiteral("Meadow"));
    chameleon->setThemeFilename(QStringLiteral("Meadow.dat"));
    chameleon->setThemeIsUsed(true);
    chameleon->setBackgroundStyle(hvVariedColor);
    chameleon->setWindowColorChange(true);
    chameleon->setFontChange(true);
    chameleon->setMouseChange(true);
    chameleon->setWandStyle(hvWandStarburst);
    chameleon->setInterval(1500);
    chameleon->setColorMinimum(96);
    chameleon->setColorMaximum(224);
    chameleon->setColorStepRate(12);
    chameleon->setPictureStyle(hvPicCenter);
    chameleon->hide(); // the page is the picture, not the form it edits
    auto *page = new ChameleonPropertyPage(holder);
    // The page edits the hidden Chameleon, as it would edit one on a form.
    page->setSelection({chameleon});
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("emblem.png"));
    emblem().save(picture);
    auto *pictureName = page->findChild<QLineEdit *>(QStringLiteral("txtPictureFilename"));
    // The picture path is typed into the page's own field, as a user would type it.
    pictureName->setText(picture);
    page->pressCommand(3);
    // Moves the cursor to the start so the field shows the beginning of the long temporary path.
    pictureName->setCursorPosition(0);
    layout->addWidget(page);
    return holder;
}

} // namespace

// The themegallery test finds the particles page by the word "wand" in its name.
void addThemingGalleryPages()
{
    gui::Gallery::add({QStringLiteral("controls-theming-restyled-form"), restyledFormPage});
    gui::Gallery::add({QStringLiteral("controls-theming-wand-particles"), wandParticlesPage});
    gui::Gallery::add({QStringLiteral("controls-theming-property-page"), propertyPagePage});
}

} // namespace hv::controls
