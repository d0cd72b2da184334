/*
 * Keeps one thread's list of named database connections. The public calls read the product's file
 * into m_data, change it, and write it back. The dialog steps keep an on-screen list (m_list,
 * whose keys are slot numbers) in step with m_data's slots. Init must run before ReadData or
 * SaveData because it derives the path from ProductName; without it the path is empty and SaveData
 * writes nothing. Dialog steps end by calling refreshView so a set view redraws from the manager's
 * public fields. Freed slots stay as holes with empty names, except the highest, which is dropped.
 */
#include "utility/connections/connectionsmanager.h"

#include "platform/binaryfile/binaryfile.h"
#include "platform/gui/desktop.h"
#include "platform/values/conversion.h"
#include "platform/values/dates.h"
#include "platform/values/error.h"
#include "platform/values/variantarray.h"
#include "utility/callertext.h"
#include "utility/computer/computerinfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace hv::utility {

namespace {

// Files of the connections list are read whole; anything larger is not one.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

} // namespace

ConnectionsManagerView::~ConnectionsManagerView() = default;

ConnectionsManager::ConnectionsManager() = default;
ConnectionsManager::~ConnectionsManager()
{
    // A thread's instance goes at the thread's end; after the application
    // object a window can no longer be deleted, and the process is ending.
    if (!QCoreApplication::instance())
        (void)m_ownedView.release();
}

// One manager per thread, made on first call and destroyed at thread exit. Its loaded data, its
// dialog and CurrentConnection therefore carry over between calls on the same thread.
ConnectionsManager &ConnectionsManager::forThread()
{
    thread_local ConnectionsManager manager;
    return manager;
}

void ConnectionsManager::Init()
{
    // Only the version and path are set here; the loaded list stays until ReadData or ResetData
    // replaces it.
    m_data.FormatVersion = ConnectionsData::kFormatVersion;
    m_path = connectionsfile::pathFor(ProductName);
}

void ConnectionsManager::ResetData()
{
    m_data = ConnectionsData{};
}

void ConnectionsManager::ReadData()
{
    // Empties the list and the remembered connection and user, but keeps Reserved and the date,
    // unlike ResetData, which restores every default.
    const auto emptyList = [this] {
        m_data.records = {ConnectionRecord{}};
        m_data.ConnectionCount = 0;
        m_data.LastConnection = 0;
        m_data.LastUsername.clear();
    };
    // Only a regular file is read, and no more of it than a list can be.
    const binaryfile::BoundedRead file = binaryfile::readRegularFile(m_path, kMaxFileBytes);
    // A missing file, a failed read, or one cut off at kMaxFileBytes all give the empty list.
    if (!file.ok() || file.truncated) {
        emptyList();
        return;
    }
    switch (connectionsfile::parse(file.data, m_data)) {
    case connectionsfile::ParseResult::Ok:
        break;
    // Another format version starts from the defaults, so the next SaveData writes the current
    // version over that file.
    case connectionsfile::ParseResult::OtherVersion:
        ResetData();
        break;
    case connectionsfile::ParseResult::Damaged:
        // Nothing of a damaged file is taken over.
        emptyList();
        break;
    }
}

void ConnectionsManager::SaveData()
{
    if (m_path.isEmpty())
        return;
    // ConnectionCount is refreshed so that m_data matches what serialize writes. For example, four
    // records make it 3.
    m_data.ConnectionCount = highest();
    m_data.FormatVersion = ConnectionsData::kFormatVersion;
    // The data folder may not exist yet, so it is created first.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // The tests expect the resulting file to allow reading and writing by its owner only (mode
    // 0600), even when an older file had wider rights.
    binaryfile::writeAtomically(m_path, connectionsfile::serialize(m_data), nullptr, true);
}

bool ConnectionsManager::AddConnectionText(const QString &text)
{
    // Missing parts read as empty and any parts past the third are ignored. For example, "B" gives
    // name "B" with empty DSN and server, while ",X,Y" has an empty name and is refused.
    const QStringList parts = text.split(u',');
    ConnectionRecord record;
    record.ConName = parts.value(0).trimmed();
    record.DSN = parts.value(1).trimmed();
    record.ServerName = parts.value(2).trimmed();
    if (record.ConName.isEmpty())
        return false;
    // The record is appended after the highest slot, never into a hole, and no check is made for
    // duplicate names.
    m_data.records.append(record);
    return true;
}

