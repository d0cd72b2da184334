#include "platform/odbc/connectionpool.h"

#include "platform/odbc/connectionstring.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcerror.h"
#include "platform/odbc/odbcinstaller.h"
#include "platform/odbc/odbcstatement.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <vector>

#include <sys/stat.h>

namespace hv::odbc {

using Clock = std::chrono::steady_clock;

namespace {

// What the odbc.ini files looked like; a change makes the pool read the data
// source again before it reuses a connection to it.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    qint64 modified = 0;
    bool operator==(const FileStamp &) const = default;
};

FileStamp stampOf(const QByteArray &path)
{
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino, st.st_size, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::vector<FileStamp> dataSourceStamps()
{
    std::vector<FileStamp> out;
    for (const QString &file : OdbcInstaller::dataSourceFiles())
        out.push_back(stampOf(QFile::encodeName(file)));
    return out;
}

} // namespace

struct PoolSlot
{
    QByteArray key; // a digest of the connection string: the password is kept no longer than needed
    std::unique_ptr<OdbcConnection> connection;
    Clock::time_point lastUsed;
    QString dsn;
    QString dsnSettings;
    std::vector<FileStamp> iniStamps;
    QByteArray file; // the SQLite database file; empty for a server
    dev_t device = 0;
    ino_t inode = 0;
};

namespace {

struct Pool
{
    std::vector<std::unique_ptr<PoolSlot>> idle; // the most recently used last
};

Pool &pool()
{
    thread_local Pool p;
    return p;
}

QByteArray digest(const QString &connectionString)
{
    return QCryptographicHash::hash(connectionString.toUtf8(), QCryptographicHash::Sha256);
}

// The file a SQLite connection has open, as the engine itself names it.
QByteArray sqliteFile(OdbcConnection &connection)
{
    OdbcStatement statement(connection);
    statement.executeDirect(QStringLiteral("PRAGMA database_list"));
    while (statement.fetch())
        if (statement.text(2).value_or(QString()) == u"main")
            return QFile::encodeName(statement.text(3).value_or(QString()));
    return {};
}

bool sameFile(const PoolSlot &slot)
{
    struct stat st;
    return ::stat(slot.file.constData(), &st) == 0 && st.st_dev == slot.device && st.st_ino == slot.inode;
}

// Whether an idle connection still reaches the database it was made for.
bool stillGood(PoolSlot &slot, const std::vector<FileStamp> &iniStamps)
{
    OdbcConnection &connection = *slot.connection;
    if (!connection.alive() || connection.inTransaction())
        return false;
    if (iniStamps != slot.iniStamps) {
        if (!slot.dsn.isEmpty() && OdbcInstaller::dataSourceSettings(slot.dsn) != slot.dsnSettings)
            return false;
        slot.iniStamps = iniStamps;
    }
    if (!slot.file.isEmpty() && !sameFile(slot))
        return false;
    if (connection.dialect().engine() != Engine::SQLite && Clock::now() - slot.lastUsed >= ConnectionPool::checkAfter) {
        try {
            connection.execute(QStringLiteral("SELECT 1"));
        } catch (const OdbcError &) {
            return false;
        }
    }
    return true;
}

std::unique_ptr<PoolSlot> makeSlot(const QString &connectionString, const QByteArray &key,
                                   std::vector<FileStamp> iniStamps)
{
    auto slot = std::make_unique<PoolSlot>();
    slot->key = key;
    slot->dsn = ConnectionString::parse(connectionString).value(QStringLiteral("dsn"));
    // Read before connecting: a change in between makes the next reuse check again.
    slot->iniStamps = std::move(iniStamps);
    if (!slot->dsn.isEmpty())
        slot->dsnSettings = OdbcInstaller::dataSourceSettings(slot->dsn);
    slot->connection = std::make_unique<OdbcConnection>(connectionString);
    QByteArray identity = key + slot->dsnSettings.toUtf8();
    if (slot->connection->dialect().engine() == Engine::SQLite) {
        try {
            slot->file = sqliteFile(*slot->connection);
        } catch (const OdbcError &) {
            // Used once and not kept: there is nothing to tell a replaced file by.
        }
        struct stat st;
        if (!slot->file.isEmpty() && ::stat(slot->file.constData(), &st) == 0) {
            slot->device = st.st_dev;
            slot->inode = st.st_ino;
            identity += slot->file + ':' + QByteArray::number(quint64(st.st_dev)) + ':'
                        + QByteArray::number(quint64(st.st_ino));
        } else {
            slot->file.clear(); // nothing to compare with: such a connection is not kept
        }
    }
    slot->connection->setCatalogueKey(
        QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex()));
    return slot;
}

void giveBack(std::unique_ptr<PoolSlot> slot)
{
    OdbcConnection &connection = *slot->connection;
    if (!connection.alive() || connection.inTransaction())
        return;
    if (connection.dialect().engine() == Engine::SQLite && slot->file.isEmpty())
        return;
    Pool &p = pool();
    slot->lastUsed = Clock::now();
    const QByteArray key = slot->key;
    p.idle.push_back(std::move(slot));
    // Beyond the limits the least recently used go first.
    int sameString = 0;
    for (auto it = p.idle.rbegin(); it != p.idle.rend(); ++it)
        if ((*it)->key == key && ++sameString > ConnectionPool::maxIdlePerString) {
            p.idle.erase(std::next(it).base());
            break;
        }
    if (int(p.idle.size()) > ConnectionPool::maxIdle)
        p.idle.erase(p.idle.begin());
}

} // namespace

int ConnectionPool::idleCount()
{
    return int(pool().idle.size());
}

void ConnectionPool::closeIdle(std::chrono::milliseconds olderThan)
{
    auto &idle = pool().idle;
    const auto now = Clock::now();
    std::erase_if(idle, [&](const std::unique_ptr<PoolSlot> &slot) { return now - slot->lastUsed >= olderThan; });
}

void ConnectionPool::clear()
{
    pool().idle.clear();
}

PooledConnection::PooledConnection(const QString &connectionString)
{
    ConnectionPool::closeIdle();
    const QByteArray key = digest(connectionString);
    auto &idle = pool().idle;
    std::vector<FileStamp> iniStamps;
    bool stamped = false;
    for (auto it = idle.end(); it != idle.begin();) {
        --it;
        if ((*it)->key != key)
            continue;
        std::unique_ptr<PoolSlot> slot = std::move(*it);
        it = idle.erase(it);
        if (!stamped) {
            iniStamps = dataSourceStamps();
            stamped = true;
        }
        if (stillGood(*slot, iniStamps)) {
            m_slot = std::move(slot);
            m_reused = true;
            return;
        }
        // Not good: closed here, and the search goes on.
    }
    m_slot = makeSlot(connectionString, key, stamped ? std::move(iniStamps) : dataSourceStamps());
}

PooledConnection::~PooledConnection()
{
    if (m_slot)
        giveBack(std::move(m_slot));
}

OdbcConnection &PooledConnection::operator*() const
{
    return *m_slot->connection;
}

QByteArray PooledConnection::sqliteFile() const
{
    return m_slot->file;
}

OdbcConnection *PooledConnection::operator->() const
{
    return m_slot->connection.get();
}

} // namespace hv::odbc
