#pragma once

#include "controls/lookup/control.h"
#include "controls/tutor/bookfile.h"
#include "controls/tutor/pointeranimation.h"
#include "controls/tutor/storyboard.h"
#include "platform/values/variant.h"

#include <array>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;
class QTimer;

namespace hv::controls {

// Where a page's pointer starts from: a corner or the middle of a side.
enum class HVpointerType : qint16 {
    None = 0,
    PointTopLeft = 1,
    PointTopMiddle = 2,
    PointTopRight = 3,
    PointMiddleLeft = 4,
    PointMiddleRight = 6,
    PointBottomLeft = 7,
    PointBottomMiddle = 8,
    PointBottomRight = 9
};
enum class HVPointerEffectType : qint16 { None = 0, PointSlow = 1, PointMedium = 2, PointFast = 3, PointExpand = 4 };

// An on-screen tutorial: plays a book of pages (title, rich text, a question
// and Previous, Next and Exit links) with an animated pointer that reaches
// out of the page to something on the host form. At design time the same
// surface edits the book: title and text in place, handles for the page's
// corners and the pointer tip, and a page organizer behind the "Edit menu"
// link. Every Tutor of one thread shows and edits the same book.
//
// Measures are twips. Integer properties take any whole number and raise
// overflow (6) beyond 16 bits, as a late-bound call would.
class Tutor : public Control
{
    Q_OBJECT
    Q_PROPERTY(quint32 ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setTutorEnabled)
    Q_PROPERTY(QFont Font READ font WRITE setTutorFont)
    Q_PROPERTY(float PointerSize READ pointerSize WRITE setPointerSize)
    Q_PROPERTY(int Pointer READ pointer WRITE setPointer)
    Q_PROPERTY(quint32 PointerColor READ pointerColor WRITE setPointerColor)
    Q_PROPERTY(quint32 PointerFlashColor READ pointerFlashColor WRITE setPointerFlashColor)
    Q_PROPERTY(int PointerFlash READ pointerFlash WRITE setPointerFlash)
    Q_PROPERTY(int PointerEffect READ pointerEffect WRITE setPointerEffect)
    Q_PROPERTY(float PointerX READ pointerX WRITE setPointerX)
    Q_PROPERTY(float PointerY READ pointerY WRITE setPointerY)
    Q_PROPERTY(QString Filename READ filename WRITE setFilename)
    Q_PROPERTY(float PageX1 READ pageX1 WRITE setPageX1)
    Q_PROPERTY(float PageY1 READ pageY1 WRITE setPageY1)
    Q_PROPERTY(float PageX2 READ pageX2 WRITE setPageX2)
    Q_PROPERTY(float PageY2 READ pageY2 WRITE setPageY2)
    Q_PROPERTY(QString QuestionText READ questionText WRITE setQuestionText)
    Q_PROPERTY(int QuestionValue READ questionValue WRITE setQuestionValue)
    Q_PROPERTY(bool QuestionVisible READ questionVisible WRITE setQuestionVisible)
    Q_PROPERTY(QString Title READ title WRITE setTitle)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(QString TextRTF READ textRtf WRITE setTextRtf)
    Q_PROPERTY(qint32 PageIndex READ pageIndex WRITE setPageIndex)
    Q_PROPERTY(qint32 PageCount READ pageCount WRITE setPageCount)
    Q_PROPERTY(qint32 PageFirst READ pageFirst WRITE setPageFirst)
    Q_PROPERTY(qint32 PageLast READ pageLast WRITE setPageLast)
    Q_PROPERTY(bool AllowExit READ allowExit WRITE setAllowExit)
    Q_PROPERTY(bool AllowNext READ allowNext WRITE setAllowNext)
    Q_PROPERTY(bool AllowPrevious READ allowPrevious WRITE setAllowPrevious)
    Q_PROPERTY(quint32 LinkColor READ linkColor WRITE setLinkColor)
    Q_PROPERTY(int AutoPlay READ autoPlay WRITE setAutoPlay)
    Q_PROPERTY(bool AllowMovePage READ allowMovePage WRITE setAllowMovePage)
    Q_PROPERTY(QString BookName READ bookName WRITE setBookName)
    Q_PROPERTY(QString BookDescription READ bookDescription WRITE setBookDescription)
    Q_PROPERTY(quint32 BackColor READ backColor WRITE setBackColor)

public:
    explicit Tutor(QWidget *parent = nullptr);
    ~Tutor() override;

