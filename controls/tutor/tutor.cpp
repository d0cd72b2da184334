#include "controls/tutor/tutor.h"

#include "controls/tutor/pagelayout.h"
#include "controls/tutor/rtfcodec.h"
#include "platform/gui/colors.h"
#include "platform/gui/desktop.h"
#include "platform/gui/twips.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <limits>

namespace hv::controls {

namespace {

constexpr float Margin = 30;
constexpr quint32 HandleRed = 0xFF;
constexpr quint32 HandleCyan = 0xFFFF00;
enum Link { ExitLink = 0, PreviousLink = 1, NextLink = 2 };
const char *const linkNames[] = {"Exit", "Previous", "Next"};

struct CommandText
{
    const char *caption;
    const char *toolTip;
};
const CommandText commandTexts[] = {
    {"Move up", "Move page up the list"},
    {"Move down", "Move page down the list"},
    {"Delete page", "Remove selected page"},
    {"New page", "Add a new page"},
    {"Open", "Open file and read pages"},
    {"Save", "Save pages to filename"},
    {"Back to edit", "Return to editing the control"},
    {"Same size", "Make some other pages the same size as this page"},
};

float twips(qreal pixels)
{
    return float(gui::pixelsToTwips(1) * pixels);
}

int pixels(double twips)
{
    return gui::twipsToPixels(twips);
}

float widthOf(const QWidget *w)
{
    return twips(w->width());
}

float heightOf(const QWidget *w)
{
    return twips(w->height());
}

void place(QWidget *w, float left, float top, float width, float height)
{
    w->setGeometry(pixels(left), pixels(top), std::max(0, pixels(width)), std::max(0, pixels(height)));
}

void moveTo(QWidget *w, float left, float top)
{
    w->move(pixels(left), pixels(top));
}

// A whole number as a 16-bit field: beyond its range an overflow.
qint16 integer(qint32 value)
{
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        raiseError(errnum::Overflow);
    return qint16(value);
}

// Colours an enabled part; a disabled one keeps the style's grey.
void setColour(QWidget *w, QPalette::ColorRole role, quint32 stored)
{
    QPalette p = w->palette();
    const QColor c = gui::colorFromStored(stored);
    p.setColor(QPalette::Active, role, c);
    p.setColor(QPalette::Inactive, role, c);
    if (role == QPalette::Window || role == QPalette::Base)
        p.setColor(QPalette::Disabled, role, c);
    w->setPalette(p);
}

Qt::CheckState checkStateOf(qint16 value)
{
    return value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

} // namespace

Tutor::Tutor(QWidget *parent)
    : Control(parent), m_store(StoryBoard::forThisThread()), m_timer(new QTimer(this)), m_page(new QWidget(this)),
      m_title(new QLineEdit(m_page)), m_text(new QTextEdit(m_page)), m_question(new QCheckBox(m_page)),
      m_organizer(new QGroupBox(this)), m_pageList(new QListWidget(m_organizer))
{
    // Only the first control of a thread starts a book; a second one shares it.
    if (m_store.attachControl())
        m_store.initBook();

    m_page->setObjectName(QStringLiteral("picPage"));
    m_page->setAutoFillBackground(true);
    m_page->setMouseTracking(true);
    m_page->installEventFilter(this);
    m_title->setObjectName(QStringLiteral("txtTitle"));
    m_title->setFrame(false);
    m_text->setObjectName(QStringLiteral("txtText"));
    m_text->setAcceptRichText(true);
    m_text->viewport()->setMouseTracking(true);
    m_text->viewport()->installEventFilter(this);
    m_question->setObjectName(QStringLiteral("chkQuestion"));
    m_question->setText(QStringLiteral("Show at startup"));
    m_question->setAutoFillBackground(true);
    m_question->setBackgroundRole(QPalette::Window); // the page colour, as the page around it
    m_question->setMouseTracking(true);
    m_question->installEventFilter(this);

    const char *const captions[] = {"Exit", "< Previous", "Next >"};
    const char *const labelNames[] = {"labExit", "labPrevious", "labNext"};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(QString::fromLatin1(captions[i]), m_page);
        label->setObjectName(QString::fromLatin1(labelNames[i]));
        label->setMouseTracking(true);
        label->installEventFilter(this);
        label->setCursor(Qt::PointingHandCursor);
        m_links[size_t(i)] = label;
    }
    for (int i = 0; i < 3; ++i) {
        auto *handle = new QWidget(i == 0 ? static_cast<QWidget *>(this) : m_page);
        handle->setObjectName(QStringLiteral("picHandle%1").arg(i));
        handle->setAutoFillBackground(true);
        handle->setMouseTracking(true);
        handle->installEventFilter(this);
        handle->setCursor(i == 0 ? Qt::CrossCursor : Qt::SizeFDiagCursor);
        place(handle, 0, 0, m_handleSize, m_handleSize);
        m_handles[size_t(i)] = handle;
        m_handleColors[size_t(i)] = 0;
        setHandleColour(i, HandleCyan);
    }
    moveTo(m_handles[1], -15, -15);

