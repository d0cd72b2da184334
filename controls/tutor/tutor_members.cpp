// Tutor: the methods and properties a host calls.
#include "controls/tutor/tutor.h"
#include "controls/tutor/tutor_p.h"

#include "controls/tutor/rtfcodec.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <limits>


#include <QCheckBox>
#include <QLineEdit>
#include <QTextEdit>

namespace hv::controls {

using namespace tutor_p;

// An empty failure means success and gives an empty string. Otherwise the message is built first,
// because FileError handlers receive copies of action, number and description by reference and may
// change them without changing what is returned.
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
    // A filename that cannot convert to a string is reported as a failure to open, not raised to
    // the caller.
    try {
        if (!filename.isMissing())
            name = cstr(filename);
    } catch (const RaisedError &e) {
        return reportFailure(BookFileFailure{QStringLiteral("Opening book file. "), qint16(e.number()),
                                             e.description()});
    }
    // The book is read into the store every control of this thread shares.
    return reportFailure(BookFile::read(m_store, name));
}

QString Tutor::saveToFile(const QString &filename)
{
    // An empty name saves to the book's own Filename.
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
    // A failed read returns its message before the chapter or the page changes.
    if (!result.isEmpty())
        return Variant(result);
    BookHeader &h = m_store.header;
    if (!firstPage.isMissing())
        tryStep([&] { h.pageFirst = cint(firstPage); });
    if (!lastPage.isMissing())
        tryStep([&] { h.pageLast = cint(lastPage); });
    // Index and chapter bounds are clamped into the book before navigation; goToPage takes the
    // index by reference.
    m_store.clampPageIndex(index);
    m_store.clampPageIndex(h.pageFirst);
    m_store.clampPageIndex(h.pageLast);
    goToPage(index, true);
    // Reaching here, result is always empty: either no file was given or it was read.
    return Variant(result);
}

Variant Tutor::showTitle(const QString &title, const QString &firstPage, const QString &lastPage)
{
    if (!firstPage.isEmpty())
        tryStep([&] {
            // findPageByTitle gives 0 for no match, so an unknown first title starts the chapter
            // at page 1 and an unknown last title ends it at the last page.
            const qint32 found = m_store.findPageByTitle(firstPage);
            setPageFirst(found ? found : 1);
        });
    if (!lastPage.isEmpty())
        tryStep([&] {
            const qint32 found = m_store.findPageByTitle(lastPage);
            setPageLast(found ? found : m_store.header.pageCount);
        });
    qint32 found = m_store.findPageByTitle(title);
    // An unfound title changes no page, but the chapter bounds above may already have moved.
    if (!found)
        return Variant(QStringLiteral("Title '") + title + QStringLiteral("' not found"));
    goToPage(found, true);
    return Variant(QString());
}

Variant Tutor::showPointer(float x, float y, const Variant &style, const Variant &effect, const Variant &size,
                           const Variant &flashes)
{
    // Conversions run in order and raise straight through, so a bad effect leaves a new style
    // already stored.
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
    // The font is also written into the book header, so every control of the thread and the saved
    // book take the same face and size.
    m_store.header.fontName = f.family();
    m_store.header.fontSize = float(f.pointSizeF());
    notify(QStringLiteral("Font"));
    applyBookFont();
    showCurrentPage(false);
}

void Tutor::setPointerSize(float size)
{
    // Sizes outside 90 to 1000 are ignored without an error; NaN fails both comparisons and is
    // ignored too.
    if (!(size >= 90 && size <= 1000))
        return;
    page().pointerSize = size;
    notify(QStringLiteral("PointerSize"));
    startPointer();
    showCurrentPage(false);
}

void Tutor::setPointer(qint32 type)
{
    // integer raises overflow (6) for values beyond 16 bits, before anything is stored.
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
    // Every negative count is stored as -1: -5 becomes -1.
    page().pointerFlash = value < 0 ? qint16(-1) : value;
    notify(QStringLiteral("PointerFlash"));
    startPointer();
    showCurrentPage(false);
}

void Tutor::setPointerX(float x)
{
    // Moving the tip restarts the pointer but does not redraw the page.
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
    // Only a different name reaches here, so an unchanged one announces nothing.
    m_store.filename = name;
    notify(QStringLiteral("Filename"));
    updateLinks();
}

void Tutor::setPageX1(float v)
{
    // The corners are stored and announced only; the page is not laid out again here.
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
    // Reached only for 0, 1 or 2; the check box turns tristate just for 2, so from 0 or 1 clicks
    // cycle between checked and unchecked.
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
    // QLineEdit::setText does not emit textEdited, so the title handler stays quiet and the page
    // is set here.
    m_title->setText(title);
    page().title = title;
    notify(QStringLiteral("Title"));
}

QString Tutor::text() const
{
    // Text is read back from the box, not stored with the page.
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
    // The box is filled first, so the caller's exact RTF, not a re-encoding of the box, ends up in
    // the page.
    setTextBox(rtf);
    page().textRtf = rtf;
    notify(QStringLiteral("TextRTF"));
}

void Tutor::setPageIndex(qint32 index)
{
    // Clamped into the book's pages before anything else sees it.
    m_store.clampPageIndex(index);
    notify(QStringLiteral("PageIndex"));
    // GoToPage stores the index once the page may change; stored earlier, a
    // design-time edit would be written over the page asked for.
    goToPage(index, false);
}

void Tutor::setPageCount(qint32)
{
    // PageCount follows the book and is never set: the error differs only by mode.
    raiseError(designMode() ? errnum::SetNotPermitted : errnum::SetNotSupportedAtRunTime);
}

void Tutor::setPageFirst(qint32 index)
{
    // Raises at design time; at run time the value is narrowed to 16 bits and clamped into the
    // book before it becomes the chapter's start.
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
    // The current page is redrawn so the change shows at once.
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
    // The setting is only stored here; the timer tick plays from it.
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
    // Book name and description live in the shared header, not on the page.
    m_store.header.bookName = name;
    notify(QStringLiteral("BookName"));
}

void Tutor::setBookDescription(const QString &description)
{
    m_store.header.bookDescription = description;
    notify(QStringLiteral("BookDescription"));
}

} // namespace hv::controls
