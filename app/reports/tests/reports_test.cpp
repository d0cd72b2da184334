/*
 * Exercises report registration, menu options, report production and mailing against a database
 * fixture, through StandardReports, ReportProduction and ReportWindowLogic. The parameterised
 * suites run once for each parameter that HV_INSTANTIATE_ENGINE_TESTS supplies, and every case
 * uses the fixture's business object, database and a desktop that records the messages it shows.
 * Production tests turn definitions into PDF files and search the text extracted from them. Mail
 * tests first point the mail settings at a local SMTP server and only then load the window logic,
 * so sending reaches that server and the captured messages can be read back as JSON objects.
 */
#include "app/reports/tests/fixture.h"

#include "records/recordarray.h"
#include "platform/mail/mailsettings.h"
#include "platform/report/report.h"
#include "app/reports/reportproduction.h"
#include "app/reports/reportwindowlogic.h"
#include "platform/mail/tests/localsmtpserver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

using namespace hv;
using namespace hv::reports;
using hv::reports::test::ReportsTest;

namespace {

// Wraps GetReports with 0 as its second argument; the first test expects every record returned
// this way to carry UserID 0.
RecordArray<DocumentRecord> systemReports(business::ProjectBusiness &b, const QString &db)
{
    return RecordArray<DocumentRecord>::fromVariant(b.GetReports(db, 0));
}

} // namespace

// Guards against a shipped definition that does not open, or registration that repeats itself.
TEST_P(ReportsTest, StandardReportsAreRegisteredOnce)
{
    // Each shipped entry must open from its file in the standard folder; the error text is printed
    // beside the entry name, so a failure shows which definition broke.
    for (const auto &entry : StandardReports::all()) {
        report::ReportError error;
        EXPECT_TRUE(report::Report::open(StandardReports::fileOf(StandardReports::folder(), entry.name), &error))
            << entry.name.toStdString() << ": " << error.text().toStdString();
    }
    auto reports = systemReports(*business, db().dsn());
    // RecordArray is indexed from 1 to upperBound here, so upperBound is the record count and must
    // equal the size of the shipped list.
    ASSERT_EQ(reports.upperBound(), StandardReports::all().size());
    for (qint32 i = 1; i <= reports.upperBound(); ++i) {
        EXPECT_EQ(reports[i].DocTypeID, 1);
        EXPECT_EQ(reports[i].UserID, 0);
        EXPECT_TRUE(QFile::exists(reports[i].FileName));
    }
    // Registering a second time on the same database must add nothing and count every entry as
    // already present, and the stored record count must stay the same.
    const auto again = StandardReports::registerSystemReports(*business, db().dsn());
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.present, StandardReports::all().size());
    EXPECT_EQ(systemReports(*business, db().dsn()).upperBound(), StandardReports::all().size());
}

// Guards against a new database whose Report and Mail menus list nothing, and
// against set-up overwriting the reports an administrator chose.
TEST_P(ReportsTest, StandardReportOptionsFillOnlyEmptyMenus)
{
    // Reads option StandardReportName<n> in category Reports with an empty default, so an option
    // that is not there compares equal to "".
    const auto option = [&](int n) {
        return business->GetDBoption(Variant(db().dsn()), Variant(QStringLiteral("Reports")),
                                     Variant(QStringLiteral("StandardReportName%1").arg(n)), Variant(QString()))
            .toString();
    };
    const int count = StandardReports::all().size();
    // On the fresh database every slot is empty, so the entries go into slots 1..count in list
    // order, and the return value counts the slots written.
    ASSERT_EQ(StandardReports::fillReportOptions(*business, db().dsn()), count);
    for (int n = 1; n <= count; ++n)
        EXPECT_EQ(option(n), StandardReports::all()[n - 1].name);
    // Nothing is written past the last entry.
    EXPECT_EQ(option(count + 1), "");
    // A second fill finds the menu filled and writes nothing.
    EXPECT_EQ(StandardReports::fillReportOptions(*business, db().dsn()), 0);

    // After a chosen name is stored in slot 1, filling still writes nothing and the choice
    // survives.
    business->SetDBoption(Variant(db().dsn()), Variant(QStringLiteral("Reports")),
                          Variant(QStringLiteral("StandardReportName1")), Variant(QStringLiteral("Minutes")));
    EXPECT_EQ(StandardReports::fillReportOptions(*business, db().dsn()), 0);
    EXPECT_EQ(option(1), "Minutes");
}

