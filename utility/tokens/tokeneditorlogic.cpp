/*
 * Holds the window-independent state of the token editor: one instance per thread, with the
 * recordset, a sorted name list model, and the detail texts and mode flags that a view reads in
 * refresh. An opening, either TokenRecordset on a caller's recordset or TokenDatabase on a data
 * source (read through the local store or through a Database component on a named server), runs
 * prepare, then showModal, then firstPaint, then the view's runModal. While the view runs, its
 * button and selectRow calls edit the recordset. In recordset mode edits stay in the caller's
 * recordset; in data source mode writeBack writes each save or delete at once, and a refused write
 * reads the table again. changed reports whether this opening stored anything.
 */
#include "utility/tokens/tokeneditorlogic.h"

#include "platform/component/componentregistry.h"
#include "platform/gui/desktop.h"
#include "platform/recordset/recordset.h"
#include "platform/values/conversion.h"
#include "platform/values/dates.h"
#include "platform/values/error.h"
#include "platform/values/format.h"
#include "utility/callertext.h"
#include "utility/computer/computerinfo.h"
#include "utility/tokens/database.h"
#include "utility/tokens/tokenstore.h"

#include <QCoreApplication>

namespace hv::utility {

namespace {

Variant nowValue()
{
    // Stamps follow the installed desktop's clock, so a fixed clock gives fixed stamps.
    return Variant(Date::fromDateTime(gui::Desktop::current().now()));
}

// A field shown as text; empty when it is missing, empty or unreadable.
QString fieldText(const Recordset &rs, const QString &name)
{
    QString text;
    // A read that fails leaves the text empty rather than raising.
    tryStep([&] {
        const Variant value = rs.value(name);
        if (value.isDate())
            text = formatGeneralDate(value.toDate());
        else if (!value.isNull() && !value.isEmpty())
            text = cstr(value);
    });
    return text;
}

} // namespace

TokenEditorView::~TokenEditorView() = default;

TokenEditorLogic::TokenEditorLogic() = default;
TokenEditorLogic::~TokenEditorLogic()
{
    // A thread's instance goes at the thread's end; after the application
    // object a window can no longer be deleted, and the process is ending.
    if (!QCoreApplication::instance())
        (void)m_ownedView.release();
}

TokenEditorLogic &TokenEditorLogic::forThread()
{
    // thread_local: each thread has its own editor state, destroyed when that thread ends.
    thread_local TokenEditorLogic logic;
    return logic;
}

void TokenEditorLogic::refreshView()
{
    if (m_view)
        m_view->refresh();
}

void TokenEditorLogic::showModal()
{
    // The first opening without an attached view makes and keeps a dialog, which later openings
    // reuse.
    if (!m_view) {
        m_ownedView = makeTokenEditorDialog(*this);
        m_view = m_ownedView.get();
    }
    firstPaint();
    m_view->runModal();
}

void TokenEditorLogic::prepare(const std::shared_ptr<Recordset> &rs, const Variant &MyName)
{
    m_rs = rs;
    // A missing user name falls back to the name of the logged-in user.
    userName = MyName.isMissing() ? computer::username() : callerText(MyName);
    // The result tells about this opening only.
    changed = false;
    // Returns to browse mode, rebuilds the list (which leaves no row selected) and blanks the
    // details before the window is shown.
    browseMode();
    fillList();
    clearDetails();
}

bool TokenEditorLogic::TokenRecordset(Variant &TheseTokens, const Variant &MyName)
{
    std::shared_ptr<Recordset> rs;
    // A value that is not an object gives a null recordset, so the list stays empty and FindToken
    // and AddNewToken return false.
    if (TheseTokens.isObject())
        rs = TheseTokens.objectAs<Recordset>();
    // An empty data source name puts the logic in recordset mode, where writeBack returns success
    // without writing.
    dataSourceName.clear();
    serverName.clear();
    prepare(rs, MyName);
    showModal();
    // In recordset mode reread never replaces m_rs, so the caller gets back the recordset it
    // passed in.
    if (changed)
        TheseTokens = Variant(m_rs);
    return changed;
}

bool TokenEditorLogic::TokenDatabase(const QString &DSN, const QString &ServerName, const Variant &MyName)
{
    dataSourceName = DSN;
    serverName = ServerName;
    std::shared_ptr<Recordset> rs;
    if (!ServerName.isEmpty()) {
        // The previous opening's component is dropped first; createObject itself may raise, for
        // example for a server that is not this machine.
        m_remote.reset();
        m_remote = std::dynamic_pointer_cast<Database>(createObject(QString::fromLatin1(Database::progId), ServerName));
        if (!m_remote)
            raiseError(errnum::CannotCreateObject);
        QString dsn = DSN, table = tableName;
        rs = m_remote->GetRecords(dsn, table).objectAs<Recordset>();
    } else {
        rs = tokenstore::GetRecords(Variant(DSN), Variant(tableName)).objectAs<Recordset>();
    }
    prepare(rs, MyName);
    showModal();
    return changed;
}

bool TokenEditorLogic::FindToken(const Variant &TokenName)
{
    if (!m_rs || !m_rs->isOpen())
        return false;
    const QString name = callerText(TokenName);
    bool found = false;
    tryStep([&] {
        // An empty recordset is not moved at all.
        if (m_rs->recordCount() == 0)
            return;
        // Compared here rather than through a criteria text, so an apostrophe is an ordinary character.
        for (m_rs->moveFirst(); !m_rs->eof(); m_rs->moveNext()) {
            // The loop leaves the recordset on the matching row; showCurrentRow, saveIntoRecordset
            // and deleteSelected rely on that position.
            if (callerText(m_rs->value(QStringLiteral("TokenName"))).compare(name, Qt::CaseInsensitive) == 0) {
                found = true;
                return;
            }
        }
    });
    // Navigation errors only mean "not found" here and are not passed on.
    clearError();
    return found;
}

bool TokenEditorLogic::AddNewToken(const Variant &TokenName, const Variant &Description)
{
    // Refuses a name already present in any letter case, for example "DELTA" after "Delta".
    if (!m_rs || !m_rs->isOpen() || FindToken(TokenName))
        return false;
    const bool added = tryStep([&] {
        m_rs->addNew();
        m_rs->setValue(QStringLiteral("TokenName"), Variant(callerText(TokenName)));
        m_rs->setValue(QStringLiteral("TokenDescription"), Variant(callerText(Description)));
        m_rs->setValue(QStringLiteral("CreatedBy"), Variant(userName));
        m_rs->setValue(QStringLiteral("CreatedDate"), nowValue());
        m_rs->setValue(QStringLiteral("UpdatedBy"), Variant(userName));
        m_rs->setValue(QStringLiteral("UpdatedDate"), nowValue());
        m_rs->update();
    });
    if (!added) {
        // Drops the half-made row, so no partial record stays pending in the recordset.
        tryStep([&] { m_rs->cancelUpdate(); });
        clearError();
    }
    return added;
}

void TokenEditorLogic::fillList()
{
    m_list.clear();
    m_selected = -1;
    if (!m_rs || !m_rs->isOpen())
        return;
    // Record after record, and the names sorted once.
    QStringList names;
    // A name that cannot be read is skipped, but a failed move ends the loop, so it cannot run
    // forever.
    bool more = tryStep([&] { m_rs->moveFirst(); });
    while (more && !m_rs->eof()) {
        tryStep([&] { names.append(callerText(m_rs->value(QStringLiteral("TokenName"))).trimmed()); });
        more = tryStep([&] { m_rs->moveNext(); });
    }
    m_list.setTexts(names);
    clearError();
}

void TokenEditorLogic::firstPaint()
{
    browseMode();
    // Selects the first name so its details show when the window opens.
    if (m_list.count() > 0)
        selectRow(0);
    refreshView();
}

void TokenEditorLogic::browseMode()
{
    editMode = false;
    focus = Focus::List;
    selectName = false;
    refreshView();
}

void TokenEditorLogic::editModeFor(bool forNew)
{
    editMode = true;
    // A new token starts at the name; an edit starts at the description, because the name is
    // read-only then.
    focus = forNew ? Focus::Name : Focus::Description;
    selectName = false;
    refreshView();
}

void TokenEditorLogic::clearDetails()
{
    nameText.clear();
    descriptionText.clear();
    // A new token starts active.
    activeState = Qt::Checked;
    createdBy.clear();
    createdDate.clear();
    updatedBy.clear();
    updatedDate.clear();
}

void TokenEditorLogic::showCurrentRow()
{
    clearDetails();
    if (!m_rs)
        return;
    nameText = fieldText(*m_rs, QStringLiteral("TokenName"));
    descriptionText = fieldText(*m_rs, QStringLiteral("TokenDescription"));
    tryStep([&] {
        const Variant active = m_rs->value(QStringLiteral("Active"));
        // Null or empty counts as active; 0 is unchecked, 2 is the grey state, and any other value
        // is checked, so a stored 5 shows as checked.
        if (active.isNull() || active.isEmpty())
            activeState = Qt::Checked;
        else if (cdbl(active) == 0)
            activeState = Qt::Unchecked;
        else if (cdbl(active) == 2)
            activeState = Qt::PartiallyChecked;
        else
            activeState = Qt::Checked;
    });
    createdBy = fieldText(*m_rs, QStringLiteral("CreatedBy"));
    createdDate = fieldText(*m_rs, QStringLiteral("CreatedDate"));
    updatedBy = fieldText(*m_rs, QStringLiteral("UpdatedBy"));
    updatedDate = fieldText(*m_rs, QStringLiteral("UpdatedDate"));
    clearError();
}

void TokenEditorLogic::selectRow(int row)
{
    // An index outside the list, such as 3 in a list of three, becomes -1.
    m_selected = row >= 0 && row < m_list.count() ? row : -1;
    if (m_selected < 0) {
        refreshView();
        return;
    }
    const QString name = m_list.text(m_selected).trimmed();
    if (name.isEmpty()) {
        refreshView();
        return;
    }
    // The details come from the recordset row found by name, not from the row's position in the
    // list.
    if (FindToken(Variant(name)))
        showCurrentRow();
    else
        gui::Desktop::message(QStringLiteral("Error: Can not find token named '") + name + u'\'');
    refreshView();
}

void TokenEditorLogic::button(int index)
{
    switch (index) {
    case New:
        updateCaption = QStringLiteral("Add");
        adding = true;
        editModeFor(true);
        // Runs after editModeFor's own refresh; the final refresh in this method shows the blanks.
        clearDetails();
        break;
    case Edit:
        if (m_selected < 0)
            break; // nothing shown to edit
        updateCaption = QStringLiteral("Update");
        adding = false;
        editModeFor(false);
        break;
    case Update: {
        if (!validate())
            break;
        // Taken before the save, because a failed save clears the details before the list is
        // searched for this name.
        const QString name = nameText.trimmed();
        const bool saved = saveIntoRecordset();
        if (!saved) {
            gui::Desktop::message(QStringLiteral("Error %1 when updating %2\n%3")
                                      .arg(currentError().number)
                                      .arg(tableName, currentError().description),
                                  gui::Buttons::Ok);
            clearError();
            // Reading again drops the failed state and shows the token that was being saved, or
            // the first one.
            reread(name);
            browseMode();
            break;
        }
        // writeBack shows its own message and reads the table again when it fails.
        if (!writeBack())
            break;
        changed = true;
        browseMode();
        // An added name is put into the list in its sorted place and selected; an edit keeps the
        // list as it is.
        if (adding)
            m_selected = m_list.add(name);
        break;
    }
    case Cancel:
        browseMode();
        break;
    case Delete:
        deleteSelected();
        break;
    default:
        break;
    }
    refreshView();
}

bool TokenEditorLogic::validate()
{
    const QString name = nameText.trimmed();
    // Only adding checks the name, since an edit cannot change it.
    if (adding && name.isEmpty()) {
        // A nameless token could be neither listed nor found again.
        gui::Desktop::message(QStringLiteral("A token needs a name"), gui::Buttons::Ok, gui::Icon::Information);
        focus = Focus::Name;
        selectName = true;
        return false;
    }
    // A case-only match counts as a duplicate; after a refusal the mode stays in edit with the
    // name selected.
    if (adding && FindToken(Variant(name))) {
        gui::Desktop::message(QStringLiteral("There is already a token by that name"), gui::Buttons::Ok,
                              gui::Icon::Information);
        focus = Focus::Name;
        selectName = true;
        return false;
    }
    return true;
}

bool TokenEditorLogic::saveIntoRecordset()
{
    if (!m_rs || !m_rs->isOpen()) {
        setError(errnum::ObjectClosed);
        return false;
    }
    clearError();
    // The row is found again by its name, so a move of the recordset since it was shown cannot change another row.
    if (!adding && !FindToken(Variant(nameText.trimmed()))) {
        setError(rserr::NoCurrentRecord);
        return false;
    }
    if (adding && !tryStep([&] { m_rs->addNew(); }))
        return false;
    const Variant now = nowValue();
    // Each step that fails is passed over; the row is still stored.
    tryStep([&] { m_rs->setValue(QStringLiteral("TokenName"), Variant(adding ? nameText.trimmed() : nameText)); });
    tryStep([&] { m_rs->setValue(QStringLiteral("TokenDescription"), Variant(descriptionText)); });
    tryStep([&] {
        // Checked is stored as 1, unchecked as 0 and the grey state as 2, matching how
        // showCurrentRow reads it.
        const qint16 active = activeState == Qt::Checked ? 1 : activeState == Qt::Unchecked ? 0 : 2;
        m_rs->setValue(QStringLiteral("Active"), Variant(active));
    });
    tryStep([&] {
        // The created stamps are set only while empty, so an edit keeps the original creator and
        // date.
        if (callerText(m_rs->value(QStringLiteral("CreatedBy"))).isEmpty()) {
            m_rs->setValue(QStringLiteral("CreatedBy"), Variant(userName));
            m_rs->setValue(QStringLiteral("CreatedDate"), now);
        }
    });
    tryStep([&] { m_rs->setValue(QStringLiteral("UpdatedBy"), Variant(userName)); });
    tryStep([&] { m_rs->setValue(QStringLiteral("UpdatedDate"), now); });
    // Errors from the steps passed over above must not be taken for a failure of update.
    clearError();
    if (!tryStep([&] { m_rs->update(); })) {
        // Kept before cancelUpdate, which could replace the current error, and then set again for
        // the caller's message.
        const ErrorInfo failure = currentError();
        tryStep([&] { m_rs->cancelUpdate(); });
        setError(failure.number, failure.description);
        return false;
    }
    return true;
}

bool TokenEditorLogic::writeBack()
{
    // Recordset mode has nothing to write; the caller's recordset already holds the change.
    if (dataSourceName.isEmpty())
        return true;
    qint32 number = 0;
    QString description;
    if (!serverName.isEmpty()) {
        Variant records(m_rs);
        clearError();
        Variant result;
        if (!m_remote) {
            number = errnum::ObjectNotSet;
        } else if (tryStep([&] {
                       QString dsn = dataSourceName;
                       result = m_remote->UpdateRecords(dsn, records);
                   })) {
            // The component may hand back a recordset through its argument, and that one is used
            // from then on.
            if (records.isObject() && records.objectAs<Recordset>())
                m_rs = records.objectAs<Recordset>();
            double value = 0;
            // The component reports failure as a negative number; its text is taken from the
            // current error only when the numbers agree.
            if (result.isNumber() && (value = cdbl(result)) < 0) {
                number = qint32(value);
                description = currentError().number == number ? currentError().description : errorDescription(number);
            }
        } else {
            number = currentError().number;
            description = currentError().description;
        }
    } else {
        const tokenstore::WriteResult result = tokenstore::writeRecords(dataSourceName, m_rs);
        number = result.number;
        description = result.description;
    }
    clearError();
    // A number of 0 means the write succeeded.
    if (number == 0)
        return true;
    if (description.isEmpty())
        description = errorDescription(number);
    gui::Desktop::message(
        QStringLiteral("Error %1 when updating %2\n%3").arg(number).arg(tableName, description), gui::Buttons::Ok);
    // Reading the table again drops the refused change and shows the same name.
    reread(nameText.trimmed());
    return false;
}

void TokenEditorLogic::reread(const QString &nameToShow)
{
    // Data source mode fetches a fresh recordset; recordset mode keeps m_rs and only rebuilds the
    // list.
    if (!dataSourceName.isEmpty()) {
        std::shared_ptr<Recordset> rs;
        if (!serverName.isEmpty() && m_remote) {
            tryStep([&] {
                QString dsn = dataSourceName, table = tableName;
                rs = m_remote->GetRecords(dsn, table).objectAs<Recordset>();
            });
        } else {
            rs = tokenstore::GetRecords(Variant(dataSourceName), Variant(tableName)).objectAs<Recordset>();
        }
        clearError();
        m_rs = rs;
    }
    browseMode();
    fillList();
    clearDetails();
    int row = -1;
    // Selects the first match regardless of case, otherwise row 0, and nothing when the list is
    // empty.
    for (int i = 0; i < m_list.count() && row < 0; ++i)
        if (m_list.text(i).compare(nameToShow, Qt::CaseInsensitive) == 0)
            row = i;
    if (row < 0 && m_list.count() > 0)
        row = 0;
    if (row >= 0)
        selectRow(row);
}

void TokenEditorLogic::deleteSelected()
{
    if (m_list.count() == 0 || m_selected < 0)
        return;
    const QString text = m_list.text(m_selected);
    if (gui::Desktop::message(QStringLiteral("Are you sure you want to delete token '") + text + u'\'',
                              gui::Buttons::YesNo, gui::Icon::Question)
        != gui::Answer::Yes)
        return;
    // Moves the recordset to the row to delete.
    if (!FindToken(Variant(text))) {
        gui::Desktop::message(QStringLiteral("Unable to find token '") + text + u'\'');
        return;
    }
    // A delete the recordset refuses is reported, and the table is read again.
    if (!tryStep([&] { m_rs->deleteRecord(); })) {
        const ErrorInfo failure = currentError();
        clearError();
        gui::Desktop::message(QStringLiteral("Error %1 when updating %2\n%3")
                                  .arg(failure.number)
                                  .arg(tableName, failure.description));
        reread(text);
        return;
    }
    // After a failed write the list is the one reread, so the local removal below is skipped.
    if (!writeBack())
        return;
    changed = true;
    const int removed = m_selected;
    m_list.removeAt(removed);
    m_selected = -1;
    // Selects the row before the deleted one: deleting row 2 selects row 1, and deleting row 0
    // selects the new row 0.
    if (m_list.count() > 0)
        selectRow(removed > 0 ? removed - 1 : 0);
    else
        clearDetails();
}

} // namespace hv::utility
