// Tutor: showing the current page, its text, links and colours.
#include "controls/tutor/tutor.h"
#include "controls/tutor/tutor_p.h"

#include "controls/tutor/pagelayout.h"
#include "controls/tutor/rtfcodec.h"
#include "platform/gui/colors.h"
#include "platform/gui/twips.h"
#include "platform/values/conversion.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTextEdit>

#include <limits>


namespace hv::controls {

using namespace tutor_p;

// Switches the parts that differ between modes; the Exit link is resized after its text changes so
// layouts use its new width.
void Tutor::applyMode()
{
    const bool design = designMode();
    m_links[ExitLink]->setText(design ? QStringLiteral("Edit menu") : QStringLiteral("Exit"));
    m_links[ExitLink]->adjustSize();
    for (QWidget *handle : m_handles)
        handle->setVisible(design);
    m_title->setVisible(design);
    if (!design)
        m_organizer->hide();
}

void Tutor::showEvent(QShowEvent *event)
{
    Control::showEvent(event);
    applyMode();
    showCurrentPage(false);
}

void Tutor::designModeChanged()
{
    applyMode();
    showCurrentPage(false);
}

void Tutor::resizeEvent(QResizeEvent *event)
{
    Control::resizeEvent(event);
    // The organizer covers the control; its list keeps 120 twips right and 60 below.
    m_organizer->setGeometry(rect());
    // Found by object name, so the button row must carry the name "organizerButtons".
    QWidget *buttons = m_organizer->findChild<QWidget *>(QStringLiteral("organizerButtons"));
    const float top = 330;
    const float buttonsHeight = twips(buttons->sizeHint().height());
    place(buttons, 120, top, widthOf(m_organizer) - 240, buttonsHeight);
    // Example: an organizer of 6000 by 4000 twips with a 400-twip button row puts the buttons at
    // 120,330 and 5760 wide, and the list at top 820, 5760 wide and 3120 high.
    const float listLeft = 120, listTop = top + buttonsHeight + 90;
    place(m_pageList, listLeft, listTop, widthOf(m_organizer) - listLeft - 120,
          heightOf(m_organizer) - listTop - 60);
    showCurrentPage(false);
}

// Lays out and fills the current page. In run mode a hidden control is left alone unless
// makeVisible asks for it to be shown at the end.
void Tutor::showCurrentPage(bool makeVisible)
{
    if (!makeVisible && !designMode() && isHidden())
        return;
    const bool design = designMode();
    m_page->setCursor(allowMovePage() ? Qt::SizeAllCursor : Qt::ArrowCursor);
    if (allowMovePage())
        m_text->viewport()->setCursor(Qt::IBeamCursor);
    else
        m_text->viewport()->unsetCursor();
    PageRecord &p = page();
    // Geometry is clamped before the early return, so the page is kept inside the control even
    // before the control has a width.
    PageLayout::clampPageGeometry(p, widthTwips(), heightTwips(), m_pointerRadius);
    if (width() == 0)
        return;

    PointerAnimation::placePointerTail(p);
    // During a handle drag the pointer handle's visibility is left as is; otherwise it shows only
    // when the page has a pointer.
    if (design && !m_handleDragging)
        m_handles[0]->setVisible(p.pointer != 0);
    applyPageColours();
    showPageContent();

    place(m_page, p.pageX1, p.pageY1, p.pageX2 - p.pageX1, p.pageY2 - p.pageY1);
    const float w = widthOf(m_page), h = heightOf(m_page);
    QLabel *exitLink = m_links[ExitLink], *next = m_links[NextLink], *previous = m_links[PreviousLink];
    for (QLabel *link : m_links)
        link->adjustSize();
    // A page 3500 twips wide with a 400-twip Exit link puts the link at 3070, and the title fills
    // from the handle's width to there.
    const float exitLeft = w - widthOf(exitLink) - Margin;
    moveTo(exitLink, exitLeft, 0);
    place(m_title, m_handleSize, 0, exitLeft - m_handleSize, heightOf(exitLink));
    // The text box starts under the title in design mode and under the Exit link in run mode,
    // where the title widget is hidden and the title is painted instead.
    const float band = design ? heightOf(m_title) : heightOf(exitLink);
    place(m_text, Margin, band + Margin, w - 2 * Margin, h - heightOf(m_title) - heightOf(next) - 2 * Margin);
    const float nextLeft = w - widthOf(next) - Margin, nextTop = h - heightOf(next) - Margin;
    moveTo(next, nextLeft, nextTop);
    const float previousLeft = nextLeft - widthOf(previous) - Margin;
    moveTo(previous, previousLeft, nextTop);
    // The question fills the bottom row from the left margin to the Previous link.
    place(m_question, Margin, nextTop, previousLeft - Margin, twips(m_question->sizeHint().height()));

    m_text->setReadOnly(!design);
    if (design) {
        // Handle 0 is centred on the pointer and handle 2 overhangs the bottom-right corner by 15
        // twips.
        moveTo(m_handles[0], p.pointerX - m_halfHandle, p.pointerY - m_halfHandle);
        moveTo(m_handles[2], w - m_handleSize + 15, h - m_handleSize + 15);
        for (QWidget *handle : m_handles)
            handle->raise();
        if (organizerOpen())
            m_organizer->raise(); // the organizer stays over the tip's handle
    }
    updateLinks();
    // Every layout pass that gets this far restarts the pointer animation.
    startPointer();
    m_page->update();
    if (makeVisible && isHidden())
        show();
}

void Tutor::showPageContent()
{
    const PageRecord &p = page();
    // In design mode the title editor's text is written only when it differs from the page's
    // title.
    if (!designMode())
        m_title->hide(); // the title is painted on the page
    else if (m_title->text() != p.title)
        m_title->setText(p.title);
    setTextBox(p.textRtf);
    if (!p.questionText.isEmpty() && p.questionVisible) {
        m_question->setText(p.questionText);
        // Only a value of 2 makes the box tristate, so otherwise clicking cycles between checked
        // and unchecked alone.
        m_question->setTristate(p.questionValue == 2);
        m_question->setCheckState(checkStateOf(p.questionValue));
        m_question->show();
    } else {
        m_question->hide();
    }
}

// m_settingText is raised around the load so code watching it can tell a load from a user edit.
void Tutor::setTextBox(const QString &rtf)
{
    m_settingText = true;
    RtfCodec::read(rtf, m_text->document());
    m_settingText = false;
}

// Paints the title in run mode only; in design mode the title widget shows it. The book's font
// name and size override the control's font when set.
void Tutor::paintPage()
{
    if (designMode())
        return;
    QPainter painter(m_page);
    QFont f = font();
    if (!m_store.header.fontName.isEmpty())
        f.setFamily(m_store.header.fontName);
    if (m_store.header.fontSize > 0)
        f.setPointSizeF(m_store.header.fontSize);
    f.setBold(true);
    painter.setFont(f);
    painter.setPen(gui::colorFromStored(page().foreColor));
    painter.drawText(QRect(pixels(Margin), 0, m_page->width(), m_page->height()), Qt::AlignLeft | Qt::AlignTop,
                     page().title);
}

// Bubble positions and sizes are in twips and are divided by twips per pixel; hidden or empty
// bubbles are skipped, in the order drawingOrder gives.
void Tutor::paintEvent(QPaintEvent *)
{
    // The bubbles lie on the control's own surface, under the page.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &bubbles = m_animation.bubbles();
    for (int i : PointerAnimation::drawingOrder()) {
        const auto &b = bubbles[size_t(i)];
        if (!b.visible || b.size <= 0)
            continue;
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(gui::colorFromStored(b.color));
        painter.drawEllipse(QRectF(b.left / gui::pixelsToTwips(1), b.top / gui::pixelsToTwips(1),
                                   b.size / gui::pixelsToTwips(1), b.size / gui::pixelsToTwips(1)));
    }
}

// Previous and Next are off on the first and last page in both modes; the allow flags count only
// in run mode. In design mode Exit, shown as "Edit menu", needs a filename.
void Tutor::updateLinks()
{
    const BookHeader &h = m_store.header;
    bool previous = h.pageIndex != h.pageFirst;
    bool next = h.pageIndex != h.pageLast;
    bool exit;
    if (designMode()) {
        exit = !m_store.filename.isEmpty();
    } else {
        exit = h.allowExit;
        previous = previous && h.allowPrevious;
        next = next && h.allowNext;
    }
    m_links[ExitLink]->setEnabled(exit);
    m_links[PreviousLink]->setEnabled(previous);
    m_links[NextLink]->setEnabled(next);
}

// highlightHover calls this on every mouse move, so an unchanged colour returns before touching
// the palette.
void Tutor::setLinkColour(int link, quint32 color)
{
    if (m_linkColors[size_t(link)] == color)
        return;
    m_linkColors[size_t(link)] = color;
    setColour(m_links[size_t(link)], QPalette::WindowText, color);
}

void Tutor::setHandleColour(int handle, quint32 color)
{
    if (m_handleColors[size_t(handle)] == color)
        return;
    m_handleColors[size_t(handle)] = color;
    setColour(m_handles[size_t(handle)], QPalette::Window, color);
}

// Case-insensitive; an unknown name gives 0.
quint32 Tutor::linkTextColor(const QString &name) const
{
    for (int i = 0; i < 3; ++i)
        if (name.compare(QLatin1String(linkNames[i]), Qt::CaseInsensitive) == 0)
            return m_linkColors[size_t(i)];
    return 0;
}

// An empty name resets everything: handles take the cyan colour and links the page's text colour.
// "Handle1" marks handle 1, and "Next" gives the Next link the book's link colour.
void Tutor::highlightHover(const QString &name)
{
    for (int k = 0; k < 3; ++k)
        setHandleColour(k, name.compare(QStringLiteral("Handle%1").arg(k), Qt::CaseInsensitive) == 0 ? HandleRed
                                                                                                   : HandleCyan);
    for (int i = 0; i < 3; ++i)
        setLinkColour(i, name.compare(QLatin1String(linkNames[i]), Qt::CaseInsensitive) == 0
                             ? m_store.header.linkColor
                             : page().foreColor);
}

void Tutor::applyPageColours()
{
    const PageRecord &p = page();
    setColour(m_page, QPalette::Window, p.backColor);
    setColour(m_question, QPalette::Window, p.backColor);
    setColour(m_page, QPalette::WindowText, p.foreColor);
    setColour(m_title, QPalette::Text, p.foreColor);
    // The cache is written with the palette so setLinkColour's unchanged test matches what is
    // shown.
    m_linkColors[ExitLink] = p.foreColor;
    setColour(m_links[ExitLink], QPalette::WindowText, p.foreColor);
    setColour(m_question, QPalette::WindowText, p.foreColor);
    m_linkColors[PreviousLink] = m_linkColors[NextLink] = p.foreColor;
    setColour(m_links[PreviousLink], QPalette::WindowText, p.foreColor);
    setColour(m_links[NextLink], QPalette::WindowText, p.foreColor);
}

// The text box is not in the list of parts; the links are resized afterwards so their geometry
// fits the new font.
void Tutor::applyBookFont()
{
    const BookHeader &h = m_store.header;
    const QList<QWidget *> parts = {m_title, m_links[ExitLink], m_question, m_links[PreviousLink],
                                    m_links[NextLink]};
    for (QWidget *part : parts) {
        QFont f = part->font();
        // A face or size the system cannot take is skipped.
        if (!h.fontName.isEmpty())
            f.setFamily(h.fontName);
        if (h.fontSize > 0 && h.fontSize < 2048)
            f.setPointSizeF(h.fontSize);
        part->setFont(f);
    }
    for (QLabel *link : m_links)
        link->adjustSize();
}

} // namespace hv::controls
