/*
 * Registers Manage with the component registry, in the same way as the data object. Each member
 * forwards its call. Version formats the library's version, and Ping echoes its text. The
 * token-window calls go to the calling thread's TokenEditorLogic or HoldingsLogic, and
 * HasPermission applies hasPermission. Because forThread returns the same instance on a thread,
 * successive calls from one thread share its window logic and state.
 */
#include "utility/tokens/manage.h"

#include "platform/component/componentregistry.h"
#include "utility/generalutility.h"
#include "utility/tokens/holdingslogic.h"
#include "utility/tokens/permissions.h"
#include "utility/tokens/tokeneditorlogic.h"

namespace hv::utility {

namespace {

const bool registered = ComponentRegistry::registerClass(QString::fromLatin1(Manage::progId),
                                                         [] { return std::make_shared<Manage>(); });

} // namespace

Manage::Manage()
{
    Q_UNUSED(registered);
}

QString Manage::typeName() const
{
    return QStringLiteral("Manage");
}

QString Manage::Version()
{
    return versionText(libraryVersion());
}

bool Manage::VersionCheck(const QString &RequiredVersion)
{
    return versionCheck(RequiredVersion);
}

QString Manage::Ping(const QString &MyText)
{
    // Returns the text unchanged.
    return MyText;
}

bool Manage::TokenRecordset(Variant &rsTokens, const Variant &MyName)
{
    // forThread returns the same editor logic for every call made on this thread.
    return TokenEditorLogic::forThread().TokenRecordset(rsTokens, MyName);
}

bool Manage::TokenDatabase(const QString &DSN, const QString &ServerName, const Variant &MyName)
{
    return TokenEditorLogic::forThread().TokenDatabase(DSN, ServerName, MyName);
}

bool Manage::AddNewToken(const Variant &TokenName, const Variant &Description)
{
    return TokenEditorLogic::forThread().AddNewToken(TokenName, Description);
}

bool Manage::TokenHolding(const Variant &TokenList, Variant &MyTokens, const Variant &MyName)
{
    // Any change to MyTokens is made by HoldingsLogic through the reference passed here.
    return HoldingsLogic::forThread().TokenHolding(TokenList, MyTokens, MyName);
}

bool Manage::TokenHoldingDatabase(QString DSN, QString ServerName, Variant &MyTokens, const Variant &MyName)
{
    return HoldingsLogic::forThread().TokenHoldingDatabase(DSN, ServerName, MyTokens, MyName);
}

bool Manage::HasPermission(const QString &MyTokens, const QString &RequiredTokens)
{
    return hasPermission(MyTokens, RequiredTokens);
}

} // namespace hv::utility
