/*
 * Holds the decisions behind the token holdings window. It takes a token list given as an array,
 * comma text or recordset, fills a checkable list with the held tokens checked, and runs the view
 * modally. On OK it compares the checked names with the old holding to decide whether to hand back
 * a new one. forThread gives one instance per thread. When no view has been set, the instance
 * makes its own dialog and owns it.
 */
#include "utility/tokens/holdingslogic.h"

#include "platform/component/componentregistry.h"
#include "platform/recordset/recordset.h"
#include "platform/values/conversion.h"
#include "platform/values/error.h"
#include "platform/values/variantarray.h"
#include "utility/callertext.h"
#include "utility/tokens/database.h"
#include "utility/tokens/permissions.h"
#include "utility/tokens/tokenstore.h"

#include <QCoreApplication>
#include <QSet>

namespace hv::utility {

namespace {

// Arrays give one name per element; text is split on commas; a recordset gives the TokenName of
// each row from the first row on; any other value gives an empty list.
QStringList namesOf(const Variant &list)
{
    QStringList names;
    if (list.isArray()) {
        for (const Variant &element : list.array())
            names.append(callerText(element));
    } else if (list.isString()) {
        names = tokenNames(list.toString());
    } else if (list.isObject()) {
        const auto rs = list.objectAs<Recordset>();
        if (!rs)
            return {};
        // Record after record: a position looked up per record would make a
        // long token table slow.
        bool more = tryStep([&] { rs->moveFirst(); });
        while (more && !rs->eof()) {
            QString name;
            tryStep([&] { name = callerText(rs->value(QStringLiteral("TokenName"))); });
            names.append(name);
            more = tryStep([&] { rs->moveNext(); });
        }
        // Errors swallowed during the walk are not left behind as the current error.
        clearError();
    }
    return names;
}

} // namespace

HoldingsView::~HoldingsView() = default;

HoldingsLogic::HoldingsLogic() = default;
HoldingsLogic::~HoldingsLogic()
{
    // A thread's instance goes at the thread's end; after the application
    // object a window can no longer be deleted, and the process is ending.
    if (!QCoreApplication::instance())
        (void)m_ownedView.release();
}

HoldingsLogic &HoldingsLogic::forThread()
{
    // thread_local gives each thread its own instance, made on that thread's first call.
    thread_local HoldingsLogic logic;
    return logic;
}

bool HoldingsLogic::HasPermission(const QString &MyTokens, const QString &RequiredTokens)
{
    return hasPermission(MyTokens, RequiredTokens);
}

void HoldingsLogic::refreshView()
{
    if (m_view)
        m_view->refresh();
}

QStringList HoldingsLogic::heldNames(const Variant &tokens)
{
    if (tokens.isArray())
        return namesOf(tokens);
    // Any value that is not an array is taken as comma text.
    return utility::tokenNames(callerText(tokens));
}

void HoldingsLogic::fillList()
{
    QStringList names;
    names.reserve(tokenNames.size());
    // Empty names, such as the middle one in "A,,B", are left out of the list.
    for (const QString &name : tokenNames)
        if (!name.isEmpty())
            names.append(name);
    m_list.setTexts(names);
}

void HoldingsLogic::checkHeld(const QStringList &held)
{
    // One pass over the list against the held names, folded as a
    // case-insensitive comparison folds them.
    QSet<QString> folded;
    for (const QString &name : held)
        folded.insert(name.toCaseFolded());
    // Rows are only ever checked, never unchecked. For example, a held "beta" folds to the same
    // text as the row "Beta", so that row is checked.
    for (int row = 0; row < m_list.count(); ++row)
        if (folded.contains(m_list.text(row).toCaseFolded()))
            m_list.setChecked(row, true);
}

QString HoldingsLogic::checkedHolding() const
{
    QStringList held;
    for (int row = 0; row < m_list.count(); ++row)
        if (m_list.checked(row))
            held.append(m_list.text(row));
    return held.join(u',');
}

void HoldingsLogic::prepare(const Variant &TokenList, const Variant &MyTokens, const Variant &MyName)
{
    const QString name = callerText(MyName);
    // For MyName "Ann" the heading is "Tokens held by Ann"; with no name it stays "Tokens held".
    heading = name.isEmpty() ? QStringLiteral("Tokens held") : QStringLiteral("Tokens held by ") + name;
    tokenNames = namesOf(TokenList);
    displayOnly = false;
    fillList();
    checkHeld(heldNames(MyTokens));
    accepted = false;
    refreshView();
}

bool HoldingsLogic::TokenHolding(const Variant &TokenList, Variant &MyTokens, const Variant &MyName)
{
    if (!m_view) {
        // The dialog's constructor already registers itself through setView; assigning m_view here
        // as well makes the owned dialog the view either way.
        m_ownedView = makeHoldingsDialog(*this);
        m_view = m_ownedView.get();
    }
    prepare(TokenList, MyTokens, MyName);
    m_view->runModal();
    // Cancel and the close box both leave accepted false, so MyTokens is left untouched.
    if (!accepted)
        return false;
    const QString holding = checkedHolding();
    // A holding given as an array is compared as its names joined by ",".
    const QString before = MyTokens.isArray() ? heldNames(MyTokens).join(u',') : callerText(MyTokens);
    // The texts are compared whole, ignoring case. "alpha,beta" against "Alpha,Beta" counts as no
    // change, while "Beta,Alpha" against "Alpha,Beta" counts as a change.
    if (holding.compare(before, Qt::CaseInsensitive) == 0)
        return false;
    // The new holding is always comma text, even when it was given as an array.
    MyTokens = holding;
    return true;
}

bool HoldingsLogic::TokenHoldingDatabase(const QString &DSN, const QString &ServerName, Variant &MyTokens,
                                         const Variant &MyName)
{
    Variant tokens;
    if (!ServerName.isEmpty()) {
        // The previous server object is released before a new one is created.
        m_remote.reset();
        m_remote = std::dynamic_pointer_cast<Database>(createObject(QString::fromLatin1(Database::progId), ServerName));
        if (!m_remote)
            raiseError(errnum::CannotCreateObject);
        // GetRecords takes non-const references, so copies are passed.
        QString dsn = DSN, table = tableName;
        tokens = m_remote->GetRecords(dsn, table);
    } else {
        tokens = tokenstore::GetRecords(Variant(DSN), Variant(tableName));
    }
    return TokenHolding(tokens, MyTokens, MyName);
}

void HoldingsLogic::setDisplayOnly(bool on)
{
    displayOnly = on;
    if (on) {
        // The held entries alone, in one change of the list.
        QStringList held;
        for (int row = 0; row < m_list.count(); ++row)
            if (m_list.checked(row))
                held.append(m_list.text(row));
        // The list is replaced by the checked names in a single change, and every remaining row is
        // then checked.
        m_list.setTexts(held);
        for (int row = 0; row < m_list.count(); ++row)
            m_list.setChecked(row, true);
    } else {
        // On leaving display only, the names still checked are remembered, the full list is
        // rebuilt from tokenNames, and those names are checked again.
        const QStringList held = utility::tokenNames(checkedHolding());
        fillList();
        checkHeld(held);
    }
    refreshView();
}

void HoldingsLogic::command(int index)
{
    // Any index other than OK counts as a cancel.
    accepted = index == OK;
    if (m_view)
        m_view->closeModal();
}

void HoldingsLogic::closedWithCloseBox()
{
    accepted = false;
    if (m_view)
        m_view->closeModal();
}

} // namespace hv::utility
