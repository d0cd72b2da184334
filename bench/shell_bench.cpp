// The shell controls at a project share's size, as a person meets them in a
// shown view: FileView listing 10,000 and 100,000 files, pasting 10,000 files
// and deleting 10,000 selected ones, FolderView expanding 1,000 to 10,000
// subfolders, each until the view has painted and beside its floor (the same
// work the plain way: a QDirIterator listing with one status call per entry,
// std::filesystem::copy_file and remove() per file); the worst lateness of a
// 10 ms timer from the start of the work until the view has painted; and the
// peak memory of a process that lists 100,000 files, against the floor's.
#include "bench/benchdatabase.h"
#include "bench/peakmemory.h"

#include "controls/shell/fileview.h"
#include "controls/shell/folderview.h"
#include "controls/shell/clipfile.h"
#include "controls/shell/filesys.h"
#include "controls/shell/imagelist.h"
#include "platform/gui/desktop.h"
#include "platform/shellfs/fileoperations.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QProcess>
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
#include <filesystem>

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

// `n` one-byte files in `path`, made anew.
QStringList fill(const QString &path, int n)
{
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    QStringList files;
    files.reserve(n);
    for (int i = 0; i < n; ++i) {
        files << QStringLiteral("%1/entry %2.txt").arg(path).arg(i, 6, 10, QLatin1Char('0'));
        QFile f(files.last());
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }
    return files;
}

QStringList filesOf(const QString &path)
{
    QStringList files;
    for (const QString &name : QDir(path).entryList(QDir::Files, QDir::Name))
        files << path + u'/' + name;
    return files;
}

// Counts the paints of a view's list.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(FileView &view) : m_target(view.currentView()->viewport()) { m_target->installEventFilter(this); }
    ~PaintCounter() override { m_target->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QWidget *m_target;
};

// Runs the loop until the list has painted what it now holds.
void untilPainted(FileView &view)
{
    PaintCounter counter(view);
    view.currentView()->viewport()->update();
    QElapsedTimer clock;
    clock.start();
    while (counter.paints == 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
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
        untilPainted(view);
        if (view.itemCount() != state.range(0))
            state.SkipWithError("not every file listed");
    }
}

QString workFolder(const char *name)
{
    return temp().filePath(QString::fromLatin1(name));
}

// Each file copied the plain way into target.
void copyEach(const QStringList &files, const QString &target)
{
    for (const QString &f : files)
        std::filesystem::copy_file(QFile::encodeName(f).constData(),
                                   QFile::encodeName(target + u'/' + QFileInfo(f).fileName()).constData());
}

// The floor of a paste: each file copied the plain way, and the result listed.
void BM_FloorPaste(benchmark::State &state)
{
    const QStringList files = filesOf(tree(int(state.range(0)), false));
    const QString target = workFolder("paste-floor");
    for (auto _ : state) {
        state.PauseTiming();
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        state.ResumeTiming();
        copyEach(files, target);
        benchmark::DoNotOptimize(floorListing(target, QDir::Files).size());
    }
}

// The copy alone, against a plain copy of each file.
void BM_FloorCopy(benchmark::State &state)
{
    const QStringList files = filesOf(tree(int(state.range(0)), false));
    const QString target = workFolder("copy-floor");
    for (auto _ : state) {
        state.PauseTiming();
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        state.ResumeTiming();
        copyEach(files, target);
    }
}

void BM_CopyFiles(benchmark::State &state)
{
    const QStringList files = filesOf(tree(int(state.range(0)), false));
    const QString target = workFolder("copy");
    for (auto _ : state) {
        state.PauseTiming();
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        state.ResumeTiming();
        if (!hv::shellfs::copyFiles(files, target).isEmpty())
            state.SkipWithError("the copy failed");
    }
}

// Paste of the files on the clipboard into the folder a shown view lists.
void BM_FileViewPaste(benchmark::State &state)
{
    const QStringList files = filesOf(tree(int(state.range(0)), false));
    const QString target = workFolder("paste");
    FileView view;
    view.resize(600, 400);
    view.show();
    clipboardSetFiles(files);
    view.copy(); // a copy, not a move
    clipboardSetFiles(files);
    for (auto _ : state) {
        state.PauseTiming();
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        view.setPathRoot(target);
        untilPainted(view);
        state.ResumeTiming();
        view.paste();
        untilPainted(view);
        if (view.itemCount() != state.range(0))
            state.SkipWithError("not every file pasted");
    }
}

