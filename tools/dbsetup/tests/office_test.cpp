// The README's recipe for a shared office on PostgreSQL, followed step for
// step on the test command's server by two desktops, each with a HOME, XDG
// folders and ODBC files of its own, running the real programs.
#include "platform/odbc/connectionstring.h"
#include "buildpaths.h"
#include "platform/odbc/dialect.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/odbc/odbcinstaller.h"
#include "platform/odbc/odbcstatement.h"
#include "testsupport/pgserver.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace hv;

namespace {

struct Outcome
{
    int exitCode = -1;
    QString out;
    QString err;
    std::string text() const { return ("exit " + QString::number(exitCode) + "\n" + out + err).toStdString(); }
};

// Runs a program with an argument list, its standard input given, in a
// session of its own: with no terminal to prompt on, a program that asks
// for a password reads it from standard input, as it does under a script.
Outcome run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
        const QByteArray &input = {})
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(env);
    process.setChildProcessModifier([] { ::setsid(); });
    process.start();
    Outcome r;
    if (!process.waitForStarted()) {
        r.err = program + QStringLiteral(" did not start: ") + process.errorString();
        return r;
    }
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

QString readme()
{
    QFile file(QString::fromUtf8(hv::build::readme()));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The recipe's example names and what they are on the test's server.
struct Names
{
    QString host, port, role;
    // An argument of the README's command line as this run gives it.
    QString operator()(const QString &arg) const
    {
        if (arg == QLatin1String("db.example.org"))
            return host;
        if (arg == QLatin1String("5432"))
            return port;
        if (arg == QLatin1String("corvena"))
            return role; // the role and its database share the name
        return arg;
    }
    QStringList operator()(const QStringList &args) const
    {
        QStringList out;
        for (const QString &a : args)
            out << (*this)(a);
        return out;
    }
};

// A desktop: its own HOME, XDG folders and ODBC files, the drivers as the
// Debian packages register them.
class Desktop
{
public:
    explicit Desktop(const QString &name)
    {
        m_root = test::Sandbox::newFolder(name);
        const QDir root(m_root);
        for (const char *sub : {"home", "config", "data", "cache", "odbc"})
            root.mkpath(QString::fromLatin1(sub));
        QFile drivers(root.filePath(QStringLiteral("odbc/odbcinst.ini")));
        if (drivers.open(QIODevice::WriteOnly))
            drivers.write(QStringLiteral("[SQLite3]\nDriver=%1\n\n[PostgreSQL Unicode]\nDriver=%2\n")
                              .arg(test::Sandbox::sqliteDriverPath(), test::Sandbox::postgresDriverPath())
                              .toUtf8());
        m_env = QProcessEnvironment::systemEnvironment();
        for (const QString &key : m_env.keys())
            if (key.startsWith(QLatin1String("HV_TEST_PG")) || key.startsWith(QLatin1String("PG")))
                m_env.remove(key);
        m_env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
        m_env.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
        m_env.insert(QStringLiteral("ODBCSYSINI"), root.filePath(QStringLiteral("odbc")));
        m_env.insert(QStringLiteral("ODBCINI"), root.filePath(QStringLiteral("home/.odbc.ini")));
    }

    // A command of the recipe, after checking that the README shows it so.
    Outcome recipe(const QString &readmeLine, const Names &names, const QByteArray &input = {}) const
    {
        EXPECT_TRUE(readme().contains(readmeLine)) << "the README's recipe lacks: " << readmeLine.toStdString();
        QStringList args = readmeLine.split(u' ', Qt::SkipEmptyParts);
        const QString program = args.takeFirst();
        EXPECT_EQ(program, QStringLiteral("build/bin/HVdbsetup"));
        return setup(names(args), input);
    }
    Outcome setup(const QStringList &args, const QByteArray &input = {}) const
    {
        return noted(run(QString::fromUtf8(hv::build::dbsetupProgram()), args, m_env, input));
    }
    // Everything the set-up program said on this desktop.
    const QString &transcript() const { return m_transcript; }
    Outcome desk(const QStringList &args, const QByteArray &password) const
    {
        return run(QString::fromUtf8(hv::build::officedeskProgram()), args, m_env, password + '\n');
    }
    // Every file of the desktop that holds the text.
    QStringList filesHolding(const QString &text) const
    {
        QStringList out;
        QDirIterator it(m_root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
                out << file.fileName();
        }
        return out;
    }
    QString file(const QString &path) const
    {
        QFile f(QDir(m_root).filePath(path));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    Outcome noted(const Outcome &r) const
    {
        m_transcript += r.out + r.err;
        return r;
    }

    QString m_root;
    QProcessEnvironment m_env;
    mutable QString m_transcript;
};

class OfficeRecipe : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::engineAvailable(test::TestEngine::PostgreSQL)) {
            if (qEnvironmentVariableIsSet("HV_TEST_REQUIRE_PG"))
                FAIL() << "the test command promised a PostgreSQL server, but HV_TEST_PG_* is not set";
            GTEST_SKIP() << "PostgreSQL is not running for this test run";
        }
        server = test::PgServerAddress::fromEnvironment();
        bin = qEnvironmentVariable("HV_TEST_PG_BIN");
        if (bin.isEmpty())
            bin = QStringLiteral("/usr/bin");
        names = {server.host, server.port, QStringLiteral("corvena_%1").arg(QCoreApplication::applicationPid())};
        // The server's own tools reach it as its superuser; the desktops never see that login.
        dba = QProcessEnvironment::systemEnvironment();
        dba.insert(QStringLiteral("PGPASSWORD"), server.password);
    }
    void TearDown() override
    {
        if (names.role.isEmpty() || IsSkipped())
            return;
        try {
            odbc::ConnectionString cs;
            cs.add(QStringLiteral("Driver"), QStringLiteral("PostgreSQL Unicode"));
            cs.add(QStringLiteral("Servername"), server.host);
            cs.add(QStringLiteral("Port"), server.port);
            cs.add(QStringLiteral("Database"), QStringLiteral("postgres"));
            cs.add(QStringLiteral("UID"), server.user);
            cs.add(QStringLiteral("PWD"), server.password);
            odbc::OdbcConnection admin(cs.toString());
            const QString name = odbc::Dialect::quoteIdentifier(names.role);
            admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
            admin.execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(name));
        } catch (const std::exception &e) {
            ADD_FAILURE() << "removing the office database failed: " << e.what();
        }
    }

    // A server command of the recipe ("sudo -u postgres <tool> <args>"), run as the test server's superuser.
    Outcome serverStep(const QString &readmeLine, const QByteArray &input = {})
    {
        EXPECT_TRUE(readme().contains(readmeLine)) << "the README's recipe lacks: " << readmeLine.toStdString();
        QStringList args = readmeLine.split(u' ', Qt::SkipEmptyParts).mid(3); // after "sudo -u postgres"
        const QString tool = args.takeFirst();
        args = QStringList{QStringLiteral("-h"), server.host, QStringLiteral("-p"), server.port, QStringLiteral("-U"),
                           server.user} + names(args);
        return run(bin + u'/' + tool, args, dba, input);
    }

    test::PgServerAddress server;
    QString bin;
    Names names;
    QProcessEnvironment dba;
};

