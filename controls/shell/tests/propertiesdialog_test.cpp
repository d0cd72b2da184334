/*
 * Tests the properties dialog: its folder-contents wording, the rows it fills for a file and a
 * folder, how its command buttons commit attribute checkboxes, and the message shown for a missing
 * path. Modal tests queue their actions with whileOpen before calling showFile, since showFile
 * only returns once the dialog closes. Widgets are reached by object names with a numeric suffix.
 */
#include "controls/shell/propertiesdialog.h"
#include "controls/shell/tests/shellfixture.h"
#include "platform/gui/desktop.h"
#include "platform/shellfs/fileentry.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

using namespace hv::controls::shell;
using hv::controls::shell::test::touch;
namespace attr = hv::shellfs::attr;

namespace {

// Row i is the line edit named txtProperty<i>; row 3 holds the size for a file and the contents
// text for a folder.
QString text(QDialog &d, int i)
{
    return d.findChild<QLineEdit *>(QStringLiteral("txtProperty%1").arg(i))->text();
}

// Runs the modal dialog and acts in it once it is open.
void whileOpen(const std::function<void(QDialog &)> &act)
{
    // A zero-delay timer fires once the modal dialog's event loop runs, so the dialog is already
    // visible; act runs on the first visible frmProperties only, and not at all if none is found.
    QTimer::singleShot(0, [act] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == "frmProperties" && d->isVisible()) {
                act(*d);
                return;
            }
    });
}

void click(QDialog &d, int command)
{
    d.findChild<QPushButton *>(QStringLiteral("Commands%1").arg(command))->click();
}

QCheckBox *check(QDialog &d, int i)
{
    return d.findChild<QCheckBox *>(QStringLiteral("chkProperty%1").arg(i));
}

} // namespace

// Guards against a folder's contents worded wrongly in its singular or empty forms.
TEST(PropertiesDialog, FolderContentsTexts)
{
    EXPECT_EQ(PropertiesLogic::folderContentsText(0, 0), "Contains: Nothing.");
    EXPECT_EQ(PropertiesLogic::folderContentsText(1, 0), "Contains: 1 file. No folders.");
    EXPECT_EQ(PropertiesLogic::folderContentsText(0, 1), "Contains: No files. 1 folder.");
    EXPECT_EQ(PropertiesLogic::folderContentsText(3, 2), "Contains: 3 files. 2 folders.");
}

// Guards against rows filled from the wrong item, a display name ignored, or sizes without bytes.
TEST(PropertiesDialog, RowsOfAFileAndAFolder)
{
    QTemporaryDir t;
    touch(t.filePath("sub/a.txt"), 1025);
    PropertiesDialog d;
    ASSERT_TRUE(d.load(t.filePath("sub/a.txt"), "Shown Name"));
    EXPECT_EQ(d.windowTitle(), "Shown Name Properties");
    EXPECT_EQ(text(d, 0), "Shown Name");
    EXPECT_EQ(text(d, 2), t.filePath("sub"));
    // 1,025 bytes is just over 1,024, and the shown size is 2 KB, not 1 KB.
    EXPECT_EQ(text(d, 3), "2 KB (1,025 bytes)");
    EXPECT_FALSE(text(d, 1).isEmpty());
    EXPECT_FALSE(text(d, 5).isEmpty());
    ASSERT_TRUE(d.load(t.filePath("sub"), ""));
    EXPECT_EQ(d.windowTitle(), "sub Properties");
    EXPECT_EQ(text(d, 1), "File Folder");
    EXPECT_EQ(text(d, 3), "Contains: 1 file. No folders.");
    EXPECT_FALSE(d.load(t.filePath("gone"), ""));
}

// Guards against Cancel applying, Apply not applying, and a hidden change touching read-only.
TEST(PropertiesDialog, AttributesWithApplyAndCancel)
{
    QTemporaryDir t;
    const QString file = t.filePath("a.txt");
    touch(file);
    whileOpen([](QDialog &d) {
        check(d, 0)->setChecked(true);
        // Command 1 closes without applying, so the checked read-only box leaves the attributes at
        // 0.
        click(d, 1);
    });
    PropertiesDialog::showFile(file, {});
    EXPECT_EQ(hv::shellfs::attributesOf(file), 0);

    whileOpen([](QDialog &d) {
        check(d, 0)->setChecked(true);
        // Command 2 applies read-only; the hidden box checked next is then dropped by command 1.
        click(d, 2);
        check(d, 1)->setChecked(true);
        click(d, 1);
    });
    PropertiesDialog::showFile(file, {});
    EXPECT_EQ(hv::shellfs::attributesOf(file), attr::ReadOnly);

    ASSERT_EQ(hv::shellfs::setAttributes(file, attr::ReadOnly | attr::Hidden), "");
    whileOpen([](QDialog &d) {
        // The boxes start from the file's current attributes, so hidden shows as checked; command
        // 0 applies its clearing while read-only stays.
        EXPECT_TRUE(check(d, 1)->isChecked());
        check(d, 1)->setChecked(false);
        click(d, 0);
    });
    PropertiesDialog::showFile(file, {});
    EXPECT_EQ(hv::shellfs::attributesOf(file), attr::ReadOnly);
}

// Guards against a dialog opened on a path that is gone.
TEST(PropertiesDialog, MissingPathGivesTheMessageOnly)
{
    hv::gui::ScriptedDesktop desktop;
    hv::gui::Desktop::install(&desktop);
    PropertiesDialog::showFile("/no/such/path", {});
    ASSERT_EQ(desktop.messages().size(), 1);
    EXPECT_EQ(desktop.messages()[0].text, "Can not find '/no/such/path'");
    EXPECT_EQ(desktop.messages()[0].icon, hv::gui::Icon::Information);
    // Uninstalling stops later tests from reaching this stack object after it is destroyed.
    hv::gui::Desktop::install(nullptr);
}
