/*
 * Tests the report window: ReportWindowLogic drives two list models and a view interface, and
 * RecordingView takes the place of the real view so that its tab, caption and modal requests can
 * be counted. The fixture adds one report owned by user 2 to the shipped system reports. Most
 * tests build fresh logic through makeLogic after changing the context, so the changed rights or
 * user are in place before loading. Cases cover list contents and sorting, rights-dependent
 * buttons and drops, name lookup in ViewReport, removal, the built window with its gallery pages,
 * and how the mail settings dialog stores what was typed.
 */
#include "app/reports/tests/fixture.h"

#include "records/recordarray.h"
#include "platform/gui/gallery.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/mail/mailsettings.h"
#include "platform/mail/mailsettingsdialog.h"
#include "app/reports/reportwindow.h"
#include "app/reports/gallery/reportgallery.h"
#include "app/reports/reportwindowlogic.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QFile>
#include <QMimeData>
#include <QPrintPreviewWidget>
#include <QTabBar>
#include <QTreeView>
#include <QUrl>

using namespace hv;
using namespace hv::reports;
using hv::reports::test::ReportsTest;

namespace {

// Records what the decisions ask of the view.
struct RecordingView : ReportWindowView
{
    // Every tab index the logic selected, in call order.
    QList<int> tabs;
    // The caption passed with each shown report, in call order.
    QStringList captions;
    // The number of showModal calls.
    int modal = 0;
    // The last report handed to showReport.
    std::shared_ptr<report::Report> shown;
    void selectTab(int index) override { tabs.append(index); }
    void showReport(const std::shared_ptr<report::Report> &report, const QString &caption) override
    {
        shown = report;
        captions.append(caption);
    }
    void showModal() override { ++modal; }
};

// Collects the Name column of every row in display order, so a whole list order can be compared in
// one expectation.
QStringList names(const ReportListModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out.append(m.textAt(r, ReportListModel::NameColumn));
    return out;
}

class ReportWindowTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // One report of the user's own.
        DocumentRecord mine;
        // Adds a report of DocTypeID 1 owned by user 2, which list 1 shows for the fixture's user;
        // its file is the shipped Project list definition.
        mine.DocTypeID = 1;
        mine.UserID = 2;
        mine.Name = "My costs";
        mine.FileName = StandardReports::fileOf(StandardReports::folder(), "Project list");
        mine.DocumentStatusID = 3;
        business->PutDocument(db().dsn(), mine);
    }

    // Builds logic over the current context and attaches the recording view before load; tests
    // change the context first, so the new logic sees the change.
    std::unique_ptr<ReportWindowLogic> makeLogic()
    {
        auto logic = std::make_unique<ReportWindowLogic>(context);
        logic->setView(&view);
        logic->load();
        return logic;
    }

    // Copies the shipped Project list definition into a fresh folder under the given name, giving
    // a real file whose base name becomes the dropped report's name.
    QString newDefinition(const QString &name)
    {
        const QString file = hv::test::Sandbox::newFolder("drop") + u'/' + name + ".rpt";
        QFile::copy(StandardReports::fileOf(StandardReports::folder(), "Project list"), file);
        return file;
    }

    RecordingView view;
};

} // namespace