const QByteArray kDbPassword = "role;pass{w}ord 7";
const QByteArray kAdminPassword = "first admin 9";

// Guards against a recipe that does not work as written: a schema made twice
// or altered by a joining desktop, a second set-up that changes the database
// or its administrator, a password left in clear in a file the recipe makes,
// a data source whose driver reads a whole list into its memory,
// a project saved on one desktop that the other does not list, a require
// mode that still connects without TLS.
TEST_F(OfficeRecipe, TwoDesktopsShareOneDatabaseAsTheReadmeTellsIt)
{
    // 1. The server: the role (asked twice for its password) and its database.
    Outcome r = serverStep(QStringLiteral("sudo -u postgres createuser --pwprompt corvena"),
                       kDbPassword + '\n' + kDbPassword + '\n');
    ASSERT_EQ(r.exitCode, 0) << r.text();
    r = serverStep(QStringLiteral("sudo -u postgres createdb --owner corvena corvena"));
    ASSERT_EQ(r.exitCode, 0) << r.text();

    Desktop first(QStringLiteral("desktop-first"));
    Desktop second(QStringLiteral("desktop-second"));
    for (const Desktop *d : {&first, &second}) {
        // 2. What register-odbc.sh does: the set-up routine beside the drivers.
        r = d->setup({QStringLiteral("--register-drivers"), test::Sandbox::setupLibrary()});
        ASSERT_EQ(r.exitCode, 0) << r.text();
        // 3. The system data source, without a login.
        r = d->recipe(QStringLiteral("build/bin/HVdbsetup --add-server CorvenaServer --host db.example.org --port "
                                     "5432 --database corvena"),
                      names);
        ASSERT_EQ(r.exitCode, 0) << r.text();
        EXPECT_TRUE(r.out.contains(QStringLiteral("was added"))) << r.text();
        const QString ini = d->file(QStringLiteral("odbc/odbc.ini"));
        EXPECT_TRUE(ini.contains(QStringLiteral("SSLmode=prefer")) || ini.contains(QStringLiteral("SSLmode = prefer")))
            << ini.toStdString();
    }
    // The data source as written, without what the components add: the
    // driver hands a long result over through a cursor, never whole.
    r = first.desk({QStringLiteral("cursor"), QStringLiteral("CorvenaServer"), names.role}, kDbPassword);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("cursor")) << r.text();

    // 4. The first desktop sets the database up with its administrator.
    const QString setUp = QStringLiteral("build/bin/HVdbsetup --dsn CorvenaServer --uid corvena --password-stdin "
                                         "--admin-password-stdin");
    r = first.recipe(setUp, names, kDbPassword + '\n' + kAdminPassword + '\n');
    ASSERT_EQ(r.exitCode, 0) << r.text();
    EXPECT_TRUE(r.out.contains(QStringLiteral("The account \"Administrator\" was created."))) << r.text();

    // 5. The second desktop joins.
    const QString join = QStringLiteral("build/bin/HVdbsetup --dsn CorvenaServer --uid corvena --password-stdin --join");
    r = second.recipe(join, names, kDbPassword + '\n');
    ASSERT_EQ(r.exitCode, 0) << r.text();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Configure database entry for the logon screen called "
                                              "'CorvenaServer on %1'.")
                                   .arg(server.host)))
        << r.text();

    // 6. Each desktop checks its connection as its components make it.
    for (const Desktop *d : {&first, &second}) {
        r = d->recipe(QStringLiteral("build/bin/HVdbsetup --dsn CorvenaServer --check"), names);
        ASSERT_EQ(r.exitCode, 0) << r.text();
        EXPECT_TRUE(r.out.contains(QStringLiteral("holds every Corvena table and view: 1 accounts, 0 projects.")))
            << r.text();
        EXPECT_TRUE(r.out.contains(QStringLiteral("not encrypted"))) << "the test's server offers no TLS\n" << r.text();
    }

    // A project saved on the first desktop is listed on the second.
    const QString dsn = QStringLiteral("CorvenaServer");
    r = first.desk({QStringLiteral("save"), dsn, QStringLiteral("Administrator"), QStringLiteral("Shared roof")},
                   kAdminPassword);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    r = second.desk({QStringLiteral("list"), dsn, QStringLiteral("Administrator")}, kAdminPassword);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    EXPECT_EQ(r.out.split(u'\n', Qt::SkipEmptyParts), QStringList{QStringLiteral("Shared roof")}) << r.text();

    // The set-up a second time, from either desktop: refused, with the reason, and nothing changed.
    for (const Desktop *d : {&second, &first}) {
        r = d->recipe(setUp, names, kDbPassword + "\nanother admin password\n");
        EXPECT_EQ(r.exitCode, 3) << r.text();
        EXPECT_TRUE(r.err.contains(QStringLiteral("already holds the Corvena tables, so it was not set up again; "
                                                  "nothing was changed.")))
            << r.text();
    }
    r = second.recipe(join, names, kDbPassword + '\n');
    ASSERT_EQ(r.exitCode, 0) << r.text();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Checked database entry for the logon screen"))) << r.text();
    r = second.setup(names(QStringList{QStringLiteral("--add-server"), dsn, QStringLiteral("--host"),
                                       QStringLiteral("db.example.org"), QStringLiteral("--port"),
                                       QStringLiteral("5432"), QStringLiteral("--database"),
                                       QStringLiteral("corvena")}));
    EXPECT_TRUE(r.out.contains(QStringLiteral("nothing was changed"))) << r.text();
    // The administrator keeps the first password, and the project is still the only one.
    r = second.desk({QStringLiteral("list"), dsn, QStringLiteral("Administrator")}, kAdminPassword);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    EXPECT_EQ(r.out.split(u'\n', Qt::SkipEmptyParts), QStringList{QStringLiteral("Shared roof")}) << r.text();
    r = first.recipe(QStringLiteral("build/bin/HVdbsetup --dsn CorvenaServer --check"), names);
    EXPECT_TRUE(r.out.contains(QStringLiteral("1 accounts, 1 projects."))) << r.text();

    // No password in clear in any file of either desktop, nor in what the set-up said.
    for (const Desktop *d : {&first, &second})
        for (const QByteArray &secret : {kDbPassword, kAdminPassword}) {
            EXPECT_EQ(d->filesHolding(QString::fromUtf8(secret)), QStringList()) << secret.toStdString();
            EXPECT_FALSE(d->transcript().contains(QString::fromUtf8(secret))) << d->transcript().toStdString();
        }

    // Requiring TLS, as the recipe shows: a server without it is refused.
    r = second.recipe(QStringLiteral("build/bin/HVdbsetup --add-server CorvenaServer --host db.example.org --port "
                                     "5432 --database corvena --sslmode require"),
                      names);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    EXPECT_TRUE(r.out.contains(QStringLiteral("was changed"))) << r.text();
    r = second.recipe(QStringLiteral("build/bin/HVdbsetup --dsn CorvenaServer --check"), names);
    EXPECT_NE(r.exitCode, 0) << r.text();
    EXPECT_TRUE(r.err.contains(QStringLiteral("SSL"), Qt::CaseInsensitive)) << r.text();
    EXPECT_FALSE(r.err.contains(QString::fromUtf8(kDbPassword))) << r.text();
}

