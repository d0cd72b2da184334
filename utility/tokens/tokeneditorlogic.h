#pragma once

#include "platform/values/variant.h"
#include "utility/entrylistmodel.h"

#include <QString>

#include <memory>

namespace hv {
class Recordset;
}

namespace hv::utility {

class Database;
class TokenEditorLogic;

// What the token editor's window does for its decisions.
class TokenEditorView
{
public:
    virtual ~TokenEditorView();
    virtual void runModal() = 0;
    virtual void refresh() = 0;
};

// The program's window, made on the first showing of a thread's editor.
std::unique_ptr<TokenEditorView> makeTokenEditorDialog(TokenEditorLogic &logic);

// The decisions of the token editor ("Token Management"): one token
// recordset, the caller's own or the table Tokens of a data source (here, or
// through the data object on a named server), its list, the details of the
// shown token, saving, deleting and writing back. Knows no widget.
class TokenEditorLogic
{
public:
    enum Button { New = 0, Delete = 1, Update = 2, Cancel = 3, Edit = 4 };

    TokenEditorLogic();
    ~TokenEditorLogic();

    // The instance of the calling thread, made on first use and kept.
    static TokenEditorLogic &forThread();
    void setView(TokenEditorView *view) { m_view = view; }

    // Public members.
    bool TokenRecordset(Variant &TheseTokens, const Variant &MyName = Variant::missing());
    // Raises what creating the server's data object or its GetRecords raises.
    bool TokenDatabase(const QString &DSN, const QString &ServerName, const Variant &MyName = Variant::missing());
    bool AddNewToken(const Variant &TokenName, const Variant &Description);
    bool FindToken(const Variant &TokenName);

    // An opening without the window (tests, gallery): the recordset and the
    // user name; the data source and server names stay as they are set.
    void prepare(const std::shared_ptr<Recordset> &rs, const Variant &MyName = Variant::missing());

    // The window's steps.
    void firstPaint();
    void selectRow(int row);
    void button(int index);
    void setNameText(const QString &text) { nameText = text; }
    void setDescriptionText(const QString &text) { descriptionText = text; }
    void setActiveState(int state) { activeState = state; }

    // State.
    std::shared_ptr<Recordset> recordset() const { return m_rs; }
    QString tableName = QStringLiteral("Tokens");
    QString dataSourceName;
    QString serverName;
    QString userName;
    bool adding = false;
    bool changed = false;

    // What the window shows.
    EntryListModel &list() { return m_list; }
    int selectedRow() const { return m_selected; }
    bool editMode = false;
    QString nameText;
    QString descriptionText;
    int activeState = 2; // 0 unchecked, 1 grey, 2 checked (Qt::CheckState)
    QString createdBy, createdDate, updatedBy, updatedDate;
    QString updateCaption = QStringLiteral("Update");
    enum class Focus { List, Name, Description };
    Focus focus = Focus::List;
    bool selectName = false; // the name's whole text selected with the focus

private:
    void fillList();
    void browseMode();
    void editModeFor(bool forNew);
    void clearDetails();
    void showCurrentRow();
    bool validate();
    bool saveIntoRecordset();
    // False when the write failed; the failure is shown and the list re-read.
    bool writeBack();
    void reread(const QString &nameToShow);
    void deleteSelected();
    void refreshView();
    void showModal();

    std::shared_ptr<Recordset> m_rs;
    std::shared_ptr<Database> m_remote;
    EntryListModel m_list;
    int m_selected = -1;
    TokenEditorView *m_view = nullptr;
    std::unique_ptr<TokenEditorView> m_ownedView;
};

} // namespace hv::utility