// Guards against lists that do not show GetReports' records, or models that break their contract.
TEST_P(ReportWindowTest, ListsComeFromGetReports)
{
    auto logic = makeLogic();
    // The model testers check both list models against the item-model contract and stop the test
    // at the first breach.
    QAbstractItemModelTester systemTester(logic->model(0), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester myTester(logic->model(1), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(names(*logic->model(0)), QStringList({"Status report", "Minutes", "Project list", "Milestones", "Documents"}));
    EXPECT_EQ(names(*logic->model(1)), QStringList({"My costs"}));
    const ReportListModel &m = *logic->model(0);
    // The key is "K" followed by the DocumentID; records() counts from 1 while model rows count
    // from 0, so row 0 pairs with record 1.
    EXPECT_EQ(m.data(m.index(0, 0), ReportListModel::KeyRole).toString(),
              QStringLiteral("K%1").arg(logic->records(0)[1].DocumentID));
    EXPECT_EQ(m.data(m.index(0, 0), ReportListModel::IconKeyRole).toString(), "Report");
    EXPECT_TRUE(m.textAt(0, ReportListModel::FileNameColumn).endsWith("Status report.rpt"));
    // iconKey maps 1 to DocDoesNotExist and 0 to DocEmpty.
    EXPECT_EQ(ReportListModel::iconKey(1), "DocDoesNotExist");
    EXPECT_EQ(ReportListModel::iconKey(0), "DocEmpty");
    // The first click on the name column flips the order it already has; another column keeps it.
    logic->columnClicked(0, ReportListModel::NameColumn);
    EXPECT_EQ(logic->sortOrder(0), Qt::DescendingOrder);
    EXPECT_EQ(names(*logic->model(0)).first(), "Status report");
    EXPECT_EQ(names(*logic->model(0)).last(), "Documents");
    // Clicking Description makes it the sort column without changing the descending order.
    logic->columnClicked(0, ReportListModel::DescriptionColumn);
    EXPECT_EQ(logic->sortColumn(0), int(ReportListModel::DescriptionColumn));
    EXPECT_EQ(logic->sortOrder(0), Qt::DescendingOrder);
    EXPECT_EQ(names(*logic->model(0)).first(), "Project list"); // its description, "Projects by ...", sorts last
    // Going back to Name also keeps the descending order.
    logic->columnClicked(0, ReportListModel::NameColumn);
    EXPECT_EQ(logic->sortOrder(0), Qt::DescendingOrder);
}

// Guards against users without the right changing system reports, or editors losing it.
TEST_P(ReportWindowTest, RightsDecideTheButtons)
{
    struct Case
    {
        bool canEditEverything;
        int list;
        bool newOn, editOn, removeOn, reportOn;
    };
    // Each row gives the right, the list tab, and the expected enabled state of New, Edit, Remove
    // and Report; without the right only Report works on the system list, while on one's own list
    // everything works.
    const Case cases[] = {
        {false, 0, false, false, false, true},
        {false, 1, true, true, true, true},
        {true, 0, true, true, true, true},
    };
    for (const Case &c : cases) {
        context.canEditEverything = c.canEditEverything;
        auto logic = makeLogic();
        logic->tabClicked(c.list);
        const auto b = logic->buttons();
        EXPECT_EQ(b.newEnabled, c.newOn) << c.canEditEverything << c.list;
        EXPECT_EQ(b.editEnabled, c.editOn) << c.canEditEverything << c.list;
        EXPECT_EQ(b.removeEnabled, c.removeOn) << c.canEditEverything << c.list;
        EXPECT_EQ(b.reportEnabled, c.reportOn) << c.canEditEverything << c.list;
        // Drops on the system list follow the right; drops on one's own list are always accepted.
        EXPECT_EQ(logic->acceptsDrops(0), c.canEditEverything);
        EXPECT_TRUE(logic->acceptsDrops(1));
    }
    // Without reports of one's own: New only.
    context.canEditEverything = false;
    // User 3 owns no reports, so one's own list has no current report and its ID is 0.
    context.userId = 3;
    auto logic = makeLogic();
    logic->tabClicked(1);
    EXPECT_EQ(logic->currentReportId(), 0);
    EXPECT_TRUE(logic->buttons().newEnabled);
    EXPECT_FALSE(logic->buttons().editEnabled || logic->buttons().removeEnabled || logic->buttons().reportEnabled);
    // Remove on the system list without the right removes nothing.
    logic->tabClicked(0);
    // Without the right, removing from the system list does nothing: no question is asked and all
    // five system records stay.
    logic->removeReport();
    EXPECT_TRUE(desktop.messages().isEmpty()) << desktop.transcript().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Documents\" WHERE \"UserID\" = 0"), 5);
}

// Guards against dropped files getting the wrong owner, or drops on the system list without the right.
TEST_P(ReportWindowTest, DroppedFilesBecomeRecordsOfTheOwner)
{
    auto logic = makeLogic();
    logic->tabClicked(1);
    const QStringList files = {newDefinition("One"), newDefinition("Two"), newDefinition("Three")};
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &f : files)
        urls.append(QUrl::fromLocalFile(f));
    data.setUrls(urls);
    // Row and column -1 mean a drop onto the list rather than onto a row; all three files are
    // accepted.
    ASSERT_TRUE(logic->model(1)->canDropMimeData(&data, Qt::CopyAction, -1, -1, {}));
    ASSERT_TRUE(logic->model(1)->dropMimeData(&data, Qt::CopyAction, -1, -1, {}));
    // Records take the file base names and are appended in drop order, and the last one becomes
    // current; user 2 then owns four reports.
    EXPECT_EQ(names(*logic->model(1)), QStringList({"My costs", "One", "Two", "Three"}));
    EXPECT_EQ(logic->currentReportName(), "Three");
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Documents\" WHERE \"UserID\" = 2 AND \"DocTypeID\" = 1"), 4);

    // On the system list without the right: ignored.
    EXPECT_FALSE(logic->model(0)->canDropMimeData(&data, Qt::CopyAction, -1, -1, {}));
    // With the right off, canDropMimeData refuses and addDroppedFiles adds nothing.
    logic->addDroppedFiles(0, files);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Documents\" WHERE \"UserID\" = 0"), 5);
    // With it: system reports, owner 0.
    context.canEditEverything = true;
    // Once the right is on, a dropped file becomes a system report with owner 0 and is listed
    // last.
    logic->addDroppedFiles(0, {files.first()});
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Documents\" WHERE \"UserID\" = 0"), 6);
    EXPECT_EQ(names(*logic->model(0)).last(), "One");
}