qint32 ConnectionsManager::ConnectionsCreate(const Variant &ProductName, const Variant &ConnectionList,
                                             const Variant &Username, const Variant &Overwrite)
{
    this->ProductName = callerText(ProductName);
    Init();
    bool overwrite = false;
    // A value that cannot become a bool counts as false and its error is cleared, so the call
    // still goes on and reports nothing.
    if (!Overwrite.isMissing() && !tryStep([&] { overwrite = cbool(Overwrite); }))
        clearError();
    if (overwrite)
        ResetData();
    else
        ReadData();
    if (!Username.isMissing())
        m_data.LastUsername = callerText(Username);
    // Elements with an empty name are skipped inside AddConnectionText. The returned value is the
    // highest slot, not the number of entries added.
    if (ConnectionList.isArray()) {
        for (const Variant &element : ConnectionList.array())
            AddConnectionText(callerText(element));
    } else {
        AddConnectionText(callerText(ConnectionList));
    }
    // The file is saved even when nothing was added, so a new user name or a version change still
    // reaches the file.
    SaveData();
    return highest();
}

qint32 ConnectionsManager::GetLastConnection(const Variant &ProductName, Variant &ConName, Variant &DSN,
                                             Variant &ServerName, Variant &Username)
{
    this->ProductName = callerText(ProductName);
    Init();
    ReadData();
    // Falls back to the computer's login name when no user was remembered.
    Username = m_data.LastUsername.isEmpty() ? computer::username() : m_data.LastUsername;
    // Traced with N = 2: a LastConnection of 5 is clamped to 2, 0 becomes 1, and -1 stays -1 and
    // yields empty texts. With N = 0, both 0 and anything larger give 0.
    qint32 slot = m_data.LastConnection;
    if (slot > m_data.ConnectionCount)
        slot = m_data.ConnectionCount;
    if (slot == 0 && m_data.ConnectionCount > 0)
        slot = 1;
    if (slot > 0) {
        // value() gives an empty record for an out-of-range slot. A hole gives empty texts, but
        // its slot number is still returned.
        const ConnectionRecord record = m_data.records.value(slot);
        ConName = record.ConName;
        DSN = record.DSN;
        ServerName = record.ServerName;
    } else {
        ConName = QString();
        DSN = QString();
        ServerName = QString();
    }
    return slot;
}

qint32 ConnectionsManager::SaveLastConnection(const Variant &Username)
{
    const QString name = callerText(Username);
    // Only a change beyond letter case is stored, and it also stamps the current date and saves.
    // If Init never ran, the path is empty and nothing is written.
    if (name.compare(m_data.LastUsername, Qt::CaseInsensitive) != 0) {
        m_data.LastUsername = name;
        m_data.LastConnectionDate = Date::fromDateTime(gui::Desktop::current().now()).toDouble();
        SaveData();
    }
    return 0;
}

qint32 ConnectionsManager::ShowDialog(const Variant &ProductName, Variant &ConName, Variant &DSN, Variant &ServerName)
{
    this->ProductName = callerText(ProductName);
    // The texts handed in are kept so that closing by the close box hands them back unchanged.
    CurrentConnection = {callerText(ConName), callerText(DSN), callerText(ServerName)};
    Init();
    ReadData();
    // The dialog is made once and then reused; a view given through setView is used instead of
    // making one.
    if (!m_view) {
        m_ownedView = makeConnectionsManagerDialog(*this);
        m_view = m_ownedView.get();
    }
    FillList();
    // Returns when closeModal ends the modal run. Only command(OK) copies the chosen record into
    // CurrentConnection before that.
    m_view->runModal();
    ConName = CurrentConnection.ConName;
    DSN = CurrentConnection.DSN;
    ServerName = CurrentConnection.ServerName;
    return highest();
}

void ConnectionsManager::refreshView()
{
    if (m_view)
        m_view->refresh();
}

void ConnectionsManager::FillList()
{
    // EndEdit runs first so the refill always starts outside edit mode, with the boxes cleared.
    EndEdit();
    EditIndex = -1;
    m_list.clear();
    m_selected = -1;
    int selectedSlot = -1;
    // Holes are skipped, so row numbers and slots differ; each row's key holds its slot.
    for (qint32 slot = 1; slot <= highest(); ++slot) {
        const ConnectionRecord &record = m_data.records.at(slot);
        if (record.ConName.isEmpty())
            continue;
        m_list.add(record.ConName, slot);
        // When several names match ignoring case, the highest matching slot wins.
        if (record.ConName.compare(CurrentConnection.ConName, Qt::CaseInsensitive) == 0)
            selectedSlot = slot;
    }
    // The handed-in name is chosen if it is present; otherwise the first row is chosen, and with
    // an empty list nothing is.
    if (selectedSlot > 0)
        selectRow(m_list.rowOfKey(selectedSlot));
    else if (m_list.count() > 0)
        selectRow(0);
    editEnabled = removeEnabled = m_list.count() > 0;
    refreshView();
}

void ConnectionsManager::selectRow(int row)
{
    // Any row outside the list means none, which clears the boxes in ShowEntry.
    m_selected = row >= 0 && row < m_list.count() ? row : -1;
    ShowEntry();
}