// Guards against a joining desktop that creates tables in an empty database,
// and a data source that takes a mode without TLS.
TEST_F(OfficeRecipe, AJoiningDesktopNeverCreatesTheSchema)
{
    Outcome r = serverStep(QStringLiteral("sudo -u postgres createuser --pwprompt corvena"),
                       kDbPassword + '\n' + kDbPassword + '\n');
    ASSERT_EQ(r.exitCode, 0) << r.text();
    r = serverStep(QStringLiteral("sudo -u postgres createdb --owner corvena corvena"));
    ASSERT_EQ(r.exitCode, 0) << r.text();
    Desktop desk(QStringLiteral("desktop-early"));
    ASSERT_EQ(desk.setup({QStringLiteral("--register-drivers"), test::Sandbox::setupLibrary()}).exitCode, 0);

    const QStringList source = names(QStringList{QStringLiteral("--add-server"), QStringLiteral("CorvenaServer"),
                                                 QStringLiteral("--host"), QStringLiteral("db.example.org"),
                                                 QStringLiteral("--port"), QStringLiteral("5432"),
                                                 QStringLiteral("--database"), QStringLiteral("corvena")});
    r = desk.setup(source + QStringList{QStringLiteral("--sslmode"), QStringLiteral("disable")});
    EXPECT_EQ(r.exitCode, 2) << r.text();
    EXPECT_FALSE(desk.file(QStringLiteral("odbc/odbc.ini")).contains(QStringLiteral("CorvenaServer")));
    ASSERT_EQ(desk.setup(source).exitCode, 0);

    r = desk.setup(names(QStringList{QStringLiteral("--dsn"), QStringLiteral("CorvenaServer"), QStringLiteral("--uid"),
                                     QStringLiteral("corvena"), QStringLiteral("--password-stdin"),
                                     QStringLiteral("--join")}),
                   kDbPassword + '\n');
    EXPECT_EQ(r.exitCode, 3) << r.text();
    EXPECT_TRUE(r.err.contains(QStringLiteral("never creates or alters its tables; nothing was changed"))) << r.text();
    EXPECT_TRUE(desk.file(QStringLiteral("config/Halvenor/HVCorvena.ini")).isEmpty());
    // The database is still empty.
    odbc::ConnectionString cs;
    cs.add(QStringLiteral("Driver"), QStringLiteral("PostgreSQL Unicode"));
    cs.add(QStringLiteral("Servername"), server.host);
    cs.add(QStringLiteral("Port"), server.port);
    cs.add(QStringLiteral("Database"), names.role);
    cs.add(QStringLiteral("UID"), server.user);
    cs.add(QStringLiteral("PWD"), server.password);
    odbc::OdbcConnection look(cs.toString());
    EXPECT_EQ(look.tableNames(), QStringList());
}

