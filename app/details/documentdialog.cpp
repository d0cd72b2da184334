/*
 * Runs the document editor dialog. NewDocument and EditDocument set up m_record, m_kind and the
 * widgets, run the dialog modally and, if Save was pressed, copy the widgets back with
 * ReadDocument and store the record through the session's project business object; AddDocument
 * stores a record built from a file name without ever showing the dialog. State shared between
 * calls lives in members: m_saved is set only by the Save command and cleared by Cancel or
 * closing, and m_status holds the status code last loaded from the record or computed by the
 * documentStatus hook. ClearDocument runs before DisplayDocument so that anything DisplayDocument
 * does not set starts blank. A static modal runner can replace the exec loop so tests and the
 * gallery drive the shown dialog.
 */
#include "app/details/documentdialog.h"

#include "app/details/detailscontext.h"
#include "app/details/guardedsave.h"

#include "business/interface/projectbusiness.h"
#include "platform/gui/desktop.h"
#include "platform/gui/firstfield.h"
#include "platform/gui/icons.h"
#include "controls/lookup/datalist.h"
#include "controls/lookup/recordsetrows.h"
#include "platform/recordset/recordset.h"
#include "app/shell/programstate.h"
#include "platform/values/conversion.h"
#include "platform/values/format.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace hv::details {

namespace {
// A function-local static, so the runner exists on first use whatever the order of static
// initialization; while it is empty, runModal falls back to exec().
std::function<void(DocumentDialog &)> &modalRunner()
{
    static std::function<void(DocumentDialog &)> runner;
    return runner;
}

// Icon keys indexed by status code 0 to 4; ShowStatusImage uses index 0 for any code outside 1 to
// 4.
const QStringList kStatusKeys{"DocEmpty", "DocDoesNotExist", "DocBlank", "DocLocal", "DocNetwork"};

// A zero date shows as an empty label instead of a formatted zero date.
QString dateText(const Date &d)
{
    return d.isZero() ? QString() : formatGeneralDate(d);
}
} // namespace

// The runner is shared by every DocumentDialog; passing an empty function restores the ordinary
// exec() loop.
void DocumentDialog::setModalRunner(std::function<void(DocumentDialog &)> runner)
{
    modalRunner() = std::move(runner);
}