void ConnectionsManager::ShowEntry()
{
    if (m_selected >= 0) {
        // EditIndex becomes the chosen row's slot, which OK later stores as LastConnection.
        EditIndex = m_list.key(m_selected);
        const ConnectionRecord record = m_data.records.value(EditIndex);
        boxes[0] = record.ConName;
        boxes[1] = record.DSN;
        boxes[2] = record.ServerName;
    } else {
        EditIndex = -1;
        for (QString &box : boxes)
            box.clear();
    }
    refreshView();
}

void ConnectionsManager::EndEdit()
{
    editMode = false;
    for (QString &box : boxes)
        box.clear();
    listEnabled = true;
    focusBox = -1;
    addEnabled = true;
    editEnabled = removeEnabled = m_list.count() > 0;
    updateEnabled = cancelEnabled = false;
    refreshView();
}

void ConnectionsManager::BeginEdit(bool newEntry)
{
    // Add new clears EditIndex, so UpdateEntry looks for a hole. Edit keeps the chosen entry's
    // slot and boxes, so UpdateEntry overwrites that slot.
    if (newEntry) {
        EditIndex = -1;
        for (QString &box : boxes)
            box.clear();
    }
    editMode = true;
    focusBox = 0;
    listEnabled = addEnabled = editEnabled = removeEnabled = false;
    updateEnabled = cancelEnabled = true;
    refreshView();
}

void ConnectionsManager::UpdateEntry()
{
    qint32 slot = -1;
    int row = -1;
    if (EditIndex >= 0) {
        slot = EditIndex;
        // With no entry chosen (Remove, then Edit) the entry of the slot is
        // found, or made again, so the list and the records agree.
        row = m_selected >= 0 && m_list.key(m_selected) == slot ? m_selected : m_list.rowOfKey(slot);
        if (row >= 0)
            row = m_list.setText(row, boxes[0]);
        else
            row = m_list.add(boxes[0].trimmed(), slot);
    } else {
        // Otherwise the lowest hole is reused, e.g. with slot 1 free a new entry goes there. A
        // slot is appended only when no hole exists.
        for (qint32 s = 1; s <= highest() && slot < 0; ++s)
            if (m_data.records.at(s).ConName.isEmpty())
                slot = s;
        if (slot < 0) {
            m_data.records.append(ConnectionRecord{});
            slot = highest();
        }
        row = m_list.add(boxes[0].trimmed(), slot);
    }
    // Grows the records back when EditIndex points past the end, as after removing the highest
    // slot while its entry was being edited.
    if (slot >= m_data.records.size())
        m_data.records.resize(slot + 1);
    m_data.records[slot] = {boxes[0].trimmed(), boxes[1].trimmed(), boxes[2].trimmed()};
    listEnabled = true;
    // Only the list is re-enabled here; the other flags are left to EndEdit, which command runs
    // next.
    m_selected = row;
    EditIndex = slot;
    refreshView();
}

void ConnectionsManager::RemoveEntry()
{
    if (m_selected < 0)
        return;
    const qint32 slot = m_list.key(m_selected);
    m_list.removeAt(m_selected);
    m_selected = -1;
    if (slot > 0 && slot < m_data.records.size()) {
        m_data.records[slot] = ConnectionRecord{};
        // Only the highest slot shrinks the list. Removing slot 3 of 3 leaves the highest at 2,
        // while removing slot 1 leaves an empty slot 1.
        if (slot == highest())
            m_data.records.removeLast();
    }
    refreshView();
}

void ConnectionsManager::command(int index)
{
    switch (index) {
    case OK:
        // With no entry chosen, EditIndex is -1. That value is stored as LastConnection, and
        // GetLastConnection later reads it as no connection.
        m_data.LastConnection = EditIndex;
        SaveData();
        if (EditIndex > 0)
            CurrentConnection = m_data.records.value(EditIndex);
        if (m_view)
            m_view->closeModal();
        break;
    case AddNew:
        BeginEdit(true);
        break;
    case Edit:
        BeginEdit(false);
        break;
    case Remove:
        RemoveEntry();
        EndEdit();
        break;
    case UpdateList:
        UpdateEntry();
        EndEdit();
        // ShowEntry refills the boxes from the chosen row after EndEdit cleared them.
        ShowEntry();
        break;
    case CancelUpdate:
        EndEdit();
        ShowEntry();
        break;
    default:
        break;
    }
}

void ConnectionsManager::keyTypedInBox()
{
    // Typing locks the list so that another entry cannot be chosen in the middle of an edit.
    listEnabled = false;
    refreshView();
}

void ConnectionsManager::closedWithCloseBox()
{
    // Closes without saving and without touching CurrentConnection. Edits already in m_data stay
    // there and are written by the next SaveData, such as one from SaveLastConnection.
    if (m_view)
        m_view->closeModal();
}

} // namespace hv::utility
