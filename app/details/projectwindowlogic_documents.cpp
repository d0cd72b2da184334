// ProjectWindowLogic: documents.
#include "app/details/projectwindowlogic.h"
#include "app/details/projectwindowlogic_p.h"

#include "app/details/minutedialog.h"
#include "app/reports/reportwindowcontext.h"
#include "app/shell/programstate.h"
#include "business/interface/projectbusiness.h"
#include "platform/gui/desktop.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <QFileInfo>
#include <QStandardItemModel>

namespace hv::details {

using namespace pwl;

// Keeps the project's documents in m_documents, read from index 1, and mirrors them in
// m_documentModel, whose first cells carry the key "K<DocumentID>" in KeyRole and the status code
// in StatusRole. FillDocumentList rebuilds every row, and ShowThisDocument updates or appends one.
// Both pass each row to linkDocument, which can adopt the document as the project's schedule
// through SetProjectSchedule. The schedule link MSprojectDocumentID decides the "ProjectOpen"
// icon, the schedule status text and whether refresh is enabled. Documents are created and edited
// through the context's document dialogs, and removed through ProjectBusiness.
void ProjectWindowLogic::FillDocumentList()
{
    // Refresh and the schedule status are switched off first; only linking the schedule while rows
    // are placed turns them on again.
    m_access.refresh = false;
    m_scheduleStatus.clear();
    if (m_view)
        m_view->setScheduleStatusText(QString());
    // The rows go in at once; the schedule link and the folder icons follow in
    // the order of the documents.
    // A document listed twice shows its last version in the row of its first.
    KeyedRows list;
    QList<std::pair<qint32, bool>> shown; // index, listed before
    // With project ID 0 no document is listed and the model is emptied.
    if (m_projectID != 0) {
        for (qint32 i = 1; i <= m_documents.upperBound(); ++i)
            step([&] {
                const DocumentRecord &d = m_documents[i];
                // Documents with an ID of 0 or below are not stored yet and get no row.
                if (d.DocumentID <= 0)
                    return;
                // Each entry pairs the array index with whether that document's key was already
                // listed.
                shown.append({i, list.put(d.DocumentID, documentCells(d))});
            });
    }
    // All rows replace the model's rows in one step, before any icon or link is set.
    replaceRows(m_documentModel, list.rows);
    for (const auto &[i, again] : shown)
        step([&] {
            const DocumentRecord &d = m_documents[i];
            QStandardItem *item = findItem(m_documentModel, QStringLiteral("K%1").arg(d.DocumentID));
            // A repeated document takes the icon of its later record on its first row;
            // linkDocument runs after, so schedule and folder icons win.
            if (item && again)
                setIcon(item, documentIconKey(d));
            linkDocument(d, item);
        });
    if (m_view)
        m_view->accessChanged();
}

QString ProjectWindowLogic::documentIconKey(const DocumentRecord &d)
{
    // Status codes 1 to 4 pick their key; any other code, 0 included, gives "DocEmpty". Status 3,
    // for example, gives "DocLocal".
    static const QStringList statusKeys{"DocEmpty", "DocDoesNotExist", "DocBlank", "DocLocal", "DocNetwork"};
    return d.DocumentStatusID >= 1 && d.DocumentStatusID <= 4 ? statusKeys[d.DocumentStatusID] : statusKeys[0];
}

QList<QStandardItem *> ProjectWindowLogic::documentCells(const DocumentRecord &d) const
{
    QStandardItem *item = cell(d.Name);
    // The key lets rows be found again, and the status code lets SetProjectSchedule restore the
    // icon of a schedule that is unlinked.
    item->setData(QStringLiteral("K%1").arg(d.DocumentID), KeyRole);
    item->setData(d.DocumentStatusID, StatusRole);
    setIcon(item, documentIconKey(d));
    const QString status =
        m_context.state.codeLists().lookupName(QStringLiteral("ListDocumentStatus"), Variant(d.DocumentStatusID));
    // Column 1 holds the status name; SetProjectSchedule reads it as the schedule status text.
    return {item, cell(status), cell(yes(d.Mandatory)), cell(d.Description), cell(d.FileName)};
}

void ProjectWindowLogic::ShowThisDocument(DocumentRecord &d)
{
    // A document with no positive ID has no key to list under.
    if (d.DocumentID <= 0)
        return;
    QList<QStandardItem *> cells = documentCells(d);
    QStandardItem *item = findItem(m_documentModel, cells[0]->data(KeyRole).toString());
    if (!item) {
        m_documentModel->appendRow(cells);
        item = cells[0];
    } else {
        // The first cell already in the model is updated in place; the fresh first cell is never
        // placed in the model, so it is deleted here.
        const int row = item->row();
        item->setText(d.Name);
        item->setData(d.Name, SortRole);
        item->setData(d.DocumentStatusID, StatusRole);
        for (int c = 1; c < cells.size(); ++c)
            m_documentModel->setItem(row, c, cells[c]);
        setIcon(item, cells[0]->data(IconKeyRole).toString());
        delete cells[0];
    }
    linkDocument(d, item);
}

void ProjectWindowLogic::linkDocument(const DocumentRecord &d, QStandardItem *item)
{
    // Without a row there is nothing to mark.
    if (!item)
        return;
    // The first schedule file listed becomes the schedule of a project without one.
    const QString suffix = QFileInfo(d.FileName).suffix().toLower();
    // The suffix is compared lower-cased, so "PLAN.MPP" counts as a schedule file.
    if (m_project.MSprojectDocumentID == 0 && (suffix == u"mpp" || suffix == u"xml"))
        m_project.MSprojectDocumentID = d.DocumentID;
    if (d.DocumentID == m_project.MSprojectDocumentID)
        SetProjectSchedule(d.DocumentID);
    // A path naming a directory gets the folder icon, over any other icon.
    if (!d.FileName.isEmpty() && QFileInfo(d.FileName).isDir())
        setIcon(item, QStringLiteral("Folder"));
}

void ProjectWindowLogic::setDocumentIcon(qint32 documentId, const QString &iconKey)
{
    if (QStandardItem *item = findItem(m_documentModel, QStringLiteral("K%1").arg(documentId)))
        setIcon(item, iconKey);
}

void ProjectWindowLogic::SetProjectSchedule(qint32 DocumentID)
{
    // ID 0 never becomes the schedule.
    if (DocumentID == 0)
        return;
    const bool linkChanged = DocumentID != m_project.MSprojectDocumentID;
    // The row of the previous schedule gets its status icon back, worked out from StatusRole as
    // documentIconKey does.
    if (m_project.MSprojectDocumentID > 0 && linkChanged) {
        if (QStandardItem *old = findItem(m_documentModel, QStringLiteral("K%1").arg(m_project.MSprojectDocumentID))) {
            static const QStringList keys{"DocEmpty", "DocDoesNotExist", "DocBlank", "DocLocal", "DocNetwork"};
            const int code = old->data(StatusRole).toInt();
            setIcon(old, code >= 1 && code <= 4 ? keys[code] : keys[0]);
        }
    }
    m_project.MSprojectDocumentID = DocumentID;
    QStandardItem *item = findItem(m_documentModel, QStringLiteral("K%1").arg(DocumentID));
    if (item) {
        setIcon(item, QStringLiteral("ProjectOpen"));
        // The schedule status text is read from column 1 of the schedule's row.
        m_scheduleStatus = m_documentModel->item(item->row(), 1)->text();
    }
    if (m_view)
        m_view->setScheduleStatusText(m_scheduleStatus);
    // The refresh status belongs to the old schedule: emptied only when the
    // user links another one, not at every display.
    if (linkChanged) {
        m_project.RefreshStatus.clear();
        if (m_view)
            m_view->setRefreshStatusText(QString());
        m_changed = true;
    }
    // Refresh needs both the right to refresh and a linked schedule with ID 1 or more.
    m_access.refresh = m_access.canRefresh && m_project.MSprojectDocumentID >= 1;
    if (m_view)
        m_view->accessChanged();
}

void ProjectWindowLogic::documentClicked(qint32 DocumentID)
{
    m_selectedDocumentID = DocumentID;
}

void ProjectWindowLogic::NewDocument()
{
    // Without edit rights nothing is added; an ID below 1 means no document was created.
    if (!m_access.canEdit)
        return;
    DocumentRecord added = m_context.documents().NewDocument(0, m_projectID, 0);
    if (added.DocumentID < 1)
        return;
    m_documents.append(added);
    ShowThisDocument(m_documents[m_documents.upperBound()]);
}

void ProjectWindowLogic::EditSelectedDocument()
{
    if (m_selectedDocumentID < 1)
        return;
    const qint32 i = findDocumentIndex(m_selectedDocumentID);
    // Index 0 means the selected ID is not in the array.
    if (i == 0)
        return;
    const qint32 before = m_documents[i].DocumentID;
    m_context.documents().EditDocument(m_documents[i], m_access.canEdit);
    // If the ID is unchanged only its row is updated; otherwise the whole list is rebuilt and the
    // new ID selected.
    if (m_documents[i].DocumentID == before) {
        ShowThisDocument(m_documents[i]);
        return;
    }
    // Removed by another user and stored anew: its line takes the new key.
    FillDocumentList();
    documentClicked(m_documents[i].DocumentID);
}

void ProjectWindowLogic::OpenSelectedDocument()
{
    const qint32 i = findDocumentIndex(m_selectedDocumentID);
    // With no selected document or an empty file name nothing is opened.
    const QString file = i > 0 ? m_documents[i].FileName : QString();
    if (!file.isEmpty())
        step([&] { m_context.hooks.shellOpenFile(file); });
}

void ProjectWindowLogic::RemoveDocument()
{
    // Without a selection or edit rights nothing is removed.
    if (m_selectedDocumentID == 0 || !m_access.canEdit)
        return;
    QStandardItem *item = findItem(m_documentModel, QStringLiteral("K%1").arg(m_selectedDocumentID));
    const QString name = item ? item->text() : QString();
    if (gui::Desktop::message(QStringLiteral("Confirm removal of document '") + name + u'\'', gui::Buttons::OkCancel,
                              gui::Icon::None, QStringLiteral("Corvena - confirm"))
        != gui::Answer::Ok)
        return;
    const QString db = m_context.database();
    const qint32 id = m_selectedDocumentID;
    auto removed = m_context.state.session().call([&](business::ProjectBusiness &b) { b.DeleteProjectDocument(db, id); });
    // A document the server could not remove stays stored, so its row and record stay.
    if (!removed.ok()) {
        // Still stored, so still listed.
        gui::Desktop::message(QStringLiteral("The document could not be removed.\r\n") + removed.errorText(),
                              gui::Buttons::Ok, gui::Icon::Exclamation, QStringLiteral("Corvena"));
        return;
    }
    if (item)
        m_documentModel->removeRow(item->row());
    // The array is rebuilt without the removed ID, keeping the order of the others.
    RecordArray<DocumentRecord> kept;
    for (qint32 k = 1; k <= m_documents.upperBound(); ++k)
        if (m_documents[k].DocumentID != id)
            kept.append(m_documents[k]);
    m_documents = kept;
    // Removing the schedule unlinks it, clears its status, disables refresh and marks the project
    // changed.
    if (id == m_project.MSprojectDocumentID) {
        m_project.MSprojectDocumentID = 0;
        m_scheduleStatus.clear();
        m_access.refresh = false;
        m_changed = true;
        if (m_view) {
            m_view->setScheduleStatusText(QString());
            m_view->accessChanged();
        }
    }
    // The selection is cleared because its row is gone.
    m_selectedDocumentID = 0;
}

void ProjectWindowLogic::EditProjectSchedule()
{
    // Without a linked schedule a new document is created and linked; otherwise the linked one is
    // edited and the project marked changed.
    if (m_project.MSprojectDocumentID <= 0) {
        DocumentRecord added = m_context.documents().NewDocument(0, m_projectID, 0);
        if (added.DocumentID < 1)
            return;
        m_documents.append(added);
        ShowThisDocument(m_documents[m_documents.upperBound()]);
        SetProjectSchedule(added.DocumentID);
    } else {
        const qint32 i = findDocumentIndex(m_project.MSprojectDocumentID);
        if (i == 0)
            return;
        m_context.documents().EditDocument(m_documents[i], m_access.canEdit);
        ShowThisDocument(m_documents[i]);
        m_changed = true;
    }
}

void ProjectWindowLogic::dropFiles(const QStringList &files)
{
    // Each dropped file is added alone; a file that yields no document is skipped and the rest are
    // still added.
    if (!m_access.canEdit)
        return;
    for (const QString &file : files) {
        DocumentRecord added = m_context.documents().AddDocument(file, 0, m_projectID, 0, 0, 0);
        if (added.DocumentID < 1)
            continue;
        m_documents.append(added);
        ShowThisDocument(m_documents[m_documents.upperBound()]);
    }
}

} // namespace hv::details