DocumentDialog::DocumentDialog(DetailsContext &context, QWidget *parent) : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("frmDocument"));
    setWindowTitle(QStringLiteral("Document"));
    setModal(true);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tbsOptions"));
    auto *page0 = new QWidget;
    page0->setObjectName(QStringLiteral("fraOptions0"));
    auto *form0 = new QFormLayout(page0);
    m_filename = new QLineEdit(page0);
    m_filename->setObjectName(QStringLiteral("txtFilename"));
    m_filename->setToolTip(QStringLiteral("Enter the filename of the document or use the browse button"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_filename, 1);
    // The index order matters: 0 Browse and 1 Open sit beside the file name, 2 Save and 3 Cancel
    // at the bottom, and SetEditable and the Save command refer to the buttons by these indexes.
    const char *names[4] = {"Browse", "Open", "Save", "Cancel"};
    const char *tips[4] = {"Browse for the document", "View (edit) the document", "Save the document link data",
                           "Cancel changes to the document link data"};
    for (int i = 0; i < 4; ++i) {
        m_commands[i] = new QPushButton(QString::fromLatin1(names[i]), this);
        m_commands[i]->setObjectName(QStringLiteral("Commands%1").arg(i));
        m_commands[i]->setToolTip(QString::fromLatin1(tips[i]));
        // The names array is captured by copy, so each lambda still holds the command name after
        // the constructor has returned.
        connect(m_commands[i], &QPushButton::clicked, this, [this, i, names] { command(QString::fromLatin1(names[i])); });
    }
    fileRow->addWidget(m_commands[0]);
    fileRow->addWidget(m_commands[1]);
    form0->addRow(QStringLiteral("Filename"), fileRow);
    m_name = new QLineEdit(page0);
    m_name->setObjectName(QStringLiteral("txtName"));
    m_name->setToolTip(QStringLiteral("Name of the document"));
    form0->addRow(QStringLiteral("Name"), m_name);
    m_description = new QPlainTextEdit(page0);
    m_description->setObjectName(QStringLiteral("txtDescription"));
    m_description->setToolTip(QStringLiteral("More detailed document description"));
    m_description->setTabChangesFocus(true);
    form0->addRow(QStringLiteral("Description"), m_description);
    auto *statusRow = new QHBoxLayout;
    m_statusImage = new QLabel(page0);
    m_statusImage->setObjectName(QStringLiteral("imgStatus"));
    m_statusImage->setFixedSize(32, 32);
    m_statusText = new QLabel(page0);
    m_statusText->setObjectName(QStringLiteral("labStatus"));
    m_statusText->setToolTip(QStringLiteral("Status of the document, empty, network, local etc"));
    statusRow->addWidget(m_statusImage);
    statusRow->addWidget(m_statusText, 1);
    form0->addRow(QStringLiteral("Status"), statusRow);
    m_tabs->addTab(page0, QStringLiteral("Document"));
    m_tabs->setTabToolTip(0, QStringLiteral("Document information"));

    auto *page1 = new QWidget;
    page1->setObjectName(QStringLiteral("fraOptions1"));
    auto *form1 = new QFormLayout(page1);
    auto makeList = [&](const char *name) {
        auto *l = new controls::DataList(page1);
        l->setObjectName(QString::fromLatin1(name));
        // ReadDocument skips any list whose value is -1, so this default leaves the record's own
        // value in place when a list shows no entry.
        l->setDefaultValue(-1);
        l->setMinimumWidth(220);
        return l;
    };
    m_docType = makeList("lstDocType");
    m_phase = makeList("lstPhase");
    m_complexity = makeList("lstComplexity");
    form1->addRow(QStringLiteral("Type"), m_docType);
    form1->addRow(QStringLiteral("Phase"), m_phase);
    form1->addRow(QStringLiteral("Complexity"), m_complexity);
    m_mandatory = new QCheckBox(QStringLiteral("Mandatory document"), page1);
    m_mandatory->setObjectName(QStringLiteral("chkMandatory"));
    m_mandatory->setToolTip(QStringLiteral("Flag to show this is a mandatory document for this project"));
    form1->addRow(QString(), m_mandatory);
    const char *dateNames[3] = {"labDateCreated", "labDateLastModified", "labDateLastAccessed"};
    const char *dateCaptions[3] = {"Date created", "Date last modified", "Date last accessed"};
    for (int i = 0; i < 3; ++i) {
        m_dates[i] = new QLabel(page1);
        m_dates[i]->setObjectName(QString::fromLatin1(dateNames[i]));
        m_dates[i]->setFrameShape(QFrame::StyledPanel);
        form1->addRow(QString::fromLatin1(dateCaptions[i]), m_dates[i]);
    }
    m_tabs->addTab(page1, QStringLiteral("Attributes"));
    m_tabs->setTabToolTip(1, QStringLiteral("Document attributes"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_commands[2]);
    buttons->addWidget(m_commands[3]);
    // Save is the default button, so Enter in a single-line field triggers it, still subject to
    // the checks in command.
    m_commands[2]->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    resize(600, 380);

    // Leaving the file name field recomputes the status, icon and dates, and may fill the name;
    // the destructor removes this connection.
    connect(m_filename, &QLineEdit::editingFinished, this, &DocumentDialog::RefreshFileStatus);
    SetupLists();
}

// Taking down a shown dialog moves the focus out of the file name, whose
// refresh would then run on a dialog already half destroyed.
DocumentDialog::~DocumentDialog()
{
    disconnect(m_filename, nullptr, this, nullptr);
}

void DocumentDialog::SetupLists()
{
    // A code list that cannot be had leaves that lookup as it was rather than emptying it.
    auto fill = [&](controls::DataList *list, const char *table) {
        auto rs = m_context.state.codeLists().list(QString::fromLatin1(table));
        if (!rs)
            return;
        controls::RecordsetRows<Recordset> rows(*rs);
        list->populate(&rows, Variant(qint32(1)), Variant(qint32(0)));
    };
    fill(m_docType, "ListDocumentTypes");
    fill(m_complexity, "ListComplexity");
    fill(m_phase, "ListPhases");
}

// The display text of a status code comes from the ListDocumentStatus code list.
QString DocumentDialog::statusName(qint32 code) const
{
    return m_context.state.codeLists().lookupName(QStringLiteral("ListDocumentStatus"), Variant(code));
}

void DocumentDialog::runModal()
{
    // Typing starts in the first field of the page shown (the filename on the Document page).
    gui::focusFirstField(m_tabs->currentWidget());
    // With a runner set, the dialog is shown without a modal loop, the runner is called and the
    // dialog hidden; otherwise exec() blocks until Save, Cancel or closing ends it.
    if (modalRunner()) {
        show();
        modalRunner()(*this);
        hide();
    } else {
        exec();
    }
}

// Returns an empty DocumentRecord on cancel, and the stored record with its new DocumentID on
// success.
DocumentRecord DocumentDialog::NewDocument(qint16 DocTypeID, qint32 ProjectID, qint32 UserID)
{
    m_record = DocumentRecord{};
    m_status = 0;
    m_new = true;
    m_kind = DocTypeID;
    SetEditable(true);
    ClearDocument();
    m_tabs->setCurrentIndex(0);
    const QString db = m_context.database();
    // Repeats until the user cancels or the store returns an ID of 1 or more; ClearDocument is not
    // called again, so each new pass shows what was typed before.
    for (;;) {
        // Cleared on every pass, so only a fresh Save carries on to the store.
        m_saved = false;
        runModal();
        if (!m_saved)
            return DocumentRecord{};
        ReadDocument();
        m_record.ProjectID = ProjectID;
        m_record.UserID = UserID;
        // DocumentID is reset to 0 before each put; an ID from PutDocument is kept only once it is
        // 1 or more.
        m_record.DocumentID = 0;
        auto id = m_context.state.session().call(
            [&](business::ProjectBusiness &b) { return clng(b.PutDocument(db, m_record)); });
        // A failed call or an ID below 1, such as 0, counts as refused.
        if (!id.failed() && id.value >= 1) {
            m_record.DocumentID = id.value;
            return m_record;
        }
        // A refused save is no cancel: say so and show the editor again with what was typed.
        gui::Desktop::message(QStringLiteral("The document could not be saved.")
                                  + (id.failed() ? QStringLiteral("\r\n") + id.errorText() : QString()),
                              gui::Buttons::Ok, gui::Icon::Exclamation, QStringLiteral("Corvena"), this);
    }
}

// Returns true only when editing was allowed, Save was pressed and the guarded save did not end as
// NotSaved; only then is ThisDocument changed.
bool DocumentDialog::EditDocument(DocumentRecord &ThisDocument, bool CanEditDocument)
{
    // Refills the lookups from the current code lists before the record is shown.
    SetupLists();
    m_record = ThisDocument;
    m_kind = ThisDocument.DocTypeID;
    SetEditable(CanEditDocument);
    ClearDocument();
    DisplayDocument();
    m_new = false;
    m_saved = false;
    runModal();
    // A read-only view returns false without reading the widgets back.
    if (!m_saved || !CanEditDocument)
        return false;
    ReadDocument();
    const QString db = m_context.database();
    const GuardedSaveTexts texts{
        QStringLiteral("The document could not be saved."),
        QStringLiteral("This document no longer exists in the database: another user has removed it.\r\n"
                       "Do you want to store it as a new document?"),
        QStringLiteral("Warning: This document has just been modified by another user.\r\n"
                       "Do you want to overwrite those changes?")};
    DocumentRecord stored;
    // saveGuarded gets the edited record and ThisDocument as loaded; the put callback passes both
    // to PutDocumentIfUnchanged, which fills stored, and the last callback zeroes DocumentID for
    // the case the second text asks about, storing a removed document as a new one.
    const auto saved = saveGuarded(
        m_record, ThisDocument, stored, texts,
        [&](const DocumentRecord &record, const DocumentRecord &asLoaded, DocumentRecord &result) {
            return m_context.state.session().call([&](business::ProjectBusiness &b) {
                return b.PutDocumentIfUnchanged(db, record, asLoaded, result);
            });
        },
        [](DocumentRecord &record) { record.DocumentID = 0; });
    if (saved == GuardedSave::NotSaved)
        return false;
    // Declined to overwrite: the caller shows the item as the other user stored it.
    ThisDocument = saved == GuardedSave::Saved ? m_record : stored;
    return true;
}

// An empty Filename returns a default record without touching the database. The record keeps the
// converted path as FileName, while the status hook gets the path as passed.
DocumentRecord DocumentDialog::AddDocument(const QString &Filename, qint16 DocTypeID, qint32 ProjectID, qint32 UserID,
                                        qint32 PhaseID, qint32 ComplexityID)
{
    DocumentRecord record;
    if (Filename.isEmpty())
        return record;
    record.FileName = m_context.hooks.convertToUNC(Filename);
    // Besides returning the status code, the hook fills the record's name and dates.
    const qint32 status = m_context.hooks.documentStatus(Filename, record);
    record.DocumentStatusID = status;
    record.PhaseID = PhaseID;
    record.ComplexityID = ComplexityID;
    record.DocTypeID = DocTypeID;
    record.ProjectID = ProjectID;
    record.UserID = UserID;
    const QString db = m_context.database();
    auto id = m_context.state.session().call([&](business::ProjectBusiness &b) { return clng(b.PutDocument(db, record)); });
    // A failed call leaves DocumentID 0; otherwise the returned value is kept as it is, even one
    // below 1.
    record.DocumentID = id.failed() ? 0 : id.value;
    return record;
}

// Kinds 0 and 1 lock all three lookups and the mandatory box; kind 2 locks only the type; any
// other kind leaves the locks and the box as the previous call set them. Read-only also disables
// Browse and Save and makes the text fields read-only.
void DocumentDialog::SetEditable(bool canEdit)
{
    m_commands[0]->setEnabled(canEdit);
    m_commands[2]->setEnabled(canEdit);
    m_filename->setReadOnly(!canEdit);
    m_name->setReadOnly(!canEdit);
    m_description->setReadOnly(!canEdit);
    if (canEdit) {
        m_docType->setListsEnabled(true);
        if (m_kind == 0 || m_kind == 1) {
            m_docType->setLocked(true);
            m_phase->setLocked(true);
            m_complexity->setLocked(true);
            m_mandatory->setEnabled(false);
        } else if (m_kind == 2) {
            m_docType->setLocked(true);
            m_phase->setLocked(false);
            m_complexity->setLocked(false);
            m_mandatory->setEnabled(true);
        }
    } else {
        m_docType->setListsEnabled(false);
        m_phase->setLocked(true);
        m_complexity->setLocked(true);
        m_mandatory->setEnabled(false);
    }
}

// Blank state: the type shows m_kind, phase and complexity show 0, the creation date is now and
// the other dates are empty. m_status is not reset here, so the icon shows whatever m_status
// already holds.
void DocumentDialog::ClearDocument()
{
    m_filename->clear();
    m_name->clear();
    m_description->clear();
    m_statusText->clear();
    m_docType->setValue(m_kind);
    m_complexity->setValue(0);
    m_phase->setValue(0);
    m_mandatory->setChecked(false);
    m_dates[0]->setText(formatGeneralDate(Date::fromDateTime(gui::Desktop::current().now())));
    m_dates[1]->clear();
    m_dates[2]->clear();
    ShowStatusImage();
}

void DocumentDialog::DisplayDocument()
{
    m_filename->setText(m_record.FileName);
    m_name->setText(m_record.Name);
    m_description->setPlainText(m_record.Description);
    // m_status takes the record's stored code, so the icon and text match the record until the
    // file name is edited.
    m_status = m_record.DocumentStatusID;
    m_statusText->setText(statusName(m_status));
    ShowStatusImage();
    m_docType->setValue(m_record.DocTypeID);
    m_complexity->setValue(m_record.ComplexityID);
    m_phase->setValue(m_record.PhaseID);
    // A Mandatory value other than 0 or 1 leaves the box as ClearDocument set it, unchecked.
    if (m_record.Mandatory == 0 || m_record.Mandatory == 1)
        m_mandatory->setChecked(m_record.Mandatory == 1);
    m_dates[0]->setText(dateText(m_record.DateCreated));
    m_dates[1]->setText(dateText(m_record.DateLastModified));
    m_dates[2]->setText(dateText(m_record.DateLastAccessed));
}

// Copies the widgets back into m_record; fields the dialog does not show keep their values.
void DocumentDialog::ReadDocument()
{
    m_record.FileName = m_filename->text();
    m_record.Name = m_name->text();
    m_record.Description = m_description->toPlainText();
    m_record.DocumentStatusID = m_status;
    // A lookup that shows no entry keeps the record's own value.
    if (m_complexity->value() != -1)
        m_record.ComplexityID = m_complexity->value();
    if (m_phase->value() != -1)
        m_record.PhaseID = m_phase->value();
    if (m_docType->value() != -1)
        m_record.DocTypeID = m_docType->value();
    // Mandatory is stored as exactly 0 or 1.
    m_record.Mandatory = m_mandatory->isChecked() ? 1 : 0;
    Date *dates[3] = {&m_record.DateCreated, &m_record.DateLastModified, &m_record.DateLastAccessed};
    // A date label that does not parse, such as an empty one, leaves that record date unchanged;
    // the creation label that ClearDocument fills with the current time is read the same way.
    for (int i = 0; i < 3; ++i)
        if (const auto d = parseDate(m_dates[i]->text()))
            *dates[i] = *d;
}

void DocumentDialog::ShowStatusImage()
{
    // Codes 1 to 4 pick their own key; 0 and anything out of range, e.g. -1 or 7, show the empty
    // icon.
    const QString key = m_status >= 1 && m_status <= 4 ? kStatusKeys[m_status] : kStatusKeys[0];
    m_statusImage->setPixmap(gui::Icons::icon(key).pixmap(32, 32));
    // The key is also kept as a property, so the icon shown can be read back from the label.
    m_statusImage->setProperty("imageKey", key);
}

// Status and dates come from the hook on a throwaway record, so m_record changes only when
// ReadDocument runs. An empty name is filled from the file name without its last suffix, e.g.
// C:/a/plan.v2.docx gives plan.v2.
void DocumentDialog::RefreshFileStatus()
{
    DocumentRecord scratch;
    m_status = m_context.hooks.documentStatus(m_filename->text(), scratch);
    m_dates[0]->setText(dateText(scratch.DateCreated));
    m_dates[1]->setText(dateText(scratch.DateLastModified));
    m_dates[2]->setText(dateText(scratch.DateLastAccessed));
    ShowStatusImage();
    m_statusText->setText(statusName(m_status));
    if (m_name->text().isEmpty())
        m_name->setText(QFileInfo(m_filename->text()).completeBaseName());
}

void DocumentDialog::command(const QString &name)
{
    // The chosen path goes through convertToUNC before the status refresh; a cancelled choice
    // returns an empty list and changes nothing.
    if (name == u"Browse") {
        gui::FileRequest request;
        request.caption = QStringLiteral("Browse for the document");
        request.start = m_filename->text();
        request.filter = QStringLiteral("All files (*);;Documents (*.doc *.docx *.odt);;Projects (*.mpp *.xml);;"
                                        "Presentations (*.ppt *.pptx *.odp);;Reports (*.rpt);;"
                                        "Spreadsheets (*.xls *.xlsx *.ods)");
        const QStringList chosen = gui::Desktop::current().choose(this, request);
        if (!chosen.isEmpty()) {
            m_filename->setText(m_context.hooks.convertToUNC(chosen.first()));
            RefreshFileStatus();
        }
    } else if (name == u"Open") {
        // Open does nothing for an empty file name.
        if (!m_filename->text().isEmpty())
            m_context.hooks.shellOpenFile(m_filename->text());
    } else if (name == u"Save") {
        // command is public, so this check also stops Save through a direct call while the dialog
        // is read-only.
        if (!m_commands[2]->isEnabled())
            return;
        // A record with neither a file nor a name is a blank line in every list.
        if (m_filename->text().trimmed().isEmpty() && m_name->text().trimmed().isEmpty()) {
            gui::Desktop::message(QStringLiteral("Enter the document's filename or a name before saving."),
                                  gui::Buttons::Ok, gui::Icon::Exclamation, QStringLiteral("Corvena"), this);
            m_tabs->setCurrentIndex(0);
            m_filename->setFocus();
            return;
        }
        // m_saved is set before the dialog ends, so the method that called runModal sees the Save.
        m_saved = true;
        // hide() also covers the runner path, where no exec loop is running for done() to end.
        hide();
        done(QDialog::Accepted);
    } else if (name == u"Cancel") {
        m_saved = false;
        hide();
        done(QDialog::Rejected);
    }
}

// Closing by the title bar counts as Cancel, even after an earlier Save in the same showing.
void DocumentDialog::closeEvent(QCloseEvent *event)
{
    m_saved = false;
    QDialog::closeEvent(event);
}

} // namespace hv::details
