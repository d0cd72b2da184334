/*
 * Tests the document file routines: base names and status image keys, a document's status taken
 * from the file system, copying a file into a folder, opening files through the desktop, and,
 * against a database engine, copying a project's templates, registering the copies and logging
 * each outcome in the project's notes. The helpers write files and set their modification times.
 * TemplateCopyTest builds a session with a business object and installs a scripted desktop whose
 * clock is fixed, so the date stamp in the notes can be checked.
 */
#include "app/shell/routines/documentfiles.h"

#include "app/session/session.h"

#include "business/interface/projectbusiness.h"
#include "records/recordarray.h"
#include "platform/gui/desktop.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace hv;
using namespace hv::shell;

namespace {

// Returns the path it wrote, so a call can be nested inside addTemplate or a comparison.
QString writeFile(const QString &path, const QByteArray &content = "x")
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    f.close();
    return path;
}

// The file is opened because setFileTime works only on an open file. ReadWrite is used because it
// does not truncate the content.
void touch(const QString &path, const QDateTime &modified)
{
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(modified, QFileDevice::FileModificationTime);
}

// Some file systems record no birth time. The tests then expect the status of an edited file,
// because a fresh copy cannot be told from one.
bool birthTimeKnown(const QString &path)
{
    return QFileInfo(path).birthTime().isValid();
}

} // namespace

// Guards against a base name that drops the wrong part of a path with several dots.
TEST(DocumentFilesTest, BaseNamesAndImageKeys)
{
    // Only the last extension is dropped: "plan.v2.mpp" keeps "plan.v2".
    EXPECT_EQ(GetFileBaseName("/srv/p/plan.v2.mpp"), "plan.v2");
    EXPECT_EQ(GetFileBaseName("\\\\server\\share\\notes.txt"), "notes");
    EXPECT_EQ(GetFileBaseName("README"), "README");
    // Codes 0 to 4 have their own keys. Code 5 and -1 both expect DocEmpty.
    const QStringList keys = {"DocEmpty", "DocDoesNotExist", "DocBlank", "DocLocal", "DocNetwork", "DocEmpty"};
    for (int code = 0; code <= 5; ++code)
        EXPECT_EQ(GetDocStatusImageKey(code), keys[code]) << code;
    EXPECT_EQ(GetDocStatusImageKey(-1), "DocEmpty");
}

// Guards against a status that ignores the file system or calls an edited file blank.
TEST(DocumentFilesTest, StatusFollowsTheFileAndItsFileSystem)
{
    const QString folder = test::Sandbox::newFolder("docs");
    DocumentRecord d;
    // The record d is reused, and the status calls fill its Name and DateLastModified.
    EXPECT_EQ(GetDocumentStatus("", d), DocEmpty);
    EXPECT_EQ(GetDocumentStatus(folder + "/missing.doc", d), DocDoesNotExist);
    EXPECT_EQ(GetDocumentStatus("//server/share/missing.doc", d), DocDoesNotExist);
    EXPECT_TRUE(IsNetworkPath("//server/share/x"));
    EXPECT_TRUE(IsNetworkPath("\\\\server\\share\\x"));
    EXPECT_FALSE(IsNetworkPath(folder));

    // A folder that exists counts as DocLocal and gives its own name to d.Name.
    EXPECT_EQ(GetDocumentStatus(folder, d), DocLocal);
    EXPECT_EQ(d.Name, QFileInfo(folder).fileName());

    const QString file = writeFile(folder + "/new.doc");
    // Written in the second it was made, as a file copied from its template is
    // stamped: a write that crossed a second on a busy machine made it "edited".
    if (birthTimeKnown(file))
        touch(file, QFileInfo(file).birthTime());
    d = DocumentRecord();
    const qint32 fresh = GetDocumentStatus(file, d);
    EXPECT_EQ(d.Name, "new.doc");
    EXPECT_FALSE(d.DateLastModified.isZero());
    // Without a birth time the file counts as changed.
    EXPECT_EQ(fresh, birthTimeKnown(file) ? DocBlank : DocLocal);

    // Setting the modification time an hour ahead makes the file count as edited.
    touch(file, QDateTime::currentDateTime().addSecs(3600));
    EXPECT_EQ(GetDocumentStatus(file, d), DocLocal);
    bool local = false;
    // A local path comes back unchanged with local set. A network path also comes back unchanged,
    // but with local cleared.
    EXPECT_EQ(ConvertToUNC(file, local), file);
    EXPECT_TRUE(local);
    EXPECT_EQ(ConvertToUNC("//server/share/a.doc", local), "//server/share/a.doc");
    EXPECT_FALSE(local);
}

