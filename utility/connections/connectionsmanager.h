#pragma once

#include "platform/values/variant.h"
#include "utility/connections/connectionsfile.h"
#include "utility/entrylistmodel.h"

#include <QString>

#include <memory>

namespace hv::utility {

class ConnectionsManager;

// What the manager's dialog does for its decisions: it shows them after each
// step and runs modally until the manager closes it.
class ConnectionsManagerView
{
public:
    virtual ~ConnectionsManagerView();
    virtual void runModal() = 0;
    virtual void closeModal() = 0;
    virtual void refresh() = 0;
};

// The dialog of the program, made on the first showing of a thread's manager.
std::unique_ptr<ConnectionsManagerView> makeConnectionsManagerDialog(ConnectionsManager &manager);

// The database connections manager of one thread: the list of named
// connections of a product in the user's connections file, the remembered last
// connection and user name, and the decisions of its dialog (which knows no
// widget here). Nothing of it reports an error to its caller.
class ConnectionsManager
{
public:
    enum Command { OK = 0, AddNew = 1, Edit = 2, Remove = 3, UpdateList = 4, CancelUpdate = 5 };

    ConnectionsManager();
    ~ConnectionsManager();

    // The instance of the calling thread, made on first use and kept.
    static ConnectionsManager &forThread();

    // Public operations. Texts are read from whatever the caller passes.
    qint32 ShowDialog(const Variant &ProductName, Variant &ConName, Variant &DSN, Variant &ServerName);
    qint32 GetLastConnection(const Variant &ProductName, Variant &ConName, Variant &DSN, Variant &ServerName,
                             Variant &Username);
    qint32 SaveLastConnection(const Variant &Username);
    qint32 ConnectionsCreate(const Variant &ProductName, const Variant &ConnectionList,
                             const Variant &Username = Variant::missing(),
                             const Variant &Overwrite = Variant::missing());
    void Init();
    void ReadData();
    void SaveData();
    void ResetData();
    bool AddConnectionText(const QString &text);

    // The dialog's steps.
    void setView(ConnectionsManagerView *view) { m_view = view; }
    void FillList();
    void selectRow(int row); // a click on an entry, or -1 for none
    void ShowEntry();
    void EndEdit();
    void BeginEdit(bool newEntry);
    void UpdateEntry();
    void RemoveEntry();
    void command(int index);
    void setBoxText(int index, const QString &text) { boxes[index] = text; }
    void keyTypedInBox(); // the list is disabled until the edit ends
    void closedWithCloseBox();

    // State.
    const ConnectionsData &data() const { return m_data; }
    ConnectionsData &data() { return m_data; }
    ConnectionRecord CurrentConnection;
    QString ProductName;
    QString filePath() const { return m_path; }
    qint32 EditIndex = -1;

    // What the dialog shows.
    EntryListModel &list() { return m_list; }
    int selectedRow() const { return m_selected; }
    QString boxes[3];
    bool editMode = false;
    bool listEnabled = true;
    bool addEnabled = true;
    bool editEnabled = false;
    bool removeEnabled = false;
    bool updateEnabled = false;
    bool cancelEnabled = false;
    int focusBox = -1; // -1: the list; 0 to 2: that box

private:
    void refreshView();
    qint32 highest() const { return m_data.highestSlot(); }

    ConnectionsData m_data;
    QString m_path;
    EntryListModel m_list;
    int m_selected = -1;
    ConnectionsManagerView *m_view = nullptr;
    std::unique_ptr<ConnectionsManagerView> m_ownedView;
};

} // namespace hv::utility