// Guards against ViewReport missing names in other letter cases, taking the first of twins,
// or staying silent about an unknown name.
TEST_P(ReportWindowTest, ViewReportFindsNamesAndReportsUnknownOnes)
{
    // A second "Minutes" whose file is the project list: the last match wins.
    DocumentRecord twin;
    twin.DocTypeID = 1;
    twin.Name = "MINUTES";
    twin.FileName = StandardReports::fileOf(StandardReports::folder(), "Project list");
    business->PutDocument(db().dsn(), twin);
    auto logic = makeLogic();
    // The lookup ignores letter case, so "minutes" matches both records; the later twin wins, and
    // its file is the one opened.
    logic->ViewReport(projects(), "minutes");
    EXPECT_EQ(logic->mode(), ReportMode::View);
    EXPECT_EQ(logic->currentReportFile(), twin.FileName);
    ASSERT_TRUE(view.shown);
    // The caption uses the name as typed, the view is asked for tab 2, and the window is shown
    // modally once.
    EXPECT_EQ(view.captions.last(), "View report - minutes");
    EXPECT_EQ(view.tabs.last(), 2);
    EXPECT_EQ(view.modal, 1);
    // "Canal dredging" in the output shows that the twin's Project list definition was rendered.
    EXPECT_TRUE(view.shown->render()->plainText().contains("Canal dredging"));

    // An unknown name shows an error, falls back to Choose mode on tab 0, and still shows the
    // window modally a second time.
    logic->ViewReport(projects(), "Weekly");
    EXPECT_EQ(desktop.messages().last().text, "Error - can not find the standard report named 'Weekly'");
    EXPECT_EQ(logic->mode(), ReportMode::Choose);
    EXPECT_EQ(view.tabs.last(), 0);
    EXPECT_EQ(view.modal, 2);
}

// Guards against removal without confirmation, or a removed report still being found.
TEST_P(ReportWindowTest, RemoveAsksAndForgets)
{
    context.canEditEverything = true;
    auto logic = makeLogic();
    logic->tabClicked(0);
    ASSERT_EQ(logic->currentReportName(), "Status report");
    // Cancelling the confirmation leaves all five rows.
    desktop.answer(gui::Answer::Cancel);
    logic->removeReport();
    EXPECT_EQ(desktop.messages().last().text, "Confirm removal of document");
    EXPECT_EQ(logic->model(0)->rowCount(), 5);
    // After Ok the record is removed and the selection moves to the next row, Minutes.
    desktop.answer(gui::Answer::Ok);
    logic->removeReport();
    EXPECT_EQ(logic->model(0)->rowCount(), 4);
    EXPECT_EQ(logic->currentReportName(), "Minutes");
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Documents\" WHERE \"Name\" = 'Status report'"), 0);
    // Only the record goes: the definition file stays on disk, yet EmailReport no longer finds the
    // name.
    EXPECT_TRUE(QFile::exists(StandardReports::fileOf(StandardReports::folder(), "Status report")));
    EXPECT_EQ(logic->EmailReport(projects(1), "Status report", "ann").status, EmailResult::ReportNotFound);
}