// Guards against a copy that loses the template's time, keeps it read-only or doubles a separator.
TEST(DocumentFilesTest, CopyFileToFolder)
{
    const QString from = test::Sandbox::newFolder("from");
    const QString to = test::Sandbox::newFolder("to");
    // A missing source is reported as text, not as an empty result.
    EXPECT_EQ(CopyFileToFolder(from + "/none.doc", to), "Error file does not exist.");

    const QString source = writeFile(from + "/t.doc", "template");
    const QDateTime old(QDate(2020, 1, 2), QTime(3, 4, 5));
    touch(source, old);
    // The template is made read-only to check that the copy comes out writable while keeping the
    // template's modification time.
    QFile(source).setPermissions(QFile::ReadOwner);
    // The destination ends in "/", and the result must not contain "//".
    const QString copy = CopyFileToFolder(source, to + "/");
    EXPECT_EQ(copy, to + "/t.doc");
    EXPECT_EQ(QFileInfo(copy).lastModified(), old);
    EXPECT_TRUE(QFileInfo(copy).isWritable());
    DocumentRecord d;
    EXPECT_EQ(GetDocumentStatus(copy, d), birthTimeKnown(copy) ? DocBlank : DocLocal);

    writeFile(copy, "edited");
    // With overwrite false, an existing copy is refused and its edited content is kept.
    EXPECT_EQ(CopyFileToFolder(source, to, false), "Error file already exists.");
    QFile kept(copy);
    kept.open(QIODevice::ReadOnly);
    EXPECT_EQ(kept.readAll(), "edited");
    kept.close();
    // The plain copy overwrites, as the document routines ask.
    EXPECT_EQ(CopyFileToFolder(source, to), to + "/t.doc");
}

// Guards against ShellOpenFile reporting success for a missing file or a file without a program.
TEST(DocumentFilesTest, ShellOpenFileReportsFailures)
{
    // The scripted desktop records messages, opened files and beeps instead of showing or opening
    // anything. It is removed before the checks so later tests get no stale desktop.
    gui::ScriptedDesktop desktop;
    gui::Desktop::install(&desktop);
    const QString file = writeFile(test::Sandbox::newFolder("open") + "/a.zzz");
    // An empty path is ignored without a message.
    ShellOpenFile("");
    EXPECT_TRUE(desktop.messages().isEmpty());
    ShellOpenFile(file);
    EXPECT_EQ(desktop.opened(), QStringList{file});
    // From here on, opening reports failure. That gives the "Error 31" message for the existing
    // file, and "Error 2" for the missing one.
    desktop.setOpenResult(false);
    ShellOpenFile(file);
    ShellOpenFile("/nowhere/x.doc");
    gui::Desktop::install(nullptr);
    ASSERT_EQ(desktop.messages().size(), 2);
    EXPECT_EQ(desktop.messages()[0].text, "Error 31: No application associated with file '" + file + "'");
    EXPECT_EQ(desktop.messages()[0].title, "Corvena");
    EXPECT_EQ(desktop.messages()[1].text, "Error 2: Unable to find file '/nowhere/x.doc'");
}

class TemplateCopyTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skipped engine or a failed base setup returns before the session is built, and the
        // test body is then not expected to run.
        if (IsSkipped() || HasFatalFailure())
            return;
        hv::test::useDatabaseSettings("HVCorvena", db());
        ASSERT_TRUE(session.createBusinessObject({}).ok());
        // The session runs as user "ann" on the test database's DSN.
        session.init(db().dsn(), "ann");
        gui::Desktop::install(&desktop);
        // The fixed clock decides the year that the log stamp checked below must contain.
        desktop.setNow(QDateTime(QDate(2026, 5, 1), QTime(9, 0, 0)));
    }
    void TearDown() override { gui::Desktop::install(nullptr); }

    // Registers a DocTypeID 2 record for that phase and complexity, and returns the ID given by
    // PutDocument. The file need not exist, which is how missing.doc is set up.
    qint32 addTemplate(const QString &file, qint32 phase, qint32 complexity)
    {
        DocumentRecord t;
        t.DocTypeID = 2;
        t.PhaseID = phase;
        t.ComplexityID = complexity;
        t.FileName = file;
        t.Name = QFileInfo(file).fileName();
        t.Description = "template";
        return session.businessObject()->PutDocument(db().dsn(), t).toLong();
    }

    session::Session session;
    gui::ScriptedDesktop desktop;
};

