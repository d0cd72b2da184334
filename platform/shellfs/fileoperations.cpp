/*
 * Carries out copy, move, delete, rename and make-folder on the local file system with POSIX
 * calls, each path passed through encodePath so that a name that is not UTF-8 is reached by its
 * bytes. copyFiles and moveFiles both run transfer, which checks the destination and picks a free
 * name with freeCopyName, then copies through copyEntry, or moves by renameat2 with a
 * copy-then-remove way across file systems. copyEntry walks the tree with copyTree, which writes
 * each regular file through copyFileWhole so that no target is seen half written; removeEntry
 * walks depth first. Progress is asked once per entry, and the first failure ends the whole list.
 */
#include "platform/shellfs/fileoperations.h"

#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/nativepath.h"
#include "platform/shellfs/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hv::shellfs {

namespace {

// Relative paths resolve against the current working folder and cleanPath drops "." and ".."
// parts: "a/../b" from "/home" becomes "/home/b".
QString absolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Every path goes to the system through encodePath, so that a name that is
// not UTF-8 is reached by its own bytes.
bool lstatOf(const QString &path, struct stat &st)
{
    // lstat describes a symbolic link itself, so every helper built on this treats a link as a
    // link.
    return ::lstat(encodePath(path).constData(), &st) == 0;
}

bool existsEntry(const QString &path)
{
    struct stat st;
    return lstatOf(path, st);
}

// True only for a real folder: a link to a folder is S_ISLNK under lstat, so it is false here.
bool isFolderItself(const QString &path)
{
    struct stat st;
    return lstatOf(path, st) && S_ISDIR(st.st_mode);
}

// realpath follows every link and returns a malloc'd buffer that the unique_ptr frees; a missing
// path gives an empty text.
QString canonicalOf(const QString &path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(encodePath(path).constData(), nullptr), &std::free);
    return real ? decodePath(real.get()) : QString();
}

// The names in a folder ("." and ".." left out); false when it cannot be read.
bool namesIn(const QString &folder, QStringList &names)
{
    // O_NOFOLLOW makes the open fail on a symbolic link, so a link to a folder is never listed
    // through; O_DIRECTORY refuses anything that is not a folder.
    const int fd = ::open(encodePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Once fdopendir succeeds the stream owns fd and closedir closes it; only on failure is fd
    // closed by hand.
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    while (const dirent *d = ::readdir(dir))
        if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0)
            names << decodePath(d->d_name);
    ::closedir(dir);
    return true;
}

// The folder itself or anything below it.
bool isSameOrBelow(const QString &folder, const QString &path)
{
    // Both sides are resolved through links, so a destination reached by a link into the source is
    // still caught; when either cannot be resolved the answer is false.
    const QString a = canonicalOf(folder);
    const QString b = canonicalOf(path);
    if (a.isEmpty() || b.isEmpty())
        return false;
    // The added '/' keeps siblings apart: folder "/a" and path "/ab" test the prefix "/a/", so
    // "/ab" is not below; for "/" the prefix is "/" itself.
    return b == a || b.startsWith(a == QStringLiteral("/") ? a : a + u'/');
}

enum class Mode { Copy, Move };