    connect(m_title, &QLineEdit::textEdited, this, [this](const QString &text) {
        page().title = text;
        notify(QStringLiteral("Title"));
    });
    connect(m_text, &QTextEdit::textChanged, this, [this] {
        if (m_settingText)
            return;
        page().textRtf = RtfCodec::write(m_text->document());
        notify(QStringLiteral("TextRTF"));
    });
    connect(m_question, &QCheckBox::clicked, this, [this] {
        const Qt::CheckState state = m_question->checkState();
        tryStep([&] { setQuestionValue(state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0); });
    });

    // The organizer: the command buttons above the list of pages.
    m_organizer->setObjectName(QStringLiteral("fraStoryboard"));
    m_organizer->setTitle(QStringLiteral("Tutor Control - Page Organizer"));
    m_organizer->setAutoFillBackground(true);
    m_organizer->hide();
    auto *buttons = new QWidget(m_organizer);
    buttons->setObjectName(QStringLiteral("organizerButtons"));
    auto *grid = new QGridLayout(buttons);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    for (int i = 0; i < 8; ++i) {
        auto *button = new QPushButton(QString::fromLatin1(commandTexts[i].caption), buttons);
        button->setObjectName(QStringLiteral("Commands%1").arg(i));
        button->setToolTip(QString::fromLatin1(commandTexts[i].toolTip));
        grid->addWidget(button, i / 4, i % 4);
        connect(button, &QPushButton::clicked, this, [this, i] { command(i); });
        m_commands[size_t(i)] = button;
    }
    m_pageList->setObjectName(QStringLiteral("lstPages"));
    m_pageList->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_pageList, &QListWidget::currentRowChanged, this, &Tutor::pageListClicked);
    connect(m_pageList, &QListWidget::itemDoubleClicked, this, &Tutor::pageListDoubleClicked);

    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &Tutor::timerTick);

    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    forwardEvents(this, ForwardAll);
    setMinimumSize(pixels(4000), pixels(3000));
    resize(pixels(6000), pixels(4500));
    applyMode();
}

Tutor::~Tutor()
{
    m_store.detachControl();
}

QSize Tutor::sizeHint() const
{
    return QSize(pixels(6000), pixels(4500));
}

float Tutor::widthTwips() const
{
    return widthOf(this);
}

float Tutor::heightTwips() const
{
    return heightOf(this);
}

// ---- display and navigation ----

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
    QWidget *buttons = m_organizer->findChild<QWidget *>(QStringLiteral("organizerButtons"));
    const float top = 330;
    const float buttonsHeight = twips(buttons->sizeHint().height());
    place(buttons, 120, top, widthOf(m_organizer) - 240, buttonsHeight);
    const float listLeft = 120, listTop = top + buttonsHeight + 90;
    place(m_pageList, listLeft, listTop, widthOf(m_organizer) - listLeft - 120,
          heightOf(m_organizer) - listTop - 60);
    showCurrentPage(false);
}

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
    PageLayout::clampPageGeometry(p, widthTwips(), heightTwips(), m_pointerRadius);
    if (width() == 0)
        return;

    PointerAnimation::placePointerTail(p);
    if (design && !m_handleDragging)
        m_handles[0]->setVisible(p.pointer != 0);
    applyPageColours();
    showPageContent();

    place(m_page, p.pageX1, p.pageY1, p.pageX2 - p.pageX1, p.pageY2 - p.pageY1);
    const float w = widthOf(m_page), h = heightOf(m_page);
    QLabel *exitLink = m_links[ExitLink], *next = m_links[NextLink], *previous = m_links[PreviousLink];
    for (QLabel *link : m_links)
        link->adjustSize();
    const float exitLeft = w - widthOf(exitLink) - Margin;
    moveTo(exitLink, exitLeft, 0);
    place(m_title, m_handleSize, 0, exitLeft - m_handleSize, heightOf(exitLink));
    const float band = design ? heightOf(m_title) : heightOf(exitLink);
    place(m_text, Margin, band + Margin, w - 2 * Margin, h - heightOf(m_title) - heightOf(next) - 2 * Margin);
    const float nextLeft = w - widthOf(next) - Margin, nextTop = h - heightOf(next) - Margin;
    moveTo(next, nextLeft, nextTop);
    const float previousLeft = nextLeft - widthOf(previous) - Margin;
    moveTo(previous, previousLeft, nextTop);
    place(m_question, Margin, nextTop, previousLeft - Margin, twips(m_question->sizeHint().height()));

    m_text->setReadOnly(!design);
    if (design) {
        moveTo(m_handles[0], p.pointerX - m_halfHandle, p.pointerY - m_halfHandle);
        moveTo(m_handles[2], w - m_handleSize + 15, h - m_handleSize + 15);
        for (QWidget *handle : m_handles)
            handle->raise();
        if (organizerOpen())
            m_organizer->raise(); // the organizer stays over the tip's handle
    }
    updateLinks();
    startPointer();
    m_page->update();
    if (makeVisible && isHidden())
        show();
}

void Tutor::showPageContent()
{
    const PageRecord &p = page();
    if (!designMode())
        m_title->hide(); // the title is painted on the page
    else if (m_title->text() != p.title)
        m_title->setText(p.title);
    setTextBox(p.textRtf);
    if (!p.questionText.isEmpty() && p.questionVisible) {
        m_question->setText(p.questionText);
        m_question->setTristate(p.questionValue == 2);
        m_question->setCheckState(checkStateOf(p.questionValue));
        m_question->show();
    } else {
        m_question->hide();
    }
}