// Guards against template copies that overwrite project files, lose failures or miss the schedule.
TEST_P(TemplateCopyTest, CopiesRegistersLogsAndNeverOverwrites)
{
    auto &business = *session.businessObject();
    const QString templates = test::Sandbox::newFolder("templates");
    const QString folder = test::Sandbox::newFolder("project");
    // The project below is phase 1, complexity 1. Templates of phase 1 with complexity 0 or 1 are
    // expected to be copied; complex.doc and other.doc are not.
    addTemplate(writeFile(templates + "/brief.doc"), 1, 0);
    addTemplate(writeFile(templates + "/plan.MpP"), 1, 1);
    addTemplate(writeFile(templates + "/kept.txt"), 1, 1);
    addTemplate(templates + "/missing.doc", 1, 0);
    addTemplate(writeFile(templates + "/x.mpp.txt"), 1, 1);
    addTemplate(writeFile(templates + "/complex.doc"), 1, 2); // above the project's complexity
    addTemplate(writeFile(templates + "/other.doc"), 2, 0);   // another phase
    // A file already in the project folder must survive, and its template must be logged as
    // failed.
    writeFile(folder + "/kept.txt", "the project's own");

    ProjectRecord p;
    p.Name = "Bridge";
    p.PhaseID = 1;
    p.ComplexityID = 1;
    p.Folder = folder;
    p.Notes = "Start.";
    p.ProjectID = business.PutProject(db().dsn(), p).toLong();
    ASSERT_GT(p.ProjectID, 0);
    CopyTemplatesForProject(p, business, db().dsn());

    const QString crlf = "\r\n";
    // The log lines are appended straight after the existing notes, with no separator before the
    // first line.
    QString expected = "Start.";
    expected += "Copied document " + templates + "/brief.doc" + crlf;
    expected += "Copied document " + templates + "/plan.MpP" + crlf;
    expected += "Failed to copy document " + templates + "/kept.txt" + crlf + "    Reason, Error file already exists." + crlf;
    expected += "Failed to copy document " + templates + "/missing.doc" + crlf + "    Reason, Error file does not exist." + crlf;
    expected += "Copied document " + templates + "/x.mpp.txt" + crlf;
    // The stamp is the last line whatever the database's order; compare the lines as a set.
    QStringList lines = p.Notes.split(crlf, Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().startsWith("[Expert ")) << lines.last().toStdString();
    EXPECT_TRUE(lines.last().contains("2026")) << lines.last().toStdString();
    lines.removeLast();
    QStringList want = expected.split(crlf, Qt::SkipEmptyParts);
    std::sort(lines.begin(), lines.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(lines, want);

    QFile kept(folder + "/kept.txt");
    kept.open(QIODevice::ReadOnly);
    EXPECT_EQ(kept.readAll(), "the project's own");
    EXPECT_FALSE(QFileInfo::exists(folder + "/complex.doc"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/other.doc"));

    const auto documents = RecordArray<DocumentRecord>::fromVariant(business.GetProjectDocuments(db().dsn(), p.ProjectID));
    // Only the three successful copies are registered: brief.doc, plan.MpP and x.mpp.txt. Each is
    // checked for DocTypeID 0, status DocBlank, a path in the folder and the template's
    // description.
    ASSERT_EQ(documents.upperBound(), 3);
    qint32 planID = 0;
    for (const DocumentRecord &d : documents.rows()) {
        EXPECT_EQ(d.DocTypeID, 0);
        EXPECT_EQ(d.DocumentStatusID, DocBlank);
        EXPECT_TRUE(d.FileName.startsWith(folder + "/"));
        EXPECT_EQ(d.Description, "template");
        if (d.FileName.endsWith("plan.MpP"))
            planID = d.DocumentID;
        DocumentRecord status;
        // A fresh copy is blank until someone saves it.
        EXPECT_EQ(GetDocumentStatus(d.FileName, status), birthTimeKnown(d.FileName) ? DocBlank : DocLocal);
    }
    EXPECT_GT(planID, 0);
    // The MS Project link goes to plan.MpP, whose extension matches regardless of case. It does
    // not go to x.mpp.txt, which only contains "mpp".
    EXPECT_EQ(p.MSprojectDocumentID, planID);
}

// Guards against log lines or copies for a project without a folder.
TEST_P(TemplateCopyTest, NoFolderNoCopiesNoLines)
{
    // This template is phase 0, and the project below has no folder, so its notes must stay "n".
    addTemplate(writeFile(test::Sandbox::newFolder("t") + "/a.doc"), 0, 0);
    ProjectRecord p;
    p.Notes = "n";
    CopyTemplatesForProject(p, *session.businessObject(), db().dsn());
    EXPECT_EQ(p.Notes, "n");
    // Nothing to copy: no stamp either.
    p.Folder = test::Sandbox::newFolder("empty");
    // No template is registered for phase 4, so the project has a folder but nothing to copy.
    p.PhaseID = 4;
    CopyTemplatesForProject(p, *session.businessObject(), db().dsn());
    EXPECT_EQ(p.Notes, "n");
}

// Guards against OpenDocumentByID opening something for ID 0.
TEST_P(TemplateCopyTest, OpenDocumentByID)
{
    // An ID of 0 only beeps and opens nothing.
    OpenDocumentByID(*session.businessObject(), db().dsn(), 0);
    EXPECT_EQ(desktop.beeps(), 1);
    EXPECT_TRUE(desktop.opened().isEmpty());
    const QString file = writeFile(test::Sandbox::newFolder("o") + "/s.xml");
    const qint32 id = addTemplate(file, 0, 0);
    OpenDocumentByID(*session.businessObject(), db().dsn(), id);
    EXPECT_EQ(desktop.opened(), QStringList{file});
}
// Guards against a template that is a FIFO hanging the creation of a project for ever, or a
// device or link to one being copied without end.
TEST_P(TemplateCopyTest, OnlyRegularFilesAreCopied)
{
    const QString templates = test::Sandbox::newFolder("special");
    const QString folder = test::Sandbox::newFolder("project");
    const QString pipe = templates + "/pipe.doc";
    // A FIFO would block a plain read. The links cover a link to a regular file, a link to the
    // pipe and a link to a device.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QString brief = writeFile(templates + "/brief.doc", "brief");
    ASSERT_TRUE(QFile::link(brief, templates + "/linked.doc"));
    ASSERT_TRUE(QFile::link(pipe, templates + "/pipelink.doc"));
    ASSERT_TRUE(QFile::link("/dev/zero", templates + "/zero.doc"));
    for (const char *name : {"pipe.doc", "brief.doc", "linked.doc", "pipelink.doc", "zero.doc"})
        addTemplate(templates + "/" + name, 1, 0);

    ProjectRecord p;
    p.Name = "Bridge";
    p.PhaseID = 1;
    p.Folder = folder;
    p.ProjectID = session.businessObject()->PutProject(db().dsn(), p).toLong();
    CopyTemplatesForProject(p, *session.businessObject(), db().dsn());

    const QString crlf = "\r\n";
    const auto skipped = [&](const QString &name, const QString &why) {
        return "Failed to copy document " + templates + "/" + name + crlf + "    Reason, Error 75: Path/File access error: "
               + name + " is skipped: " + why + crlf;
    };
    // Each special file is reported with error 75 and the kind of file. A link to a pipe is judged
    // by its target.
    EXPECT_TRUE(p.Notes.contains(skipped("pipe.doc", "it is a named pipe, not a file"))) << p.Notes.toStdString();
    EXPECT_TRUE(p.Notes.contains(skipped("pipelink.doc", "it is a named pipe, not a file"))) << p.Notes.toStdString();
    EXPECT_TRUE(p.Notes.contains(skipped("zero.doc", "it is a device, not a file"))) << p.Notes.toStdString();
    EXPECT_TRUE(p.Notes.contains("Copied document " + brief + crlf));
    EXPECT_TRUE(p.Notes.contains("Copied document " + templates + "/linked.doc" + crlf));
    // QDir::System also lists pipes and devices, so any special file wrongly copied would show
    // here. Only the two regular copies may remain.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::System), QStringList({"brief.doc", "linked.doc"}));
    QFile linked(folder + "/linked.doc");
    ASSERT_TRUE(linked.open(QIODevice::ReadOnly));
    EXPECT_EQ(linked.readAll(), "brief");
    // The link is copied as a regular file with the target's content, not as a new link.
    EXPECT_FALSE(QFileInfo(linked).isSymLink());
}

HV_INSTANTIATE_ENGINE_TESTS(TemplateCopyTest);