// Guards against a data source that talks in clear to a server that offers
// TLS (the driver's own default is no TLS), and one that cannot connect when
// TLS is required of a server that has it.
TEST_F(OfficeRecipe, TheConnectionTakesTheServersTls)
{
    if (!test::PgServer::available())
        GTEST_SKIP() << "the server programs (HV_TEST_PG_BIN) are not at hand";
    test::PgServer tls(true);
    const test::PgServerAddress &a = tls.address();
    Desktop desk(QStringLiteral("desktop-tls"));
    ASSERT_EQ(desk.setup({QStringLiteral("--register-drivers"), test::Sandbox::setupLibrary()}).exitCode, 0);
    const QStringList source = {QStringLiteral("--add-server"), QStringLiteral("CorvenaServer"),
                                QStringLiteral("--host"), a.host, QStringLiteral("--port"), a.port,
                                QStringLiteral("--database"), QStringLiteral("postgres")};
    const QStringList check = {QStringLiteral("--dsn"), QStringLiteral("CorvenaServer"), QStringLiteral("--uid"),
                               a.user, QStringLiteral("--password-stdin"), QStringLiteral("--check")};
    for (const QStringList &mode : {QStringList{}, QStringList{QStringLiteral("--sslmode"), QStringLiteral("require")}}) {
        SCOPED_TRACE(mode.join(u' ').toStdString());
        Outcome r = desk.setup(source + mode);
        ASSERT_EQ(r.exitCode, 0) << r.text();
        r = desk.setup(check, a.password.toUtf8() + '\n');
        EXPECT_TRUE(r.out.contains(QStringLiteral("The connection is encrypted (TLS)."))) << r.text();
        // The server's own database holds no Corvena tables: the check says so and fails.
        EXPECT_EQ(r.exitCode, 1) << r.text();
        EXPECT_TRUE(r.out.contains(QStringLiteral("holds no Corvena tables"))) << r.text();
    }
}