// Shared body of copyFiles and moveFiles; each target is appended to made only after it succeeded,
// so on a failure made lists the items done before it.
QString transfer(Mode mode, const QStringList &sources, const QString &destinationFolder, QStringList *made,
                 const Progress &progress)
{
    const QString dest = absolute(destinationFolder);
    // The raw text must itself be absolute; a relative destination is refused, not resolved
    // against the working folder.
    if (destinationFolder.isEmpty() || !QDir::isAbsolutePath(destinationFolder) || !isRealFolder(dest))
        return QStringLiteral("The destination '%1' is not a folder.").arg(destinationFolder);
    for (const QString &raw : sources) {
        if (raw.isEmpty())
            continue;
        // Asked before each source, so a stop between items leaves every finished item in place
        // and returns Cancelled.
        if (progress && !progress())
            return Cancelled;
        const QString source = absolute(raw);
        if (!existsEntry(source))
            return QStringLiteral("Cannot find '%1'.").arg(source);
        // Only a real folder is checked: a link to a folder is copied or moved as a link, so it
        // cannot end up inside itself.
        if (isFolderItself(source) && isSameOrBelow(source, dest))
            return QStringLiteral("Cannot %1 '%2': the destination folder is inside the source folder.")
                .arg(mode == Mode::Copy ? QStringLiteral("copy") : QStringLiteral("move"), source);
        // Moving into the folder that already holds the item would otherwise earn it a "Copy of"
        // name; it is skipped and not added to made.
        if (mode == Mode::Move && parentPath(source) == dest)
            continue; // already there
        // The name is chosen before the work; if something takes it meanwhile, RENAME_NOREPLACE or
        // copyTree's existence check refuses instead of overwriting.
        const QString target = joinPath(dest, freeCopyName(dest, QFileInfo(source).fileName()));
        QString failure;
        if (mode == Mode::Copy) {
            failure = copyEntry(source, target, progress);
        } else if (::renameat2(AT_FDCWD, encodePath(source).constData(), AT_FDCWD, encodePath(target).constData(),
                               RENAME_NOREPLACE)
                   != 0) {
            const int err = errno;
            // EXDEV means source and destination lie on different file systems, where rename
            // cannot work.
            if (err == EXDEV) {
                failure = copyEntry(source, target, progress);
                // Once the copy is whole, the move finishes: no stop half way through the source.
                if (failure.isEmpty())
                    failure = removeEntry(source);
            } else if (err == EINVAL || err == ENOSYS) {
                // EINVAL or ENOSYS: the kernel or file system lacks RENAME_NOREPLACE, and
                // renameNoReplace falls back to a hard link.
                failure = renameNoReplace(source, target);
            } else {
                failure = QStringLiteral("Cannot move '%1': %2").arg(source, QString::fromLocal8Bit(strerror(err)));
            }
        }
        if (!failure.isEmpty())
            return failure;
        if (made)
            made->append(target);
    }
    return {};
}

} // namespace

// Tries the name itself, then "Copy of name", then counts up from 2: with "a.txt" and "Copy of
// a.txt" taken, n = 2 gives "Copy (2) of a.txt". The loop returns only on a free name.
QString freeCopyName(const QString &folder, const QString &name)
{
    if (!existsEntry(joinPath(folder, name)))
        return name;
    for (int n = 1;; ++n) {
        const QString candidate = n == 1 ? QStringLiteral("Copy of %1").arg(name)
                                         : QStringLiteral("Copy (%1) of %2").arg(n).arg(name);
        if (!existsEntry(joinPath(folder, candidate)))
            return candidate;
    }
}

static QString copyTree(const QString &source, const QString &target, const Progress &progress);

QString copyEntry(const QString &source, const QString &target, const Progress &progress)
{
    // Taken before copying so that a cancel removes only what this call made, never an entry that
    // was already at the target.
    const bool existed = existsEntry(target);
    const QString failure = copyTree(source, target, progress);
    // A copy stopped half way is taken back: the person sees only whole copies.
    if (failure == Cancelled && !existed)
        removeEntry(target);
    return failure;
}

namespace {

// Owns one file descriptor, -1 meaning none, and closes it on destruction or reset; copying is
// deleted so that it is closed exactly once.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// The rest of `in` onto `out`: by the kernel where it can, else read and written.
bool copyBytes(int in, int out)
{
    // Starts with copy_file_range and, once the kernel refuses, switches to read and write for the
    // rest of the file.
    bool byKernel = true;
    qint64 copied = 0;
    char buffer[64 * 1024];
    for (;;) {
        if (byKernel) {
            // Up to 1 GiB per call, with both file offsets advancing; a positive count loops for
            // more.
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
            if (n > 0) {
                copied += n;
                continue;
            }
            // Zero after some bytes is the end of the file; zero before any byte may be a file
            // that reports no size, so it falls through to reading.
            if (n == 0 && copied > 0)
                return true;
            if (n < 0 && errno == EINTR)
                continue;
            // Only these errors mean the kernel cannot do this copy; any other is a real failure.
            if (n < 0 && errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
                return false;
            // Between file systems the kernel cannot copy, or a file that tells
            // no length (nothing copied yet): read it to its end.
            byKernel = false;
        }
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take fewer bytes than asked, so the loop resumes at done until the whole chunk
        // is out; zero written counts as failure so the loop cannot spin.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            done += w;
        }
    }
}

} // namespace

