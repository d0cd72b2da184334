#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>

namespace hv::odbc {

class OdbcConnection;
struct PoolSlot;

// Each thread keeps its own idle connections, by connection string, so that a
// member's many short recordset operations do not each pay for a new
// connection (a new server backend on PostgreSQL). A connection comes back
// only when it has no open transaction and was not lost; before it is handed
// out again it must still reach the same database: the data source must read
// as it did, a SQLite database must still be the same file (a file replaced
// under the same path is opened afresh), and a server connection idle for more than a moment
// is asked a trivial question first (one round trip; a connection the server
// dropped fails it and is closed). Because of that check a kept connection
// outlives a user's pauses: a click after ten idle minutes must not pay a new
// server backend. Idle connections are closed only after an hour.
class ConnectionPool
{
public:
    static constexpr std::chrono::minutes idleLimit{60};
    static constexpr std::chrono::milliseconds checkAfter{250};
    static constexpr int maxIdlePerString = 4;
    static constexpr int maxIdle = 16;

    // This thread's idle connections.
    static int idleCount();
    // Closes this thread's connections idle for longer than the limit; a
    // program calls it from a timer, the pool itself whenever it is used.
    static void closeIdle(std::chrono::milliseconds olderThan = idleLimit);
    // Closes every idle connection of this thread.
    static void clear();
};

// A connection borrowed from this thread's pool (or newly made) for one
// operation; it goes back when the object goes.
class PooledConnection
{
public:
    // Throws OdbcError when no connection can be made.
    explicit PooledConnection(const QString &connectionString);
    ~PooledConnection();
    PooledConnection(const PooledConnection &) = delete;
    PooledConnection &operator=(const PooledConnection &) = delete;

    OdbcConnection &operator*() const;
    OdbcConnection *operator->() const;
    operator OdbcConnection &() const { return **this; }
    // True when the connection was made for an earlier operation.
    bool reused() const { return m_reused; }
    // The database file of a SQLite connection as the engine names it; empty
    // for a server, or when the file could not be told.
    QByteArray sqliteFile() const;

private:
    std::unique_ptr<PoolSlot> m_slot;
    bool m_reused = false;
};

} // namespace hv::odbc
