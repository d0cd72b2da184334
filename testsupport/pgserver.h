#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

namespace hv::test {

// Where a test finds a PostgreSQL server: the test command's (HV_TEST_PG_*),
// or a private one.
struct PgServerAddress
{
    QString host;
    QString port;
    QString user;
    QString password;
    static PgServerAddress fromEnvironment();
};

// A PostgreSQL server of one test's own, for tests that stop and start it
// without disturbing the tests that run beside them on the test command's
// server. It needs the server programs (HV_TEST_PG_BIN, set by the test
// command) and runs them as postgres when the test runs as root.
class PgServer
{
public:
    static bool available();
    // Initialised and started; throws std::runtime_error when it cannot be.
    // With offerTls it takes TLS connections too, with a certificate of its own.
    explicit PgServer(bool offerTls = false);
    ~PgServer(); // stopped and removed
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;

    const PgServerAddress &address() const { return m_address; }
    void stop();
    void start();

private:
    void run(const QString &program, const QStringList &arguments) const;

    QString m_bin;
    QString m_folder;
    PgServerAddress m_address;
    bool m_running = false;
    bool m_tls = false;
};

} // namespace hv::test
