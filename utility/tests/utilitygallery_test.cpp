/*
 * Drives the utility library's windows under GoogleTest with Qt's test helpers. The gallery test
 * loads the library's pages into a cleared gallery, builds each one against a fresh Tokens
 * database, and writes it to a PNG in a sandbox folder. The dialog tests find real widgets by
 * object name, click and type into them, and check that the input reaches the logic objects behind
 * them and the data they hold. A scripted desktop is installed before any window is made and
 * uninstalled at the end, so nothing outlives a test.
 */
#include "utility/utilitygallery.h"

#include "platform/gui/desktop.h"
#include "platform/gui/gallery.h"
#include "platform/recordset/recordset.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"
#include "utility/connections/connectionsmanagerdialog.h"
#include "utility/tokens/holdingsdialog.h"
#include "utility/tokens/tokeneditordialog.h"
#include "utility/tokens/tests/tokenfixture.h"
#include "utility/tokens/tokenstore.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace hv;
using namespace hv::utility;

// Guards against a page of the library's windows failing to build or paint.
TEST(UtilityGallery, PagesBuildAndPaint)
{
    test::TestDatabase db(test::TestEngine::SQLite);
    test::TokenSource source(db);
    gui::ScriptedDesktop desktop;
    // Messages the pages raise go to this desktop; after the loop its message list is expected to
    // be empty, with its transcript printed if it is not.
    gui::Desktop::install(&desktop);
    // Clearing first makes the expected count of five mean only the pages that
    // addUtilityGalleryPages adds.
    gui::Gallery::clear();
    addUtilityGalleryPages();
    const QString folder = test::Sandbox::newFolder(QStringLiteral("gallery"));
    // Every page's make receives the same context: the token data source, a user name and the
    // folder the images go to.
    const gui::GalleryContext context{source.dsn(), QStringLiteral("Administrator"), folder};
    const auto pages = gui::Gallery::pages();
    // ASSERT stops the test here if the count differs, so the loop never runs over an unexpected
    // set of pages.
    ASSERT_EQ(pages.size(), 5);
    for (const gui::GalleryPage &page : pages) {
        // The unique_ptr deletes each page's widget before the next page is built.
        std::unique_ptr<QWidget> widget(page.make(context));
        ASSERT_NE(widget, nullptr) << page.name.toStdString();
        const QString file = QDir(folder).filePath(page.name + QStringLiteral(".png"));
        ASSERT_TRUE(gui::Gallery::writePng(widget.get(), file));
        EXPECT_FALSE(QImage(file).isNull());
    }
    // The test inserts no row itself, so the five stored names must have been written while the
    // pages were built.
    EXPECT_EQ(source.names().size(), 5);
    EXPECT_TRUE(desktop.messages().isEmpty()) << desktop.transcript().toStdString();
    // Resets both globals so later tests start with no desktop and an empty gallery.
    gui::Desktop::install(nullptr);
    gui::Gallery::clear();
}

// Guards against the connections window's widgets not reaching the manager's decisions.
TEST(UtilityDialogs, ConnectionsManagerWindow)
{
    ConnectionsManager manager;
    manager.ProductName = QStringLiteral("WindowTest");
    manager.Init();
    ConnectionsManagerDialog dialog(manager);
    manager.FillList();
    dialog.show();
    // The buttons are found by their object names; Commands_1 is used as add and Commands_4 as
    // update.
    auto *add = dialog.findChild<QPushButton *>(QStringLiteral("Commands_1"));
    auto *update = dialog.findChild<QPushButton *>(QStringLiteral("Commands_4"));
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("txtDetail_0"));
    auto *list = dialog.findChild<QListView *>(QStringLiteral("lstConnections"));
    ASSERT_TRUE(add && update && name && list);
    // Before add, update is disabled and the name field is read-only.
    EXPECT_FALSE(update->isEnabled());
    EXPECT_TRUE(name->isReadOnly());
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_FALSE(name->isReadOnly());
    EXPECT_TRUE(update->isEnabled());
    QTest::keyClicks(name, QStringLiteral("Payroll"));
    // While an entry is being edited, the list cannot be used.
    EXPECT_FALSE(list->isEnabled());
    QTest::mouseClick(update, Qt::LeftButton);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(list->model()->rowCount(), 1);
    // The new entry is read back from the manager's records under key 1.
    EXPECT_EQ(manager.data().records.value(1).ConName, QStringLiteral("Payroll"));
    EXPECT_EQ(name->text(), QStringLiteral("Payroll"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Database connection manager"));
}

// Guards against the token window's widgets not reaching its decisions.
TEST(UtilityDialogs, TokenEditorAndHoldingsWindows)
{
    test::TestDatabase db(test::TestEngine::SQLite);
    test::TokenSource source(db);
    // One active token, so the editor opens showing Alpha.
    source.insert(QStringLiteral("Alpha"), 1);
    gui::ScriptedDesktop desktop;
    gui::Desktop::install(&desktop);

    TokenEditorLogic logic;
    TokenEditorDialog dialog(logic);
    logic.dataSourceName = source.dsn();
    // The editor works on the recordset the token store returns for table Tokens, for user "erin".
    logic.prepare(tokenstore::GetRecords(Variant(source.dsn()), Variant(QStringLiteral("Tokens"))).objectAs<Recordset>(),
                  Variant(QStringLiteral("erin")));
    logic.firstPaint();
    dialog.show();
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("txtName"));
    auto button = [&](int i) { return dialog.findChild<QPushButton *>(QStringLiteral("Buttons_%1").arg(i)); };
    ASSERT_TRUE(name && button(0) && button(2));
    EXPECT_EQ(name->text(), QStringLiteral("Alpha"));
    EXPECT_TRUE(name->isReadOnly());
    // Buttons_0 starts a new token: Buttons_2 becomes "Add" and the name field becomes editable.
    QTest::mouseClick(button(0), Qt::LeftButton);
    EXPECT_EQ(button(2)->text(), QStringLiteral("Add"));
    EXPECT_FALSE(name->isReadOnly());
    QTest::keyClicks(name, QStringLiteral("Beta"));
    QTest::mouseClick(button(2), Qt::LeftButton);
    // Names come back sorted from the table, so Beta's row shows that the add was written through
    // to the database.
    EXPECT_EQ(source.names(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    EXPECT_TRUE(logic.changed);
    EXPECT_FALSE(button(2)->isEnabled());

    HoldingsLogic holdings;
    HoldingsDialog holdingsDialog(holdings);
    // The holding "beta" is lower case, yet Beta is checked, because held names are matched
    // without regard to case.
    holdings.prepare(Variant(QStringLiteral("Alpha,Beta")), Variant(QStringLiteral("beta")), Variant(QStringLiteral("Ann")));
    holdingsDialog.show();
    auto *heading = holdingsDialog.findChild<QLabel *>(QStringLiteral("labHeldBy"));
    auto *only = holdingsDialog.findChild<QCheckBox *>(QStringLiteral("chkDisplayOnly"));
    ASSERT_TRUE(heading && only);
    EXPECT_EQ(heading->text(), QStringLiteral("Tokens held by Ann"));
    QTest::mouseClick(only, Qt::LeftButton);
    // Display only leaves just the checked entry in the list.
    EXPECT_EQ(holdings.list().texts(), QStringList{QStringLiteral("Beta")});
    // Commands_0 is OK, which sets accepted.
    QTest::mouseClick(holdingsDialog.findChild<QPushButton *>(QStringLiteral("Commands_0")), Qt::LeftButton);
    EXPECT_TRUE(holdings.accepted);
    gui::Desktop::install(nullptr);
}