// Guards against the shipped reports losing rows, totals or page numbers on paper.
TEST_P(ReportsTest, ShippedReportsPrintTheirRows)
{
    ReportProduction production(context);
    const QString folder = hv::test::Sandbox::newFolder("pdf");
    struct Case
    {
        const char *name;
        QStringList expected;
    };
    const Case cases[] = {
        {"Status report", {"Status report", "Bridge repair", "Renewal", "Ann Archer", "On track after the winter.",
                           "Survey done", "Deck replaced", "Milestones: 2", "Largest slip: 19 days", "Canal dredging",
                           "Permit granted", "Page 1 of 2", "Page 2 of 2"}},
        {"Project list", {"Project list", "Renewal", "Bridge repair", "Canal dredging", "Projects: 2", "2,500",
                          "1,551", "Projects in all: 2", "Page 1 of 1"}},
        {"Milestones", {"Milestones", "Survey done", "Deck replaced", "Permit granted", "Milestones in all: 3"}},
        {"Minutes", {"Minutes", "Order steel", "Order the steel for the deck", "Action", "Items: 1", "Still open: 1"}},
        {"Documents", {"Documents", "Bridge repair", "Documents: 0"}},
    };
    // Each case produces the named shipped definition in View mode for the fixture's projects,
    // exports it to PDF and checks that every expected string occurs in the extracted text.
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        auto result = production.produce(StandardReports::fileOf(StandardReports::folder(), name), {}, ReportMode::View,
                                         projects(), name, {}, {});
        ASSERT_TRUE(result.opened) << c.name << desktop.transcript().toStdString();
        const QString file = folder + u'/' + name + ".pdf";
        // Format 31 is the one that savedCopyName pairs with the .pdf extension; a nonzero error
        // number ends the case and prints its text.
        const report::ReportError error = result.report->exportTo(31, file);
        ASSERT_EQ(error.number, 0) << error.text().toStdString();
        // When HV_KEEP_REPORTS names a folder, a copy of each PDF is kept there.
        if (qEnvironmentVariableIsSet("HV_KEEP_REPORTS")) // for a person to look at
            QFile::copy(file, qEnvironmentVariable("HV_KEEP_REPORTS") + u'/' + name + ".pdf");
        // simplified() collapses line breaks and runs of spaces into single spaces, so phrases
        // such as "Page 1 of 2" still match when the PDF text splits them.
        QString text = pdfText(file).simplified();
        for (const QString &expected : c.expected)
            EXPECT_TRUE(text.contains(expected)) << c.name << " lacks " << expected.toStdString() << "\n"
                                                 << text.toStdString();
    }
}