// The floor of a delete: remove() per file.
void BM_FloorDelete(benchmark::State &state)
{
    const QString target = workFolder("delete-floor");
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList files = fill(target, int(state.range(0)));
        state.ResumeTiming();
        for (const QString &f : files)
            std::remove(QFile::encodeName(f).constData());
    }
}

hv::gui::ScriptedDesktop *g_desktop = nullptr;

// Every file of a shown view selected and deleted for good.
void BM_FileViewDelete(benchmark::State &state)
{
    const QString target = workFolder("delete");
    FileView view;
    view.resize(600, 400);
    view.show();
    view.setMultiSelect(true);
    for (auto _ : state) {
        state.PauseTiming();
        fill(target, int(state.range(0)));
        view.setPathRoot(target);
        untilPainted(view);
        view.currentView()->selectAll();
        g_desktop->answer(hv::gui::Answer::Yes);
        state.ResumeTiming();
        view.deleteItems(true);
        untilPainted(view);
        if (view.itemCount() != 0 || !QDir(target).isEmpty())
            state.SkipWithError("not every file deleted");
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

// The worst lateness of a 10 ms timer from the start of `work` until `shown`
// has painted after it (and a moment more, for the turns that follow), in
// milliseconds.
double lateness(QWidget *shown, const std::function<void()> &work)
{
    QElapsedTimer clock;
    qint64 last = 0, worst = 0;
    qint64 paintedAt = -1;
    bool done = false;
    int paintsAtDone = 0;
    struct Counter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    shown->installEventFilter(&counter);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worst = std::max(worst, now - last - 10);
        last = now;
        if (done && paintedAt < 0 && counter.paints > paintsAtDone)
            paintedAt = now;
        if ((paintedAt >= 0 && now - paintedAt >= 100) || now > 60000) {
            timer.stop();
            QCoreApplication::exit();
        }
    });
    QTimer::singleShot(0, [&] {
        clock.start();
        timer.start();
        work();
        done = true;
        paintsAtDone = counter.paints;
        shown->update();
    });
    QCoreApplication::exec();
    shown->removeEventFilter(&counter);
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
BENCHMARK(BM_FloorCopy)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyFiles)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloorPaste)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FileViewPaste)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloorDelete)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FileViewDelete)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloorFolders)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_FolderViewExpand)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_FloorImageKeys)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(BM_ImageListKeys)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.2);

// One peak measurement in a process of its own: "view" (a shown FileView
// listing `folder` until painted) or "floor" (the floor's listing held).
// Prints "<KiB above the start> <entries>".
int measurePeak(const QString &mode, const QString &folder)
{
    FileView view;
    view.resize(600, 400);
    view.show();
    untilPainted(view);
    malloc_trim(0);
    if (!resetPeak())
        return 1;
    const long start = peakKiB();
    qsizetype entries = 0;
    QList<QFileInfo> floor;
    if (mode == u"view") {
        view.setPathRoot(folder);
        untilPainted(view);
        entries = view.itemCount();
    } else {
        floor = floorListing(folder, QDir::Files);
        entries = floor.size();
    }
    std::printf("%ld %lld\n", peakKiB() - start, qlonglong(entries));
    return 0;
}

