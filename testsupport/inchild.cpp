#include "testsupport/inchild.h"

#include <QByteArray>
#include <QFile>

#include <chrono>
#include <thread>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hv::test {

namespace {

// Sanitized code runs several times slower, and its allocator keeps freed
// blocks in quarantine and pads each block: bounds made for a plain build
// would stop a sound read there.
#if defined(__SANITIZE_ADDRESS__)
constexpr int Slowdown = 6;
constexpr rlim_t Headroom = rlim_t(3) << 30;
#else
constexpr int Slowdown = 1;
// Enough for any bounded read, far from the machine's memory.
constexpr rlim_t Headroom = rlim_t(512) << 20;
#endif

// The address space the child already uses, from /proc.
rlim_t addressSpaceInUse()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const rlim_t pages = statm.readLine().split(' ').value(0).toULongLong();
    return pages * rlim_t(sysconf(_SC_PAGESIZE));
}

void writeAll(int fd, const QByteArray &bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (n <= 0)
            return;
        at += n;
    }
}

} // namespace

std::optional<QString> inChild(const std::function<QString()> &work, int seconds)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        ::close(pipeFds[0]);
        const rlimit limit{addressSpaceInUse() + Headroom, RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &limit);
        ::alarm(unsigned(seconds * Slowdown) + 1);
        writeAll(pipeFds[1], work().toUtf8());
        ::_exit(0); // no destructors: the parent's temporary folders are the parent's
    }
    ::close(pipeFds[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds * Slowdown);
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ::close(pipeFds[0]);
        return std::nullopt;
    }
    QByteArray text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    ::close(pipeFds[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return QString::fromUtf8(text);
}

} // namespace hv::test
