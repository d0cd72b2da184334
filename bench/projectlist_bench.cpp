// Opening the project list window on 10,000 projects (fetch, item model,
// first paint offscreen) against the bare GetProjectSummary call it makes and
// against the floor: the native read of the same rows into a plain table
// model, shown in the same kind of view and painted.
#include "bench/benchdatabase.h"

#include "business/businessrules.h"
#include "records/projectsummaryrecord.h"
#include "records/recordarray.h"
#include "platform/gui/desktop.h"
#include "app/session/session.h"
#include "app/shell/programstate.h"
#include "app/shell/projectlistwindow.h"
#include "data/datarules.h"
#include "platform/odbc/odbcinstaller.h"
#include "testsupport/sandbox.h"

#include <QApplication>
#include <QAbstractTableModel>
#include <QPixmap>
#include <QTreeView>

#include <sqlite3.h>

#include <malloc.h>

namespace {

constexpr int kProjects = 10000;

hv::session::Session *g_session = nullptr;
hv::shell::ProgramState *g_state = nullptr;
QByteArray g_statement; // the summary statement as the data component runs it

// Every row and column as the engine gives it, nothing more.
class PlainTableModel : public QAbstractTableModel
{
public:
    std::vector<QVariant> cells;
    int columns = 0;
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || columns == 0 ? 0 : int(cells.size() / columns);
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : columns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return cells[size_t(index.row()) * columns + index.column()];
    }
};

void BM_NativeIntoTableModel(benchmark::State &state)
{
    auto &db = benchDatabase(kProjects);
    const QByteArray path = hv::odbc::OdbcInstaller::dataSourceAttribute(db.dsn(), "Database").toUtf8();
    sqlite3 *handle = nullptr;
    sqlite3_open_v2(path.constData(), &handle, SQLITE_OPEN_READONLY, nullptr); // kept, as the pool keeps its own
    for (auto _ : state) {
        PlainTableModel model;
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(handle, g_statement.constData(), -1, &stmt, nullptr);
        model.columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < model.columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    model.cells.emplace_back(qint64(sqlite3_column_int64(stmt, c)));
                    break;
                case SQLITE_FLOAT:
                    model.cells.emplace_back(sqlite3_column_double(stmt, c));
                    break;
                case SQLITE_NULL:
                    model.cells.emplace_back();
                    break;
                default:
                    model.cells.emplace_back(QString::fromUtf8(
                        reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)), sqlite3_column_bytes(stmt, c)));
                }
            }
        }
        sqlite3_finalize(stmt);
        // Shown as the list's details view shows its rows (a QTableView would
        // measure every row's height and make the floor slower than the list).
        QTreeView view;
        view.setRootIsDecorated(false);
        view.setUniformRowHeights(true);
        view.resize(1000, 700);
        view.setModel(&model);
        const QPixmap painted = view.grab();
        if (model.rowCount() != kProjects || painted.isNull())
            state.SkipWithError("table not filled");
    }
    sqlite3_close(handle);
}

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
        hv::shell::ProjectListWindow list(*g_state);
        list.resize(1000, 700);
        list.load();
        list.setView(view);
        const QPixmap painted = list.grab();
        if (list.model().rowCount() != kProjects || painted.isNull())
            state.SkipWithError("list not filled");
    }
}

} // namespace

BENCHMARK(BM_NativeIntoTableModel)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareGetProjectSummary)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenProjectList)->Arg(3)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    hv::test::Sandbox::install();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto &db = benchDatabase(kProjects);
    {
        hv::data::DataRules rules;
        rules.GetProjectSummary(db.dsn(), "");
        g_statement = rules.SQLstring().toUtf8();
    }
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
        reporter.printRatios({{"BM_OpenProjectList/3", "BM_NativeIntoTableModel", 1.5},
                              {"BM_OpenProjectList/0", "BM_NativeIntoTableModel", 1.5},
                              {"BM_BareGetProjectSummary", "BM_NativeIntoTableModel", 0}});
    }
    hv::gui::Desktop::install(nullptr);
    releaseBenchDatabase();
    return 0;
}
