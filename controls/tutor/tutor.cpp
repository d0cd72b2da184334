// Tutor: the page, the links, the organizer and the control's size.
#include "controls/tutor/tutor.h"
#include "controls/tutor/tutor_p.h"

#include "controls/tutor/pagelayout.h"
#include "controls/tutor/rtfcodec.h"
#include "platform/values/conversion.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <limits>


namespace hv::controls {

using namespace tutor_p;

// Builds the page, its three links, three handles and a hidden page organizer, each parented to
// this control or to m_page so Qt deletes them with it, and wires their signals to the shared
// book's current page.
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
    // Mouse events of the page and its parts are routed through eventFilter; mouse tracking makes
    // moves arrive without a button held.
    m_page->installEventFilter(this);
    m_title->setObjectName(QStringLiteral("txtTitle"));
    m_title->setFrame(false);
    m_text->setObjectName(QStringLiteral("txtText"));
    m_text->setAcceptRichText(true);
    // A QTextEdit gets mouse input on its viewport, so tracking and the filter go there rather
    // than on the box.
    m_text->viewport()->setMouseTracking(true);
    m_text->viewport()->installEventFilter(this);
    m_question->setObjectName(QStringLiteral("chkQuestion"));
    m_question->setText(QStringLiteral("Show at startup"));
    m_question->setAutoFillBackground(true);
    m_question->setBackgroundRole(QPalette::Window); // the page colour, as the page around it
    m_question->setMouseTracking(true);
    m_question->installEventFilter(this);

    // The two tables are read by the same index, so captions, names and m_links share the order
    // Exit, Previous, Next.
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
        // Handle 0 is a child of the control with a cross cursor; handles 1 and 2 sit on the page
        // with a diagonal sizing cursor.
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
        // m_settingText marks a change the control makes itself; the page's RTF then stays as
        // given and no TextRTF change is announced.
        if (m_settingText)
            return;
        // Any other change, a user's typing or setText, re-encodes the whole document as the
        // page's RTF.
        page().textRtf = RtfCodec::write(m_text->document());
        notify(QStringLiteral("TextRTF"));
    });
    connect(m_question, &QCheckBox::clicked, this, [this] {
        const Qt::CheckState state = m_question->checkState();
        // The check state maps onto QuestionValue's range, Unchecked 0, Checked 1 and
        // PartiallyChecked 2, and the setter runs through tryStep.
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
        // Eight buttons fill two rows of four: button 6 goes to row 1, column 2. Each lambda
        // captures its own index for command.
        grid->addWidget(button, i / 4, i % 4);
        connect(button, &QPushButton::clicked, this, [this, i] { command(i); });
        m_commands[size_t(i)] = button;
    }
    m_pageList->setObjectName(QStringLiteral("lstPages"));
    m_pageList->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_pageList, &QListWidget::currentRowChanged, this, &Tutor::pageListClicked);
    connect(m_pageList, &QListWidget::itemDoubleClicked, this, &Tutor::pageListDoubleClicked);

    // The timer is only configured here; timerTick runs every 100 ms once it is started.
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &Tutor::timerTick);

    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    forwardEvents(this, ForwardAll);
    // Sizes are given in twips and turned into pixels; the default 6000 by 4500 matches sizeHint.
    setMinimumSize(pixels(4000), pixels(3000));
    resize(pixels(6000), pixels(4500));
    // Shows the parts for the current mode once every widget exists.
    applyMode();
}

Tutor::~Tutor()
{
    // Pairs with attachControl in the constructor, so the shared book counts one control fewer.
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

} // namespace hv::controls