    // Files: "" on success, else "Error <number> <action><description>",
    // with FileError raised first. A missing name is the book's Filename.
    QString openFile(const Variant &filename = Variant::missing());
    QString saveToFile(const QString &filename = QString());
    Q_INVOKABLE void refresh();
    // Shows page `index` of the chapter FirstPage..LastPage, after reading
    // the book from Filename when one is given; "" or OpenFile's message.
    Variant showPage(qint32 index, const Variant &firstPage = Variant::missing(),
                     const Variant &lastPage = Variant::missing(), const Variant &filename = Variant::missing());
    // Shows the page with this title; "Title '<title>' not found" when none has it.
    Variant showTitle(const QString &title, const QString &firstPage = QString(), const QString &lastPage = QString());
    // A new pointer on the page on show; raises conversion errors to the caller.
    Variant showPointer(float x, float y, const Variant &style = Variant::missing(),
                        const Variant &effect = Variant::missing(), const Variant &size = Variant::missing(),
                        const Variant &flashes = Variant::missing());

    quint32 foreColor() const { return page().foreColor; }
    void setForeColor(quint32 color);
    quint32 backColor() const { return page().backColor; }
    void setBackColor(quint32 color);
    void setTutorEnabled(bool on);
    void setTutorFont(const QFont &font);
    float pointerSize() const { return page().pointerSize; }
    void setPointerSize(float size);
    int pointer() const { return page().pointer; }
    void setPointer(qint32 type);
    quint32 pointerColor() const { return page().pointerColor; }
    void setPointerColor(quint32 color);
    quint32 pointerFlashColor() const { return page().pointerFlashColor; }
    void setPointerFlashColor(quint32 color);
    int pointerFlash() const { return page().pointerFlash; }
    void setPointerFlash(qint32 flashes);
    int pointerEffect() const { return page().pointerEffect; }
    void setPointerEffect(qint32 effect);
    float pointerX() const { return page().pointerX; }
    void setPointerX(float x);
    float pointerY() const { return page().pointerY; }
    void setPointerY(float y);
    QString filename() const { return m_store.filename; }
    void setFilename(const QString &name);
    float pageX1() const { return page().pageX1; }
    void setPageX1(float v);
    float pageY1() const { return page().pageY1; }
    void setPageY1(float v);
    float pageX2() const { return page().pageX2; }
    void setPageX2(float v);
    float pageY2() const { return page().pageY2; }
    void setPageY2(float v);
    QString questionText() const { return page().questionText; }
    void setQuestionText(const QString &text);
    int questionValue() const { return page().questionValue; }
    void setQuestionValue(qint32 value);
    bool questionVisible() const { return page().questionVisible; }
    void setQuestionVisible(bool on);
    QString title() const { return page().title; }
    void setTitle(const QString &title);
    QString text() const;
    void setText(const QString &text);
    QString textRtf() const;
    void setTextRtf(const QString &rtf);
    qint32 pageIndex() const { return m_store.header.pageIndex; }
    void setPageIndex(qint32 index);
    qint32 pageCount() const { return m_store.header.pageCount; }
    void setPageCount(qint32 count);
    qint32 pageFirst() const { return m_store.header.pageFirst; }
    void setPageFirst(qint32 index);
    qint32 pageLast() const { return m_store.header.pageLast; }
    void setPageLast(qint32 index);
    bool allowExit() const { return m_store.header.allowExit; }
    void setAllowExit(bool on);
    bool allowNext() const { return m_store.header.allowNext; }
    void setAllowNext(bool on);
    bool allowPrevious() const { return m_store.header.allowPrevious; }
    void setAllowPrevious(bool on);
    quint32 linkColor() const { return m_store.header.linkColor; }
    void setLinkColor(quint32 color);
    int autoPlay() const { return m_store.header.autoPlay; }
    void setAutoPlay(qint32 seconds);
    bool allowMovePage() const { return m_store.header.allowMovePage; }
    void setAllowMovePage(bool on);
    QString bookName() const { return m_store.header.bookName; }
    void setBookName(const QString &name);
    QString bookDescription() const { return m_store.header.bookDescription; }
    void setBookDescription(const QString &description);

