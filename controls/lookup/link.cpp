/*
 * Implements a hyperlink label: a child QLabel fills the control and shows the caption, while the
 * control keeps colours, target and click settings in its own fields. Each setter stores its
 * value, reapplies palette, frame or size to the label as needed, and reports the property name
 * through notify. Mouse events on the label reach eventFilter, which converts positions to twips.
 * Moves choose the text colour from LinkRules' states, and presses mark the link used and run the
 * click action, which opens or prints the target through LinkRules::shellLink.
 */
#include "controls/lookup/link.h"

#include "platform/gui/colors.h"
#include "platform/gui/desktop.h"
#include "platform/gui/twips.h"

#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>

namespace hv::controls {

// The label's events are forwarded so that eventFilter sees its moves and presses. Palette, frame
// and text colour are applied from the field defaults before the control takes the label's size
// hint.
Link::Link(QWidget *parent) : Control(parent), m_label(new QLabel(this))
{
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setText(QStringLiteral("Label1"));
    m_label->setFont(ambientFont());
    m_label->setCursor(Qt::PointingHandCursor);
    m_label->setAutoFillBackground(true);
    m_label->move(0, 0);
    forwardEvents(m_label, ForwardAll);
    applyBackground();
    applyFrame();
    setTextColor(m_foreColor);
    resize(sizeHint());
}

Link::~Link() = default;

// m_textColor holds the colour shown now, which may be the highlight or used colour rather than
// ForeColor. The stored value is resolved against the control's palette, not the label's.
void Link::setTextColor(quint32 color)
{
    m_textColor = color;
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText, gui::colorFromStored(color, palette()));
    m_label->setPalette(p);
}

void Link::applyBackground()
{
    QPalette p = m_label->palette();
    p.setColor(QPalette::Window, gui::colorFromStored(m_backColor, palette()));
    m_label->setPalette(p);
}

void Link::applyFrame()
{
    // BorderStyle 0 gives no frame whatever the Appearance; otherwise Appearance 0 gives a flat
    // box and any other value a sunken panel.
    if (m_borderStyle == 0)
        m_label->setFrameStyle(QFrame::NoFrame);
    else if (m_appearance == 0)
        m_label->setFrameStyle(QFrame::Box | QFrame::Plain);
    else
        m_label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    // Alignment 0 is left, 1 right and 2 centre, and any other value falls back to left; text is
    // always centred vertically.
    m_label->setAlignment(aligns[m_alignment >= 0 && m_alignment <= 2 ? m_alignment : 0] | Qt::AlignVCenter);
}

void Link::setBackColor(quint32 color)
{
    m_backColor = color;
    applyBackground();
    notify(QStringLiteral("BackColor"));
}

bool Link::labelEnabled() const
{
    return m_label->isEnabled();
}

void Link::setLabelEnabled(bool on)
{
    m_label->setEnabled(on);
    notify(QStringLiteral("Enabled"));
}

QFont Link::labelFont() const
{
    return m_label->font();
}

void Link::setLabelFont(const QFont &font)
{
    m_label->setFont(font);
    notify(QStringLiteral("Font"));
    // A new font changes the label's natural size, so AutoSize is followed again; setCaption does
    // the same, while setWordWrap does not.
    followLabel();
}

void Link::setBorderStyle(qint16 style)
{
    m_borderStyle = style;
    applyFrame();
    notify(QStringLiteral("BorderStyle"));
}

void Link::setAlignment(qint16 alignment)
{
    m_alignment = alignment;
    applyFrame();
    notify(QStringLiteral("Alignment"));
}

void Link::setAppearance(qint16 appearance)
{
    m_appearance = appearance;
    applyFrame();
    // Putting ForeColor back drops any highlight or used colour being shown.
    setTextColor(m_foreColor);
    notify(QStringLiteral("Appearance"));
}

void Link::setAutoSize(bool on)
{
    m_autoSize = on;
    notify(QStringLiteral("AutoSize"));
    followLabel();
}

QString Link::caption() const
{
    return m_label->text();
}

void Link::setCaption(const QString &caption)
{
    m_label->setText(caption);
    notify(QStringLiteral("Caption"));
    followLabel();
}

bool Link::wordWrap() const
{
    return m_label->wordWrap();
}

void Link::setWordWrap(bool on)
{
    m_label->setWordWrap(on);
    notify(QStringLiteral("WordWrap"));
}