// The peak a child process reports, in bytes; -1 when it failed or did not list `entries`.
double peakBytesOf(const QString &mode, const QString &folder, int entries)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--memory=%1").arg(mode), QStringLiteral("--folder=%1").arg(folder)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return -1;
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 2 || figures[1].toInt() != entries)
        return -1;
    return figures[0].toDouble() * 1024;
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    hv::gui::ScriptedDesktop desktop;
    hv::gui::Desktop::install(&desktop);
    g_desktop = &desktop;
    setTrashRoot(temp().filePath(QStringLiteral("Trash")));
    const QString memory = benchOption(argc, argv, "memory");
    if (!memory.isEmpty())
        return measurePeak(memory, benchOption(argc, argv, "folder"));
    benchmark::Initialize(&argc, argv);
    // The trees are made, and read once, before anything is timed: the first
    // reader would pay for the cold caches alone.
    for (const int n : {10000, 100000})
        floorListing(tree(n, false), QDir::Files);
    for (const int n : {1000, 3000, 10000})
        floorListing(tree(n, true), QDir::Dirs);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (argc > 1 && QByteArray(argv[argc - 1]) == "--timings-only")
        return 0;
    QList<std::tuple<QString, QString, double>> checks;
    for (const char *n : {"10000", "100000"})
        checks.append({QStringLiteral("BM_FileViewList/%1").arg(n), QStringLiteral("BM_FloorFiles/%1").arg(n), 3});
    checks.append({QStringLiteral("BM_CopyFiles/10000"), QStringLiteral("BM_FloorCopy/10000"), 3});
    checks.append({QStringLiteral("BM_FileViewPaste/10000"), QStringLiteral("BM_FloorPaste/10000"), 3});
    checks.append({QStringLiteral("BM_FileViewDelete/10000"), QStringLiteral("BM_FloorDelete/10000"), 3});
    for (const char *n : {"1000", "3000", "10000"})
        checks.append({QStringLiteral("BM_FolderViewExpand/%1").arg(n), QStringLiteral("BM_FloorFolders/%1").arg(n), 3});
    for (const char *n : {"1000", "10000"})
        checks.append({QStringLiteral("BM_ImageListKeys/%1").arg(n), QStringLiteral("BM_FloorImageKeys/%1").arg(n), 3});
    bool ok = reporter.printRatios(checks);

    QList<Goal> goals;
    // Memory: the peak of a process listing 100,000 files, against the floor's.
    {
        const int n = 100000;
        const QString path = tree(n, false);
        const double view = peakBytesOf(QStringLiteral("view"), path, n);
        const double floor = peakBytesOf(QStringLiteral("floor"), path, n);
        if (view < 0 || floor <= 0) {
            std::printf("the peak memory could not be measured\n");
            ok = false;
        } else {
            std::printf("peak memory listing 100,000 files: FileView %.1f MB (%.0f bytes a file), floor %.1f MB (%.0f bytes a file)\n",
                        view / 1048576.0, view / n, floor / 1048576.0, floor / n);
            goals.append({QStringLiteral("FileView peak memory / floor, 100,000 files"), view / floor, 3, ""});
        }
    }
    // Lateness of a 10 ms timer until the view has painted.
    for (const qint16 look : {3, 2, 0}) {
        static const char *const names[] = {"large icons", "small icons", "list", "details"};
        FileView view;
        view.resize(600, 400);
        view.setView(look);
        view.show();
        goals.append({QStringLiteral("lateness listing 100,000 files, %1").arg(names[look]),
                      lateness(view.currentView()->viewport(), [&] { view.setPathRoot(tree(100000, false)); }), 100, " ms"});
    }
    {
        const QString path = tree(10000, true);
        FolderView view;
        view.resize(300, 400);
        view.show();
        view.setPathRoot(QFileInfo(path).path());
        QTreeWidgetItem *node = view.nodeByKey(path);
        goals.append({QStringLiteral("lateness expanding 10,000 folders"),
                      lateness(view.findChild<QTreeWidget *>()->viewport(), [&] { node->setExpanded(true); }), 100, " ms"});
    }
    {
        const QStringList files = filesOf(tree(10000, false));
        const QString target = workFolder("paste-late");
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        FileView view;
        view.resize(600, 400);
        view.show();
        view.setMultiSelect(true);
        view.setPathRoot(target);
        untilPainted(view);
        view.copy();
        clipboardSetFiles(files);
        QWidget *list = view.currentView()->viewport();
        goals.append({QStringLiteral("lateness pasting 10,000 files"), lateness(list, [&] { view.paste(); }), 100, " ms"});
        view.currentView()->selectAll();
        desktop.answer(hv::gui::Answer::Yes);
        goals.append({QStringLiteral("lateness deleting 10,000 selected files"),
                      lateness(list, [&] { view.deleteItems(true); }), 100, " ms"});
        if (view.itemCount() != 0)
            std::printf("the delete left %d items\n", view.itemCount());
    }
    for (const Goal &g : goals) {
        const bool within = g.value <= g.limit;
        ok = ok && within;
        std::printf("%-46s %8.2f%s  %s %g%s\n", qPrintable(g.what), g.value, g.unit, within ? "(goal <=" : "OVER the goal of",
                    g.limit, within ? ")" : "");
    }
    std::printf("%s\n", ok ? "every goal holds" : "some goals do not hold");
    std::fflush(stdout);
    hv::gui::Desktop::install(nullptr);
    return 0;
}
