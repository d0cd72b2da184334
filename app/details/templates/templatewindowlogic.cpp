/*
 * Drives the template documents window without touching widgets: it fills the map's axes from the
 * phase and complexity code lists, reads the stored view, fixes the rights, loads the templates
 * from the database, and shows each one as a list row and a map label. The view passes clicks,
 * keys, drags and drops to the event methods. These call the context's hooks or the project
 * business session, change m_templates, the model and the map, and announce each change through
 * the signals. m_selectedId is shared by list and map and decides which commands are enabled.
 * m_quiet counts batch loads so that mapChanged is emitted once at their end.
 */
#include "app/details/templates/templatewindowlogic.h"

#include "app/session/result.h"
#include "app/shell/programstate.h"

#include "business/interface/projectbusiness.h"
#include "platform/gui/desktop.h"
#include "platform/gui/icons.h"
#include "platform/values/conversion.h"

namespace hv::templates {

namespace {

// These code-list tables give both the map's axes and the status, phase and complexity column
// texts.
const QString kPhases = QStringLiteral("ListPhases");
const QString kComplexities = QStringLiteral("ListComplexity");
const QString kStatuses = QStringLiteral("ListDocumentStatus");

// Keeps the order the code list returns, each name with its ID; the map takes its columns and rows
// from this order, not from the ID values.
QList<TemplateMap::Axis> axis(session::CodeLists &lists, const QString &table)
{
    QList<TemplateMap::Axis> out;
    for (const auto &[name, id] : session::CodeLists::items(lists.list(table).get()))
        out.append({name, id});
    return out;
}

} // namespace

TemplateWindowLogic::TemplateWindowLogic(TemplateContext &context, QObject *parent)
    : QObject(parent), m_context(context), m_model(new TemplateListModel(this))
{
    m_model->setIconLookup(&gui::Icons::icon);
}

bool TemplateWindowLogic::canEditEverything() const
{
    return m_context.state.CanEditEverything;
}

// A value that is not an integer, or lies outside qint16, opens the large-icon view: " 3 " gives 3
// (details), while "abc" and "40000" both give 0. Any number in range is kept, even one no view
// names, and viewButton then shows it as the map.
qint16 TemplateWindowLogic::viewFromSetting(const QString &stored)
{
    bool ok = false;
    const int view = stored.trimmed().toInt(&ok);
    if (!ok || view < -32768 || view > 32767)
        return ViewLarge;
    return qint16(view);
}

QString TemplateWindowLogic::viewButton(qint16 view)
{
    switch (view) {
    case ViewLarge:
        return QStringLiteral("ViewLarge");
    case ViewSmall:
        return QStringLiteral("ViewSmall");
    case ViewList:
        return QStringLiteral("ViewList");
    case ViewDetails:
        return QStringLiteral("ViewDetails");
    default:
        return QStringLiteral("ViewMap");
    }
}

void TemplateWindowLogic::load()
{
    session::CodeLists &lists = m_context.state.codeLists();
    m_map.CreateAxisLabels(axis(lists, kPhases), axis(lists, kComplexities));

    // The default of 0 makes a missing setting open the large-icon view.
    const QString stored = m_context.state.settings().ReadSetting(QString::fromLatin1(SettingsSection),
                                                                  QStringLiteral("View"), Variant(qint16(0)));
    SetTemplateView(viewFromSetting(stored));
    SetUpTemplateSecurity();

    // Cleared first so that a failed read shows no templates rather than those of an earlier load.
    m_templates = RecordArray<DocumentRecord>();
    const auto read = m_context.state.session().call(
        [&](business::ProjectBusiness &b) { return b.GetTemplates(m_context.state.ThisDatabase); });
    if (!read.failed())
        m_templates = session::trapped([&] { return RecordArray<DocumentRecord>::fromVariant(read.value); }).value;
    ShowAllTemplates();
    EnableTemplateCommands();
}

QString TemplateWindowLogic::lookup(const QString &table, qint32 id) const
{
    return m_context.state.codeLists().lookupName(table, Variant(id));
}

QStringList TemplateWindowLogic::columnTexts(const DocumentRecord &d) const
{
    return {d.Name,
            lookup(kStatuses, d.DocumentStatusID),
            lookup(kPhases, d.PhaseID),
            lookup(kComplexities, d.ComplexityID),
            d.Description,
            d.FileName};
}

// Unstored records (ID below 1) are skipped. The status image key comes from the hook when one is
// set, else from the context default. Each shown document becomes the selection, so after a batch
// the last one shown is selected.
void TemplateWindowLogic::ShowThisDocument(const DocumentRecord &ThisDocument)
{
    if (ThisDocument.DocumentID < 1)
        return;
    TemplateListModel::Item item;
    item.documentId = ThisDocument.DocumentID;
    item.texts = columnTexts(ThisDocument);
    item.imageKey = m_context.hooks.statusImageKey ? m_context.hooks.statusImageKey(ThisDocument.DocumentStatusID)
                                                   : TemplateContext::defaultStatusImageKey(ThisDocument.DocumentStatusID);
    m_model->showItem(item);
    m_selectedId = ThisDocument.DocumentID;
    emit selectionChanged();
}

// m_templates counts from 1 up to its upper bound inclusive, and element 0 is never shown. m_quiet
// keeps each addMapItem from emitting, and mapRedrawn then emits once.
void TemplateWindowLogic::ShowAllTemplates()
{
    m_model->clear();
    ++m_quiet;
    for (qint32 i = 1; i <= m_templates.upperBound(); ++i) {
        const DocumentRecord &document = m_templates[i];
        ShowThisDocument(document);
        addMapItem(document);
    }
    --m_quiet;
    mapRedrawn();
}

void TemplateWindowLogic::mapRedrawn()
{
    // Many labels at once are shown once, at the end.
    if (m_quiet == 0)
        emit mapChanged();
}

// A visible new label is also selected, so the map's selection follows the last visible label
// added.
void TemplateWindowLogic::addMapItem(const DocumentRecord &document)
{
    // A record that was never stored gets no label.
    if (document.DocumentID < 1)
        return;
    const int index = m_map.AddMapItem(document);
    if (m_map.item(index).visible)
        selectMapItem(index);
    mapRedrawn();
}

// After a non-label index is ignored, the selected template becomes the label's document.
void TemplateWindowLogic::selectMapItem(int index)
{
    if (!m_map.isLabel(index))
        return;
    m_map.SelectMapItem(index);
    m_selectedId = m_map.item(index).documentId;
    mapRedrawn();
}

// The 0 for none is safe to return because callers read any index below 1 as no template.
qint32 TemplateWindowLogic::findDocumentIndex(qint32 DocumentID) const
{
    // With duplicate IDs the last one counts.
    for (qint32 i = m_templates.upperBound(); i >= 1; --i)
        if (m_templates[i].DocumentID == DocumentID)
            return i;
    return 0;
}

// An ID of 0 or less from the hook means nothing was created, and nothing is added. Otherwise the
// record is shown in the list, appended, then labelled on the map.
void TemplateWindowLogic::NewTemplate()
{
    if (!m_context.hooks.newDocument)
        return;
    const DocumentRecord created = m_context.hooks.newDocument(TemplateDocType, 0, 0);
    if (created.DocumentID <= 0)
        return;
    ShowThisDocument(created);
    m_templates.append(created);
    addMapItem(created);
    EnableTemplateCommands();
}

void TemplateWindowLogic::EditTemplate(qint32 DocumentID)
{
    if (DocumentID < 1 || !m_context.hooks.editDocument)
        return;
    const qint32 i = findDocumentIndex(DocumentID);
    // Element 0 is no template: an edit there would store a new, empty one.
    if (i < 1)
        return;
    // After the hook returns, the list row and the map label are refreshed from this element,
    // whether or not anything changed.
    m_context.hooks.editDocument(m_templates[i], canEditEverything());
    ShowThisDocument(m_templates[i]);
    m_map.UpdateMapItem(m_templates[i]);
    emit mapChanged();
    EnableTemplateCommands();
}

// The name for the question comes from the list row, and is empty when the row is not found. The
// label and the row go only after the database delete succeeds, and then the first row is
// selected.
void TemplateWindowLogic::RemoveTemplate()
{
    if (m_selectedId == 0)
        return;
    const qint32 id = m_selectedId;
    const int row = m_model->rowOf(id);
    const QString name = row >= 0 ? m_model->textAt(row, TemplateListModel::NameColumn) : QString();
    const gui::Answer answer =
        gui::Desktop::message(QStringLiteral("Confirm removal of document '") + name + QStringLiteral("'"),
                              gui::Buttons::OkCancel, gui::Icon::Question,
                              QString::fromLatin1(shell::ProgramState::ProgramTitle));
    if (answer != gui::Answer::Ok)
        return;
    const auto removed = m_context.state.session().call([&](business::ProjectBusiness &b) {
        b.DeleteProjectDocument(m_context.state.ThisDatabase, id);
    });
    if (!removed.ok()) {
        // The row is still there: so is the template.
        setStatus(QStringLiteral("The template '%1' was not removed: %2").arg(name, removed.errorText()));
        return;
    }
    m_map.RemoveMapItem(id);
    m_model->removeKey(id);
    emit mapChanged();
    SelectFirstTemplate();
}

void TemplateWindowLogic::OpenTemplate(qint32 DocumentID)
{
    if (DocumentID < 1)
        return;
    const qint32 i = findDocumentIndex(DocumentID);
    if (i < 1)
        return;
    // Without an openFile hook the context's default opener is used.
    if (m_context.hooks.openFile)
        m_context.hooks.openFile(m_templates[i].FileName);
    else
        TemplateContext::defaultOpenFile(m_templates[i].FileName);
}

void TemplateWindowLogic::SelectFirstTemplate()
{
    // Takes the model's first row in its current sort order, and 0 when the list is empty.
    m_selectedId = m_model->rowCount() > 0 ? m_model->documentIdAt(0) : 0;
    emit selectionChanged();
    EnableTemplateCommands();
}

void TemplateWindowLogic::SelectTemplateInList(qint32 DocumentID)
{
    if (m_model->rowCount() == 0) {
        m_selectedId = 0;
    } else {
        // An ID below 1 selects the first row.
        const int row = DocumentID < 1 ? 0 : m_model->rowOf(DocumentID);
        // With no item of that key the list's selection stays as it was.
        if (row >= 0)
            m_selectedId = m_model->documentIdAt(row);
    }
    emit selectionChanged();
    EnableTemplateCommands();
}

void TemplateWindowLogic::EnableTemplateCommands()
{
    // New depends only on the rights. Edit and remove also need a selection, while open needs only
    // a selection, so a read-only user can still open a template.
    m_commands.newEnabled = !m_readOnly;
    const bool selected = m_selectedId != 0;
    m_commands.openEnabled = selected;
    m_commands.removeEnabled = selected && !m_readOnly;
    m_commands.editEnabled = selected && !m_readOnly;
    emit commandsChanged();
}

void TemplateWindowLogic::SetTemplateView(qint16 View)
{
    m_viewMode = View;
    emit viewChanged();
}

void TemplateWindowLogic::SetUpTemplateSecurity()
{
    // The rights are read once, here. m_readOnly then hides these commands and gates enabling and
    // the Delete key, while drops and drags call canEditEverything again.
    m_readOnly = !canEditEverything();
    m_commands.newVisible = !m_readOnly;
    m_commands.editVisible = !m_readOnly;
    m_commands.removeVisible = !m_readOnly;
    emit commandsChanged();
}

void TemplateWindowLogic::itemClicked(int row)
{
    // A row out of range is ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_selectedId = m_model->documentIdAt(row);
    const int label = m_map.FindMapItem(m_selectedId);
    // Map indices start at 1, and FindMapItem gives 0 when no label has that ID.
    if (label > 0)
        selectMapItem(label);
    EnableTemplateCommands();
}

void TemplateWindowLogic::itemDoubleClicked(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Clicking first makes this row the selection, so EditTemplate gets its ID.
    itemClicked(row);
    EditTemplate(m_selectedId);
}

void TemplateWindowLogic::columnClicked(int column)
{
    Qt::SortOrder order = m_model->sortOrder();
    // Only the column already sorted on flips order; another column keeps the current order. If
    // names are sorted ascending, a click on name sorts descending, and a following click on
    // status also sorts descending.
    if (m_model->sorted() && m_model->sortColumn() == column)
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_model->sort(column, order);
}

void TemplateWindowLogic::deleteKeyPressed()
{
    if (!m_readOnly)
        RemoveTemplate();
}

void TemplateWindowLogic::setStatus(const QString &text)
{
    m_statusText = text;
    emit statusChanged(text);
}

bool TemplateWindowLogic::acceptsFiles(bool hasFiles)
{
    // Without rights, a drag with files gets the reason in the status text and one without files
    // is refused silently. With rights, the answer is just whether files are carried.
    if (!canEditEverything()) {
        if (hasFiles)
            setStatus(QStringLiteral("Files are not taken here: only a user who may edit everything can add "
                                     "or move templates."));
        return false;
    }
    return hasFiles;
}

void TemplateWindowLogic::addFiles(const QStringList &files, qint32 phaseId, qint32 complexityId)
{
    // The busy pointer is held for the whole loop.
    gui::BusyPointer busy;
    int refused = 0;
    ++m_quiet;
    for (const QString &file : files) {
        DocumentRecord added;
        if (m_context.hooks.addDocument)
            added = m_context.hooks.addDocument(file, TemplateDocType, 0, 0, phaseId, complexityId);
        // A file is refused when no addDocument hook is set or the hook returns an ID below 1.
        if (added.DocumentID < 1) {
            ++refused;
            continue;
        }
        m_templates.append(added);
        ShowThisDocument(added);
        addMapItem(added);
    }
    --m_quiet;
    mapRedrawn();
    EnableTemplateCommands();
    // Refusals take precedence: three files with one refused report only "1 file could not be
    // stored as a template."
    if (refused > 0)
        setStatus(refused == 1 ? QStringLiteral("1 file could not be stored as a template.")
                               : QStringLiteral("%1 files could not be stored as templates.").arg(refused));
    else
        setStatus(files.size() == 1 ? QStringLiteral("1 template added.")
                                    : QStringLiteral("%1 templates added.").arg(files.size()));
}

void TemplateWindowLogic::filesDroppedOnList(const QStringList &files)
{
    if (!acceptsFiles(!files.isEmpty()))
        return;
    // A drop on the list gives phase and complexity 0.
    addFiles(files, 0, 0);
}

void TemplateWindowLogic::mapResized(double width, double height)
{
    // The grid comes first because ArrangeMap places the labels on the cells of the new size.
    m_map.DrawMapGrid(width, height);
    m_map.ArrangeMap();
    emit mapChanged();
}

void TemplateWindowLogic::mapItemPressed(int index, double x, double y)
{
    // Only a user with rights can drag. The press selects the label and its list row and records
    // the pointer offset inside the label.
    if (!canEditEverything() || !m_map.isLabel(index))
        return;
    selectMapItem(index);
    SelectTemplateInList(m_map.item(index).documentId);
    m_map.beginDrag(index, x, y);
}

void TemplateWindowLogic::mapItemMoved(int, double x, double y)
{
    // A DragIndex of 0 means no press started a drag, so moves without one are ignored.
    if (m_map.DragIndex() <= 0)
        return;
    m_map.dragTo(x, y);
    emit mapChanged();
}

void TemplateWindowLogic::mapItemReleased(int index)
{
    if (!canEditEverything())
        return;
    // Read before endDrag, which sets DragIndex back to 0. A press with no movement is no drop,
    // and the frame is cleared either way.
    const bool moved = m_map.DragIndex() > 0 && m_map.DragMoved();
    m_map.endDrag();
    if (moved)
        DropMapItem(index);
    m_map.HighlightCell(-1, -1, true);
    emit mapChanged();
}

void TemplateWindowLogic::mapItemDoubleClicked(int index)
{
    if (m_map.isLabel(index))
        EditTemplate(m_map.item(index).documentId);
}

void TemplateWindowLogic::DropMapItem(int index)
{
    if (!m_map.isLabel(index))
        return;
    const TemplateMap::Item &item = m_map.item(index);
    qint32 newPhase = 0, newComplexity = 0;
    // The cell is taken from the label's top-left corner, where the drag left it.
    if (!m_map.CellFromPoint(item.position.x(), item.position.y(), newPhase, newComplexity))
        return;
    const qint32 oldPhase = item.phaseId;
    const qint32 oldComplexity = item.complexityId;
    if (newPhase != oldPhase || newComplexity != oldComplexity) {
        const qint32 j = findDocumentIndex(item.documentId);
        if (j >= 1) {
            DocumentRecord moved = m_templates[j];
            moved.PhaseID = newPhase;
            moved.ComplexityID = newComplexity;
            const auto stored = m_context.state.session().call(
                [&](business::ProjectBusiness &b) { return b.PutDocument(m_context.state.ThisDatabase, moved); });
            qint32 id = 0;
            // PutDocument's result is read as the stored ID; only a positive ID counts as stored.
            if (!stored.failed())
                id = session::trapped([&] { return clng(stored.value); }).value;
            if (id > 0) {
                m_map.setCell(index, newPhase, newComplexity);
                m_map.RestackCell(oldPhase, oldComplexity);
                m_templates[j] = moved;
                ShowThisDocument(moved);
                setStatus(QString());
            } else {
                // Not stored: the template stays where the database has it.
                setStatus(QStringLiteral("The template '%1' could not be moved: %2")
                              .arg(moved.Name, stored.error != 0 ? stored.errorText()
                                                                 : QStringLiteral("the database did not store it.")));
            }
        }
    }
    // Restacks the cell the label now belongs to: the new one after a store, else its old one. A
    // dragged label that was not stored therefore goes back into its old stack.
    m_map.RestackCell(m_map.item(index).phaseId, m_map.item(index).complexityId);
    emit mapChanged();
}

bool TemplateWindowLogic::mapDragOver(bool hasFiles, double x, double y)
{
    if (!acceptsFiles(hasFiles))
        return false;
    // The point (0, 0) is taken as no position, and the frame stays where it was.
    if (x != 0 || y != 0) {
        m_map.HighlightCell(x, y, false);
        emit mapChanged();
    }
    return true;
}

void TemplateWindowLogic::mapDragLeft()
{
    // Emits only when a frame was shown, so repeated leave events cost nothing.
    if (!m_map.HighlightShown())
        return;
    m_map.HighlightCell(-1, -1, true);
    emit mapChanged();
}

void TemplateWindowLogic::filesDroppedOnMap(const QStringList &files, double x, double y)
{
    if (!acceptsFiles(!files.isEmpty()))
        return;
    // The cell under the drop is the framed one.
    m_map.HighlightCell(x, y, false);
    // Phase and complexity are read from the frame just set, and the frame is cleared once the
    // files are added.
    addFiles(files, m_map.HighlightPhaseID(), m_map.HighlightComplexityID());
    m_map.HighlightCell(-1, -1, true);
    emit mapChanged();
}

} // namespace hv::templates
