// The time of a failed logon with a name that no account has, against one
// with a known name and a wrong password, at the hash cost of the settings'
// default: the two must be of one order, so that the answer's time does not
// tell which names exist.
#include "bench/benchdatabase.h"

#include "LogonDB/business/businessrules.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"
#include "platform/values/variant.h"

#include <QCoreApplication>

namespace {

QString g_known;

void logOn(benchmark::State &state, const QString &name)
{
    auto &db = benchDatabase(0);
    hv::logon::BusinessRules logon;
    for (auto _ : state) {
        std::shared_ptr<hv::Recordset> record;
        if (logon.ValidLogon(db.dsn(), name, QStringLiteral("wrong password"), record).toLong() != 0)
            state.SkipWithError("the logon did not fail");
    }
}

void BM_LogonKnownName(benchmark::State &state)
{
    logOn(state, g_known);
}

void BM_LogonUnknownName(benchmark::State &state)
{
    logOn(state, QStringLiteral("nobody-by-this-name"));
}

} // namespace

BENCHMARK(BM_LogonKnownName)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LogonUnknownName)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    hv::test::Sandbox::install();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qputenv("XDG_CONFIG_HOME", hv::test::Sandbox::newFolder("config").toUtf8());
    auto &db = benchDatabase(0);
    hv::SettingsStore::saveSetting("HVLogonDB", "Database", "UID", db.uid());
    hv::SettingsStore::saveSetting("HVLogonDB", "Database", "PWD", db.pwd());
    {
        // The default hash cost of the settings; failures never lock the account here.
        hv::logon::BusinessRules logon;
        logon.SetDBoption(db.dsn(), hv::Variant("Logon"), hv::Variant("HackerProtectCount"), hv::Variant(32000));
        g_known = logon.CreateNewUser(db.dsn(), "Ann", "Lee", "secret").objectAs<hv::Recordset>()->value("Name").toString();
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Within one order either way: the unknown name costs the same hash work.
    const bool slower = reporter.printRatios({{"BM_LogonKnownName", "BM_LogonUnknownName", 2.0}});
    const bool faster = reporter.printRatios({{"BM_LogonUnknownName", "BM_LogonKnownName", 2.0}});
    releaseBenchDatabase();
    return slower && faster ? 0 : 1;
}