void Tutor::setTextBox(const QString &rtf)
{
    m_settingText = true;
    RtfCodec::read(rtf, m_text->document());
    m_settingText = false;
}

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

quint32 Tutor::linkTextColor(const QString &name) const
{
    for (int i = 0; i < 3; ++i)
        if (name.compare(QLatin1String(linkNames[i]), Qt::CaseInsensitive) == 0)
            return m_linkColors[size_t(i)];
    return 0;
}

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
    m_linkColors[ExitLink] = p.foreColor;
    setColour(m_links[ExitLink], QPalette::WindowText, p.foreColor);
    setColour(m_question, QPalette::WindowText, p.foreColor);
    m_linkColors[PreviousLink] = m_linkColors[NextLink] = p.foreColor;
    setColour(m_links[PreviousLink], QPalette::WindowText, p.foreColor);
    setColour(m_links[NextLink], QPalette::WindowText, p.foreColor);
}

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

void Tutor::startPointer()
{
    m_animation.start(page());
    if (!m_handleDragging)
        m_timer->start();
    update();
}

bool Tutor::timerActive() const
{
    return m_timer->isActive();
}

void Tutor::timerTick()
{
    BookHeader &h = m_store.header;
    if (designMode()) {
        m_animation.playDone = true;
    } else {
        if (isHidden())
            return;
        if (h.autoPlay < 1) {
            m_animation.playDone = true;
        } else if (!m_animation.playDone) {
            m_animation.playSeconds += 0.1;
            if (h.pageIndex < h.pageLast && m_animation.playSeconds > h.autoPlay) {
                qint32 next = h.pageIndex + 1;
                goToPage(next, false);
            } else if (h.pageIndex >= h.pageLast && m_animation.playSeconds > h.autoPlay) {
                bool cancel = false;
                emit exitTutor(h.pageIndex, cancel);
                m_store.clampPageIndex(h.pageIndex);
                if (!cancel)
                    hide();
                m_animation.playDone = true;
            }
        }
    }
    if (m_animation.tick(page())) {
        emit finishedPointer(h.pageIndex);
        m_store.clampPageIndex(h.pageIndex);
    }
    update();
    if (m_animation.pointerFinished && m_animation.playDone)
        m_timer->stop();
}

void Tutor::goToPage(qint32 &newIndex, bool makeVisible)
{
    bool cancel = false;
    emit onNewPage(newIndex, cancel);
    if (cancel)
        return;
    if (designMode())
        m_store.storeCurrentPage();
    // A handler may have asked for a page that does not exist.
    m_store.clampPageIndex(newIndex);
    m_store.header.pageIndex = newIndex;
    m_store.loadCurrentPage();
    showCurrentPage(makeVisible);
    m_animation.playSeconds = 0;
}

void Tutor::clickNext()
{
    BookHeader &h = m_store.header;
    if (h.pageIndex >= h.pageLast)
        return;
    bool cancel = false;
    emit nextPage(h.pageIndex, cancel);
    m_store.clampPageIndex(h.pageIndex);
    if (cancel)
        return;
    qint32 next = h.pageIndex + 1;
    goToPage(next, false);
}

void Tutor::clickPrevious()
{
    BookHeader &h = m_store.header;
    if (h.pageIndex <= h.pageFirst)
        return;
    bool cancel = false;
    emit previousPage(h.pageIndex, cancel);
    m_store.clampPageIndex(h.pageIndex);
    if (cancel)
        return;
    qint32 previous = h.pageIndex - 1;
    goToPage(previous, false);
}

void Tutor::pressExit()
{
    if (designMode()) {
        openOrganizer();
        return;
    }
    bool cancel = false;
    emit exitTutor(m_store.header.pageIndex, cancel);
    m_store.clampPageIndex(m_store.header.pageIndex);
    if (!cancel)
        hide();
}

void Tutor::beginPageDrag(qint16 &button, qint16 &shift, float &x, float &y)
{
    emit mouseDown(button, shift, x, y);
    m_dragX = x;
    m_dragY = y;
    m_pageDragging = true;
}

void Tutor::dragPage(qint16 &button, qint16 &shift, float &x, float &y)
{
    highlightHover(QString());
    if (!m_pageDragging)
        return;
    const float dx = x - m_dragX, dy = y - m_dragY;
    if (dx == 0 && dy == 0)
        return;
    emit mouseMove(button, shift, x, y);
    if (!designMode() && !allowMovePage())
        return;
    PageRecord &p = page();
    const float w = widthTwips(), h = heightTwips();
    bool moved = false;
    if (!(p.pageX1 + dx < 15 || p.pageX2 + dx > w - 15)) {
        p.pageX1 += dx;
        p.pageX2 += dx;
        moved = true;
    }
    if (!(p.pageY1 + dy < 15 || p.pageY2 + dy > h - 15)) {
        p.pageY1 += dy;
        p.pageY2 += dy;
        moved = true;
    }
    if (moved)
        showCurrentPage(false);
}

void Tutor::endPageDrag(qint16 &button, qint16 &shift, float &x, float &y)
{
    emit mouseUp(button, shift, x, y);
    m_pageDragging = false;
}

