#pragma once

#include "platform/values/variant.h"

#include <QString>

namespace hv::utility {

// "HVutility.Manage": permission tokens for client programs. A thin front:
// the token members open the calling thread's token editor or holdings
// window, or apply the permission rule, and return their answers; errors the
// windows let through (a server that cannot be reached) are this call's.
class Manage : public VariantObject
{
public:
    static constexpr const char *progId = "HVutility.Manage";

    Manage();
    QString typeName() const override;

    QString Version();
    bool VersionCheck(const QString &RequiredVersion);
    QString Ping(const QString &MyText);
    bool TokenRecordset(Variant &rsTokens, const Variant &MyName = Variant::missing());
    bool TokenDatabase(const QString &DSN, const QString &ServerName, const Variant &MyName = Variant::missing());
    bool AddNewToken(const Variant &TokenName, const Variant &Description);
    bool TokenHolding(const Variant &TokenList, Variant &MyTokens, const Variant &MyName);
    bool TokenHoldingDatabase(QString DSN, QString ServerName, Variant &MyTokens, const Variant &MyName);
    bool HasPermission(const QString &MyTokens, const QString &RequiredTokens);
};

} // namespace hv::utility
