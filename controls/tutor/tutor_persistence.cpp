// Tutor: the stored properties and their defaults.
#include "controls/tutor/tutor.h"
#include "controls/tutor/tutor_p.h"

#include "controls/tutor/rtfcodec.h"
#include "platform/gui/desktop.h"
#include "platform/values/conversion.h"

#include <limits>


namespace hv::controls {

using namespace tutor_p;

namespace {

// Stored colour values that serve both as read defaults and as the defaults passed with each
// write.
constexpr quint32 DefaultBackColor = 0x8000000Fu;
constexpr quint32 DefaultForeColor = 0x80000008u;
constexpr quint32 DefaultLinkColor = 0xFFu;
constexpr quint32 DefaultPointerColor = 0xC0FFFFu;
constexpr quint32 DefaultFlashColor = 0xFFFFu;
// Used by initProperties only; a control read from a bag without BackColor gets DefaultBackColor
// instead.
constexpr quint32 NewPageBackColor = 0xC0FFFFu;

} // namespace

// Sets a new control's defaults on the book header and the current page; other pages are not
// touched. Apart from the back colour these match the defaults readProperties and writeProperties
// use.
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

// A filename whose book opens wins: the book's pages and header are used, its font is applied, and
// the bag's page values are ignored. If the open fails, its error text is dropped and the bag's
// values are read as if no file were named.
void Tutor::readProperties(const PropertyBag &bag)
{
    m_store.filename = bag.read(QStringLiteral("Filename"), QString()).toString();
    bool fromFile = false;
    if (!m_store.filename.isEmpty() && openFile().isEmpty()) {
        fromFile = true;
        // Same bounds as applyBookFont: an empty name, or a size outside 0 to 2048, leaves that
        // part of the control's font as it is.
        QFont f = font();
        if (!m_store.header.fontName.isEmpty())
            f.setFamily(m_store.header.fontName);
        if (m_store.header.fontSize > 0 && m_store.header.fontSize < 2048)
            f.setPointSizeF(m_store.header.fontSize);
        setFont(f);
    }
    if (!fromFile) {
        PageRecord &p = page();
        // Reads one value by name with def as its default.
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
        // The bag's font also becomes the book font, so paintPage and applyBookFont use it.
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
    // Enabled comes from the bag in both cases.
    setEnabled(bag.read(QStringLiteral("Enabled"), true).toBool());
    applyBookFont();
    applyPageColours();
}

// Enabled and Filename are always written. With a filename the whole book goes to the file and
// nothing else goes into the bag, so readProperties must open the file again to restore it; a
// failed save is shown in a message box.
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
    // Every key and default here must match readProperties, which reads the same names with the
    // same fallbacks.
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
