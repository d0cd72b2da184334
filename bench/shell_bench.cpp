// The shell controls at a project share's size: FileView listing 10,000 and
// 100,000 files, FolderView expanding 1,000 to 10,000 subfolders, each beside
// its floor (a QDirIterator listing with one status call per entry, holding
// what it read), the worst lateness of a 10 ms timer while they work, and the
// heap each keeps against the floor's.
#include "bench/benchdatabase.h"

#include "controls/shell/fileview.h"
#include "controls/shell/folderview.h"
#include "controls/shell/filesys.h"
#include "controls/shell/imagelist.h"
#include "platform/gui/desktop.h"
#include "platform/shellfs/fileoperations.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <malloc.h>

#include <cstdio>

using namespace hv::controls::shell;

namespace {

QTemporaryDir &temp()
{
    static QTemporaryDir dir;
    return dir;
}

// A folder of `n` files (or subfolders), made once per run.
QString tree(int n, bool folders)
{
    const QString path = temp().filePath(QStringLiteral("%1-%2").arg(folders ? "folders" : "files").arg(n));
    if (QFileInfo::exists(path))
        return path;
    QDir().mkpath(path);
    for (int i = 0; i < n; ++i) {
        const QString name = QStringLiteral("%1/entry %2%3").arg(path).arg(i, 6, 10, QLatin1Char('0')).arg(folders ? "" : ".txt");
        if (folders) {
            QDir().mkdir(name);
        } else {
            QFile f(name);
            f.open(QIODevice::WriteOnly);
            f.write("x");
        }
    }
    return path;
}

// The floor: the entries and one status each, kept as the controls keep them.
QList<QFileInfo> floorListing(const QString &path, QDir::Filters filters)
{
    QList<QFileInfo> out;
    QDirIterator it(path, filters | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        QFileInfo fi = it.fileInfo();
        benchmark::DoNotOptimize(fi.lastModified()); // the one status call
        out.append(fi);
    }
    return out;
}

size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

void BM_FloorFiles(benchmark::State &state)
{
    const QString path = tree(int(state.range(0)), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(floorListing(path, QDir::Files).size());
}

void BM_FileViewList(benchmark::State &state)
{
    const QString path = tree(int(state.range(0)), false);
    FileView view;
    view.resize(600, 400);
    view.show();
    for (auto _ : state) {
        view.setPathRoot(path);
        if (view.itemCount() != state.range(0))
            state.SkipWithError("not every file listed");
    }
}

void BM_FloorFolders(benchmark::State &state)
{
    const QString path = tree(int(state.range(0)), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(floorListing(path, QDir::Dirs).size());
}

void BM_FolderViewExpand(benchmark::State &state)
{
    const QString path = tree(int(state.range(0)), true);
    const QString parent = QFileInfo(path).path();
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<FolderView>();
        view->resize(300, 400);
        view->show();
        view->setPathRoot(parent);
        QTreeWidgetItem *node = view->nodeByKey(path);
        state.ResumeTiming();
        node->setExpanded(true);
        QCoreApplication::processEvents(); // the tree's own sort and layout
        if (node->childCount() != state.range(0))
            state.SkipWithError("not every folder listed");
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}

// Images under as many keys as a folder of distinct extensions gives: each
// added once and found by key as every item is drawn.
QStringList imageKeys(int n)
{
    QStringList keys;
    for (int i = 0; i < n; ++i)
        keys << QStringLiteral("x%1").arg(i);
    return keys;
}

void BM_ImageListKeys(benchmark::State &state)
{
    const QStringList keys = imageKeys(int(state.range(0)));
    QPixmap pm(16, 16);
    pm.fill(Qt::gray);
    for (auto _ : state) {
        ImageList list(16);
        for (const QString &key : keys)
            if (!list.contains(key))
                list.add(key, pm);
        for (const QString &key : keys)
            benchmark::DoNotOptimize(list.pixmap(key));
    }
}

// The floor: the same images kept in a list beside a hash of their keys.
void BM_FloorImageKeys(benchmark::State &state)
{
    const QStringList keys = imageKeys(int(state.range(0)));
    QPixmap pm(16, 16);
    pm.fill(Qt::gray);
    for (auto _ : state) {
        QList<QPixmap> images;
        QHash<QString, int> index;
        for (const QString &key : keys)
            if (!index.contains(key)) {
                index.insert(key, int(images.size()));
                images.append(pm);
            }
        for (const QString &key : keys)
            benchmark::DoNotOptimize(images.at(index.value(key)));
    }
}

// The worst lateness of a 10 ms timer while `work` runs, in milliseconds.
double lateness(const std::function<void()> &work)
{
    QElapsedTimer clock;
    qint64 last = 0, worst = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worst = std::max(worst, now - last - 10);
        last = now;
    });
    QTimer::singleShot(0, [&] {
        clock.start();
        timer.start();
        work();
        worst = std::max(worst, clock.elapsed() - last - 10);
        timer.stop();
        QCoreApplication::exit();
    });
    QCoreApplication::exec();
    return double(worst);
}

struct Goal
{
    QString what;
    double value;
    double limit;
    const char *unit;
};

} // namespace

