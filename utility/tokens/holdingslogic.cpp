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

namespace hv::utility {

namespace {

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
        qint32 rows = 0;
        if (!tryStep([&] { rows = rs->recordCount(); }))
            rows = 0;
        for (qint32 position = 1; position <= rows; ++position) {
            QString name;
            tryStep([&] {
                rs->setAbsolutePosition(position);
                name = callerText(rs->value(QStringLiteral("TokenName")));
            });
            names.append(name);
        }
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
    return utility::tokenNames(callerText(tokens));
}

void HoldingsLogic::fillList()
{
    m_list.clear();
    for (const QString &name : tokenNames)
        if (!name.isEmpty())
            m_list.add(name);
}

void HoldingsLogic::checkHeld(const QStringList &held)
{
    for (const QString &name : held)
        for (int row = 0; row < m_list.count(); ++row)
            if (m_list.text(row).compare(name, Qt::CaseInsensitive) == 0)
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
        m_ownedView = makeHoldingsDialog(*this);
        m_view = m_ownedView.get();
    }
    prepare(TokenList, MyTokens, MyName);
    m_view->runModal();
    if (!accepted)
        return false;
    const QString holding = checkedHolding();
    // A holding given as an array is compared as its names joined by ",".
    const QString before = MyTokens.isArray() ? heldNames(MyTokens).join(u',') : callerText(MyTokens);
    if (holding.compare(before, Qt::CaseInsensitive) == 0)
        return false;
    MyTokens = holding;
    return true;
}

bool HoldingsLogic::TokenHoldingDatabase(const QString &DSN, const QString &ServerName, Variant &MyTokens,
                                         const Variant &MyName)
{
    Variant tokens;
    if (!ServerName.isEmpty()) {
        m_remote.reset();
        m_remote = std::dynamic_pointer_cast<Database>(createObject(QString::fromLatin1(Database::progId), ServerName));
        if (!m_remote)
            raiseError(errnum::CannotCreateObject);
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
        for (int row = m_list.count() - 1; row >= 0; --row)
            if (!m_list.checked(row))
                m_list.removeAt(row);
    } else {
        const QStringList held = utility::tokenNames(checkedHolding());
        fillList();
        checkHeld(held);
    }
    refreshView();
}

void HoldingsLogic::command(int index)
{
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