// Returns NotAFile for a link or anything but a regular file and TargetTaken when the name exists;
// on any result but Whole this call leaves nothing named at the target.
Copied copyFileWhole(const QString &source, const QString &target)
{
    const QByteArray from = encodePath(source);
    const QByteArray to = encodePath(target);
    // O_NOFOLLOW fails with ELOOP on a link; O_NONBLOCK keeps the open of a pipe from waiting for
    // a writer, and fstat then sorts it out as not a regular file.
    const Descriptor in(::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0)
        return errno == ELOOP ? Copied::NotAFile : Copied::Failed;
    if (!S_ISREG(st.st_mode))
        return Copied::NotAFile;
    // Only the permission bits are kept; set-id and sticky bits are not carried to the copy.
    const mode_t mode = st.st_mode & 0777;
    const QByteArray folder = encodePath(parentPath(target));
    // A file without a name is seen by no one until it is whole; it takes
    // the target name by a link, which never replaces anything. No sync per
    // file: that cost 25 times the copy.
    Descriptor out(::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (out.get() >= 0) {
        if (!copyBytes(in.get(), out.get()) || ::fchmod(out.get(), mode) != 0)
            return Copied::Failed;
        // The nameless file is named through its /proc entry with AT_SYMLINK_FOLLOW; linkat fails
        // with EEXIST rather than replace the target.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(out.get());
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0)
            return Copied::Whole;
        if (errno == EEXIST)
            return Copied::TargetTaken;
        // Without /proc the nameless file cannot be named: the way below.
        if (::lseek(in.get(), 0, SEEK_SET) != 0)
            return Copied::Failed;
    }
    // A file system without nameless files: a hidden temporary name beside
    // the target, renamed to it without replacing once whole.
    QByteArray temp = folder + "/.copy-XXXXXX";
    // reset closes a nameless file from above if one was opened; never linked, it vanishes with
    // its descriptor. mkostemp fills in the X's of temp.
    out.reset(::mkostemp(temp.data(), O_CLOEXEC));
    if (out.get() < 0)
        return Copied::Failed;
    Copied result = Copied::Whole;
    if (!copyBytes(in.get(), out.get()) || ::fchmod(out.get(), mode) != 0) {
        result = Copied::Failed;
    } else if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        // Other errors, such as missing RENAME_NOREPLACE support, go through renameNoReplace and
        // its hard-link way.
        if (errno == EEXIST)
            result = Copied::TargetTaken;
        else
            result = renameNoReplace(decodePath(temp), target).isEmpty() ? Copied::Whole : Copied::Failed;
    }
    // The temporary name is removed on every result but Whole, so a failed copy leaves no hidden
    // file behind.
    if (result != Copied::Whole)
        ::unlink(temp.constData());
    return result;
}

// Recursive step of copyEntry: refuses an existing target, recreates a link with the same link
// text, makes a folder and fills it, and hands a regular file to copyFileWhole; the first failure
// ends the walk with what was copied left in place.
static QString copyTree(const QString &source, const QString &target, const Progress &progress)
{
    if (progress && !progress())
        return Cancelled;
    struct stat st;
    if (!lstatOf(source, st))
        return QStringLiteral("Cannot find '%1'.").arg(source);
    if (existsEntry(target))
        return QStringLiteral("'%1' exists already.").arg(target);
    if (S_ISLNK(st.st_mode)) {
        char buffer[4096];
        const ssize_t n = ::readlink(encodePath(source).constData(), buffer, sizeof buffer - 1);
        if (n < 0 || ::symlink(QByteArray(buffer, int(n)).constData(), encodePath(target).constData()) != 0)
            return QStringLiteral("Cannot copy the link '%1'.").arg(source);
        return {};
    }
    if (S_ISDIR(st.st_mode)) {
        QStringList children;
        // The children are listed before the copy folder is made.
        if (!namesIn(source, children) || ::mkdir(encodePath(target).constData(), 0777) != 0)
            return QStringLiteral("Cannot make the folder '%1'.").arg(target);
        // The folder is made with 0777 under the umask and gets the source's mode only after this
        // loop, so a source folder without write permission does not block filling its own copy.
        for (const QString &child : children) {
            const QString failure = copyTree(joinPath(source, child), joinPath(target, child), progress);
            if (!failure.isEmpty())
                return failure;
        }
        ::chmod(encodePath(target).constData(), st.st_mode & 07777);
        return {};
    }
    // Devices, pipes and sockets are refused here; copyFileWhole checks again on the opened file
    // in case the entry changed in between.
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("'%1' is not a file or folder and cannot be copied.").arg(source);
    switch (copyFileWhole(source, target)) {
    case Copied::Whole:
        return {};
    case Copied::NotAFile:
        return QStringLiteral("'%1' is not a file or folder and cannot be copied.").arg(source);
    case Copied::TargetTaken:
        return QStringLiteral("'%1' exists already.").arg(target);
    case Copied::Failed:
        break;
    }
    return QStringLiteral("Cannot copy '%1' to '%2'.").arg(source, target);
}