bool Tutor::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool mouse =
        type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    if (watched == m_page && type == QEvent::Paint) {
        paintPage();
        return false;
    }
    if (!mouse)
        return Control::eventFilter(watched, event);

    auto *me = static_cast<QMouseEvent *>(event);
    qint16 button = buttonOf(type == QEvent::MouseMove ? me->buttons() : me->button());
    qint16 shift = shiftStateOf(me->modifiers());
    float x = twips(me->position().x());
    float y = twips(me->position().y());

    if (watched == m_page) {
        if (type == QEvent::MouseButtonPress)
            beginPageDrag(button, shift, x, y);
        else if (type == QEvent::MouseMove)
            dragPage(button, shift, x, y);
        else
            endPageDrag(button, shift, x, y);
        return true;
    }
    if (watched == m_text->viewport()) {
        x += twips(m_text->x());
        y += twips(m_text->y());
        if (type == QEvent::MouseButtonPress)
            emit mouseDown(button, shift, x, y);
        else if (type == QEvent::MouseMove) {
            emit mouseMove(button, shift, x, y);
            highlightHover(QString());
        } else
            emit mouseUp(button, shift, x, y);
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (watched != m_links[size_t(i)])
            continue;
        QLabel *link = m_links[size_t(i)];
        if (!link->isEnabled())
            return true; // a disabled link receives no mouse events
        if (type == QEvent::MouseMove)
            highlightHover(QLatin1String(linkNames[i]));
        else if (type == QEvent::MouseButtonPress && i == ExitLink)
            pressExit();
        else if (type == QEvent::MouseButtonRelease && i != ExitLink
                 && link->rect().contains(me->position().toPoint()))
            i == NextLink ? clickNext() : clickPrevious();
        return true;
    }
    for (int i = 0; i < 3; ++i) {
        if (watched != m_handles[size_t(i)])
            continue;
        if (type == QEvent::MouseButtonPress)
            handleDown(i, x, y);
        else if (type == QEvent::MouseMove)
            handleMove(i, x, y);
        else
            handleUp(i);
        return true;
    }
    if (watched == m_question) {
        if (type == QEvent::MouseMove)
            highlightHover(QString());
        return false;
    }
    const bool handled = Control::eventFilter(watched, event);
    if (watched == this && type == QEvent::MouseMove)
        highlightHover(QString());
    return handled;
}

// ---- organizer and handles ----

bool Tutor::organizerOpen() const
{
    return !m_organizer->isHidden();
}

void Tutor::openOrganizer()
{
    m_store.storeCurrentPage();
    m_organizer->show();
    m_organizer->raise();
    refreshPageList();
}

void Tutor::refreshPageList()
{
    m_refillingList = true;
    m_pageList->clear();
    for (qint32 i = 1; i <= m_store.header.pageCount; ++i)
        m_pageList->addItem(m_store.pages[i].title);
    m_refillingList = false;
    m_pageList->setCurrentRow(-1);
    m_pageList->setCurrentRow(m_store.header.pageIndex - 1);
    updateOrganizerCaption();
}

void Tutor::updateOrganizerCaption()
{
    m_organizer->setTitle(QStringLiteral("Tutor Control - Page Organizer (%1 of %2)")
                              .arg(m_pageList->currentRow() + 1)
                              .arg(m_store.header.pageCount));
}

void Tutor::enableOrganizerCommands(bool enabled)
{
    for (int i = 0; i <= 6; ++i)
        m_commands[size_t(i)]->setEnabled(enabled);
}

void Tutor::pageListClicked(int row)
{
    if (m_refillingList || row < 0)
        return;
    const qint32 sel = row + 1;
    m_store.header.pageIndex = sel;
    // The working copy follows the selection, so that a save from here
    // cannot write one page's text over another.
    m_store.loadCurrentPage();
    if (m_sameSizeMode) {
        m_sameSizeMode = false;
        m_store.copyPageSize(m_sameSizeSource, sel);
        enableOrganizerCommands(true);
        m_pageList->setCurrentRow(m_sameSizeSource - 1);
    }
    updateOrganizerCaption();
}

void Tutor::pageListDoubleClicked()
{
    m_organizer->hide();
    m_store.loadCurrentPage();
    showCurrentPage(false);
}

void Tutor::command(int index)
{
    const qint32 sel = m_pageList->currentRow() + 1;
    if (sel < 1 && index != 4 && index != 5)
        return;
    switch (index) {
    case 0:
        m_store.movePageUp(sel);
        refreshPageList();
        break;
    case 1:
        m_store.movePageDown(sel);
        refreshPageList();
        break;
    case 2:
        if (gui::Desktop::message(QStringLiteral("Are you sure you want to delete page '") + m_store.pages[sel].title
                                      + QLatin1Char('\''),
                                  gui::Buttons::YesNo, gui::Icon::Question, QString(), this)
            == gui::Answer::Yes) {
            m_store.deletePage(sel);
            refreshPageList();
        }
        break;
    case 3: {
        qint32 at = sel;
        m_store.insertPage(at);
        refreshPageList();
        break;
    }
    case 4: {
        const QString result = openFile(Variant(m_store.filename));
        if (!result.isEmpty())
            gui::Desktop::message(result, gui::Buttons::Ok, gui::Icon::None, QString(), this);
        else
            refreshPageList();
        break;
    }
    case 5: {
        const QString result = saveToFile(m_store.filename);
        if (!result.isEmpty())
            gui::Desktop::message(result, gui::Buttons::Ok, gui::Icon::None, QString(), this);
        break;
    }
    case 6:
        m_organizer->hide();
        m_store.header.pageIndex = sel;
        m_store.loadCurrentPage();
        showCurrentPage(false);
        break;
    case 7:
        if (m_sameSizeMode) {
            m_sameSizeMode = false;
            enableOrganizerCommands(true);
            updateOrganizerCaption();
        } else {
            m_sameSizeMode = true;
            enableOrganizerCommands(false);
            m_sameSizeSource = sel;
            m_organizer->setTitle(QStringLiteral("Select the page you want to make the same size..."));
        }
        break;
    default:
        break;
    }
}