// Guards against report tables reading the wrong rows, logon tables, or stopping on unknown names.
TEST_P(ReportsTest, BindsTablesByName)
{
    ReportProduction production(context);
    auto rows = projects(1);
    // Names match regardless of letter case: both spellings of Projects and of Ado give back the
    // rows passed in.
    for (const char *name : {"PROJECTS", "projects", "Ado", "ADO"})
        EXPECT_EQ(production.sourceFor(name, rows), rows) << name;
    // Logon tables are recognised in any letter case, and sourceFor returns null for each of them.
    for (const char *name : {"Users", "users", "PasswordHistory", "Events", "OPTIONS", "UniqueID"}) {
        EXPECT_TRUE(ReportProduction::isLogonTable(name)) << name;
        EXPECT_EQ(production.sourceFor(name, rows), nullptr) << name;
    }
    // Other known tables are read from the database: the fixture holds three milestones and one
    // minutes item.
    EXPECT_EQ(production.sourceFor("MILESTONES", rows)->recordCount(), 3);
    EXPECT_EQ(production.sourceFor("Minutes", rows)->recordCount(), 1);
    // An unknown name that contains SQL may give null, a closed source or an empty one; the
    // Projects count checked afterwards shows that the text was not run as a statement.
    auto unknown = production.sourceFor("NoSuchTable; DROP TABLE \"Projects\"", rows);
    EXPECT_TRUE(!unknown || !unknown->isOpen() || unknown->recordCount() == 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Projects\""), 2);

    // Two tables outside the binding table get one recordset each; an unknown and a logon
    // table bind nothing and the report still runs.
    const QString file = hv::test::Sandbox::newFolder("rpt") + "/lists.rpt";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The definition lists four tables and prints ListPhases.Name and Users.Email in its detail
    // section.
    f.write(R"({"format": "hv-report", "tables": [{"name": "ListPhases"}, {"name": "ListStatus"}, {"name": "Users"},
               {"name": "Nothing"}],
               "sections": {"details": {"height": 200, "items": [{"type": "field", "field": "ListPhases.Name"},
                                                                 {"type": "field", "field": "Users.Email", "x": 3000}]}}})");
    f.close();
    auto result = production.produce(file, {}, ReportMode::View, rows, "Lists", {}, {});
    ASSERT_TRUE(result.opened);
    // Users is a logon table and binds nothing, so three of the four names end up bound.
    EXPECT_EQ(production.boundByName().size(), 3); // ListPhases, ListStatus and the unknown name's empty answer
    const QString text = result.report->render()->plainText();
    // The only field that is not from Users is ListPhases.Name, so "Execution" is a phase row; no
    // address from Users may reach the output.
    EXPECT_TRUE(text.contains("Execution"));
    EXPECT_FALSE(text.contains("@example.org"));
}

// Guards against missing or foreign definitions failing silently.
TEST_P(ReportsTest, ReportsDefinitionsThatCannotBeOpened)
{
    ReportProduction production(context);
    const QString missing = hv::test::Sandbox::newFolder("rpt") + "/missing.rpt";
    // A missing file fails to open, and the message gives the path on its second line.
    EXPECT_FALSE(production.produce(missing, {}, ReportMode::View, projects(), "x", {}, {}).opened);
    EXPECT_EQ(desktop.messages().last().text,
              "The report file does not exist or cannot be accessed.\n" + missing);
    const QString foreign = hv::test::Sandbox::newFolder("rpt") + "/foreign.rpt";
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writes ten raw bytes that are not a definition the loader can read.
    f.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10));
    f.close();
    EXPECT_FALSE(production.produce(foreign, {}, ReportMode::View, projects(), "x", {}, {}).opened);
    const QString shown = desktop.messages().last().text;
    // The error for an unreadable file starts with an error number and the name of the failing
    // call, and ends with the report path.
    EXPECT_TRUE(shown.startsWith("Error 32001 with CRapp.OpenReport\n")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("\nFor report '" + foreign + "'")) << shown.toStdString();
    // An empty path gives no report object at all.
    EXPECT_TRUE(production.produce({}, {}, ReportMode::View, projects(), "x", {}, {}).report == nullptr);
}

// Guards against wrong placeholders, mail lists and saved-copy names.
TEST(ReportProductionRules, TextsAndNames)
{
    // Line breaks between names become "; ", while a trailing break leaves a bare ";", so "a\r\n"
    // gives "a;".
    EXPECT_EQ(ReportProduction::mailListFromText("a\r\nb\r\nc"), "a; b; c");
    EXPECT_EQ(ReportProduction::mailListFromText("a\r\n"), "a;");
    // A saved-copy name is the report name, then the date as two-digit year, month and day, then
    // an extension chosen by export format: 31 gives .pdf, 5 .csv, 8 .txt and 37 .xml.
    EXPECT_EQ(ReportProduction::savedCopyName("Status report", QDate(2007, 3, 5), 31), "Status report 07-03-05.pdf");
    EXPECT_EQ(ReportProduction::savedCopyName("Status report", QDate(2007, 3, 5), 5), "Status report 07-03-05.csv");
    // Slashes, backslashes and colons in the name become underscores, so "../../etc/passwd" yields
    // "_.._etc_passwd", which holds no separator.
    EXPECT_EQ(ReportProduction::savedCopyName("../../etc/passwd", QDate(2007, 3, 5), 8), "_.._etc_passwd 07-03-05.txt");
    EXPECT_EQ(ReportProduction::savedCopyName("a\\b:c", QDate(2007, 3, 5), 37), "a_b_c 07-03-05.xml");
    // A bare ".." is replaced with "Report".
    EXPECT_EQ(ReportProduction::safeFileComponent(".."), "Report");
}

class ReportsMailTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // Stops early when the base fixture was skipped or failed, because its database and
        // business object would then be unusable.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(server.isRunning());
        // The settings point at the local server with plain security and a fixed sender, and they
        // are written before the logic is created and loaded.
        mail::MailSettings s;
        s.server = "127.0.0.1";
        s.port = server.port();
        s.security = mail::Security::Plain;
        s.sender = "reports@example.org";
        ASSERT_TRUE(s.write("Corvena"));
        logic = std::make_unique<ReportWindowLogic>(context);
        logic->load();
    }

    // A local SMTP server that stores every message it accepts; the tests read the messages back
    // as JSON with to, subject, body and attachments.
    hv::mailtest::LocalSmtpServer server;
    std::unique_ptr<ReportWindowLogic> logic;
};

// Guards against wrong recipients, subject, text or attachment of a mailed report.
TEST_P(ReportsMailTest, MailsTheStatusReport)
{
    // The report name is given in a different letter case and the recipients are separated by
    // CRLF; bare names resolve to addresses, while a full address is kept as it is.
    const EmailResult result = logic->EmailReport(projects(1), "status REPORT", "ann\r\nbob@example.org\r\nAda Admin");
    ASSERT_TRUE(result.sent()) << result.text.toStdString();
    const auto messages = server.messages();
    ASSERT_EQ(messages.size(), 1);
    const QJsonObject m = messages.first();
    EXPECT_EQ(m["to"].toArray(), QJsonArray({"ann@example.org", "bob@example.org", "admin@example.org"}));
    // The subject and body are the default texts, with the placeholders filled in for project 1.
    EXPECT_EQ(m["subject"].toString(), "Report on project Bridge repair");
    EXPECT_EQ(m["body"].toString().trimmed(), "Please find the latest report attached, regards Ann Archer");
    const QJsonArray attachments = m["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    // The attachment is named after the report name as typed, plus .pdf.
    EXPECT_EQ(attachments[0]["filename"].toString(), "status REPORT.pdf");
    const QString pdf = hv::test::Sandbox::newFolder("got") + "/got.pdf";
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Decodes the base64 attachment into a file so that its text can be searched.
    f.write(QByteArray::fromBase64(attachments[0]["data"].toString().toLatin1()));
    f.close();
    const QString text = pdfText(pdf);
    // Only project 1 is printed: its milestone appears and another project's name does not.
    EXPECT_TRUE(text.contains("Bridge repair"));
    EXPECT_TRUE(text.contains("Deck replaced"));
    EXPECT_FALSE(text.contains("Canal dredging"));
    // The texts come from the database options, stored with their defaults.
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Options\" WHERE \"Category\" = 'Reports' AND \"Item\" = 'status REPORTSubject'"), 1);
}

// Guards against mailing to part of a list when a name has no address, or the failure going unreported.
TEST_P(ReportsMailTest, UnresolvedNamesSendNothing)
{
    // Recipients can also be separated by semicolons; any name without an address stops the whole
    // send.
    const EmailResult result = logic->EmailReport(projects(1), "Status report", "ann; carl; nobody");
    EXPECT_EQ(result.status, EmailResult::UnresolvedRecipients);
    // Unresolved names are kept in input order, and the message lists them separated by commas.
    EXPECT_EQ(result.unresolved, QStringList({"carl", "nobody"}));
    EXPECT_TRUE(server.messages().isEmpty());
    ASSERT_FALSE(desktop.messages().isEmpty());
    EXPECT_TRUE(desktop.messages().last().text.contains("carl, nobody")) << desktop.transcript().toStdString();

    // An unknown report name gives ReportNotFound.
    const EmailResult unknown = logic->EmailReport(projects(1), "No such report", "ann");
    EXPECT_EQ(unknown.status, EmailResult::ReportNotFound);
    EXPECT_EQ(desktop.messages().size(), 1); // an unknown report: one message, nothing else
}

