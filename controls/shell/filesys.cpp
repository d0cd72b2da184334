/*
 * Wraps the shellfs copy, move, delete, open and print work for the browsing controls and turns
 * each outcome into a text. Copy, move and delete all pass through runWithProgress, which runs the
 * work on a QThread, turns this thread's events until that thread finishes and maps
 * shellfs::Cancelled to OperationCancelled. Delete drops empty paths and asks the desktop first;
 * the trash folder it passes comes from a static that setTrashRoot sets. Open and print check that
 * the file exists before the desktop gets it.
 */
#include "controls/shell/filesys.h"

#include "platform/gui/desktop.h"
#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"
#include "platform/shellfs/nativepath.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace hv::controls::shell {

namespace {

// A function-local static: setTrashRoot writes it and every later deleteFiles reads it.
QString &trashRoot()
{
    static QString root;
    return root;
}

QString confirmationText(const QStringList &paths, bool permanent)
{
    // One item is named by its shown name, several by their count.
    if (paths.size() == 1) {
        const QString name = shellfs::shownName(QFileInfo(paths.first()).fileName());
        return permanent ? QStringLiteral("Are you sure you want to permanently delete '%1'?").arg(name)
                         : QStringLiteral("Are you sure you want to move '%1' to the Trash?").arg(name);
    }
    return permanent ? QStringLiteral("Are you sure you want to permanently delete these %1 items?").arg(paths.size())
                     : QStringLiteral("Are you sure you want to move these %1 items to the Trash?").arg(paths.size());
}

// Runs file work on a thread of its own while this one keeps the window
// painting; after a moment a progress box counts the entries done, and its
// Cancel stops the work between entries (every file left whole).
QString runWithProgress(QWidget *owner, const QString &label, const std::function<QString(const shellfs::Progress &)> &work)
{
    // The work thread counts entries and reads the stop flag while this thread reads the count and
    // sets the flag; relaxed order suffices, as the two values carry no other data.
    std::atomic<int> done{0};
    std::atomic<bool> cancelled{false};
    QString result;
    // The work calls this per entry; a false return asks it to stop before the next one.
    const shellfs::Progress progress = [&] {
        done.fetch_add(1, std::memory_order_relaxed);
        return !cancelled.load(std::memory_order_relaxed);
    };
    // Everything is captured by reference, which holds only because this function waits for the
    // thread below before its locals go; `result` is read after that wait.
    QThread *thread = QThread::create([&] { result = work(progress); });
    bool finished = false;
    QObject context;
    // Queued to an object of this thread, so `finished` is set by this thread's own event loop,
    // which also wakes the WaitForMoreEvents below.
    QObject::connect(thread, &QThread::finished, &context, [&] { finished = true; }, Qt::QueuedConnection);
    QProgressDialog dialog(label, QStringLiteral("Cancel"), 0, 0, owner ? owner->window() : nullptr);
    dialog.setObjectName(QStringLiteral("FileProgress"));
    dialog.setWindowModality(Qt::WindowModal);
    // Minimum and maximum are both 0, a busy box; it stays up until this function returns and
    // destroys it.
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    QObject::connect(&dialog, &QProgressDialog::canceled, [&] { cancelled = true; });
    QTimer ticker;
    ticker.setInterval(100);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (dialog.isVisible())
            dialog.setLabelText(QStringLiteral("%1 (%2 items)").arg(label).arg(done.load()));
    });
    // Work that ends within ProgressDelay never shows the box.
    QTimer::singleShot(ProgressDelay, &dialog, [&dialog] { dialog.show(); });
    ticker.start();
    thread->start();
    // The window paints; what a person types or clicks waits until the box with its Cancel is up.
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents
                                        | (dialog.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents));
    // The thread has ended, so it can be deleted and `result` read.
    thread->wait();
    delete thread;
    return result == shellfs::Cancelled ? OperationCancelled : result;
}

} // namespace

// Only plain text is split at commas: "a,b" gives two paths, an empty text none.
QStringList fileListOf(const QVariant &list)
{
    if (list.typeId() == QMetaType::QStringList)
        return list.toStringList();
    if (list.typeId() == QMetaType::QVariantList) {
        QStringList out;
        for (const QVariant &v : list.toList())
            out << v.toString();
        return out;
    }
    const QString text = list.toString();
    return text.isEmpty() ? QStringList() : text.split(u',');
}

void setTrashRoot(const QString &root)
{
    trashRoot() = root;
}

QString copyFiles(QWidget *owner, const QStringList &sources, const QString &destination)
{
    return runWithProgress(owner, QStringLiteral("Copying..."), [&](const shellfs::Progress &progress) {
        return shellfs::copyFiles(sources, destination, nullptr, progress);
    });
}

QString moveFiles(QWidget *owner, const QStringList &sources, const QString &destination)
{
    return runWithProgress(owner, QStringLiteral("Moving..."), [&](const shellfs::Progress &progress) {
        return shellfs::moveFiles(sources, destination, nullptr, progress);
    });
}

QString deleteFiles(QWidget *owner, const QStringList &paths, bool permanent)
{
    QStringList list;
    for (const QString &p : paths)
        if (!p.isEmpty())
            list << p;
    // Nothing left to delete returns an empty text without asking.
    if (list.isEmpty())
        return {};
    gui::Message m;
    m.text = confirmationText(list, permanent);
    m.buttons = gui::Buttons::YesNo;
    m.icon = permanent ? gui::Icon::Exclamation : gui::Icon::Question;
    m.title = list.size() == 1 ? QStringLiteral("Confirm File Delete") : QStringLiteral("Confirm Multiple File Delete");
    // Any answer other than Yes counts as cancelling.
    if (gui::Desktop::current().ask(owner, m) != gui::Answer::Yes)
        return OperationCancelled;
    // The thread uses this copy, not the static that setTrashRoot may change.
    const QString trash = trashRoot();
    return runWithProgress(owner, QStringLiteral("Deleting..."), [&](const shellfs::Progress &progress) {
        return shellfs::deleteFiles(list, permanent, trash, progress);
    });
}

namespace {

QString shellRun(const QString &fileName, bool print)
{
    if (fileName.isEmpty())
        return QStringLiteral("No file specified.");
    // A missing file is reported before the desktop is asked.
    if (!shellfs::FileEntry::of(fileName).exists)
        return QStringLiteral("Unable to find file");
    auto &desktop = gui::Desktop::current();
    // A name that is not UTF-8 reaches the desktop's program as a URL of its bytes.
    const bool ok = print ? desktop.print(fileName)
                          : desktop.open(shellfs::isPlainPath(fileName) ? fileName : shellfs::fileUrlOf(fileName));
    return ok ? QString() : QStringLiteral("No application associated with file");
}

} // namespace

// The owner is not used; the desktop runs the program.
QString openFile(QWidget *, const QString &fileName)
{
    return shellRun(fileName, false);
}

QString printFile(QWidget *, const QString &fileName)
{
    return shellRun(fileName, true);
}

} // namespace hv::controls::shell