struct Refusal
{
    const char *name;
    bool withSchema;
    QStringList args; // after --dsn <name>
    QByteArray input;
    int exitCode;
    const char *says;
};

// Guards against a set-up that touches a database it should leave alone or
// goes on with a request it cannot honour: each is refused with its reason,
// and the database keeps its tables and gets no account.
TEST(DataSourceSetUp, RefusesWhatItMayNotDoAndChangesNothing)
{
    const QString admin = QStringLiteral("--admin-password-stdin");
    const QString uid = QStringLiteral("--uid");
    const std::vector<Refusal> cases = {
        {"set up twice", true, {admin}, "a password\n", 3,
         "already holds the Corvena tables, so it was not set up again; nothing was changed."},
        {"a new database without its administrator", false, {}, {}, 2, "needs its first administrator"},
        {"a blank administrator's password", false, {admin}, "   \n", 2, "needs its first administrator"},
        {"a join to a database without tables", false, {uid, QStringLiteral("tester"), QStringLiteral("--join")},
         {}, 3, "never creates or alters its tables; nothing was changed."},
        {"a join without its login", true, {QStringLiteral("--join")}, {}, 2, "joins with the database user"},
        {"a check that would set a password", true, {QStringLiteral("--check"), admin}, "x\n", 2,
         "never change the database"},
        {"check and join at once", true, {QStringLiteral("--check"), QStringLiteral("--join")}, {}, 2,
         "two different requests"},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase db(test::TestEngine::SQLite, c.withSchema);
        const Outcome r = run(QString::fromUtf8(hv::build::dbsetupProgram()), QStringList{QStringLiteral("--dsn"), db.dsn()} + c.args,
                              QProcessEnvironment::systemEnvironment(), c.input);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.text();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.text();
        const QStringList tables = db.connect()->tableNames();
        EXPECT_EQ(tables.contains(QStringLiteral("Projects")), c.withSchema);
        if (c.withSchema) {
            auto connection = db.connect();
            odbc::OdbcStatement users(*connection);
            users.executeDirect(QStringLiteral("SELECT COUNT(*) FROM \"Users\""));
            ASSERT_TRUE(users.fetch());
            EXPECT_EQ(users.integer(1).value_or(-1), 0) << "no account was added";
        }
    }
    const Outcome none = run(QString::fromUtf8(hv::build::dbsetupProgram()),
                             {QStringLiteral("--dsn"), QStringLiteral("NoSuchSource"), QStringLiteral("--check")},
                             QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(none.exitCode, 2) << none.text();
    EXPECT_TRUE(none.err.contains(QStringLiteral("There is no data source \"NoSuchSource\""))) << none.text();
}

// Guards against a set-up that leaves the database and settings naming files
// in the tree it ran from: the system reports must name the user's copies in
// the data folder, which outlive that tree, and the default trace file goes to
// the user's state folder, not beside the component libraries.
TEST(DefaultSetUp, NamesTheUsersFoldersNotTheTreeItRanFrom)
{
    const QDir root(test::Sandbox::newFolder(QStringLiteral("setup-folders")));
    for (const char *sub : {"home", "config", "data", "cache", "odbc", "checkout"})
        root.mkpath(QString::fromLatin1(sub));
    QFile drivers(root.filePath(QStringLiteral("odbc/odbcinst.ini")));
    ASSERT_TRUE(drivers.open(QIODevice::WriteOnly));
    drivers.write(QStringLiteral("[SQLite3]\nDriver=%1\nSetup=%2\n")
                      .arg(test::Sandbox::sqliteDriverPath(), test::Sandbox::setupLibrary())
                      .toUtf8());
    drivers.close();
    // The installer adds a data source only to an odbc.ini that exists.
    for (const char *ini : {"odbc/odbc.ini", "home/.odbc.ini"}) {
        QFile empty(root.filePath(QString::fromLatin1(ini)));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    // The definitions the set-up starts from, in a tree that goes away afterwards.
    const QString checkout = root.filePath(QStringLiteral("checkout"));
    for (const QString &name : QDir(QString::fromUtf8(hv::build::reportDefinitions())).entryList({QStringLiteral("*.rpt")}))
        ASSERT_TRUE(QFile::copy(QDir(QString::fromUtf8(hv::build::reportDefinitions())).filePath(name),
                                QDir(checkout).filePath(name)));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_STATE_HOME")); // the default, under HOME, is what a desktop has
    env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("ODBCSYSINI"), root.filePath(QStringLiteral("odbc")));
    env.insert(QStringLiteral("ODBCINI"), root.filePath(QStringLiteral("home/.odbc.ini")));
    env.insert(QStringLiteral("HV_REPORTS_DIR"), checkout);

    const Outcome r = run(QString::fromUtf8(hv::build::dbsetupProgram()),
                          {QStringLiteral("--default"), QStringLiteral("--admin-password-stdin")}, env, "a password\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    EXPECT_TRUE(r.out.contains(QStringLiteral("5 standard reports were registered."))) << r.text();
    ASSERT_TRUE(QDir(checkout).removeRecursively());

    const QString reports = root.filePath(QStringLiteral("data/Halvenor/reports")) + u'/';
    const QString dsn = QStringLiteral("hvsetupfolders_") + QString::number(QCoreApplication::applicationPid());
    odbc::OdbcInstaller::addDataSource(QStringLiteral("SQLite3"), dsn,
                                       {{QStringLiteral("Database"), root.filePath(QStringLiteral("data/Halvenor/HVCorvena.db"))}});
    {
        odbc::ConnectionString cs;
        cs.add(QStringLiteral("dsn"), dsn);
        odbc::OdbcConnection connection(cs.toString());
        odbc::OdbcStatement files(connection);
        files.executeDirect(QStringLiteral("SELECT \"FileName\" FROM \"Documents\" WHERE \"DocTypeID\" = 1"));
        int count = 0;
        while (files.fetch()) {
            const QString file = files.text(1).value_or(QString());
            SCOPED_TRACE(file.toStdString());
            EXPECT_TRUE(file.startsWith(reports));
            EXPECT_TRUE(QFileInfo(file).isFile()) << "the registered definition is there after the tree went";
            ++count;
        }
        EXPECT_EQ(count, 5);
    }
    odbc::OdbcInstaller::removeDataSource(QStringLiteral("SQLite3"), dsn);

    QFile settings(root.filePath(QStringLiteral("config/Halvenor/HVCorvena.ini")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << "the data component wrote its settings";
    const QString expected = root.filePath(QStringLiteral("home/.local/state/Halvenor/HVCorvenaData.txt"));
    EXPECT_TRUE(QString::fromUtf8(settings.readAll()).contains(QStringLiteral("DiagnosticFilename=") + expected))
        << "the default trace file is in the state folder";
}

} // namespace