void Tutor::handleDown(int, float x, float y)
{
    m_handleDragging = true;
    m_timer->stop();
    m_dragX = x;
    m_dragY = y;
}

void Tutor::handleMove(int handle, float x, float y)
{
    highlightHover(QStringLiteral("Handle%1").arg(handle));
    m_pointerRadius = page().pointerSize / 2;
    if (!m_handleDragging)
        return;
    const float dx = x - m_dragX, dy = y - m_dragY;
    if (dx == 0 && dy == 0)
        return;
    PageRecord &p = page();
    const float w = widthTwips(), h = heightTwips();
    switch (handle) {
    case 1:
        p.pageX1 += dx;
        p.pageY1 += dy;
        if (p.pageX1 < 0)
            p.pageX1 = 0;
        if (p.pageX1 > p.pageX2 - PageLayout::MinWidth)
            p.pageX1 = p.pageX2 - PageLayout::MinWidth;
        if (p.pageY1 < 0)
            p.pageY1 = 0;
        if (p.pageY1 > p.pageY2 - PageLayout::MinHeight)
            p.pageY1 = p.pageY2 - PageLayout::MinHeight;
        break;
    case 2:
        p.pageX2 += dx;
        p.pageY2 += dy;
        if (p.pageX2 < p.pageX1 + PageLayout::MinWidth)
            p.pageX2 = p.pageX1 + PageLayout::MinWidth;
        if (p.pageX2 > w - 15)
            p.pageX2 = w - 15;
        if (p.pageY2 < p.pageY1 + PageLayout::MinHeight)
            p.pageY2 = p.pageY1 + PageLayout::MinHeight;
        if (p.pageY2 > h)
            p.pageY2 = h;
        break;
    default:
        p.pointerX = std::clamp(p.pointerX + dx, m_pointerRadius, std::max(m_pointerRadius, w - m_pointerRadius));
        p.pointerY = std::clamp(p.pointerY + dy, m_pointerRadius, std::max(m_pointerRadius, h - m_pointerRadius));
        break;
    }
    showCurrentPage(false);
}

void Tutor::handleUp(int handle)
{
    const char *const changed[3][2] = {{"PointerX", "PointerY"}, {"PageX1", "PageY1"}, {"PageX2", "PageY2"}};
    notify(QString::fromLatin1(changed[handle][0]));
    notify(QString::fromLatin1(changed[handle][1]));
    m_handleDragging = false;
    m_timer->start();
}

// ---- the public interface ----

QString Tutor::reportFailure(const std::optional<BookFileFailure> &failure)
{
    if (!failure)
        return QString();
    const QString message = failure->message();
    QString action = failure->action;
    qint16 number = failure->number;
    QString description = failure->description;
    emit fileError(action, number, description);
    return message;
}

QString Tutor::openFile(const Variant &filename)
{
    QString name = m_store.filename;
    try {
        if (!filename.isMissing())
            name = cstr(filename);
    } catch (const RaisedError &e) {
        return reportFailure(BookFileFailure{QStringLiteral("Opening book file. "), qint16(e.number()),
                                             e.description()});
    }
    return reportFailure(BookFile::read(m_store, name));
}

QString Tutor::saveToFile(const QString &filename)
{
    return reportFailure(BookFile::write(m_store, filename.isEmpty() ? m_store.filename : filename));
}

void Tutor::refresh()
{
    showCurrentPage(false);
}

Variant Tutor::showPage(qint32 index, const Variant &firstPage, const Variant &lastPage, const Variant &filename)
{
    QString result;
    if (!filename.isMissing())
        result = openFile(filename);
    if (!result.isEmpty())
        return Variant(result);
    BookHeader &h = m_store.header;
    if (!firstPage.isMissing())
        tryStep([&] { h.pageFirst = cint(firstPage); });
    if (!lastPage.isMissing())
        tryStep([&] { h.pageLast = cint(lastPage); });
    m_store.clampPageIndex(index);
    m_store.clampPageIndex(h.pageFirst);
    m_store.clampPageIndex(h.pageLast);
    goToPage(index, true);
    return Variant(result);
}

