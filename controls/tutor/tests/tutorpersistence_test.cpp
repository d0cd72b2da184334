#include "controls/tutor/tutor.h"

#include "controls/lookup/propertybag.h"
#include "controls/tutor/bookfile.h"
#include "platform/gui/desktop.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace hv::controls;

namespace {

class TutorPersistence : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hv::gui::Desktop::install(&desktop);
        host = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        host.reset();
        hv::gui::Desktop::install(nullptr);
    }
    // A control as the host loads it; the previous one goes first, so the
    // new one starts a book as a freshly loaded form would.
    Tutor *reload(const PropertyBag &bag)
    {
        delete current;
        current = new Tutor(host.get());
        current->setGeometry(0, 0, 600, 450);
        current->readProperties(bag);
        return current;
    }
    Tutor *placeNew()
    {
        delete current;
        current = new Tutor(host.get());
        current->setGeometry(0, 0, 600, 450);
        current->initProperties();
        return current;
    }
    static PropertyBag save(const Tutor *t)
    {
        PropertyBag bag;
        t->writeProperties(bag);
        return bag;
    }

    hv::gui::ScriptedDesktop desktop;
    std::unique_ptr<QWidget> host;
    Tutor *current = nullptr;
    QTemporaryDir dir;
};

// Every persisted property, read back as the host would.
QVariantMap propertiesOf(const Tutor *t)
{
    const StoryBoard &s = StoryBoard::forThisThread();
    QVariantMap m;
    for (const char *name :
         {"BackColor", "ForeColor", "Pointer", "PointerFlash", "PointerColor", "PointerFlashColor", "PointerEffect",
          "PointerSize", "PointerX", "PointerY", "PageX1", "PageY1", "PageX2", "PageY2", "Title", "TextRTF",
          "QuestionText", "QuestionValue", "QuestionVisible", "BookName", "BookDescription", "AutoPlay", "AllowExit",
          "AllowMovePage", "AllowNext", "AllowPrevious", "LinkColor", "Filename", "Enabled", "Font"})
        m.insert(QString::fromLatin1(name), t->property(name));
    m.insert(QStringLiteral("FontName"), s.header.fontName);
    m.insert(QStringLiteral("FontSize"), s.header.fontSize);
    return m;
}

} // namespace

// Guards against a new control's light yellow page or the system colour default not surviving a save.
TEST_F(TutorPersistence, NewControlColoursReload)
{
    Tutor *t = placeNew();
    EXPECT_EQ(t->backColor(), 0xC0FFFFu);
    PropertyBag bag = save(t);
    EXPECT_EQ(bag.value(QStringLiteral("BackColor")).toUInt(), 0xC0FFFFu);
    EXPECT_EQ(reload(bag)->backColor(), 0xC0FFFFu);

    current->setBackColor(0x8000000Fu);
    bag = save(current);
    EXPECT_FALSE(bag.contains(QStringLiteral("BackColor")));
    EXPECT_EQ(reload(bag)->backColor(), 0x8000000Fu);
}

