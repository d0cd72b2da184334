/*
 * Builds and runs the page that edits the theme settings of the first control in a host's
 * selection. The constructor builds the widgets, fills the three lists, and wires every check box,
 * list, text box and slider into edited or sliderMoved, and each command button into pressCommand
 * by its index. load copies the control's settings into the widgets with m_loading set, so those
 * writes are not counted as edits; applyChanges writes the widgets back to the control and clears
 * the changed flag. m_unshown holds slider values outside a slider's range, so the labels and
 * applyChanges report the control's own value until the person moves that slider. The theme
 * commands go through the control's getTheme and saveTheme, and any message they return is shown
 * in a dialog.
 */
#include "controls/theming/chameleonpropertypage.h"

#include "controls/theming/chameleon.h"
#include "controls/theming/picturefile.h"
#include "platform/gui/desktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace hv::controls {

namespace {

// Used as the page's window title and as the title of the message dialogs in getTheme and
// saveTheme.
const QString Caption = QStringLiteral("Chameleon Control");

// Any check box made here is later found by findChildren in the constructor and wired to edited.
// The tool tip is set only when one is given.
QCheckBox *checkBox(const char *name, const QString &text, const QString &tip, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    if (!tip.isEmpty())
        box->setToolTip(tip);
    return box;
}

// The object names given by these helpers are the only way to tell the widgets apart from outside
// the class.
QComboBox *dropDown(const char *name, const QString &tip, QWidget *parent)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setToolTip(tip);
    return list;
}

QLineEdit *textBox(const char *name, const QString &tip, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(tip);
    return box;
}

// ticks is the tick interval, small the arrow-key step and large the page step; for the interval
// slider that is 0 to 8000, a tick every 500, steps of 100 and 500.
QSlider *slider(const char *name, const QString &tip, int min, int max, int ticks, int small, int large,
                QWidget *parent)
{
    auto *s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setToolTip(tip);
    s->setRange(min, max);
    s->setTickInterval(ticks);
    s->setTickPosition(QSlider::TicksBelow);
    s->setSingleStep(small);
    s->setPageStep(large);
    s->setMinimumWidth(180);
    return s;
}

// Shows the number beside a slider; the minimum width keeps the slider column from shifting as the
// number gets longer or shorter.
QLabel *valueLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumWidth(36);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A fixed 22 by 16 box whose palette Window colour shows a grey level; autoFillBackground is what
// makes the label paint that colour.
QLabel *swatch(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(22, 16);
    label->setFrameShape(QFrame::Box);
    label->setAutoFillBackground(true);
    return label;
}

// v is used for all three channels, so 128 gives the mid grey (128,128,128); callers pass slider
// positions, which stay within 0 to 255.
void setSwatch(QLabel *label, int v)
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, QColor(v, v, v));
    label->setPalette(p);
}

} // namespace

// build must run first, because the item lists and the connections below use the member pointers
// it creates.
ChameleonPropertyPage::ChameleonPropertyPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ChameleonPropertyPage"));
    setWindowTitle(Caption);
    build();
    // Initialize: the lists' entries, their positions the enumerations' values.
    m_backgroundStyle->addItems({QStringLiteral("0 - None"), QStringLiteral("1 - SystemDefault"),
                                 QStringLiteral("2 - FixedColor"), QStringLiteral("3 - VariedColor")});
    m_wandStyle->addItems({QStringLiteral("0 - None"), QStringLiteral("1 - Stars"), QStringLiteral("2 - Ripples"),
                           QStringLiteral("3 - Atom"), QStringLiteral("4 - Starburst"), QStringLiteral("5 - Lightning")});
    m_pictureStyle->addItems({QStringLiteral("0 - None"), QStringLiteral("1 - TopLeft"), QStringLiteral("2 - TopMiddle"),
                              QStringLiteral("3 - TopRight"), QStringLiteral("4 - BottomLeft"),
                              QStringLiteral("5 - BottomMiddle"), QStringLiteral("6 - BottomRight"),
                              QStringLiteral("7 - Center"), QStringLiteral("8 - Tiled")});

    // clicked and activated are emitted only for the person's own actions, not for setChecked or
    // setCurrentIndex, so load does not set these off. textChanged does fire from setText, which
    // is why edited checks m_loading.
    for (QCheckBox *box : findChildren<QCheckBox *>())
        connect(box, &QCheckBox::clicked, this, &ChameleonPropertyPage::edited);
    for (QComboBox *list : {m_backgroundStyle, m_wandStyle, m_pictureStyle})
        connect(list, &QComboBox::activated, this, &ChameleonPropertyPage::edited);
    for (QLineEdit *box : {m_pictureFilename, m_themeFilename, m_themeName})
        connect(box, &QLineEdit::textChanged, this, &ChameleonPropertyPage::edited);
    // valueChanged also fires on programmatic setValue, which sliderMoved ignores while loading.
    // sliderReleased marks the page changed at the end of a drag, because sliderMoved does not
    // while the thumb is held down.
    for (QSlider *s : {m_interval, m_colorMinimum, m_colorMaximum, m_colorStepRate}) {
        connect(s, &QSlider::valueChanged, this, [this, s] { sliderMoved(s); });
        connect(s, &QSlider::sliderReleased, this, &ChameleonPropertyPage::edited);
    }
    // i is captured by value, so each button passes its own position in m_commands to
    // pressCommand.
    for (int i = 0; i < m_commands.size(); ++i)
        connect(m_commands[i], &QPushButton::clicked, this, [this, i] { pressCommand(i); });
    setChanged(false);
}