Variant Tutor::showTitle(const QString &title, const QString &firstPage, const QString &lastPage)
{
    if (!firstPage.isEmpty())
        tryStep([&] {
            const qint32 found = m_store.findPageByTitle(firstPage);
            setPageFirst(found ? found : 1);
        });
    if (!lastPage.isEmpty())
        tryStep([&] {
            const qint32 found = m_store.findPageByTitle(lastPage);
            setPageLast(found ? found : m_store.header.pageCount);
        });
    qint32 found = m_store.findPageByTitle(title);
    if (!found)
        return Variant(QStringLiteral("Title '") + title + QStringLiteral("' not found"));
    goToPage(found, true);
    return Variant(QString());
}

Variant Tutor::showPointer(float x, float y, const Variant &style, const Variant &effect, const Variant &size,
                           const Variant &flashes)
{
    PageRecord &p = page();
    p.pointerX = x;
    p.pointerY = y;
    if (!style.isMissing())
        p.pointer = cint(style);
    if (!effect.isMissing())
        p.pointerEffect = cint(effect);
    if (!flashes.isMissing())
        p.pointerFlash = cint(flashes);
    if (!size.isMissing())
        p.pointerSize = csng(size);
    // A new style starts from its own point of the page.
    PointerAnimation::placePointerTail(p);
    startPointer();
    return Variant();
}

void Tutor::setForeColor(quint32 color)
{
    page().foreColor = color;
    notify(QStringLiteral("ForeColor"));
    applyPageColours();
}

void Tutor::setBackColor(quint32 color)
{
    page().backColor = color;
    notify(QStringLiteral("BackColor"));
    applyPageColours();
}

void Tutor::setTutorEnabled(bool on)
{
    setEnabled(on);
    notify(QStringLiteral("Enabled"));
}

void Tutor::setTutorFont(const QFont &f)
{
    setFont(f);
    m_store.header.fontName = f.family();
    m_store.header.fontSize = float(f.pointSizeF());
    notify(QStringLiteral("Font"));
    applyBookFont();
    showCurrentPage(false);
}

void Tutor::setPointerSize(float size)
{
    if (!(size >= 90 && size <= 1000))
        return;
    page().pointerSize = size;
    notify(QStringLiteral("PointerSize"));
    startPointer();
    showCurrentPage(false);
}

void Tutor::setPointer(qint32 type)
{
    page().pointer = integer(type);
    notify(QStringLiteral("Pointer"));
    startPointer();
    showCurrentPage(false);
}

void Tutor::setPointerEffect(qint32 effect)
{
    page().pointerEffect = integer(effect);
    notify(QStringLiteral("PointerEffect"));
    startPointer();
    showCurrentPage(false);
}

void Tutor::setPointerColor(quint32 color)
{
    page().pointerColor = color;
    notify(QStringLiteral("PointerColor"));
    startPointer();
    showCurrentPage(false);
}

void Tutor::setPointerFlashColor(quint32 color)
{
    page().pointerFlashColor = color;
    notify(QStringLiteral("PointerFlashColor"));
    startPointer();
    showCurrentPage(false);
}

void Tutor::setPointerFlash(qint32 flashes)
{
    const qint16 value = integer(flashes);
    page().pointerFlash = value < 0 ? qint16(-1) : value;
    notify(QStringLiteral("PointerFlash"));
    startPointer();
    showCurrentPage(false);
}

void Tutor::setPointerX(float x)
{
    page().pointerX = x;
    notify(QStringLiteral("PointerX"));
    startPointer();
}

void Tutor::setPointerY(float y)
{
    page().pointerY = y;
    notify(QStringLiteral("PointerY"));
    startPointer();
}

void Tutor::setFilename(const QString &name)
{
    // Paths compare as the file system compares them: intro.book and Intro.book are two books.
    if (name == m_store.filename)
        return;
    m_store.filename = name;
    notify(QStringLiteral("Filename"));
    updateLinks();
}

void Tutor::setPageX1(float v)
{
    page().pageX1 = v;
    notify(QStringLiteral("PageX1"));
}

void Tutor::setPageY1(float v)
{
    page().pageY1 = v;
    notify(QStringLiteral("PageY1"));
}

void Tutor::setPageX2(float v)
{
    page().pageX2 = v;
    notify(QStringLiteral("PageX2"));
}

void Tutor::setPageY2(float v)
{
    page().pageY2 = v;
    notify(QStringLiteral("PageY2"));
}

void Tutor::setQuestionText(const QString &text)
{
    page().questionText = text;
    m_question->setText(text);
    notify(QStringLiteral("QuestionText"));
    showCurrentPage(false);
}

void Tutor::setQuestionValue(qint32 value)
{
    const qint16 v = integer(value);
    // The check box has three states; anything else never reaches the page.
    if (v < 0 || v > 2)
        raiseError(errnum::InvalidPropertyValue);
    page().questionValue = v;
    m_question->setTristate(v == 2);
    m_question->setCheckState(checkStateOf(v));
    notify(QStringLiteral("QuestionValue"));
    showCurrentPage(false);
}

void Tutor::setQuestionVisible(bool on)
{
    page().questionVisible = on;
    notify(QStringLiteral("QuestionVisible"));
    showCurrentPage(false);
}

void Tutor::setTitle(const QString &title)
{
    m_title->setText(title);
    page().title = title;
    notify(QStringLiteral("Title"));
}

QString Tutor::text() const
{
    return m_text->toPlainText();
}

void Tutor::setText(const QString &text)
{
    // The box's change handling turns it into the page's rich text.
    m_text->setPlainText(text);
    notify(QStringLiteral("Text"));
}