// Guards against a property lost or altered between a save and a load, at its default or not.
TEST_F(TutorPersistence, EveryPropertyReloads)
{
    Tutor *t = placeNew();
    QVariantMap defaults = propertiesOf(t);
    PropertyBag bag = save(t);
    EXPECT_EQ(bag.values().keys(), QStringList{QStringLiteral("BackColor")});
    // A new control leaves the book's font alone; a loaded one takes its own font's.
    QVariantMap loaded = propertiesOf(reload(bag));
    EXPECT_EQ(loaded.take(QStringLiteral("FontName")), current->font().family());
    EXPECT_EQ(loaded.take(QStringLiteral("FontSize")).toDouble(), current->font().pointSizeF());
    defaults.remove(QStringLiteral("FontName"));
    defaults.remove(QStringLiteral("FontSize"));
    EXPECT_EQ(loaded, defaults);

    t = current;
    t->setForeColor(0x123456);
    t->setBackColor(0x654321);
    t->setPointer(9);
    t->setPointerFlash(3);
    t->setPointerColor(0x0000FF);
    t->setPointerFlashColor(0x00FF00);
    t->setPointerEffect(4);
    t->setPointerSize(300);
    t->setPointerX(1234.5f);
    t->setPointerY(2345.25f);
    t->setPageX1(700);
    t->setPageY1(800);
    t->setPageX2(5000);
    t->setPageY2(4000);
    t->setTitle(QStringLiteral("Caf\u00e9"));
    t->setTextRtf(QStringLiteral("{\\rtf1 {\\b bold}}"));
    t->setQuestionText(QStringLiteral("Again?"));
    t->setQuestionValue(0);
    t->setQuestionVisible(false);
    t->setBookName(QStringLiteral("Book"));
    t->setBookDescription(QStringLiteral("About it"));
    t->setAutoPlay(4);
    t->setAllowExit(false);
    t->setAllowMovePage(true);
    t->setAllowNext(false);
    t->setAllowPrevious(false);
    t->setLinkColor(0xABCDEF);
    t->setTutorEnabled(false);
    t->setTutorFont(QFont(QStringLiteral("DejaVu Serif"), 14));
    const QVariantMap edited = propertiesOf(t);
    bag = save(t);
    EXPECT_FALSE(bag.contains(QStringLiteral("PageIndex")));
    EXPECT_FALSE(bag.contains(QStringLiteral("Text")));
    const QVariantMap reloaded = propertiesOf(reload(bag));
    for (auto it = edited.begin(); it != edited.end(); ++it)
        EXPECT_EQ(reloaded.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(current->font().family(), QStringLiteral("DejaVu Serif"));
}

// Guards against a bag-only book keeping pages it cannot hold, or losing the page that was current.
TEST_F(TutorPersistence, WithoutAFileOnlyTheCurrentPageIsKept)
{
    Tutor *t = placeNew();
    t->setDesignMode(true);
    StoryBoard &s = StoryBoard::forThisThread();
    qint32 at = 1;
    s.storeCurrentPage();
    s.insertPage(at);
    s.insertPage(at);
    s.pages[2].title = QStringLiteral("second");
    t->showPage(2);
    ASSERT_EQ(t->pageCount(), 3);
    const PropertyBag bag = save(t);
    Tutor *loaded = reload(bag);
    EXPECT_EQ(loaded->pageCount(), 1);
    EXPECT_EQ(loaded->pageIndex(), 1);
    EXPECT_EQ(loaded->title(), QStringLiteral("second"));
}

// Guards against a book file that is not written at save, not read at load, or page values leaking into the bag.
TEST_F(TutorPersistence, WithAFileTheBookLivesThere)
{
    Tutor *t = placeNew();
    const QString file = dir.filePath(QStringLiteral("saved.book"));
    t->setFilename(file);
    t->setTitle(QStringLiteral("first save"));
    t->setBookName(QStringLiteral("Filed"));
    t->setTutorFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    PropertyBag bag = save(t);
    EXPECT_EQ(bag.values().keys(), QStringList{QStringLiteral("Filename")});
    ASSERT_TRUE(QFile::exists(file));

    // Saving again writes the file again.
    t->setTitle(QStringLiteral("second save"));
    bag = save(t);
    EXPECT_EQ(bag.values().keys(), QStringList{QStringLiteral("Filename")});
    StoryBoard read;
    read.initBook();
    ASSERT_FALSE(BookFile::read(read, file));
    EXPECT_EQ(read.pages[1].title, QStringLiteral("second save"));

    Tutor *loaded = reload(bag);
    EXPECT_EQ(loaded->title(), QStringLiteral("second save"));
    EXPECT_EQ(loaded->bookName(), QStringLiteral("Filed"));
    EXPECT_EQ(loaded->font().pointSizeF(), 11.0);

    // The file gone: FileError, and the bag's (default) page.
    QFile::remove(file);
    QString action;
    delete current;
    current = new Tutor(host.get());
    QObject::connect(current, &Tutor::fileError, [&](QString &a, qint16 &, QString &) { action = a; });
    current->readProperties(bag);
    EXPECT_EQ(action, QStringLiteral("Opening book file. "));
    EXPECT_EQ(current->title(), QStringLiteral("Page title"));
    EXPECT_EQ(current->textRtf(), QStringLiteral("Enter text here..."));
    EXPECT_EQ(current->filename(), file);
}

// Guards against a save that fails silently when the book file cannot be written.
TEST_F(TutorPersistence, UnwritableFileIsShownAtSave)
{
    Tutor *t = placeNew();
    t->setFilename(dir.filePath(QStringLiteral("missing/folder/x.book")));
    const PropertyBag bag = save(t);
    EXPECT_TRUE(bag.contains(QStringLiteral("Filename")));
    ASSERT_EQ(desktop.messages().size(), 1);
    EXPECT_TRUE(desktop.messages().first().text.startsWith(QStringLiteral("Error 75 Saving book file. ")));
}