// Guards against a window that does not build, or gallery pages that do not draw.
TEST_P(ReportWindowTest, WindowAndGalleryPagesBuild)
{
    // Setting DisplayClickOnce to 1 makes the lists select on hover.
    context.options.insert("DisplayClickOnce", "1");
    ReportWindow window(context);
    window.setShowsModally(false);
    EXPECT_TRUE(window.hoverSelects());
    EXPECT_EQ(window.windowTitle(), "Corvena - reporting");
    auto *tabs = window.findChild<QTabBar *>("TabStrip1");
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabText(0), "System reports");
    EXPECT_EQ(tabs->tabText(1), "My reports");
    EXPECT_EQ(tabs->tabText(2), "View report");
    // Each toolbar action is found by its object name.
    for (const char *key : {"New", "Edit", "Remove", "Report", "ViewLarge", "ViewSmall", "ViewList", "ViewDetails"})
        EXPECT_TRUE(window.findChild<QAction *>(key)) << key;
    EXPECT_FALSE(window.findChild<QAction *>("New")->isEnabled()); // Ann cannot change system reports
    // List view 3 is the details view, and its tree for list 0 holds the five system reports.
    window.setListView(3);
    auto *details = window.findChild<QTreeView *>("lvReports0Details");
    ASSERT_TRUE(details);
    EXPECT_EQ(details->model()->rowCount(), 5);
    // ViewReport sets the caption of the third tab and switches to that tab, and the Status report
    // for project 1 fills one page.
    window.logic().ViewReport(projects(1), "Status report");
    EXPECT_EQ(tabs->tabText(2), "View report - Status report");
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(window.viewer()->pageCount(), 1);

    // The gallery is cleared first so that only the report pages are counted: three, each built
    // and written as a PNG.
    gui::Gallery::clear();
    addReportGalleryPages();
    const QString folder = hv::test::Sandbox::newFolder("gallery");
    const gui::GalleryContext g{db().dsn(), "ann", folder};
    int pages = 0;
    for (const gui::GalleryPage &page : gui::Gallery::pages()) {
        std::unique_ptr<QWidget> widget(page.make(g));
        ASSERT_TRUE(widget) << page.name.toStdString();
        EXPECT_TRUE(gui::Gallery::writePng(widget.get(), folder + u'/' + page.name + ".png")) << page.name.toStdString();
        ++pages;
    }
    EXPECT_EQ(pages, 3);
    // When HV_KEEP_GALLERY names a folder, the PNGs are copied there.
    if (qEnvironmentVariableIsSet("HV_KEEP_GALLERY"))
        for (const gui::GalleryPage &page : gui::Gallery::pages())
            QFile::copy(folder + u'/' + page.name + ".png", qEnvironmentVariable("HV_KEEP_GALLERY") + u'/' + page.name + ".png");
}

// Guards against mail settings that are not kept, or a password kept in clear.
TEST(MailSettingsDialog, StoresWhatThePersonTyped)
{
    // Settings go under a fresh sandbox configuration folder, and a scripted desktop records the
    // dialog's messages until it is removed at the end.
    qputenv("XDG_CONFIG_HOME", hv::test::Sandbox::newFolder("config").toUtf8());
    gui::ScriptedDesktop desktop;
    gui::Desktop::install(&desktop);
    {
        mail::MailSettingsDialog dialog("Corvena");
        dialog.findChild<QLineEdit *>("txtServer")->setText("smtp.example.org");
        dialog.findChild<QSpinBox *>("txtPort")->setValue(465);
        auto *security = dialog.findChild<QComboBox *>("cboSecurity");
        security->setCurrentIndex(security->findData("SMTPS"));
        dialog.findChild<QLineEdit *>("txtUser")->setText("ann");
        dialog.findChild<QLineEdit *>("txtPassword")->setText("pa55word");
        EXPECT_EQ(dialog.findChild<QLineEdit *>("txtPassword")->echoMode(), QLineEdit::Password);
        // A sender that is not an address makes save fail, and the message quotes the typed text.
        dialog.findChild<QLineEdit *>("txtSender")->setText("not an address");
        EXPECT_FALSE(dialog.save());
        EXPECT_TRUE(desktop.messages().last().text.contains("not an address"));
        dialog.findChild<QLineEdit *>("txtSender")->setText("ann@example.org");
        EXPECT_TRUE(dialog.save());
    }
    // The dialog lived in its own block, so it is gone before the stored values are read back.
    const mail::MailSettings s = mail::MailSettings::read("Corvena");
    EXPECT_EQ(s.server, "smtp.example.org");
    EXPECT_EQ(s.port, 465);
    EXPECT_EQ(s.security, mail::Security::Smtps);
    EXPECT_EQ(s.password, "pa55word");
    // The password reads back intact through MailSettings, yet the raw stored setting differs from
    // the typed text.
    EXPECT_NE(SettingsStore::getSetting("Corvena", "Mail", "Password"), "pa55word");
    {
        // A new dialog loads the stored sender.
        mail::MailSettingsDialog again("Corvena");
        EXPECT_EQ(again.findChild<QLineEdit *>("txtSender")->text(), "ann@example.org");
    }
    gui::Desktop::install(nullptr);
}

// Only ReportWindowTest is parameterised in this file; the dialog test runs once.
HV_INSTANTIATE_ENGINE_TESTS(ReportWindowTest);