QString Tutor::textRtf() const
{
    return page().textRtf;
}

void Tutor::setTextRtf(const QString &rtf)
{
    setTextBox(rtf);
    page().textRtf = rtf;
    notify(QStringLiteral("TextRTF"));
}

void Tutor::setPageIndex(qint32 index)
{
    m_store.clampPageIndex(index);
    notify(QStringLiteral("PageIndex"));
    // GoToPage stores the index once the page may change; stored earlier, a
    // design-time edit would be written over the page asked for.
    goToPage(index, false);
}

void Tutor::setPageCount(qint32)
{
    raiseError(designMode() ? errnum::SetNotPermitted : errnum::SetNotSupportedAtRunTime);
}

void Tutor::setPageFirst(qint32 index)
{
    requireRunMode();
    qint16 value = integer(index);
    m_store.clampPageIndex(value);
    m_store.header.pageFirst = value;
    notify(QStringLiteral("PageFirst"));
}

void Tutor::setPageLast(qint32 index)
{
    requireRunMode();
    qint16 value = integer(index);
    m_store.clampPageIndex(value);
    m_store.header.pageLast = value;
    notify(QStringLiteral("PageLast"));
}

void Tutor::setAllowExit(bool on)
{
    m_store.header.allowExit = on;
    notify(QStringLiteral("AllowExit"));
    showCurrentPage(false);
}

void Tutor::setAllowNext(bool on)
{
    m_store.header.allowNext = on;
    notify(QStringLiteral("AllowNext"));
    showCurrentPage(false);
}

void Tutor::setAllowPrevious(bool on)
{
    m_store.header.allowPrevious = on;
    notify(QStringLiteral("AllowPrevious"));
    showCurrentPage(false);
}

void Tutor::setLinkColor(quint32 color)
{
    m_store.header.linkColor = color;
    notify(QStringLiteral("LinkColor"));
    showCurrentPage(false);
}

void Tutor::setAutoPlay(qint32 seconds)
{
    m_store.header.autoPlay = integer(seconds);
    notify(QStringLiteral("AutoPlay"));
}

void Tutor::setAllowMovePage(bool on)
{
    m_store.header.allowMovePage = on;
    notify(QStringLiteral("AllowMovePage"));
}

void Tutor::setBookName(const QString &name)
{
    m_store.header.bookName = name;
    notify(QStringLiteral("BookName"));
}

void Tutor::setBookDescription(const QString &description)
{
    m_store.header.bookDescription = description;
    notify(QStringLiteral("BookDescription"));
}

// ---- persistence ----

namespace {

constexpr quint32 DefaultBackColor = 0x8000000Fu;
constexpr quint32 DefaultForeColor = 0x80000008u;
constexpr quint32 DefaultLinkColor = 0xFFu;
constexpr quint32 DefaultPointerColor = 0xC0FFFFu;
constexpr quint32 DefaultFlashColor = 0xFFFFu;
constexpr quint32 NewPageBackColor = 0xC0FFFFu;

} // namespace

void Tutor::initProperties()
{
    setFont(ambientFont());
    setEnabled(true);
    m_store.filename.clear();
    BookHeader &h = m_store.header;
    h.bookName.clear();
    h.bookDescription.clear();
    h.autoPlay = 0;
    h.allowExit = true;
    h.allowMovePage = false;
    h.allowNext = true;
    h.allowPrevious = true;
    h.linkColor = DefaultLinkColor;
    PageRecord &p = page();
    p.backColor = NewPageBackColor;
    p.foreColor = DefaultForeColor;
    p.pointer = 0;
    p.pointerFlash = 0;
    p.pointerColor = DefaultPointerColor;
    p.pointerFlashColor = DefaultFlashColor;
    p.pointerEffect = 0;
    p.pointerSize = 255;
    p.pageX1 = 500;
    p.pageY1 = 500;
    p.pageX2 = 4000;
    p.pageY2 = 3000;
    p.pointerX = 100;
    p.pointerY = 100;
    p.title = QStringLiteral("Page title");
    p.textRtf = QStringLiteral("Enter text here...");
    p.questionText = QStringLiteral("Show at startup");
    p.questionValue = 1;
    p.questionVisible = true;
}