// Deletes depth first, children before their folder, so rmdir meets an empty folder; a failure or
// cancel leaves the remaining entries untouched.
QString removeEntry(const QString &path, const Progress &progress)
{
    if (progress && !progress())
        return Cancelled;
    if (isFolderItself(path)) {
        // Entry by entry, so that a stop leaves the rest as it was; a link inside goes as a link.
        QStringList children;
        if (!namesIn(path, children))
            return QStringLiteral("Cannot delete the folder '%1'.").arg(path);
        for (const QString &child : children) {
            const QString failure = removeEntry(joinPath(path, child), progress);
            if (!failure.isEmpty())
                return failure;
        }
        if (::rmdir(encodePath(path).constData()) != 0)
            return QStringLiteral("Cannot delete the folder '%1'.").arg(path);
        return {};
    }
    // Anything not a real folder, links included, is unlinked; for a link to a folder only the
    // link goes.
    if (::unlink(encodePath(path).constData()) != 0)
        return QStringLiteral("Cannot delete '%1': %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
    return {};
}

QString copyFiles(const QStringList &sources, const QString &destinationFolder, QStringList *made, const Progress &progress)
{
    return transfer(Mode::Copy, sources, destinationFolder, made, progress);
}

QString moveFiles(const QStringList &sources, const QString &destinationFolder, QStringList *made, const Progress &progress)
{
    return transfer(Mode::Move, sources, destinationFolder, made, progress);
}

QString deleteFiles(const QStringList &paths, bool permanent, const QString &trashRoot, const Progress &progress)
{
    // One Trash serves the whole list.
    const Trash trash(trashRoot);
    for (const QString &raw : paths) {
        if (raw.isEmpty())
            continue;
        if (progress && !progress())
            return Cancelled;
        const QString path = absolute(raw);
        if (!existsEntry(path))
            return QStringLiteral("Cannot find '%1'.").arg(path);
        // Tested after absolute, so spellings that clean to "/" are refused too.
        if (path == QStringLiteral("/"))
            return QStringLiteral("'/' cannot be deleted.");
        // Only permanent deletion passes progress on, so a large folder can stop part way.
        const QString failure = permanent ? removeEntry(path, progress) : trash.put(path);
        if (!failure.isEmpty())
            return failure;
    }
    return {};
}

QString renameEntry(const QString &path, const QString &newName)
{
    const QString refused = checkNewName(newName);
    if (!refused.isEmpty())
        return refused;
    const QString source = absolute(path);
    if (!existsEntry(source))
        return QStringLiteral("Cannot find '%1'.").arg(source);
    // The new name stays in the same folder; checkNewName has already refused any "/" in it.
    const QString target = joinPath(parentPath(source), newName);
    // Renaming to the same name succeeds doing nothing, instead of being refused as already
    // existing.
    if (target == source)
        return {};
    // A case-only change on a case-blind file system finds "itself" there.
    if (existsEntry(target))
        return QStringLiteral("Cannot rename '%1': '%2' exists already.").arg(QFileInfo(source).fileName(), newName);
    const QString failure = renameNoReplace(source, target);
    if (!failure.isEmpty())
        return QStringLiteral("Cannot rename '%1': %2").arg(QFileInfo(source).fileName(), failure);
    return {};
}

// Returns the strerror text of the failure that decided the outcome.
QString renameNoReplace(const QString &source, const QString &target)
{
    const QByteArray from = encodePath(source);
    const QByteArray to = encodePath(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return {};
    int err = errno;
    if (err == EINVAL || err == ENOSYS) {
        // A file system without the flag: a hard link claims the name just as atomically.
        struct stat st;
        // Folders cannot be hard linked, so for a folder the original EINVAL or ENOSYS text is
        // returned.
        if (::lstat(from.constData(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            // link fails with EEXIST if the target exists; once it succeeds both names reach the
            // file and unlinking the source finishes the rename.
            if (::link(from.constData(), to.constData()) == 0) {
                ::unlink(from.constData());
                return {};
            }
            err = errno;
        }
    }
    return QString::fromLocal8Bit(strerror(err));
}

QString makeFolder(const QString &path)
{
    const QString target = absolute(path);
    // Existence is tested first, so an existing path, "/" among them, is reported as existing
    // before its name is checked.
    if (existsEntry(target))
        return QStringLiteral("'%1' exists already.").arg(target);
    const QString refused = checkNewName(QFileInfo(target).fileName());
    if (!refused.isEmpty())
        return refused;
    // 0777 is narrowed by the process umask.
    if (::mkdir(encodePath(target).constData(), 0777) != 0)
        return QStringLiteral("Cannot make the folder '%1': %2").arg(target, QString::fromLocal8Bit(strerror(errno)));
    return {};
}

} // namespace hv::shellfs