ChameleonPropertyPage::~ChameleonPropertyPage() = default;

// The five command buttons are created with the page as parent and later moved into their group
// boxes; their positions in m_commands are the indices used by pressCommand and command.
void ChameleonPropertyPage::build()
{
    for (int i = 0; i < 5; ++i) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("Commands_%1").arg(i));
        button->setProperty("index", i);
        m_commands.append(button);
    }
    // Captions and tips in command-index order, so entry i describes m_commands[i].
    const struct
    {
        const char *caption, *tip;
    } commands[] = {{"Get Theme", "Get the theme from the file"},
                    {"Save Theme", "Save the current theme settings to the file"},
                    {"...", "Browse for a picture filename"},
                    {"Preview picture  ->", "Preview the picture in the image box"},
                    {"...", "Browse for a theme store"}};
    for (int i = 0; i < 5; ++i) {
        m_commands[i]->setText(QString::fromLatin1(commands[i].caption));
        m_commands[i]->setToolTip(QString::fromLatin1(commands[i].tip));
    }
    // Buttons 2 and 4 are the two "..." browse buttons, kept narrow beside their text boxes.
    m_commands[2]->setFixedWidth(32);
    m_commands[4]->setFixedWidth(32);

    auto *colors = new QGroupBox(QStringLiteral("Color changes"), this);
    m_backgroundStyle = dropDown("lstBackgroundStyle", QStringLiteral("Background style to apply"), colors);
    m_windowColorChange = checkBox("chkWindowColorChange", QStringLiteral("Change window background"), {}, colors);
    m_foreColorChange = checkBox("chkForecolorChange", QStringLiteral("Change forecolor"), {}, colors);
    {
        auto *grid = new QGridLayout(colors);
        grid->addWidget(new QLabel(QStringLiteral("Backcolor"), colors), 0, 0);
        grid->addWidget(m_backgroundStyle, 0, 1);
        grid->addWidget(m_windowColorChange, 1, 0, 1, 2);
        grid->addWidget(m_foreColorChange, 2, 0, 1, 2);
    }

    auto *fontFrame = new QGroupBox(QStringLiteral("Font"), this);
    m_fontChange = checkBox("chkFontChange", QStringLiteral("Change font"), QStringLiteral("Check to change the font"),
                            fontFrame);
    (new QVBoxLayout(fontFrame))->addWidget(m_fontChange);

    auto *wand = new QGroupBox(QStringLiteral("Wand"), this);
    m_mouseChange = checkBox("chkMouseChange", QStringLiteral("Change mouse"), {}, wand);
    m_wandColored = checkBox("chkWandColored", QStringLiteral("Colored wand"), {}, wand);
    m_wandStyle = dropDown("lstWandStyle", QStringLiteral("Wand style to apply"), wand);
    {
        auto *grid = new QGridLayout(wand);
        grid->addWidget(m_mouseChange, 0, 0, 1, 2);
        grid->addWidget(m_wandColored, 1, 0, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Style"), wand), 2, 0);
        grid->addWidget(m_wandStyle, 2, 1);
    }

    auto *picture = new QGroupBox(QStringLiteral("Picture style"), this);
    m_pictureStyle = dropDown("lstPictureStyle", QStringLiteral("Picture style to apply"), picture);
    m_pictureFilename = textBox("txtPictureFilename", QStringLiteral("Filename of the picture to be used"), picture);
    m_preview = new QLabel(picture);
    m_preview->setObjectName(QStringLiteral("imgPreview"));
    m_preview->setFixedSize(96, 72);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_preview->setAlignment(Qt::AlignCenter);
    // The picture browse and preview buttons belong to the picture group; buttons 0, 1 and 4 go to
    // the theme group further down.
    m_commands[2]->setParent(picture);
    m_commands[3]->setParent(picture);
    {
        auto *grid = new QGridLayout(picture);
        grid->addWidget(m_pictureStyle, 0, 0, 1, 2);
        grid->addWidget(m_pictureFilename, 1, 0);
        grid->addWidget(m_commands[2], 1, 1);
        grid->addWidget(m_commands[3], 2, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
        // The preview spans rows 0 to 2 in column 2, to the right of the list, the filename and
        // the preview button.
        grid->addWidget(m_preview, 0, 2, 3, 1);
    }

    auto *variable = new QGroupBox(QStringLiteral("Variable color settings"), this);
    auto *note = new QLabel(QStringLiteral("These settings below only apply when the background style is varied color."),
                            variable);
    note->setWordWrap(true);
    // The interval slider runs from 0 to 8000, but updateIntervalDisplay snaps each move by the
    // person to a multiple of 100, never below 100.
    m_interval = slider("sliInterval", QStringLiteral("Interval between color changes (milliseconds)"), 0, 8000, 500,
                        100, 500, variable);
    m_colorMinimum = slider("sliColorMinimum", QStringLiteral("Darkest color alllowed for chameleon"), 0, 255, 16, 1,
                            16, variable);
    m_colorMaximum = slider("sliColorMaximum", QStringLiteral("Lightest color allowed for chameleon"), 0, 255, 16, 1,
                            16, variable);
    // The step rate runs from 1 to 65; the two colour sliders cover a grey level from 0 to 255.
    m_colorStepRate = slider("sliColorStepRate",
                             QStringLiteral("Maximum rate at which the color changes from one interval to the next"),
                             1, 65, 4, 1, 4, variable);
    m_intervalLabel = valueLabel("labInterval", variable);
    m_colorMinimumLabel = valueLabel("labColorMinimum", variable);
    m_colorMaximumLabel = valueLabel("labColorMaximum", variable);
    m_colorStepRateLabel = valueLabel("labColorStepRate", variable);
    m_colorMinimumDisplay = swatch("labColorMinimumDisplay", variable);
    m_colorMaximumDisplay = swatch("labColorMaximumDisplay", variable);
    {
        auto *grid = new QGridLayout(variable);
        grid->addWidget(note, 0, 0, 1, 4);
        // One row per slider: caption in column 0, slider in 1, value label in 2 and, only for the
        // two colour rows, a swatch in 3. The note fills row 0 across all four columns, so these
        // rows start at 1.
        const struct
        {
            const char *caption;
            QSlider *slider;
            QLabel *value;
            QLabel *swatch;
        } rows[] = {{"Interval", m_interval, m_intervalLabel, nullptr},
                    {"Color minimum", m_colorMinimum, m_colorMinimumLabel, m_colorMinimumDisplay},
                    {"Color maximum", m_colorMaximum, m_colorMaximumLabel, m_colorMaximumDisplay},
                    {"Color Step Rate", m_colorStepRate, m_colorStepRateLabel, nullptr}};
        int row = 1;
        for (const auto &r : rows) {
            grid->addWidget(new QLabel(QString::fromLatin1(r.caption), variable), row, 0);
            grid->addWidget(r.slider, row, 1);
            grid->addWidget(r.value, row, 2);
            if (r.swatch)
                grid->addWidget(r.swatch, row, 3);
            ++row;
        }
    }

    auto *theme = new QGroupBox(QStringLiteral("Theme"), this);
    m_themeFilename = textBox("txtThemeFilename", QStringLiteral("Filename to store the theme"), theme);
    m_themeName = textBox("txtThemeName", QStringLiteral("Name used to identify the theme"), theme);
    m_themeIsUsed = checkBox("chkThemeIsUsed", QStringLiteral("Theme is used"),
                             QStringLiteral("Check to use a saved theme when the control initializes"), theme);
    for (int i : {0, 1, 4})
        m_commands[i]->setParent(theme);
    {
        auto *grid = new QGridLayout(theme);
        grid->addWidget(new QLabel(QStringLiteral("Theme filename"), theme), 0, 0);
        grid->addWidget(m_themeFilename, 0, 1);
        grid->addWidget(m_commands[4], 0, 2);
        grid->addWidget(new QLabel(QStringLiteral("Theme name"), theme), 1, 0);
        grid->addWidget(m_themeName, 1, 1, 1, 2);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(m_themeIsUsed);
        buttons->addStretch();
        // After the stretch, Save Theme is placed before Get Theme at the right end of the row.
        buttons->addWidget(m_commands[1]);
        buttons->addWidget(m_commands[0]);
        grid->addLayout(buttons, 2, 0, 1, 3);
    }

    // Row 0 holds a left column (colours, font, wand, then a stretch) and a right column (picture
    // and variable settings); the theme group spans both columns in row 1.
    auto *outer = new QGridLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(colors);
    left->addWidget(fontFrame);
    left->addWidget(wand);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(picture);
    right->addWidget(variable);
    outer->addLayout(left, 0, 0);
    outer->addLayout(right, 0, 1);
    outer->addWidget(theme, 1, 0, 1, 2);
}

// QList::value gives nullptr for an index outside 0 to 4, so command(-1) or command(5) returns
// nullptr.
QPushButton *ChameleonPropertyPage::command(int index) const
{
    return m_commands.value(index);
}

// The QPointer entries become null when their control is destroyed; first then returns nullptr,
// and load, applyChanges, getTheme and saveTheme do nothing.
Chameleon *ChameleonPropertyPage::first() const
{
    return m_selection.isEmpty() ? nullptr : m_selection.first().data();
}

// The list is copied into QPointer entries so that a control deleted later is seen as null. With
// an empty selection, load returns at once and the widgets keep their old values.
void ChameleonPropertyPage::setSelection(const QList<Chameleon *> &selection)
{
    m_selection.clear();
    for (Chameleon *c : selection)
        m_selection.append(c);
    load();
}

// Emits only on a real change, so a run of edits emits changedChanged(true) once.
void ChameleonPropertyPage::setChanged(bool changed)
{
    if (m_changed == changed)
        return;
    m_changed = changed;
    emit changedChanged(changed);
}

// Guarded because load's setText calls fire textChanged, which is connected here.
void ChameleonPropertyPage::edited()
{
    if (!m_loading)
        setChanged(true);
}

// Example: an interval of 10000 is above the slider's 8000, so it is kept in m_unshown while the
// slider shows 8000; sliderValue still returns 10000.
void ChameleonPropertyPage::loadSlider(QSlider *slider, int value)
{
    // A value out of the slider's range is kept until the person moves it.
    if (value < slider->minimum() || value > slider->maximum())
        m_unshown.insert(slider, value);
    else
        m_unshown.remove(slider);
    // QSlider clamps to its range; the valueChanged it emits reaches sliderMoved, which returns
    // early while loading.
    slider->setValue(value);
}

// Returns the kept out-of-range value if there is one, otherwise the slider's position.
int ChameleonPropertyPage::sliderValue(QSlider *slider) const
{
    return m_unshown.value(slider, slider->value());
}

// Without a control nothing is touched, including the changed flag.
void ChameleonPropertyPage::load()
{
    Chameleon *c = first();
    if (!c)
        return;
    m_loading = true;
    m_themeIsUsed->setChecked(c->themeIsUsed());
    m_themeName->setText(c->themeName());
    m_themeFilename->setText(c->themeFilename());
    m_pictureStyle->setCurrentIndex(c->pictureStyle());
    m_pictureFilename->setText(c->pictureFilename());
    m_backgroundStyle->setCurrentIndex(c->backgroundStyle());
    // Cleared first so that out-of-range values from the previously loaded control do not survive.
    m_unshown.clear();
    loadSlider(m_colorStepRate, c->colorStepRate());
    loadSlider(m_colorMaximum, c->colorMaximum());
    loadSlider(m_colorMinimum, c->colorMinimum());
    loadSlider(m_interval, c->interval());
    // Called directly because sliderMoved ignored the setValue calls above. If the control's
    // minimum is above its maximum, say 200 and 100, this raises the maximum slider to 200 and
    // drops any kept maximum, so applyChanges would then write 200.
    updateColorMinimumDisplay();
    updateColorMaximumDisplay();
    // The value labels show what the control holds, not what the sliders could.
    m_intervalLabel->setText(QString::number(sliderValue(m_interval)));
    m_colorStepRateLabel->setText(QString::number(sliderValue(m_colorStepRate)));
    m_mouseChange->setChecked(c->mouseChange());
    m_wandStyle->setCurrentIndex(c->wandStyle());
    m_wandColored->setChecked(c->wandColored());
    m_fontChange->setChecked(c->fontChange());
    m_foreColorChange->setChecked(c->foreColorChange());
    m_windowColorChange->setChecked(c->windowColorChange());
    // Loading ends before the flag is reset, so the page reads as unchanged after every successful
    // load.
    m_loading = false;
    setChanged(false);
}

// List positions are the style values, hence the casts to qint16. sliderValue writes back kept
// out-of-range values unchanged unless the person moved that slider.
void ChameleonPropertyPage::applyChanges()
{
    Chameleon *c = first();
    if (!c)
        return;
    c->setThemeIsUsed(m_themeIsUsed->isChecked());
    c->setThemeName(m_themeName->text());
    c->setThemeFilename(m_themeFilename->text());
    c->setPictureStyle(qint16(m_pictureStyle->currentIndex()));
    c->setPictureFilename(m_pictureFilename->text());
    c->setBackgroundStyle(qint16(m_backgroundStyle->currentIndex()));
    c->setColorStepRate(qint16(sliderValue(m_colorStepRate)));
    // Maximum before and after the minimum: each is clamped against the other.
    c->setColorMaximum(qint16(sliderValue(m_colorMaximum)));
    c->setColorMinimum(qint16(sliderValue(m_colorMinimum)));
    c->setColorMaximum(qint16(sliderValue(m_colorMaximum)));
    c->setInterval(qint16(sliderValue(m_interval)));
    c->setMouseChange(m_mouseChange->isChecked());
    c->setWandStyle(qint16(m_wandStyle->currentIndex()));
    c->setWandColored(m_wandColored->isChecked());
    c->setFontChange(m_fontChange->isChecked());
    c->setForeColorChange(m_foreColorChange->isChecked());
    c->setWindowColorChange(m_windowColorChange->isChecked());
    // After writing, the page matches the control, so it no longer counts as changed.
    setChanged(false);
}

// Any move by the person drops the kept value, so from then on the slider's position is the value.
// The slider is told apart by pointer; the step rate is the final else.
void ChameleonPropertyPage::sliderMoved(QSlider *slider)
{
    if (m_loading)
        return;
    m_unshown.remove(slider);
    if (slider == m_colorMinimum)
        updateColorMinimumDisplay();
    else if (slider == m_colorMaximum)
        updateColorMaximumDisplay();
    else if (slider == m_interval)
        updateIntervalDisplay();
    else
        updateStepRateDisplay();
    // While the thumb is dragged only the display follows.
    if (!slider->isSliderDown())
        setChanged(true);
}

// The label shows sliderValue, which may be a kept out-of-range value, while the swatch uses the
// slider position. Keeps minimum at or below maximum: moving the minimum to 180 with the maximum
// at 150 sets the maximum to 180.
void ChameleonPropertyPage::updateColorMinimumDisplay()
{
    const int v = m_colorMinimum->value();
    m_colorMinimumLabel->setText(QString::number(sliderValue(m_colorMinimum)));
    setSwatch(m_colorMinimumDisplay, v);
    if (v > m_colorMaximum->value()) {
        // The maximum follows, and so does its display.
        m_unshown.remove(m_colorMaximum);
        {
            // Signals are blocked so this setValue does not re-enter sliderMoved or mark an edit;
            // the display is refreshed by hand instead.
            const QSignalBlocker quiet(m_colorMaximum);
            m_colorMaximum->setValue(v);
        }
        // The nested call does not bounce back, because the maximum now equals the minimum and its
        // "less than" test fails.
        updateColorMaximumDisplay();
    }
}

// Mirror of updateColorMinimumDisplay: lowering the maximum below the minimum pulls the minimum
// down to it.
void ChameleonPropertyPage::updateColorMaximumDisplay()
{
    const int v = m_colorMaximum->value();
    m_colorMaximumLabel->setText(QString::number(sliderValue(m_colorMaximum)));
    setSwatch(m_colorMaximumDisplay, v);
    if (v < m_colorMinimum->value()) {
        m_unshown.remove(m_colorMinimum);
        {
            const QSignalBlocker quiet(m_colorMinimum);
            m_colorMinimum->setValue(v);
        }
        updateColorMinimumDisplay();
    }
}

// Snaps to whole hundreds with a floor of 100: 1250 becomes 1200, and 40 becomes 0 and then 100.
// The tool tip then reads "1200 milliseconds = 1.2 seconds".
void ChameleonPropertyPage::updateIntervalDisplay()
{
    const int v = qMax(100, 100 * (m_interval->value() / 100));
    {
        // Blocked so writing the snapped value does not trigger sliderMoved again.
        const QSignalBlocker quiet(m_interval);
        m_interval->setValue(v);
    }
    m_intervalLabel->setText(QString::number(v));
    m_intervalLabel->setToolTip(QString::number(v) + QStringLiteral(" milliseconds = ") + QString::number(v / 1000.0)
                                + QStringLiteral(" seconds"));
}

// Only the number changes; the step rate has no swatch and needs no snapping.
void ChameleonPropertyPage::updateStepRateDisplay()
{
    m_colorStepRateLabel->setText(QString::number(m_colorStepRate->value()));
}

// Public so a host can run a command without a click. Indices outside 0 to 4 do nothing, and
// browsePicture reuses index 3 to preview.
void ChameleonPropertyPage::pressCommand(int index)
{
    switch (index) {
    case 0:
        getTheme();
        break;
    case 1:
        saveTheme();
        break;
    case 2:
        browsePicture();
        break;
    case 3:
        previewPicture();
        break;
    case 4:
        browseTheme();
        break;
    default:
        break;
    }
}

// The name and filename are pushed to the control first so it reads the theme the person typed. A
// non-empty result is a message to show and the widgets stay as they are; an empty result reloads
// them from the control, which also clears the changed flag.
void ChameleonPropertyPage::getTheme()
{
    Chameleon *c = first();
    if (!c)
        return;
    c->setThemeName(m_themeName->text());
    c->setThemeFilename(m_themeFilename->text());
    const QString result = c->getTheme(m_themeFilename->text());
    if (!result.isEmpty())
        gui::Desktop::message(result, gui::Buttons::Ok, gui::Icon::None, Caption, this);
    else
        load();
}

// applyChanges writes every setting to the control and clears the changed flag before the theme is
// saved. An empty result counts as success and shows "Theme saved".
void ChameleonPropertyPage::saveTheme()
{
    Chameleon *c = first();
    if (!c)
        return;
    applyChanges();
    c->setThemeFilename(m_themeFilename->text());
    const QString result = c->saveTheme(m_themeFilename->text());
    gui::Desktop::message(result.isEmpty() ? QStringLiteral("Theme saved") : result, gui::Buttons::Ok,
                          gui::Icon::None, Caption, this);
}

// If the dialog is cancelled and the box was empty, nothing happens. Otherwise the box takes the
// name, which marks an edit through textChanged, and the picture is previewed.
void ChameleonPropertyPage::browsePicture()
{
    gui::FileRequest request;
    request.kind = gui::FileRequest::OpenFile;
    request.caption = QStringLiteral("Browse for background picture");
    request.start = m_pictureFilename->text();
    request.filter = QStringLiteral("Picture files (*.bmp *.ico *.cur *.rle *.wmf *.emf *.gif *.jpg);;All files (*)");
    const QStringList chosen = gui::Desktop::current().choose(this, request);
    // Cancelled, the dialog's name is the one it started with.
    const QString file = chosen.isEmpty() ? request.start : chosen.first();
    if (file.isEmpty())
        return;
    m_pictureFilename->setText(file);
    pressCommand(3);
}

// Only pictures larger than the box are scaled down, keeping their shape: if the contents area
// were 90 by 70, a 180 by 60 picture would show at 90 by 30. Smaller pictures are shown at their
// own size, centred.
void ChameleonPropertyPage::previewPicture()
{
    // Cleared first so a failed read shows the text and not the previous picture.
    m_preview->clear();
    QPixmap picture = readPicture(m_pictureFilename->text());
    if (picture.isNull()) {
        m_preview->setText(QStringLiteral("No picture"));
        return;
    }
    const QSize box = m_preview->contentsRect().size();
    if (picture.width() > box.width() || picture.height() > box.height())
        picture = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_preview->setPixmap(picture);
}

// Same cancel handling as browsePicture, but no preview; a new name marks the page edited through
// textChanged.
void ChameleonPropertyPage::browseTheme()
{
    gui::FileRequest request;
    request.kind = gui::FileRequest::OpenFile;
    request.caption = QStringLiteral("Browse for theme data");
    request.start = m_themeFilename->text();
    request.filter = QStringLiteral("Data files (*.dat);;All files (*)");
    const QStringList chosen = gui::Desktop::current().choose(this, request);
    const QString file = chosen.isEmpty() ? request.start : chosen.first();
    if (!file.isEmpty())
        m_themeFilename->setText(file);
}

} // namespace hv::controls
