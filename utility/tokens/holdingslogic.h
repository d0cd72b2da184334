#pragma once

#include "platform/values/variant.h"
#include "utility/entrylistmodel.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace hv::utility {

class Database;
class HoldingsLogic;

// What the holdings window does for its decisions.
class HoldingsView
{
public:
    virtual ~HoldingsView();
    virtual void runModal() = 0;
    virtual void closeModal() = 0;
    virtual void refresh() = 0;
};

std::unique_ptr<HoldingsView> makeHoldingsDialog(HoldingsLogic &logic);

// The decisions of the token holdings window ("Manage Token Possession"):
// the token list with the held tokens checked, "Display only the selected
// tokens", and the new holding handed back on OK. Knows no widget.
class HoldingsLogic
{
public:
    enum Command { OK = 0, Cancel = 1 };

    HoldingsLogic();
    ~HoldingsLogic();

    static HoldingsLogic &forThread();
    void setView(HoldingsView *view) { m_view = view; }

    bool TokenHolding(const Variant &TokenList, Variant &MyTokens, const Variant &MyName);
    // Raises what creating the server's data object or its GetRecords raises.
    bool TokenHoldingDatabase(const QString &DSN, const QString &ServerName, Variant &MyTokens,
                              const Variant &MyName);
    static bool HasPermission(const QString &MyTokens, const QString &RequiredTokens);

    // The window's steps, and a showing prepared without running it.
    void prepare(const Variant &TokenList, const Variant &MyTokens, const Variant &MyName);
    void command(int index);
    void setDisplayOnly(bool on);
    void closedWithCloseBox();
    // The checked entries joined by ",", in the order of the list.
    QString checkedHolding() const;

    // State.
    QStringList tokenNames;
    QString tableName = QStringLiteral("Tokens");
    bool accepted = false;
    QString heading = QStringLiteral("Tokens held");
    bool displayOnly = false;
    EntryListModel &list() { return m_list; }

private:
    void fillList();
    void checkHeld(const QStringList &held);
    static QStringList heldNames(const Variant &tokens);
    void refreshView();

    EntryListModel m_list{true};
    std::shared_ptr<Database> m_remote;
    HoldingsView *m_view = nullptr;
    std::unique_ptr<HoldingsView> m_ownedView;
};

} // namespace hv::utility
