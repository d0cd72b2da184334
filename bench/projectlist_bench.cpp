// Opening the project list window on 10,000 projects (fetch, item model,
// first paint offscreen) against the bare GetProjectSummary call it makes.
#include "bench/benchdatabase.h"

#include "business/businessrules.h"
#include "records/projectsummaryrecord.h"
#include "records/recordarray.h"
#include "platform/gui/desktop.h"
#include "app/session/session.h"
#include "app/shell/programstate.h"
#include "app/shell/summarywindow.h"
#include "testsupport/sandbox.h"

#include <QApplication>
#include <QPixmap>

#include <malloc.h>

namespace {

constexpr int kProjects = 10000;

hv::session::Session *g_session = nullptr;
hv::shell::ProgramState *g_state = nullptr;

void BM_BareGetProjectSummary(benchmark::State &state)
{
    auto &db = benchDatabase(kProjects);
    for (auto _ : state) {
        const auto list = hv::RecordArray<hv::ProjectSummaryRecord>::fromVariant(
            g_session->businessObject()->GetProjectSummary(db.dsn(), hv::SearchCriteria()));
        if (list.upperBound() != kProjects)
            state.SkipWithError("wrong row count");
    }
}

// Argument: the view (0 large icons, 3 details).
void BM_OpenProjectList(benchmark::State &state)
{
    const int view = static_cast<int>(state.range(0));
    for (auto _ : state) {
        hv::shell::FrmSummary list(*g_state);
        list.resize(1000, 700);
        list.load();
        list.setView(view);
        const QPixmap painted = list.grab();
        if (list.model().rowCount() != kProjects || painted.isNull())
            state.SkipWithError("list not filled");
    }
}

} // namespace

BENCHMARK(BM_BareGetProjectSummary)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenProjectList)->Arg(3)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    hv::test::Sandbox::install();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto &db = benchDatabase(kProjects);
    hv::gui::ScriptedDesktop desktop;
    hv::gui::Desktop::install(&desktop);
    {
        hv::session::Session session;
        session.createBusinessObject({});
        session.init(db.dsn(), QStringLiteral("ann"));
        hv::shell::ProgramState state(session);
        state.ThisDatabase = db.dsn();
        state.ThisUserName = hv::Variant(QStringLiteral("ann"));
        state.ThisUserSecurity = hv::Variant(qint32(1));
        state.OptionsRead();
        for (const QString &table : hv::session::CodeLists::tableNames())
            session.codeLists().setList(table, session.getListForRead(db.dsn(), table).value);
        g_session = &session;
        g_state = &state;
        malloc_trim(0);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.printRatios({{"BM_OpenProjectList/3", "BM_BareGetProjectSummary", 1.5},
                              {"BM_OpenProjectList/0", "BM_BareGetProjectSummary", 1.5}});
    }
    hv::gui::Desktop::install(nullptr);
    releaseBenchDatabase();
    return 0;
}