// Guards against a header injected through the subject option, and a failed transfer reported as sent.
TEST_P(ReportsMailTest, SubjectLosesLineBreaksAndFailuresAreReported)
{
    // The stored subject carries a CRLF followed by a header line.
    business->SetDBoption(Variant(db().dsn()), Variant(QStringLiteral("Reports")), Variant(QStringLiteral("Status reportSubject")),
                          Variant(QStringLiteral("<ReportName> for <ProjectName>\r\nBcc: eve@example.org")));
    ASSERT_TRUE(logic->EmailReport(projects(1), "Status report", "ann").sent());
    const QJsonObject m = server.messages().value(0);
    EXPECT_EQ(m["to"].toArray(), QJsonArray({"ann@example.org"}));
    // The line break is replaced by a space, so the extra text stays inside the subject and the
    // only recipient is the one that was given.
    EXPECT_EQ(m["subject"].toString(), "Status report for Bridge repair Bcc: eve@example.org");

    mail::MailSettings s = mail::MailSettings::read("Corvena");
    // With no listener on port 1 the transfer fails; the result must be MailFailed, and the
    // desktop must show a not-sent message.
    s.port = 1; // nothing listens there
    ASSERT_TRUE(s.write("Corvena"));
    const EmailResult failed = logic->EmailReport(projects(1), "Status report", "ann");
    EXPECT_EQ(failed.status, EmailResult::MailFailed);
    EXPECT_TRUE(desktop.messages().last().text.startsWith("The report 'Status report' was not sent."));
}

// Guards against a saved copy with the wrong name or extension, outside the folder, or registered twice.
TEST_P(ReportsMailTest, SavesOneCopyIntoTheProjectFolder)
{
    const QString folder = hv::test::Sandbox::newFolder("project");
    auto c = db().connect();
    // Gives project 1 a folder; project 2 has none, which the last part relies on.
    c->execute(QStringLiteral("UPDATE \"Projects\" SET \"Folder\" = '%1' WHERE \"ProjectID\" = 1").arg(folder));
    // AutoSaveReports turns saving on, and export format 5 makes the copy a .csv file.
    context.options.insert("AutoSaveReports", "1");
    context.options.insert("CrystalExportFormat", "5");
    // Two sends both write to the same saved path, but only the first creates a Documents record,
    // so the copy is registered once.
    for (int round = 0; round < 2; ++round) {
        const EmailResult result = logic->EmailReport(projects(1), "Status report", "ann");
        ASSERT_TRUE(result.sent()) << result.text.toStdString();
        EXPECT_EQ(result.savedCopy, folder + "/Status report 07-03-05.csv");
        EXPECT_EQ(result.savedDocumentId != 0, round == 0);
    }
    EXPECT_TRUE(QFile::exists(folder + "/Status report 07-03-05.csv"));
    // Unlike the saved copy, the attachment name carries no date.
    EXPECT_EQ(server.messages().value(0)["attachments"].toArray().at(0).toObject().value("filename").toString(), "Status report.csv");
    // Saved copies are recorded with DocTypeID 0.
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Documents\" WHERE \"ProjectID\" = 1 AND \"DocTypeID\" = 0"), 1);

    // No folder: the mail goes, the person is told, and nothing is saved.
    const EmailResult noFolder = logic->EmailReport(projects(2), "Status report", "ann");
    EXPECT_TRUE(noFolder.sent());
    EXPECT_TRUE(noFolder.savedCopy.isEmpty());
    EXPECT_EQ(desktop.messages().last().text, "Can not automatically save this report as no folder is specified.");
    EXPECT_EQ(desktop.messages().last().icon, gui::Icon::Information);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"Documents\" WHERE \"DocTypeID\" = 0"), 1);
}

// Instantiates each parameterised suite with the parameters that HV_INSTANTIATE_ENGINE_TESTS
// supplies.
HV_INSTANTIATE_ENGINE_TESTS(ReportsTest);
HV_INSTANTIATE_ENGINE_TESTS(ReportsMailTest);