    // The values of a control newly placed on a form.
    void initProperties();
    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

    // One step of the 100 ms timer: automatic play, then the pointer.
    void timerTick();
    bool timerActive() const;
    const PointerAnimation &animation() const { return m_animation; }
    // The stored colour a link ("Exit", "Previous", "Next") or a handle shows now.
    quint32 linkTextColor(const QString &name) const;
    quint32 handleColor(int index) const { return m_handleColors[size_t(index)]; }
    bool organizerOpen() const;

    QSize sizeHint() const override;

signals:
    void exitTutor(qint32 &pageNumber, bool &cancel);
    void fileError(QString &action, qint16 &errNumber, QString &errDescription);
    void finishedPointer(qint32 &pageNumber);
    void nextPage(qint32 &pageNumber, bool &cancel);
    void previousPage(qint32 &pageNumber, bool &cancel);
    void onNewPage(qint32 &pageNumber, bool &cancel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void designModeChanged() override;

private:
    PageRecord &page() { return m_store.currentPage; }
    const PageRecord &page() const { return m_store.currentPage; }
    float widthTwips() const;
    float heightTwips() const;

    // Display and navigation.
    void applyMode();
    void showCurrentPage(bool makeVisible);
    void showPageContent();
    void updateLinks();
    void highlightHover(const QString &name);
    void goToPage(qint32 &newIndex, bool makeVisible);
    void startPointer();
    void clickNext();
    void clickPrevious();
    void pressExit();
    void beginPageDrag(qint16 &button, qint16 &shift, float &x, float &y);
    void dragPage(qint16 &button, qint16 &shift, float &x, float &y);
    void endPageDrag(qint16 &button, qint16 &shift, float &x, float &y);
    void applyPageColours();
    void applyBookFont();
    void setLinkColour(int link, quint32 color);
    void setHandleColour(int handle, quint32 color);
    void paintPage();

    // Organizer and handles.
    void openOrganizer();
    void refreshPageList();
    void updateOrganizerCaption();
    void enableOrganizerCommands(bool enabled);
    void pageListClicked(int row);
    void pageListDoubleClicked();
    void command(int index);
    void handleDown(int handle, float x, float y);
    void handleMove(int handle, float x, float y);
    void handleUp(int handle);

    QString reportFailure(const std::optional<BookFileFailure> &failure);
    void setTextBox(const QString &rtf);

    StoryBoard &m_store;
    PointerAnimation m_animation;
    QTimer *m_timer;
    QWidget *m_page;
    QLineEdit *m_title;
    QTextEdit *m_text;
    QCheckBox *m_question;
    std::array<QLabel *, 3> m_links{}; // Exit, Previous, Next
    std::array<QWidget *, 3> m_handles{};
    QGroupBox *m_organizer;
    QListWidget *m_pageList;
    std::array<QPushButton *, 8> m_commands{};

    float m_handleSize = 150;
    float m_halfHandle = 75;
    float m_pointerRadius = 0;
    float m_dragX = 0, m_dragY = 0;
    bool m_pageDragging = false;
    bool m_handleDragging = false;
    bool m_sameSizeMode = false;
    qint32 m_sameSizeSource = 0;
    std::array<quint32, 3> m_linkColors{};
    std::array<quint32, 3> m_handleColors{};
    bool m_settingText = false;
    bool m_refillingList = false;
};

} // namespace hv::controls
