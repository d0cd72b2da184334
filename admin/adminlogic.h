#pragma once

#include "admin/adminreader.h"
#include "admin/adminstate.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>

#include <array>
#include <deque>

class QItemSelectionModel;
class QSortFilterProxyModel;
class QStandardItem;
class QStandardItemModel;

namespace hv::admin {

// The editors the main window's commands open, each modal: a true result
// means the current row of the recordset holds the confirmed change.
class AdminEditors
{
public:
    virtual ~AdminEditors();
    virtual bool modifyUser() = 0;
    virtual bool addNewUser() = 0;
    virtual bool modifyOption() = 0;
    virtual bool addNewOption() = 0;
    virtual void showList(const QString &listName, bool canAddNew, bool canChange, bool canDelete) = 0;
};

// One column of a list: caption, width in twips (0: hidden), right-aligned,
// and the 1-based column that a click on its header sorts by (0: itself).
struct ListColumn
{
    const char *caption;
    int widthTwips;
    bool right;
    int sortBy;
};

// The decisions of the administration main window (frmAdmin): the four
// tables as item models with their row keys, images and sortable copies, the
// tab and toolbar states, the header-click sort, and the record commands.
// Knows no widget; the view shows the models and the fields below.
class AdminLogic : public QObject
{
    Q_OBJECT
public:
    enum List { Users = 0, Options = 1, Events = 2, Lists = 3 };
    enum Role { KeyRole = Qt::UserRole + 1, ImageKeyRole };
    static constexpr const char *HelpPage = "hvadminister.html";

    AdminLogic(AdminState &state, AdminEditors &editors, QObject *parent = nullptr);
    ~AdminLogic() override;

    AdminState &state() { return m_state; }

    // The load after the start-up gate: counters, tables, lists, first tab.
    // Returns at once: a thread reads, and the lists fill a slice per turn
    // as the rows come; loaded() says when all four are in.
    void Load();
    bool loading() const { return m_reader != nullptr; }
    // Whether a list's table is in (its commands can run).
    bool listIn(List list) const;
    // What a list shows of the recordset's current row; no key when the row cannot be read.
    static ShownRow shownRow(List list, Recordset &rs, const Date &today);
    // The same reading and drawing in one call.
    void ReadData();
    void ShowAllUsers();
    void ShowUser();
    void ShowAllOptions();
    void ShowOption();
    void ShowAllEvents();
    void ShowEvent();
    void ShowAllLists();
    void ShowList();

    // Tabs 1 to 4 and the toolbar.
    void SelectTab(int index);
    void ToolbarClicked(const QString &key);
    void DoubleClicked(List list);
    void Help();
    // A click on header columnIndex (1-based) of a list.
    void SortListView(List list, int columnIndex);
    // The header image of a column ("SortUp", "SortDown" or empty).
    QString headerImage(List list, int columnIndex) const;

    // Commands.
    void ModifySelectedUser();
    void AddNewUser();
    void DeleteUser();
    void ModifySelectedOption();
    void AddNewOption();
    void DeleteSelectedOption();
    void DeleteSelectedEvents();
    void DeleteEvent(const Variant &EventID);
    void OpenSelectedList();

    QStandardItemModel *model(List list) const { return m_models[list]; }
    // What the view shows: the sorted rows, and the selection over them.
    QSortFilterProxyModel *proxy(List list) const { return m_proxies[list]; }
    QItemSelectionModel *selection(List list) const { return m_selections[list]; }
    static const QList<ListColumn> &columns(List list);
    // The key of the selected row ("K" and the ID), empty when none is.
    QString selectedKey(List list) const;
    // Selects the row of a key; false when no row has it.
    bool selectKey(List list, const QString &key);
    // The row of a key in the model, or -1.
    int rowOfKey(List list, const QString &key) const;

    // Window position in twips, under "HVadminister", section "Startup"; the
    // size when none is stored (800 x 480 pixels).
    static constexpr int DefaultWidthTwips = 12000;
    static constexpr int DefaultHeightTwips = 7200;
    static QRect RestoreWindowPosition();
    // Whether a place was stored (a first start has none).
    static bool HasStoredPosition();
    static void SaveWindowPosition(const QRect &twips);

    // Shown state.
    int tab = 1;
    bool newEnabled = true, openEnabled = true, deleteEnabled = true;
    static const char *frameCaption(int tab);

signals:
    void tabChanged();
    // A table came in: the commands may have changed.
    void commandsChanged();
    void loaded();

private:
    void UpdateToolbar();
    // Finds the selected row of a list in its recordset; false when there is none.
    bool findSelected(List list, Recordset &rs, const QString &column);
    // Shows one row: found and redrawn, or added; selected when asked.
    void placeRow(List list, const ShownRow &row, bool findExisting);
    // Adds rows after the last, in one insertion; a row whose key is shown is
    // redrawn (findExisting) or left out.
    void appendRows(List list, std::vector<ShownRow> &&rows, bool findExisting);
    QList<QStandardItem *> makeItems(List list, const ShownRow &row);
    void setCell(List list, int row, int column, const QString &text);
    void setRowImage(List list, int row, const QString &key);
    // A field of the current row, or Empty when the recordset refuses it.
    static Variant fieldOf(Recordset &rs, const char *name);
    const QIcon &icon(const QString &key);
    std::shared_ptr<Recordset> &table(List list) const;
    void clearList(List list);
    // The last row drawn is selected, unless the user chose one meanwhile.
    void selectLastDrawn(List list);
    void removeKey(List list, const QString &key);
    void showAll(List list);
    // One turn's share of what the reader handed over.
    void fillTurn();

    AdminState &m_state;
    AdminEditors &m_editors;
    std::array<QStandardItemModel *, 4> m_models{};
    std::array<QSortFilterProxyModel *, 4> m_proxies{};
    std::array<QItemSelectionModel *, 4> m_selections{};
    std::array<int, 4> m_sortKey{{-1, -1, -1, -1}}; // 0-based model column, -1 unsorted
    std::array<Qt::SortOrder, 4> m_order{};
    // Each list's rows by key: the first item of the row, which knows its row.
    std::array<QHash<QString, QStandardItem *>, 4> m_rowsByKey;
    std::array<QString, 4> m_lastDrawn; // the key of the last row of a whole list drawn
    QHash<QString, QIcon> m_icons;
    AdminReader *m_reader = nullptr;
    std::deque<AdminReader::Batch> m_pending;
    QTimer m_turn;
};

// The image of a user row: "SuperUserActive", "UserInactive", ...
QString userImageKey(const Variant &security, const Variant &active, const Variant &expiry, const Date &today);

} // namespace hv::admin
