/*
 * Tests the file helpers. For formatInMB it checks scaling, rounding, locale separators and
 * rejection of non-numbers. For viewFile it checks the error texts and the open or print requests
 * sent to a ScriptedDesktop. For convertToNetworkPath it checks that paths come back unchanged.
 * ViewFileTest installs its desktop before each test and uninstalls it after, so the opened and
 * printed lists a test reads hold only its own calls.
 */
#include "utility/computer/myfiles.h"

#include "platform/gui/desktop.h"
#include "platform/values/error.h"
#include "testsupport/sandbox.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

using namespace hv;
using namespace hv::utility;

namespace {

// Builds a string Variant from UTF-8, so the table can give text arguments next to numbers.
Variant text(const char *s)
{
    return Variant(QString::fromUtf8(s));
}

} // namespace

// Guards against wrong divisors, units, decimals or scale letters.
TEST(FormatInMB, Table)
{
    // Variant::missing() plays an omitted optional argument. The first row shows the defaults:
    // 1048576 with no scale and no places gives "1 MB".
    const Variant none = Variant::missing();
    const struct
    {
        Variant value, scale, places;
        const char *expected;
    } cases[] = {
        {Variant(1048576), none, none, "1 MB"},
        {Variant(1536), text("K"), Variant(1), "1.5 KB"},
        {Variant(1536), text("kilo"), Variant(2), "1.50 KB"},
        {Variant(1536), text("K"), Variant(0), "2 KB"},
        {Variant(500), text("B"), none, "500 B"},
        {Variant(500), text(""), none, "500 B"},
        {Variant(500), text("x"), Variant(1), "500.0 B"},
        {Variant::null(), none, none, "0 MB"},
        {Variant(3221225472.0), text("g"), none, "3 GB"},
        {Variant(1649267441664.0), text("T"), Variant(2), "1.50 TB"},
        {text("2097152"), none, Variant(3), "2.000 MB"},
        {Variant(-1048576), text("M"), none, "-1 MB"},
    };
    // The expected text is streamed with each check, so a failure names its row.
    for (const auto &c : cases)
        EXPECT_EQ(files::formatInMB(c.value, c.scale, c.places), QString::fromUtf8(c.expected)) << c.expected;
}

// Guards against a fixed "." where the user writes another decimal separator.
TEST(FormatInMB, UsesTheUsersDecimalSeparator)
{
    // The locale is reset before the assertion, so a failing expectation cannot leave German as
    // the default for later tests; 1536 / 1024 = 1.5 must read "1,5".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString german = files::formatInMB(Variant(1536), text("K"), Variant(1));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(german, QStringLiteral("1,5 KB"));
}

// Guards against a value that is no number being shown as 0.
TEST(FormatInMB, TextThatIsNoNumberRaisesTypeMismatch)
{
    try {
        // Called with the value alone, so scale and places are optional.
        files::formatInMB(text("lots"));
        ADD_FAILURE() << "no error";
    } catch (const RaisedError &e) {
        EXPECT_EQ(e.number(), errnum::TypeMismatch);
    }
    clearError();
}

class ViewFileTest : public testing::Test
{
protected:
    void SetUp() override { gui::Desktop::install(&desktop); }
    void TearDown() override { gui::Desktop::install(nullptr); }

    QString existingFile()
    {
        // The file is closed when the QFile goes out of scope, so the path returned names a file
        // that exists with content.
        const QString path = test::Sandbox::newFolder(QStringLiteral("view")) + QStringLiteral("/notes.xyz");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("notes");
        return path;
    }

    gui::ScriptedDesktop desktop;
};

// Guards against a missing file reaching the desktop or being reported without its name.
TEST_F(ViewFileTest, MissingFileGivesTheFindError)
{
    const QString missing = test::Sandbox::root() + QStringLiteral("/no/such/plan.doc");
    const Variant result = files::viewFile(Variant(missing), Variant(0));
    // A missing file must give code 2 with the full path quoted, and must not be passed to the
    // desktop.
    EXPECT_EQ(result.toString(), QStringLiteral("Error 2: Unable to find file '%1'").arg(missing));
    EXPECT_TRUE(desktop.opened().isEmpty());
}

// Guards against an empty name starting anything or answering with a text.
TEST_F(ViewFileTest, EmptyNameReturnsNoValue)
{
    // An empty name gives an empty Variant, not an empty string or an error text.
    EXPECT_TRUE(files::viewFile(text(""), Variant(0)).isEmpty());
    EXPECT_TRUE(desktop.opened().isEmpty());
    EXPECT_TRUE(desktop.printed().isEmpty());
}

// Guards against open and print being confused, or a refusal reported as success.
TEST_F(ViewFileTest, OpensPrintsAndReportsARefusal)
{
    const QString path = existingFile();
    // With no third argument or false the file is opened; with true it is printed. That is why
    // opened holds two entries by the end.
    EXPECT_EQ(files::viewFile(Variant(path), Variant(0)).toString(), QString());
    EXPECT_EQ(desktop.opened(), QStringList{path});
    EXPECT_EQ(files::viewFile(Variant(path), Variant(0), Variant(true)).toString(), QString());
    EXPECT_EQ(desktop.printed(), QStringList{path});
    EXPECT_EQ(files::viewFile(Variant(path), Variant(0), Variant(false)).toString(), QString());
    EXPECT_EQ(desktop.opened().size(), 2);

    // Makes the desktop refuse to open, which must be reported as code 31 rather than as success.
    desktop.setOpenResult(false);
    EXPECT_EQ(files::viewFile(Variant(path), Variant(0)).toString(),
              QStringLiteral("Error 31: No application associated with file '%1'").arg(path));
    // Code 5 gets the general "Unable to view" text, while code 3 shares the "Unable to find" text
    // of code 2.
    EXPECT_EQ(files::viewFileError(5, QStringLiteral("a")), QStringLiteral("Error 5: Unable to view file 'a'"));
    EXPECT_EQ(files::viewFileError(3, QStringLiteral("a")), QStringLiteral("Error 3: Unable to find file 'a'"));
}

// Guards against paths being rewritten where there is no drive to map.
TEST(ConvertToNetworkPath, ComesBackUnchanged)
{
    // The list covers an absolute path, a relative path, a UNC-style path, a drive-letter path and
    // an empty string.
    for (const char *path : {"/srv/data/plan.doc", "relative/plan.doc", "//server1/data/users/plan.doc",
                             "S:\\users\\plan.doc", ""})
        EXPECT_EQ(files::convertToNetworkPath(QString::fromUtf8(path)).toString(), QString::fromUtf8(path));
}
