/*
 * Fills and runs the administration window's four lists of users, options, events and lists. Each
 * list is a QStandardItemModel seen through a case-insensitive sorting proxy and a selection
 * model. Load starts an AdminReader. fillTurn, run by a zero-interval single-shot timer, moves the
 * reader's batches into the models about 10 ms at a time, and stores each finished recordset in
 * the shared AdminState. Rows are keyed "K" plus the record's first field. Commands find the
 * selected key's record in its recordset, call the editors, redraw the row and write the change
 * back with BatchUpdate.
 */
#include "admin/adminlogic.h"

#include "app/session/result.h"
#include "platform/gui/desktop.h"
#include "platform/gui/icons.h"
#include "platform/settings/settingsstore.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"
#include "platform/values/format.h"
#include "platform/values/operators.h"

#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

namespace hv::admin {

AdminEditors::~AdminEditors() = default;

namespace {

const QString kStartup = QStringLiteral("Startup");
// The hidden sorted columns hold text in these fixed-width patterns, so that sorting the text
// keeps the order of the numbers and dates.
const QString kSortedNumber = QStringLiteral("0000000000");
const QString kSortedDate = QStringLiteral("yyyy-mm-dd hh:nn:ss");

// A null or empty Variant both count as no value.
bool missing(const Variant &v)
{
    return v.isNull() || v.isEmpty();
}

// A missing value gives empty text, and an error raised by format is trapped and also leaves the
// text empty.
QString formatted(const Variant &v, const QString &pattern)
{
    QString text;
    session::trapped([&] { text = missing(v) ? QString() : format(v, pattern); });
    return text;
}

// If reading the status fails, the record counts as not deleted.
bool deleted(Recordset &rs)
{
    bool gone = false;
    session::trapped([&] { gone = rs.status() == adRecDeleted; });
    return gone;
}

// Only the date is kept, so an expiry date is compared with the day and not with the time of day.
Date today()
{
    return Date::fromDateTime(gui::Desktop::current().now()).datePart();
}

} // namespace

// Builds the icon key from an optional "Super" prefix, given for the edit-everything security
// level, and "UserActive" or "UserInactive". A user is inactive when Active is set and false, or
// when the expiry is set, not zero and before today. For example, the top security level with an
// expiry of yesterday gives "SuperUserInactive". An expiry of zero counts as none. The two parts
// are trapped separately, so a failed conversion in one part keeps that part's default.
QString userImageKey(const Variant &security, const Variant &active, const Variant &expiry, const Date &today)
{
    QString prefix;
    session::trapped([&] {
        if (!missing(security) && clng(security) == AdminState::SecurityEditEverything)
            prefix = QStringLiteral("Super");
    });
    QString state = QStringLiteral("UserActive");
    session::trapped([&] {
        if (!missing(active) && !cbool(active))
            state = QStringLiteral("UserInactive");
        else if (!missing(expiry) && cdbl(expiry) != 0 && cdate(expiry) < today)
            state = QStringLiteral("UserInactive");
    });
    return prefix + state;
}

AdminLogic::AdminLogic(AdminState &state, AdminEditors &editors, QObject *parent)
    : QObject(parent), m_state(state), m_editors(editors)
{
    // The loop runs over the List values from Users to Lists and uses each one as an index, so
    // every per-list array gets one model, proxy and selection.
    for (int list = Users; list <= Lists; ++list) {
        const auto &cols = columns(List(list));
        auto *model = new QStandardItemModel(0, int(cols.size()), this);
        for (int c = 0; c < cols.size(); ++c) {
            auto *header = new QStandardItem(QString::fromLatin1(cols[c].caption));
            if (cols[c].right)
                header->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            model->setHorizontalHeaderItem(c, header);
        }
        auto *proxy = new QSortFilterProxyModel(this);
        proxy->setSourceModel(model);
        proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
        // Rows appended after a sort are placed in the current sort order without sorting again.
        proxy->setDynamicSortFilter(true);
        m_models[list] = model;
        m_proxies[list] = proxy;
        // The selection model is built over the proxy, so its rows are rows as shown, not model
        // rows.
        m_selections[list] = new QItemSelectionModel(proxy, this);
        m_order[list] = Qt::AscendingOrder;
    }
    // With a single shot and a zero interval, each turn runs once the queued events are handled,
    // so the window can answer and paint between turns.
    m_turn.setSingleShot(true);
    m_turn.setInterval(0);
    connect(&m_turn, &QTimer::timeout, this, &AdminLogic::fillTurn);
}

AdminLogic::~AdminLogic() = default;

// Each column has a caption, a width figure, whether it is right-aligned, and sortBy: the 1-based
// column whose text is sorted when this header is clicked, with 0 meaning the column itself. For
// users, "UserID" has sortBy 6, so it sorts on "SortedUserID", the sixth column, at index 5.
const QList<ListColumn> &AdminLogic::columns(List list)
{
    static const QList<ListColumn> users = {
        {"Name", 1840, false, 0},
        {"UserID", 800, true, 6},
        {"Firstname", 1440, false, 0},
        {"Lastname", 1440, false, 0},
        {"Last logon", 2520, false, 7}, // wide enough for a date and time
        {"SortedUserID", 0, false, 0},
        {"SortedLastLogon", 0, false, 0},
        {"Logon failure date", 2520, false, 9},
        {"Logon failure date sorted", 0, false, 0},
        {"Failures", 640, true, 11},
        {"FailuresSorted", 0, false, 0},
    };
    static const QList<ListColumn> options = {
        {"Item", 2000, false, 0},
        {"OptionID", 0, true, 5},
        {"Category", 1440, false, 0},
        {"Value", 12440, false, 0},
        {"SortedOptionID", 0, false, 0},
    };
    static const QList<ListColumn> events = {
        {"Type", 2000, false, 0},
        {"Date", 2520, false, 5}, // as wide as a date with its time
        {"Code", 840, true, 6},
        {"Text", 8440, false, 0},
        {"SortedDate", 0, false, 0},
        {"SortedCode", 0, false, 0},
    };
    static const QList<ListColumn> lists = {
        {"Name", 2000, false, 0},
        {"Add", 750, true, 0},
        {"Change", 750, false, 0},
        {"Delete", 750, false, 0},
        {"Description", 8440, false, 0},
    };
    // Lists falls through to the lists table, as does any value outside the four.
    switch (list) {
    case Users:
        return users;
    case Options:
        return options;
    case Events:
        return events;
    case Lists:
        break;
    }
    return lists;
}

// Tabs are numbered from 1, and any number other than 1 to 3 gives the lists caption.
const char *AdminLogic::frameCaption(int tab)
{
    switch (tab) {
    case 1:
        return "Users of the database";
    case 2:
        return "Options in the database";
    case 3:
        return "Events in the database";
    default:
        return "Lists in the database";
    }
}

// --- Load and reading -------------------------------------------------------

namespace {

// A turn's share of the rows: the window answers and paints between turns.
constexpr qint64 kTurnMs = 10;

// The answer is passed on as findExisting, which also decides whether the list remembers its last
// drawn key.
bool findsExisting(AdminLogic::List list)
{
    // A user or option shown again is redrawn (and selected); an event or list row is not.
    return list == AdminLogic::Users || list == AdminLogic::Options;
}

// Adds whole rows after the last in one insertion: the sorted view and the
// list hear of them once, not of each row and each cell (a cell set on a
// shown model makes the list lay out all its rows again).
void appendWhole(QStandardItemModel *model, const QList<QList<QStandardItem *>> &rows)
{
    // An empty batch returns here, because with a count of zero the dataChanged range would start
    // at row first - 1.
    if (rows.isEmpty())
        return;
    const int first = model->rowCount();
    const int count = int(rows.size());
    // The rows are first inserted empty, so views hear of them once. For example, 3 rows added to
    // 10 give rows 10 to 12, and a single dataChanged then covers them across all columns.
    model->insertRows(first, count);
    {
        // The blocker gives the model its signals back at the end of this block, before the
        // dataChanged below is sent.
        const QSignalBlocker quiet(model);
        for (int r = 0; r < count; ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                model->setItem(first + r, c, rows[r][c]);
    }
    emit model->dataChanged(model->index(first, 0), model->index(first + count - 1, model->columnCount() - 1));
}

} // namespace

void AdminLogic::Load()
{
    // The earlier reader is deleted and its queued batches dropped first, so nothing from an
    // earlier load reaches the emptied lists.
    delete m_reader;
    m_reader = nullptr;
    m_turn.stop();
    m_pending.clear();
    for (int list = Users; list <= Lists; ++list) {
        // Resetting each table makes listIn false for every list, so the toolbar offers no command
        // until that list's last batch is in.
        clearList(List(list));
        // No command runs on a table before it is in.
        table(List(list)).reset();
    }
    auto *reader = new AdminReader(m_state.ThisServer, m_state.ThisDatabase, today(), this);
    m_reader = reader;
    // reader is captured by value, so the report reads the reader that sent the signal.
    connect(reader, &AdminReader::countersRepaired, this,
            [this, reader] { m_state.reportCorrected(reader->corrected()); });
    // Several rowsRead signals before a turn runs cause one turn, which takes all the batches at
    // once.
    connect(reader, &AdminReader::rowsRead, this, [this] {
        if (!m_turn.isActive())
            m_turn.start();
    });
    // The window goes back to the users tab, and the toolbar is recomputed while no list is in
    // yet.
    SelectTab(1);
}

// Takes every batch the reader has ready and applies queued batches in order until the queue is
// empty or 10 ms have passed. The clock is checked before each batch, so one large batch can run
// longer. A batch marked last hands its recordset to the shared state and reselects the last drawn
// row. The end takes two turns: the turn that applies the last batch sets worked and schedules
// another, and that next turn, with nothing to do, releases the reader and emits loaded.
void AdminLogic::fillTurn()
{
    if (m_reader)
        for (AdminReader::Batch &batch : m_reader->take())
            m_pending.push_back(std::move(batch));
    QElapsedTimer clock;
    clock.start();
    bool tableIn = false;
    const bool worked = !m_pending.empty();
    while (!m_pending.empty() && clock.elapsed() < kTurnMs) {
        AdminReader::Batch batch = std::move(m_pending.front());
        m_pending.pop_front();
        const auto list = List(batch.list);
        appendRows(list, std::move(batch.rows), findsExisting(list));
        if (!batch.last)
            continue;
        // A reader that gives no recordset still leaves an empty Recordset, so listIn becomes true
        // and the load can finish.
        table(list) = batch.table ? batch.table : std::make_shared<Recordset>();
        selectLastDrawn(list);
        tableIn = true;
    }
    if (tableIn) {
        UpdateToolbar();
        emit commandsChanged();
    }
    bool allIn = true;
    for (int list = Users; list <= Lists; ++list)
        allIn = allIn && listIn(List(list));
    // The end is told in a turn of its own, so that what follows it (a paint) is not added to this turn's work.
    if (!m_pending.empty() || (allIn && worked)) {
        m_turn.start();
        return;
    }
    if (allIn && m_reader) {
        // The reader is released through the event loop rather than deleted on the spot.
        m_reader->deleteLater();
        m_reader = nullptr;
        emit loaded();
    }
}

// A list counts as in once its pointer is set, whether or not the recordset is open.
bool AdminLogic::listIn(List list) const
{
    return table(list) != nullptr;
}

// Returns a reference into the shared state, so Load can reset a table and fillTurn can set one
// through it.
std::shared_ptr<Recordset> &AdminLogic::table(List list) const
{
    switch (list) {
    case Users:
        return m_state.usersTable;
    case Options:
        return m_state.optionsTable;
    case Events:
        return m_state.eventsTable;
    case Lists:
        break;
    }
    return m_state.listsTable;
}

// Reads all four tables at once through the state without filling any model, then refreshes the
// commands.
void AdminLogic::ReadData()
{
    m_state.usersTable = m_state.getTable(QStringLiteral("Users"));
    m_state.optionsTable = m_state.getTable(QStringLiteral("Options"));
    m_state.eventsTable = m_state.getTable(QStringLiteral("Events"));
    m_state.listsTable = m_state.getTable(QStringLiteral("AdministerTables"));
    UpdateToolbar();
    emit commandsChanged();
}

void AdminLogic::clearList(List list)
{
    // The selection is cleared and the key map emptied along with the rows, so no key is left
    // pointing at a removed item.
    m_selections[list]->clear();
    m_models[list]->removeRows(0, m_models[list]->rowCount());
    m_rowsByKey[list].clear();
    m_lastDrawn[list].clear();
}

// A row the user already has selected is kept; otherwise the last row redrawn or added by a user
// or option load is selected.
void AdminLogic::selectLastDrawn(List list)
{
    const QModelIndex current = m_selections[list]->currentIndex();
    if (current.isValid() && m_selections[list]->isRowSelected(current.row(), current.parent()))
        return;
    if (!m_lastDrawn[list].isEmpty())
        selectKey(list, m_lastDrawn[list]);
}

// Rebuilds one list from its recordset, starting at the first record. An absent or closed table
// leaves the list empty. A failed move ends the walk but keeps the rows already read. Deleted
// records, and records whose key could not be read, are left out.
void AdminLogic::showAll(List list)
{
    clearList(list);
    const std::shared_ptr<Recordset> rs = table(list);
    if (!rs || !rs->isOpen())
        return;
    const Date day = today();
    std::vector<ShownRow> rows;
    // Record after record: a position looked up per record costs a pass over the records.
    bool more = !session::trapped([&] { rs->moveFirst(); }).failed();
    while (more && !rs->eof()) {
        if (!deleted(*rs)) {
            ShownRow row = shownRow(list, *rs, day);
            if (!row.key.isEmpty())
                rows.push_back(std::move(row));
        }
        more = !session::trapped([&] { rs->moveNext(); }).failed();
    }
    appendRows(list, std::move(rows), findsExisting(list));
    selectLastDrawn(list);
}

void AdminLogic::ShowAllUsers()
{
    showAll(Users);
}

void AdminLogic::ShowAllOptions()
{
    showAll(Options);
}

void AdminLogic::ShowAllEvents()
{
    showAll(Events);
}

void AdminLogic::ShowAllLists()
{
    showAll(Lists);
}

// Returns -1 for an unknown key. The answer is a model row, not a row as shown after sorting.
int AdminLogic::rowOfKey(List list, const QString &key) const
{
    // The row's first item knows where it stands now, rows removed before it or not.
    const QStandardItem *item = m_rowsByKey[list].value(key);
    return item ? item->row() : -1;
}

bool AdminLogic::selectKey(List list, const QString &key)
{
    const int row = rowOfKey(list, key);
    if (row < 0)
        return false;
    // The model row is mapped through the proxy because the selection model works on shown rows.
    // ClearAndSelect with Rows makes the whole row the only selection and the current one.
    const QModelIndex index = m_proxies[list]->mapFromSource(m_models[list]->index(row, 0));
    m_selections[list]->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

// Prefers the current row when it is selected, and otherwise uses the first selected row. It
// returns an empty string when nothing is selected. The key is read from column 0 of the model
// row.
QString AdminLogic::selectedKey(List list) const
{
    QModelIndex index = m_selections[list]->currentIndex();
    if (!index.isValid() || !m_selections[list]->isRowSelected(index.row(), index.parent())) {
        const QModelIndexList rows = m_selections[list]->selectedRows();
        if (rows.isEmpty())
            return {};
        index = rows.first();
    }
    const QModelIndex source = m_proxies[list]->mapToSource(index.siblingAtColumn(0));
    return m_models[list]->data(source, KeyRole).toString();
}

// Icons are cached by key, so each key is looked up in gui::Icons only once.
const QIcon &AdminLogic::icon(const QString &key)
{
    auto found = m_icons.find(key);
    if (found == m_icons.end())
        found = m_icons.insert(key, gui::Icons::icon(key));
    return *found;
}

// Makes one read-only item per column. A column with no cell in the row gets empty text, because
// QList::value returns a default. The key and image are stored on the first item, which the key
// map points to.
QList<QStandardItem *> AdminLogic::makeItems(List list, const ShownRow &row)
{
    const auto &cols = columns(list);
    QList<QStandardItem *> items;
    items.reserve(cols.size());
    for (int c = 0; c < cols.size(); ++c) {
        auto *item = new QStandardItem(row.cells.value(c));
        item->setEditable(false);
        if (cols[c].right)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    items[0]->setData(row.key, KeyRole);
    items[0]->setData(row.image, ImageKeyRole);
    items[0]->setIcon(icon(row.image));
    return items;
}

// Each key already in the model is redrawn in place for users and options, and skipped for events
// and lists. A key met earlier in this same batch is in the map, but its item is not in the model
// yet, so its row is -1. contains() catches it, and that second row is dropped for every list. New
// rows are gathered and added in one insertion.
void AdminLogic::appendRows(List list, std::vector<ShownRow> &&rows, bool findExisting)
{
    QList<QList<QStandardItem *>> fresh;
    fresh.reserve(qsizetype(rows.size()));
    for (const ShownRow &row : rows) {
        const int existing = rowOfKey(list, row.key);
        if (existing >= 0 || m_rowsByKey[list].contains(row.key)) {
            // A second row with a key already shown is neither added nor drawn, but a user or option is redrawn.
            if (findExisting && existing >= 0) {
                for (int c = 0; c < row.cells.size(); ++c)
                    setCell(list, existing, c, row.cells[c]);
                setRowImage(list, existing, row.image);
                m_lastDrawn[list] = row.key;
            }
            continue;
        }
        QList<QStandardItem *> items = makeItems(list, row);
        m_rowsByKey[list].insert(row.key, items[0]);
        fresh << items;
        if (findExisting)
            m_lastDrawn[list] = row.key;
    }
    appendWhole(m_models[list], fresh);
}

// Places a single row. An empty key is ignored. A new key is appended with its own insertion. A
// known key is redrawn only when findExisting is set, and the row is then selected. ShowEvent
// passes false, so an event already shown stays as it was and is not selected.
void AdminLogic::placeRow(List list, const ShownRow &row, bool findExisting)
{
    if (row.key.isEmpty())
        return;
    int at = rowOfKey(list, row.key);
    if (at >= 0 && !findExisting)
        return; // a second row with a key already shown is neither added nor drawn
    if (at < 0) {
        QList<QStandardItem *> items = makeItems(list, row);
        m_rowsByKey[list].insert(row.key, items[0]);
        m_models[list]->appendRow(items);
    } else {
        for (int c = 0; c < row.cells.size(); ++c)
            setCell(list, at, c, row.cells[c]);
        setRowImage(list, at, row.image);
    }
    if (findExisting)
        selectKey(list, row.key);
}

void AdminLogic::setCell(List list, int row, int column, const QString &text)
{
    // A row or column that does not exist leaves the model unchanged.
    if (QStandardItem *item = m_models[list]->item(row, column))
        item->setText(text);
}

// If reading the field fails, the result is an empty Variant.
Variant AdminLogic::fieldOf(Recordset &rs, const char *name)
{
    Variant v;
    session::trapped([&] { v = rs.value(QString::fromLatin1(name)); });
    return v;
}

void AdminLogic::setRowImage(List list, int row, const QString &key)
{
    if (QStandardItem *item = m_models[list]->item(row, 0)) {
        item->setData(key, ImageKeyRole);
        item->setIcon(icon(key));
    }
}

// The key is "K" plus the text of the first field; a first field of 42 gives "K42", and
// findSelected strips the K again. If reading that field fails, an empty row is returned, and
// callers skip it. The cells follow the order of columns(list).
ShownRow AdminLogic::shownRow(List list, Recordset &rs, const Date &today)
{
    ShownRow row;
    if (session::trapped([&] { row.key = QStringLiteral("K") + cstr(rs.value(0)); }).failed())
        return {};
    const auto field = [&](const char *name) { return fieldOf(rs, name); };
    switch (list) {
    case Users:
        row.cells = {fieldText(field("Name")),
                     fieldText(field("UserID")),
                     fieldText(field("Firstname")),
                     fieldText(field("Lastname")),
                     fieldText(field("LogonLastDate")),
                     formatted(field("UserID"), kSortedNumber),
                     formatted(field("LogonLastDate"), kSortedDate),
                     fieldText(field("LogonFailDate")),
                     formatted(field("LogonFailDate"), kSortedDate),
                     fieldText(field("LogonFailCount")),
                     formatted(field("LogonFailCount"), kSortedNumber)};
        row.image = userImageKey(field("Security"), field("Active"), field("ExpiryDate"), today);
        break;
    case Options: {
        const QString value = fieldText(field("Value"));
        row.cells = {fieldText(field("Item")), fieldText(field("OptionID")), fieldText(field("Category")), value,
                     formatted(field("OptionID"), kSortedNumber)};
        row.image = value.isEmpty() ? QStringLiteral("OptionBlank") : QStringLiteral("Option");
        break;
    }
    case Events:
        row.cells = {fieldText(field("Type")),
                     fieldText(field("Date")),
                     fieldText(field("Code")),
                     fieldText(field("Text")),
                     formatted(field("Date"), kSortedDate),
                     formatted(field("Code"), QStringLiteral("00000000"))};
        row.image = QStringLiteral("EventNormal");
        break;
    case Lists: {
        // A flag shows "Yes" only when it is present and true; an unreadable or failed flag shows
        // blank.
        const auto yes = [&](const char *name) {
            bool on = false;
            session::trapped([&] {
                const Variant v = field(name);
                on = !missing(v) && cbool(v);
            });
            return on ? QStringLiteral("Yes") : QString();
        };
        row.cells = {fieldText(field("Name")), yes("CanAddNew"), yes("CanChangeID"), yes("CanDelete"),
                     fieldText(field("Description"))};
        row.image = QStringLiteral("List");
        break;
    }
    }
    return row;
}

// Draws the record at the table's current position, so it must run while the table is still
// positioned on the record just edited or added.
void AdminLogic::ShowUser()
{
    if (m_state.usersTable && !deleted(*m_state.usersTable))
        placeRow(Users, shownRow(Users, *m_state.usersTable, today()), true);
}

void AdminLogic::ShowOption()
{
    if (m_state.optionsTable && !deleted(*m_state.optionsTable))
        placeRow(Options, shownRow(Options, *m_state.optionsTable, today()), true);
}

void AdminLogic::ShowEvent()
{
    if (m_state.eventsTable && !deleted(*m_state.eventsTable))
        placeRow(Events, shownRow(Events, *m_state.eventsTable, today()), false);
}

void AdminLogic::ShowList()
{
    if (m_state.listsTable && !deleted(*m_state.listsTable))
        placeRow(Lists, shownRow(Lists, *m_state.listsTable, today()), false);
}

// --- Tabs, toolbar, sorting -------------------------------------------------

void AdminLogic::SelectTab(int index)
{
    // The index is clamped, so 0 gives 1 and 7 gives 4.
    tab = qBound(1, index, 4);
    UpdateToolbar();
    emit tabChanged();
}

void AdminLogic::UpdateToolbar()
{
    // Tab n shows the list at n - 1 in List order. New is offered only for users and options, Open
    // for every list but events, and Delete for every list but lists.
    const bool in = listIn(List(tab - 1));
    newEnabled = in && (tab == 1 || tab == 2);
    openEnabled = in && tab != 3;
    deleteEnabled = in && tab != 4;
}

// The key is compared without regard to case. Unknown keys, and commands that the tab does not
// offer, do nothing. The commands do not check the enabled flags themselves.
void AdminLogic::ToolbarClicked(const QString &key)
{
    const auto is = [&](const char *name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("Help")) {
        Help();
        return;
    }
    if (is("Open")) {
        if (tab == 1)
            ModifySelectedUser();
        else if (tab == 2)
            ModifySelectedOption();
        else if (tab == 4)
            OpenSelectedList();
    } else if (is("New")) {
        if (tab == 1)
            AddNewUser();
        else if (tab == 2)
            AddNewOption();
    } else if (is("Delete")) {
        if (tab == 1)
            DeleteUser();
        else if (tab == 2)
            DeleteSelectedOption();
        else if (tab == 3)
            DeleteSelectedEvents();
    }
}

void AdminLogic::DoubleClicked(List list)
{
    switch (list) {
    case Users:
        ModifySelectedUser();
        break;
    case Options:
        ModifySelectedOption();
        break;
    case Lists:
        OpenSelectedList();
        break;
    case Events:
        break;
    }
}

void AdminLogic::Help()
{
    gui::Desktop::current().help(QString::fromLatin1(HelpPage));
}

QString AdminLogic::headerImage(List list, int columnIndex) const
{
    // The column index is 1-based, as in SortListView.
    return m_models[list]->headerData(columnIndex - 1, Qt::Horizontal, ImageKeyRole).toString();
}

// columnIndex is 1-based, and an index outside the columns is ignored. Every header's arrow is
// cleared first. The sort column is the clicked column's sortBy, or the column itself. Clicking a
// column that sorts on the current sort column reverses the order; any other column starts
// ascending. For users, a first click on "UserID" (2) sorts column index 5 ascending and puts
// "SortDown" on column 2, and a second click gives descending and "SortUp". The arrow goes on the
// clicked column, not on the sort column.
void AdminLogic::SortListView(List list, int columnIndex)
{
    QStandardItemModel *model = m_models[list];
    const auto &cols = columns(list);
    if (columnIndex < 1 || columnIndex > cols.size())
        return;
    for (int c = 0; c < cols.size(); ++c) {
        model->setHeaderData(c, Qt::Horizontal, QVariant(), Qt::DecorationRole);
        model->setHeaderData(c, Qt::Horizontal, QVariant(), ImageKeyRole);
    }
    const int sortColumn = cols[columnIndex - 1].sortBy > 0 ? cols[columnIndex - 1].sortBy : columnIndex;
    QString image;
    if (m_sortKey[list] + 1 == sortColumn) {
        if (m_order[list] == Qt::AscendingOrder) {
            m_order[list] = Qt::DescendingOrder;
            image = QStringLiteral("SortUp");
        } else {
            m_order[list] = Qt::AscendingOrder;
            image = QStringLiteral("SortDown");
        }
    } else {
        image = QStringLiteral("SortDown");
        m_sortKey[list] = sortColumn - 1;
        m_order[list] = Qt::AscendingOrder;
    }
    model->setHeaderData(columnIndex - 1, Qt::Horizontal, gui::Icons::icon(image), Qt::DecorationRole);
    model->setHeaderData(columnIndex - 1, Qt::Horizontal, image, ImageKeyRole);
    m_proxies[list]->sort(m_sortKey[list], m_order[list]);
}

// --- Commands ---------------------------------------------------------------

bool AdminLogic::findSelected(List list, Recordset &rs, const QString &column)
{
    const QString key = selectedKey(list);
    if (key.isEmpty())
        return false;
    bool isNumber = false;
    // The key is "K" followed by the id, so "K17" searches for "UserID = 17". A key that is not
    // numeric or is negative finds nothing.
    const qint64 id = key.mid(1).toLongLong(&isNumber);
    if (!isNumber || id < 0)
        return false;
    bool found = false;
    session::trapped([&] {
        rs.moveFirst();
        rs.find(column + QStringLiteral(" = ") + QString::number(id));
        // On success the recordset is left on the found record, which the editors and ShowUser
        // then use. Any error is trapped and counts as not found.
        found = !rs.eof() && rs.absolutePosition() > 0;
    });
    return found;
}

// The map entry is dropped even when the key has no row in the model.
void AdminLogic::removeKey(List list, const QString &key)
{
    const int row = rowOfKey(list, key);
    m_rowsByKey[list].remove(key);
    if (row >= 0)
        m_models[list]->removeRow(row);
}

// The editor runs while the table is positioned on the selected record. The row is redrawn before
// BatchUpdate, so that it reads the edited record. The table is then read again from the database.
void AdminLogic::ModifySelectedUser()
{
    if (!m_state.usersTable || !findSelected(Users, *m_state.usersTable, QStringLiteral("UserID")))
        return;
    if (!m_editors.modifyUser())
        return;
    ShowUser();
    m_state.BatchUpdate(m_state.usersTable, QStringLiteral("Users"));
    m_state.usersTable = m_state.getTable(QStringLiteral("Users"));
}

void AdminLogic::AddNewUser()
{
    if (!m_editors.addNewUser())
        return;
    ShowUser();
    m_state.BatchUpdate(m_state.usersTable, QStringLiteral("Users"));
    m_state.usersTable = m_state.getTable(QStringLiteral("Users"));
}

void AdminLogic::DeleteUser()
{
    // Any key that is not a valid id stops here, before the reserved check and before any question
    // is asked.
    const QString key = selectedKey(Users);
    bool isNumber = false;
    const qint64 id = key.mid(1).toLongLong(&isNumber);
    if (key.isEmpty() || !isNumber || id < 0)
        return;
    if (id == 1) {
        gui::Desktop::message(QStringLiteral("This is a reserved account and shold be the administrators account.  "
                                             "It can not be deleted"),
                              gui::Buttons::Ok, gui::Icon::Critical, AdminState::productName(),
                              m_state.messageParent());
        return;
    }
    if (!m_state.usersTable || !findSelected(Users, *m_state.usersTable, QStringLiteral("UserID")))
        return;
    QString name;
    session::trapped([&] { name = fieldText(m_state.usersTable->value(QStringLiteral("Name"))); });
    if (gui::Desktop::message(QStringLiteral("Are you sure you want to delete user account '%1'").arg(name),
                              gui::Buttons::YesNo, gui::Icon::Question, AdminState::productName(),
                              m_state.messageParent())
        != gui::Answer::Yes)
        return;
    // The row leaves the list before the record is deleted, and a failed delete is trapped, so
    // BatchUpdate still runs.
    removeKey(Users, key);
    session::trapped([&] { m_state.usersTable->deleteRecord(); });
    m_state.BatchUpdate(m_state.usersTable, QStringLiteral("Users"));
}

// Unlike a user change, the options table is not read again after the update.
void AdminLogic::ModifySelectedOption()
{
    if (!m_state.optionsTable || !findSelected(Options, *m_state.optionsTable, QStringLiteral("OptionID")))
        return;
    if (!m_editors.modifyOption())
        return;
    ShowOption();
    m_state.BatchUpdate(m_state.optionsTable, QStringLiteral("Options"));
}

void AdminLogic::AddNewOption()
{
    if (!m_state.optionsTable || !m_editors.addNewOption())
        return;
    ShowOption();
    m_state.BatchUpdate(m_state.optionsTable, QStringLiteral("Options"));
    m_state.optionsTable = m_state.getTable(QStringLiteral("Options"));
}

void AdminLogic::DeleteSelectedOption()
{
    // The key is read before findSelected, and removeKey uses it after the question is answered.
    const QString key = selectedKey(Options);
    if (!m_state.optionsTable || !findSelected(Options, *m_state.optionsTable, QStringLiteral("OptionID")))
        return;
    QString item;
    session::trapped([&] { item = fieldText(m_state.optionsTable->value(QStringLiteral("Item"))); });
    if (gui::Desktop::message(QStringLiteral("Are you sure you want to delete option '%1'").arg(item),
                              gui::Buttons::YesNo, gui::Icon::Question, AdminState::productName(),
                              m_state.messageParent())
        != gui::Answer::Yes)
        return;
    removeKey(Options, key);
    session::trapped([&] { m_state.optionsTable->deleteRecord(); });
    m_state.BatchUpdate(m_state.optionsTable, QStringLiteral("Options"));
}

// One question covers every selected event. If nothing is selected, the question is still asked
// and BatchUpdate still runs. Each selected row's record, key entry and model row are removed, and
// one BatchUpdate then writes all the deletions.
void AdminLogic::DeleteSelectedEvents()
{
    if (gui::Desktop::message(QStringLiteral("Are you sure you want to delete these event(s)"), gui::Buttons::YesNo,
                              gui::Icon::Question, AdminState::productName(), m_state.messageParent())
        != gui::Answer::Yes)
        return;
    // From the last row shown to the first, so removing one does not move the rest.
    QSortFilterProxyModel *proxy = m_proxies[Events];
    for (int row = proxy->rowCount() - 1; row >= 0; --row) {
        if (!m_selections[Events]->isRowSelected(row, QModelIndex()))
            continue;
        const QModelIndex source = proxy->mapToSource(proxy->index(row, 0));
        const QString key = m_models[Events]->data(source, KeyRole).toString();
        DeleteEvent(Variant(key.mid(1)));
        m_rowsByKey[Events].remove(key);
        m_models[Events]->removeRow(source.row());
    }
    m_state.BatchUpdate(m_state.eventsTable, QStringLiteral("Events"));
}

// The id is converted with clng and searched for from the first record. An id that is not found
// leaves the table unchanged, and a conversion or search error is trapped.
void AdminLogic::DeleteEvent(const Variant &EventID)
{
    if (!m_state.eventsTable)
        return;
    Recordset &rs = *m_state.eventsTable;
    session::trapped([&] {
        const qint32 id = clng(EventID);
        rs.moveFirst();
        rs.find(QStringLiteral("EventID = ") + QString::number(id));
        if (!rs.eof() && rs.absolutePosition() > 0)
            rs.deleteRecord();
    });
}

void AdminLogic::OpenSelectedList()
{
    if (!m_state.listsTable || !findSelected(Lists, *m_state.listsTable, QStringLiteral("ListID")))
        return;
    Recordset &rs = *m_state.listsTable;
    // A flag that is missing or cannot be read counts as false, so the list opens without that
    // permission.
    const auto flag = [&](const char *name) {
        bool on = false;
        session::trapped([&] {
            const Variant v = rs.value(QString::fromLatin1(name));
            on = !missing(v) && cbool(v);
        });
        return on;
    };
    QString name;
    session::trapped([&] { name = fieldText(rs.value(QStringLiteral("Name"))); });
    m_editors.showList(name, flag("CanAddNew"), flag("CanChangeID"), flag("CanDelete"));
}

// --- Window position --------------------------------------------------------

QRect AdminLogic::RestoreWindowPosition()
{
    // Each value is read as text from the Startup section, trimmed and parsed as a number. A
    // missing or unparsable value gives the fallback, and a stored "1200.5" becomes 1200. The
    // values are in twips, the units SaveWindowPosition writes.
    const QString app = AdminState::productName();
    const auto number = [&](const char *key, double fallback) {
        bool ok = false;
        const double v = SettingsStore::getSetting(app, kStartup, QString::fromLatin1(key), QString::number(fallback))
                             .trimmed()
                             .toFloat(&ok);
        return ok ? v : fallback;
    };
    // A first start with no stored place opens at a size that shows the lists' columns.
    return QRect(int(number("Left", 0)), int(number("Top", 0)), int(number("Width", DefaultWidthTwips)),
                 int(number("Height", DefaultHeightTwips)));
}

// Both Left and Top must be non-blank; Width and Height are not checked.
bool AdminLogic::HasStoredPosition()
{
    const QString app = AdminState::productName();
    return !SettingsStore::getSetting(app, kStartup, QStringLiteral("Left")).trimmed().isEmpty()
           && !SettingsStore::getSetting(app, kStartup, QStringLiteral("Top")).trimmed().isEmpty();
}

// Writes the four whole numbers that RestoreWindowPosition reads back, in the same Startup
// section.
void AdminLogic::SaveWindowPosition(const QRect &twips)
{
    const QString app = AdminState::productName();
    SettingsStore::saveSetting(app, kStartup, QStringLiteral("Left"), QString::number(twips.left()));
    SettingsStore::saveSetting(app, kStartup, QStringLiteral("Top"), QString::number(twips.top()));
    SettingsStore::saveSetting(app, kStartup, QStringLiteral("Width"), QString::number(twips.width()));
    SettingsStore::saveSetting(app, kStartup, QStringLiteral("Height"), QString::number(twips.height()));
}

} // namespace hv::admin