BENCHMARK(BM_FloorFiles)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_FileViewList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_FloorFolders)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_FolderViewExpand)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_FloorImageKeys)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(BM_ImageListKeys)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.2);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    hv::gui::ScriptedDesktop desktop;
    hv::gui::Desktop::install(&desktop);
    setTrashRoot(temp().filePath(QStringLiteral("Trash")));
    benchmark::Initialize(&argc, argv);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (argc > 1 && QByteArray(argv[argc - 1]) == "--timings-only")
        return 0;
    QList<std::tuple<QString, QString, double>> checks;
    for (const char *n : {"10000", "100000"})
        checks.append({QStringLiteral("BM_FileViewList/%1").arg(n), QStringLiteral("BM_FloorFiles/%1").arg(n), 3});
    for (const char *n : {"1000", "3000", "10000"})
        checks.append({QStringLiteral("BM_FolderViewExpand/%1").arg(n), QStringLiteral("BM_FloorFolders/%1").arg(n), 3});
    for (const char *n : {"1000", "10000"})
        checks.append({QStringLiteral("BM_ImageListKeys/%1").arg(n), QStringLiteral("BM_FloorImageKeys/%1").arg(n), 3});
    bool ok = reporter.printRatios(checks);

    QList<Goal> goals;
    // Memory: the heap a listing keeps, against the floor's list.
    {
        const QString path = tree(100000, false);
        const size_t before = heapInUse();
        auto floor = std::make_unique<QList<QFileInfo>>(floorListing(path, QDir::Files));
        const size_t floorBytes = heapInUse() - before;
        floor.reset();
        const size_t start = heapInUse();
        auto view = std::make_unique<FileView>();
        view->setPathRoot(path);
        const size_t viewBytes = heapInUse() - start;
        goals.append({QStringLiteral("FileView heap / floor, 100,000 files"), double(viewBytes) / double(floorBytes), 3, ""});
        std::printf("heap kept: FileView %.1f MB, floor %.1f MB\n", viewBytes / 1048576.0, floorBytes / 1048576.0);
    }
    // Lateness of a 10 ms timer while the controls work.
    {
        FileView view;
        view.resize(600, 400);
        view.show();
        goals.append({QStringLiteral("lateness listing 100,000 files"), lateness([&] { view.setPathRoot(tree(100000, false)); }), 100, " ms"});
    }
    {
        const QString path = tree(10000, true);
        FolderView view;
        view.resize(300, 400);
        view.show();
        view.setPathRoot(QFileInfo(path).path());
        QTreeWidgetItem *node = view.nodeByKey(path);
        goals.append({QStringLiteral("lateness expanding 10,000 folders"), lateness([&] { node->setExpanded(true); }), 100, " ms"});
    }
    {
        const QString source = tree(10000, false);
        const QString target = temp().filePath(QStringLiteral("copies"));
        QDir().mkpath(target);
        FileView view;
        view.resize(600, 400);
        view.show();
        view.setPathRoot(QFileInfo(source).path());
        goals.append({QStringLiteral("lateness copying 10,000 files"),
                      lateness([&] { copyFiles(&view, {source}, target); }), 100, " ms"});
        desktop.answer(hv::gui::Answer::Yes);
        goals.append({QStringLiteral("lateness deleting 10,000 files"),
                      lateness([&] { deleteFiles(&view, {QDir(target).filePath(QFileInfo(source).fileName())}, true); }), 100, " ms"});
    }
    for (const Goal &g : goals) {
        const bool within = g.value <= g.limit;
        ok = ok && within;
        std::printf("%-42s %8.2f%s  %s %g%s\n", qPrintable(g.what), g.value, g.unit, within ? "(goal <=" : "OVER the goal of",
                    g.limit, within ? ")" : "");
    }
    std::printf("%s\n", ok ? "every goal holds" : "some goals do not hold");
    std::fflush(stdout);
    hv::gui::Desktop::install(nullptr);
    return 0;
}
