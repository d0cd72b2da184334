// Opening a project of a 10,000-project database in the project window
// (the five data calls and the filling of every tab), against the same five
// calls of the business object alone. Both sides go back and forth between two
// projects filled alike with different values, as a user opens one project
// after another: neither gains from showing or reading the same one again.
#include "bench/benchdatabase.h"

#include "business/businessrules.h"
#include "records/documentrecord.h"
#include "records/historypointrecord.h"
#include "records/milestonerecord.h"
#include "records/minuterecord.h"
#include "records/recordarray.h"
#include "app/details/fixture/detailsfixture.h"
#include "app/details/projectwindow.h"
#include "platform/gui/desktop.h"
#include "app/session/session.h"
#include "platform/settings/settingsstore.h"
#include "app/shell/programstate.h"
#include "testsupport/sandbox.h"

#include <QApplication>

#include <malloc.h>

namespace {

constexpr int kProjects = 10000;

struct World
{
    hv::session::Session session;
    // Built from session, so it must stay declared after it: members are initialised in
    // declaration order.
    hv::shell::ProgramState state{session};
    std::unique_ptr<hv::details::DetailsContext> context;
    std::unique_ptr<hv::details::ProjectWindow> window;
    qint32 projectIds[2] = {};
};
// Set in main before any benchmark runs; the benchmark functions reach the window and business
// object only through it.
World *world = nullptr;

void BM_OpenProjectInWindow(benchmark::State &state)
{
    int turn = 0;
    for (auto _ : state) {
        // turn alternates the index 0, 1, 0, 1…, so no two consecutive opens show the same
        // project.
        world->window->EditProject(world->projectIds[turn++ % 2], true);
        // Each fixture project should have three minutes; any other count is reported as an error
        // rather than timed silently.
        if (world->window->logic().minutes().upperBound() != 3)
            state.SkipWithError("the project's minutes are missing");
    }
}

void BM_FiveBareCalls(benchmark::State &state)
{
    // The session's own business object, the same one behind the window's calls.
    auto &b = *world->session.businessObject();
    const QString db = world->state.ThisDatabase;
    int turn = 0;
    for (auto _ : state) {
        qint32 id = world->projectIds[turn++ % 2];
        // DoNotOptimize keeps each result alive, so none of the five calls can be dropped as
        // unused.
        benchmark::DoNotOptimize(b.GetProject(db, id));
        benchmark::DoNotOptimize(hv::RecordArray<hv::HistoryPointRecord>::fromVariant(b.GetHistoryGraphData(db, id)));
        // Kept in a variable, unlike the others, for the minutes check after the calls.
        auto minutes = hv::RecordArray<hv::MinuteRecord>::fromVariant(b.GetProjectMinutes(db, id));
        benchmark::DoNotOptimize(hv::RecordArray<hv::DocumentRecord>::fromVariant(b.GetProjectDocuments(db, id)));
        benchmark::DoNotOptimize(hv::RecordArray<hv::MilestoneRecord>::fromVariant(b.GetProjectMilestones(db, id)));
        if (minutes.upperBound() != 3)
            state.SkipWithError("the project's minutes are missing");
    }
}

} // namespace

BENCHMARK(BM_OpenProjectInWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FiveBareCalls)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    hv::test::Sandbox::install();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto &db = benchDatabase(kProjects);
    // The business object connects with the credentials read from these settings.
    hv::SettingsStore::saveSetting("HVCorvena", "Database", "UID", db.uid());
    hv::SettingsStore::saveSetting("HVCorvena", "Database", "PWD", db.pwd());
    {
        // The list's projects were written with their IDs: the counter goes on after them.
        auto c = db.connect();
        c->execute(QStringLiteral("UPDATE \"UniqueID\" SET \"UniqueID\" = %1 WHERE \"UniqueName\" = 'ProjectID'")
                       .arg(kProjects));
    }
    // Every dialog the window raises goes to this scripted desktop. Its transcript is printed when
    // a warm-up open misses minutes.
    hv::gui::ScriptedDesktop desktop;
    hv::gui::Desktop::install(&desktop);

    World w;
    world = &w;
    w.state.ThisDatabase = db.dsn();
    w.state.ThisUserName = hv::Variant(QStringLiteral("Administrator"));
    w.state.ThisUserSecurity = hv::Variant(qint32(8));
    // Needs the database, user and security level set just above before it builds the business
    // object.
    w.state.CreateBusinessObjectAndLists();
    const QString names[2] = {QStringLiteral("Office move"), QStringLiteral("Warehouse fit-out")};
    // Two projects filled alike but with different names and values (variant 0 and 1), added
    // through the business object. Their IDs follow the counter set above.
    for (int variant = 0; variant < 2; ++variant)
        w.projectIds[variant] = hv::details::fixture::addProject(*w.session.businessObject(), db.dsn(),
                                                                 db.connectionString(),
                                                                 hv::details::fixture::fullProject(names[variant], variant),
                                                                 variant)
                                    .projectId;
    w.context = std::make_unique<hv::details::DetailsContext>(w.state);
    w.window = std::make_unique<hv::details::ProjectWindow>(*w.context);

    // A warm-up open of each project before timing, so first-open costs fall outside the
    // measurement.
    for (qint32 id : w.projectIds) {
        w.window->EditProject(id, true);
        if (w.window->logic().minutes().upperBound() != 3)
            qWarning("project %d: %d minutes; %s", id, w.window->logic().minutes().upperBound(),
                     qPrintable(desktop.transcript()));
    }
    // Hands freed heap memory back to the system before timing.
    malloc_trim(0);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The window may take at most three times the five bare calls.
    reporter.printRatios({{"BM_OpenProjectInWindow", "BM_FiveBareCalls", 3.0}});
    // Torn down in order: the window before the context it was built on, and both before the
    // desktop is uninstalled.
    w.window.reset();
    w.context.reset();
    hv::gui::Desktop::install(nullptr);
    releaseBenchDatabase();
    return 0;
}
