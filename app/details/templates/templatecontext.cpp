/*
 * Supplies the defaults that TemplateContext installs as the template window's document hooks.
 * They cover a file's status on disk, the icon key for each status, opening a file on the desktop,
 * and registering a file as a stored document. They also cover choosing a new file and showing a
 * record's properties. The add and new defaults are instance methods reached through lambdas
 * capturing this, because they use state and hooks; the others are static. A replaced hook also
 * changes the defaults that call it: defaultAddDocument uses hooks.documentStatus, and
 * defaultNewDocument uses hooks.addDocument, when set.
 */
#include "app/details/templates/templatecontext.h"

#include "app/session/result.h"
#include "app/shell/programstate.h"

#include "business/interface/projectbusiness.h"
#include "platform/gui/desktop.h"
#include "platform/values/conversion.h"
#include "platform/values/dates.h"

#include <QDir>
#include <QFileInfo>

namespace hv::templates {

namespace {

QString programTitle()
{
    return QString::fromLatin1(shell::ProgramState::ProgramTitle);
}

} // namespace

TemplateContext::TemplateContext(shell::ProgramState &programState) : state(programState)
{
    hooks.documentStatus = &TemplateContext::defaultDocumentStatus;
    hooks.statusImageKey = &TemplateContext::defaultStatusImageKey;
    hooks.openFile = &TemplateContext::defaultOpenFile;
    hooks.editDocument = &TemplateContext::defaultEditDocument;
    // These lambdas capture this, so a copy of hooks still works through this context.
    hooks.addDocument = [this](const QString &file, qint32 type, qint32 project, qint32 user, qint32 phase,
                               qint32 complexity) {
        return defaultAddDocument(file, type, project, user, phase, complexity);
    };
    hooks.newDocument = [this](qint32 type, qint32 project, qint32 user) {
        return defaultNewDocument(type, project, user);
    };
}

qint32 TemplateContext::defaultDocumentStatus(const QString &path, DocumentRecord &document)
{
    // Example: "" gives 0, and a missing path gives 1 with the record untouched. A file whose
    // birth time is not before its last change gives 2. A folder or an edited file gives 3. This
    // default never returns 4.
    if (path.isEmpty())
        return 0;
    const QFileInfo info(path);
    if (!info.exists())
        return 1;
    document.Name = info.fileName();
    // Birth time is not available on every file system. Without it, DateCreated takes the
    // last-modified time and the status cannot be 2.
    const QDateTime born = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
    document.DateCreated = Date::fromDateTime(born);
    document.DateLastModified = Date::fromDateTime(info.lastModified());
    document.DateLastAccessed = Date::fromDateTime(info.lastRead());
    // Whole seconds, as the stored dates keep them: a copy made and not
    // touched since counts as unchanged.
    if (info.isFile() && info.birthTime().isValid() && info.lastModified().secsTo(info.birthTime()) >= 0)
        return 2;
    return 3;
}

QString TemplateContext::defaultStatusImageKey(qint32 status)
{
    // 0 and any code outside 1 to 4 give "DocEmpty".
    switch (status) {
    case 1:
        return QStringLiteral("DocDoesNotExist");
    case 2:
        return QStringLiteral("DocBlank");
    case 3:
        return QStringLiteral("DocLocal");
    case 4:
        return QStringLiteral("DocNetwork");
    default:
        return QStringLiteral("DocEmpty");
    }
}

void TemplateContext::defaultOpenFile(const QString &file)
{
    if (file.isEmpty())
        return;
    gui::Desktop &desktop = gui::Desktop::current();
    QString failure;
    // A missing file is reported before the desktop is asked, so the two failures get different
    // messages. Nothing is shown on success.
    if (!QFileInfo::exists(file))
        failure = QStringLiteral("Error 2: Unable to find file");
    else if (!desktop.open(file))
        failure = QStringLiteral("Error 31: No application associated with file");
    if (!failure.isEmpty())
        gui::Desktop::message(failure + QStringLiteral(" '") + file + QStringLiteral("'"), gui::Buttons::Ok,
                              gui::Icon::None, programTitle());
}

DocumentRecord TemplateContext::defaultAddDocument(const QString &FileName, qint32 DocTypeID, qint32 ProjectID,
                                                   qint32 UserID, qint32 PhaseID, qint32 ComplexityID)
{
    DocumentRecord record;
    // An empty name returns a default record without calling the store.
    if (FileName.isEmpty())
        return record;
    // A relative path would mean another file from every other folder.
    record.FileName = QDir::cleanPath(QFileInfo(FileName).absoluteFilePath());
    // The status is read from the path as given, while FileName holds the cleaned absolute one.
    // documentStatus may also set Name and the three dates.
    record.DocumentStatusID = hooks.documentStatus ? hooks.documentStatus(FileName, record)
                                                   : defaultDocumentStatus(FileName, record);
    record.Description.clear();
    record.PhaseID = PhaseID;
    record.ComplexityID = ComplexityID;
    record.Mandatory = 0;
    record.DocTypeID = DocTypeID;
    record.ProjectID = ProjectID;
    record.UserID = UserID;
    const auto stored = state.session().call(
        [&](business::ProjectBusiness &b) { return b.PutDocument(state.ThisDatabase, record); });
    qint32 id = 0;
    // The ID comes from PutDocument's result. A failed call, or a value clng cannot convert,
    // leaves it 0.
    if (!stored.failed())
        id = session::trapped([&] { return clng(stored.value); }).value;
    record.DocumentID = id;
    return record;
}

DocumentRecord TemplateContext::defaultNewDocument(qint32 DocTypeID, qint32 ProjectID, qint32 UserID)
{
    gui::FileRequest request;
    request.kind = gui::FileRequest::OpenFile;
    request.caption = QStringLiteral("Add a new template to the list");
    request.filter = QStringLiteral("All files (*);;Documents (*.doc *.docx *.odt);;Projects (*.mpp *.xml);;"
                                    "Presentations (*.ppt *.pptx *.odp);;Spreadsheets (*.xls *.xlsx *.ods)");
    const QStringList chosen = gui::Desktop::current().choose(nullptr, request);
    // A cancelled dialog returns a default record. Otherwise only the first chosen file is
    // registered, with phase and complexity 0.
    if (chosen.isEmpty())
        return {};
    return hooks.addDocument ? hooks.addDocument(chosen.first(), DocTypeID, ProjectID, UserID, 0, 0)
                             : defaultAddDocument(chosen.first(), DocTypeID, ProjectID, UserID, 0, 0);
}

bool TemplateContext::defaultEditDocument(DocumentRecord &ThisDocument, bool CanEditDocument)
{
    QString text = QStringLiteral("Name: %1\nFilename: %2").arg(ThisDocument.Name, ThisDocument.FileName);
    if (!ThisDocument.Description.isEmpty())
        text += QStringLiteral("\nDescription: ") + ThisDocument.Description;
    if (CanEditDocument)
        text += QStringLiteral("\n\nThe document editor is not available in this program, so the template's "
                               "properties cannot be changed here. Drag the template on the map to change its "
                               "phase or complexity.");
    gui::Desktop::message(text, gui::Buttons::Ok, gui::Icon::Information, programTitle());
    // Always false, so callers keep the record as it was.
    return false;
}

} // namespace hv::templates