void Tutor::readProperties(const PropertyBag &bag)
{
    m_store.filename = bag.read(QStringLiteral("Filename"), QString()).toString();
    bool fromFile = false;
    if (!m_store.filename.isEmpty() && openFile().isEmpty()) {
        fromFile = true;
        QFont f = font();
        if (!m_store.header.fontName.isEmpty())
            f.setFamily(m_store.header.fontName);
        if (m_store.header.fontSize > 0 && m_store.header.fontSize < 2048)
            f.setPointSizeF(m_store.header.fontSize);
        setFont(f);
    }
    if (!fromFile) {
        PageRecord &p = page();
        auto number = [&](const char *name, const QVariant &def) { return bag.read(QLatin1String(name), def); };
        p.backColor = number("BackColor", DefaultBackColor).toUInt();
        p.foreColor = number("ForeColor", DefaultForeColor).toUInt();
        p.pointer = qint16(number("Pointer", 0).toInt());
        p.pointerFlash = qint16(number("PointerFlash", 0).toInt());
        p.pointerColor = number("PointerColor", DefaultPointerColor).toUInt();
        p.pointerFlashColor = number("PointerFlashColor", DefaultFlashColor).toUInt();
        p.pointerEffect = qint16(number("PointerEffect", 0).toInt());
        p.pointerSize = number("PointerSize", 255.f).toFloat();
        p.pointerX = number("PointerX", 100.f).toFloat();
        p.pointerY = number("PointerY", 100.f).toFloat();
        p.pageX1 = number("PageX1", 500.f).toFloat();
        p.pageY1 = number("PageY1", 500.f).toFloat();
        p.pageX2 = number("PageX2", 4000.f).toFloat();
        p.pageY2 = number("PageY2", 3000.f).toFloat();
        p.title = number("Title", QStringLiteral("Page title")).toString();
        p.textRtf = number("TextRTF", QStringLiteral("Enter text here...")).toString();
        p.questionText = number("QuestionText", QStringLiteral("Show at startup")).toString();
        p.questionValue = qint16(number("QuestionValue", 1).toInt());
        p.questionVisible = number("QuestionVisible", true).toBool();
        BookHeader &h = m_store.header;
        h.bookName = number("BookName", QString()).toString();
        h.bookDescription = number("BookDescription", QString()).toString();
        const QFont f = bag.read(QStringLiteral("Font"), QVariant::fromValue(ambientFont())).value<QFont>();
        setFont(f);
        h.fontName = f.family();
        h.fontSize = float(f.pointSizeF());
        h.autoPlay = qint16(number("AutoPlay", 0).toInt());
        h.allowExit = number("AllowExit", true).toBool();
        h.allowMovePage = number("AllowMovePage", false).toBool();
        h.allowNext = number("AllowNext", true).toBool();
        h.allowPrevious = number("AllowPrevious", true).toBool();
        h.linkColor = number("LinkColor", DefaultLinkColor).toUInt();
    }
    setEnabled(bag.read(QStringLiteral("Enabled"), true).toBool());
    applyBookFont();
    applyPageColours();
}

void Tutor::writeProperties(PropertyBag &bag) const
{
    bag.write(QStringLiteral("Enabled"), isEnabled(), true);
    bag.write(QStringLiteral("Filename"), m_store.filename, QString());
    if (!m_store.filename.isEmpty()) {
        // The book goes to its file; saving raises FileError, so it is not const.
        const QString result = const_cast<Tutor *>(this)->saveToFile(QString());
        if (!result.isEmpty())
            gui::Desktop::message(result, gui::Buttons::Ok, gui::Icon::None, QString(), const_cast<Tutor *>(this));
        return;
    }
    const BookHeader &h = m_store.header;
    const PageRecord &p = page();
    bag.write(QStringLiteral("Font"), QVariant::fromValue(font()), QVariant::fromValue(ambientFont()));
    bag.write(QStringLiteral("BookName"), h.bookName, QString());
    bag.write(QStringLiteral("BookDescription"), h.bookDescription, QString());
    bag.write(QStringLiteral("AutoPlay"), int(h.autoPlay), 0);
    bag.write(QStringLiteral("AllowExit"), h.allowExit, true);
    bag.write(QStringLiteral("AllowMovePage"), h.allowMovePage, false);
    bag.write(QStringLiteral("AllowNext"), h.allowNext, true);
    bag.write(QStringLiteral("AllowPrevious"), h.allowPrevious, true);
    bag.write(QStringLiteral("LinkColor"), h.linkColor, DefaultLinkColor);
    bag.write(QStringLiteral("BackColor"), p.backColor, DefaultBackColor);
    bag.write(QStringLiteral("ForeColor"), p.foreColor, DefaultForeColor);
    bag.write(QStringLiteral("Pointer"), int(p.pointer), 0);
    bag.write(QStringLiteral("PointerFlash"), int(p.pointerFlash), 0);
    bag.write(QStringLiteral("PointerColor"), p.pointerColor, DefaultPointerColor);
    bag.write(QStringLiteral("PointerFlashColor"), p.pointerFlashColor, DefaultFlashColor);
    bag.write(QStringLiteral("PointerEffect"), int(p.pointerEffect), 0);
    bag.write(QStringLiteral("PointerSize"), p.pointerSize, 255.f);
    bag.write(QStringLiteral("PageX1"), p.pageX1, 500.f);
    bag.write(QStringLiteral("PageY1"), p.pageY1, 500.f);
    bag.write(QStringLiteral("PageX2"), p.pageX2, 4000.f);
    bag.write(QStringLiteral("PageY2"), p.pageY2, 3000.f);
    bag.write(QStringLiteral("PointerX"), p.pointerX, 100.f);
    bag.write(QStringLiteral("PointerY"), p.pointerY, 100.f);
    bag.write(QStringLiteral("Title"), p.title, QStringLiteral("Page title"));
    bag.write(QStringLiteral("TextRTF"), p.textRtf, QStringLiteral("Enter text here..."));
    bag.write(QStringLiteral("QuestionText"), p.questionText, QStringLiteral("Show at startup"));
    bag.write(QStringLiteral("QuestionValue"), int(p.questionValue), 1);
    bag.write(QStringLiteral("QuestionVisible"), p.questionVisible, true);
}

} // namespace hv::controls
