#pragma once

#include "admin/adminstate.h"

#include <QHash>
#include <QObject>
#include <QRect>
#include <QString>

#include <array>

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
    void Load();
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
    static void SaveWindowPosition(const QRect &twips);

    // Shown state.
    int tab = 1;
    bool newEnabled = true, openEnabled = true, deleteEnabled = true;
    static const char *frameCaption(int tab);

signals:
    void tabChanged();

private:
    void UpdateToolbar();
    // Finds the selected row of a list in its recordset; false when there is none.
    bool findSelected(List list, Recordset &rs, const QString &column);
    // The row of the recordset's current row, found or added, and selected when asked.
    int drawRow(List list, Recordset &rs, bool findExisting);
    void setCell(List list, int row, int column, const QString &text);
    void setRowImage(List list, int row, const QString &key);
    // A field of the current row, or Empty when the recordset refuses it.
    static Variant fieldOf(Recordset &rs, const char *name);
    void removeKey(List list, const QString &key);
    void showAll(List list, const std::shared_ptr<Recordset> &rs, void (AdminLogic::*show)());

    AdminState &m_state;
    AdminEditors &m_editors;
    std::array<QStandardItemModel *, 4> m_models{};
    std::array<QSortFilterProxyModel *, 4> m_proxies{};
    std::array<QItemSelectionModel *, 4> m_selections{};
    std::array<int, 4> m_sortKey{{-1, -1, -1, -1}}; // 0-based model column, -1 unsorted
    std::array<Qt::SortOrder, 4> m_order{};
    // Each list's rows by key: the first item of the row, which knows its row.
    std::array<QHash<QString, QStandardItem *>, 4> m_rowsByKey;
    bool m_filling = false;  // a whole list is being drawn
    QString m_lastDrawn;     // and the key of its last row drawn

};

// The image of a user row: "SuperUserActive", "UserInactive", ...
QString userImageKey(const Variant &security, const Variant &active, const Variant &expiry, const Date &today);

} // namespace hv::admin