void Link::setHighlightColor(quint32 color)
{
    m_highlightColor = color;
    notify(QStringLiteral("HighlightColor"));
}

void Link::setUsedColor(quint32 color)
{
    m_usedColor = color;
    notify(QStringLiteral("UsedColor"));
}

void Link::setLinkTo(const QString &target)
{
    m_linkTo = target;
    notify(QStringLiteral("LinkTo"));
}

void Link::setForeColor(quint32 color)
{
    m_foreColor = color;
    setTextColor(color);
    // The notification name is spelled "Forecolor", as in the persisted key.
    notify(QStringLiteral("Forecolor"));
}

void Link::setBorderSize(float twips)
{
    m_borderSize = twips;
    notify(QStringLiteral("BorderSize"));
}

void Link::setSuppressMessages(bool on)
{
    m_suppressMessages = on;
    notify(QStringLiteral("SuppressMessages"));
}

void Link::setClickAction(qint16 action)
{
    m_clickAction = action;
    notify(QStringLiteral("ClickAction"));
}

QString Link::openLink(const Variant &myLinkTo)
{
    // LinkRules::callTarget chooses between the argument and LinkTo. The false flag opens the
    // target, where printLink passes true to print, and shellLink's returned text is handed back.
    return LinkRules::shellLink(gui::Desktop::current(), LinkRules::callTarget(myLinkTo, m_linkTo), false,
                                m_suppressMessages, this);
}

QString Link::printLink(const Variant &myLinkTo)
{
    return LinkRules::shellLink(gui::Desktop::current(), LinkRules::callTarget(myLinkTo, m_linkTo), true,
                                m_suppressMessages, this);
}

void Link::refresh()
{
    // The control's tooltip is copied onto the label again, as showEvent does outside design mode.
    m_label->repaint();
    m_label->setToolTip(toolTip());
}

void Link::updateLinkColor(float x, float y)
{
    // x and y must be in twips, since the label's size is converted to twips before LinkRules
    // judges whether the point lies inside the BorderSize band. The colour then follows the state
    // for inside or outside combined with whether the link was used.
    const bool inside = LinkRules::isInActiveArea(x, y, gui::pixelsToTwips(m_label->width()),
                                                  gui::pixelsToTwips(m_label->height()), m_borderSize);
    setTextColor(LinkRules::colorOf(LinkRules::stateAfterMove(inside, m_linkUsed), m_foreColor, m_highlightColor,
                                    m_usedColor));
}

void Link::pressAt(float x, float y)
{
    // Only a press inside the active area marks the link used, but the click action runs for a
    // press anywhere.
    if (LinkRules::isInActiveArea(x, y, gui::pixelsToTwips(m_label->width()), gui::pixelsToTwips(m_label->height()),
                                  m_borderSize))
        m_linkUsed = true;
    doClickAction();
}

void Link::doClickAction()
{
    // LinkRules::clickTarget builds the target from LinkTo and the caption. Any ClickAction other
    // than Open_Link or Print_Link does nothing.
    const QString target = LinkRules::clickTarget(m_linkTo, m_label->text());
    if (m_clickAction == Open_Link)
        LinkRules::shellLink(gui::Desktop::current(), target, false, m_suppressMessages, this);
    else if (m_clickAction == Print_Link)
        LinkRules::shellLink(gui::Desktop::current(), target, true, m_suppressMessages, this);
}

bool Link::eventFilter(QObject *watched, QEvent *event)
{
    // The standard events go out first, then the link reacts.
    const bool eaten = Control::eventFilter(watched, event);
    // The link reacts even when the base filter ate the event, and the base filter's answer is
    // returned unchanged. In design mode the colour stays and no action runs.
    if (watched == m_label && !designMode()
        && (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)) {
        // Scaling by the twips in one pixel turns the label's pixel position into the twips that
        // updateLinkColor and pressAt expect.
        const QPointF p = static_cast<QMouseEvent *>(event)->position() * gui::pixelsToTwips(1);
        if (event->type() == QEvent::MouseMove)
            updateLinkColor(float(p.x()), float(p.y()));
        else
            pressAt(float(p.x()), float(p.y()));
    }
    return eaten;
}

// The control takes the label's size when the label sized itself to its text.
void Link::followLabel()
{
    if (m_autoSize)
        m_label->adjustSize();
    // The flag stops resizeEvent from stretching the label back over the control while the control
    // takes the label's size. Without AutoSize the control keeps its size, and updateGeometry
    // makes layouts ask again for the size hint, which follows the label.
    m_sizingToLabel = true;
    if (m_autoSize)
        resize(m_label->size());
    m_sizingToLabel = false;
    updateGeometry();
}

void Link::resizeEvent(QResizeEvent *event)
{
    Control::resizeEvent(event);
    // The label fills the control, except during followLabel.
    if (!m_sizingToLabel)
        m_label->setGeometry(0, 0, width(), height());
}

void Link::showEvent(QShowEvent *event)
{
    if (!designMode())
        m_label->setToolTip(toolTip());
    Control::showEvent(event);
}

QSize Link::sizeHint() const
{
    // The label's own size hint, never below 40 by 10 pixels.
    return m_label->sizeHint().expandedTo(QSize(40, 10));
}

void Link::readProperties(const PropertyBag &bag)
{
    // Each default here must match the one writeProperties passes for the same key. Enabled, Font,
    // Caption and WordWrap go straight to the label; the other values land in fields and no notify
    // is sent.
    m_backColor = bag.read(QStringLiteral("BackColor"), 0x8000000Fu).toUInt();
    m_label->setEnabled(bag.read(QStringLiteral("Enabled"), true).toBool());
    m_label->setFont(bag.read(QStringLiteral("Font"), QVariant::fromValue(ambientFont())).value<QFont>());
    m_borderStyle = qint16(bag.read(QStringLiteral("BorderStyle"), 0).toInt());
    m_alignment = qint16(bag.read(QStringLiteral("Alignment"), 0).toInt());
    m_appearance = qint16(bag.read(QStringLiteral("Appearance"), 1).toInt());
    m_autoSize = bag.read(QStringLiteral("AutoSize"), false).toBool();
    m_label->setText(bag.read(QStringLiteral("Caption"), QStringLiteral("Label1")).toString());
    m_label->setWordWrap(bag.read(QStringLiteral("WordWrap"), false).toBool());
    m_highlightColor = bag.read(QStringLiteral("HighlightColor"), 192u).toUInt();
    m_usedColor = bag.read(QStringLiteral("UsedColor"), 8388736u).toUInt();
    m_linkTo = bag.read(QStringLiteral("LinkTo"), QString()).toString();
    m_foreColor = bag.read(QStringLiteral("Forecolor"), 12582912u).toUInt();
    m_borderSize = bag.read(QStringLiteral("BorderSize"), 30).toFloat();
    m_suppressMessages = bag.read(QStringLiteral("SuppressMessages"), false).toBool();
    m_clickAction = qint16(bag.read(QStringLiteral("ClickAction"), 1).toInt());
    // Assigning fields leaves the label unchanged, so background, frame, text colour and size are
    // applied once every value is read.
    applyBackground();
    applyFrame();
    setTextColor(m_foreColor);
    followLabel();
}

void Link::writeProperties(PropertyBag &bag) const
{
    bag.write(QStringLiteral("BackColor"), m_backColor, 0x8000000Fu);
    // Enabled, Font, Caption and WordWrap are read back from the label, since no field holds them.
    bag.write(QStringLiteral("Enabled"), m_label->isEnabled(), true);
    bag.write(QStringLiteral("Font"), QVariant::fromValue(m_label->font()), QVariant::fromValue(ambientFont()));
    bag.write(QStringLiteral("BorderStyle"), m_borderStyle, 0);
    bag.write(QStringLiteral("Alignment"), m_alignment, 0);
    bag.write(QStringLiteral("Appearance"), m_appearance, 1);
    bag.write(QStringLiteral("AutoSize"), m_autoSize, false);
    bag.write(QStringLiteral("Caption"), m_label->text(), QStringLiteral("Label1"));
    bag.write(QStringLiteral("WordWrap"), m_label->wordWrap(), false);
    bag.write(QStringLiteral("HighlightColor"), m_highlightColor, 192u);
    bag.write(QStringLiteral("UsedColor"), m_usedColor, 8388736u);
    bag.write(QStringLiteral("LinkTo"), m_linkTo, QString());
    bag.write(QStringLiteral("Forecolor"), m_foreColor, 12582912u);
    bag.write(QStringLiteral("BorderSize"), m_borderSize, 30);
    bag.write(QStringLiteral("SuppressMessages"), m_suppressMessages, false);
    bag.write(QStringLiteral("ClickAction"), m_clickAction, 1);
}

} // namespace hv::controls
