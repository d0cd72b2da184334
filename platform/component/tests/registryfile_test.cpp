#include "platform/component/componentregistry.h"
#include "buildpaths.h"
#include "platform/values/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace hv;

namespace {

const QString kProbeProgId = QStringLiteral("HVProbeComponent.Probe");

struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun hvregister(const QStringList &arguments)
{
    QProcess process;
    process.start(QString::fromUtf8(hv::build::registerProgram()), arguments);
    ToolRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// A private registry file and a copy of the probe library, made current for
// component creation while the fixture lives.
class RegistryFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_registry = m_dir.filePath(QStringLiteral("hvcomponents.ini"));
        m_library = m_dir.filePath(QStringLiteral("libprobecopy.so"));
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(hv::build::probeComponent()), m_library));
        m_saved = qgetenv("HV_COMPONENT_REGISTRY");
        qputenv("HV_COMPONENT_REGISTRY", m_registry.toLocal8Bit());
    }
    void TearDown() override { qputenv("HV_COMPONENT_REGISTRY", m_saved); }

    static ErrorInfo creationError(const QString &progId)
    {
        clearError();
        tryStep([&] { createObject(progId); });
        return currentError();
    }

    QTemporaryDir m_dir;
    QString m_registry;
    QString m_library;
    QByteArray m_saved;
};

} // namespace

// A registered library that is gone or is no library must say which file and why, not just "can't create".
TEST_F(RegistryFileTest, MissingOrBrokenLibraryFailsWith429AndTheLoadersReason)
{
    const QString gone = m_dir.filePath(QStringLiteral("libgone.so"));
    const QString broken = m_dir.filePath(QStringLiteral("libbroken.so"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(256, 'x'));
    file.close();
    ASSERT_TRUE(ComponentRegistry::writeRegistrations(
        {{"HVGone.Thing", "Thing", gone}, {"HVBroken.Thing", "Thing", broken}}, m_registry));

    const struct
    {
        QString progId;
        QString library;
        QString says;
    } cases[] = {
        {"hvgone.THING", gone, "does not exist"},
        {"HVBroken.Thing", broken, "does not load: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.progId.toStdString());
        const ErrorInfo error = creationError(c.progId);
        EXPECT_EQ(error.number, errnum::CannotCreateObject);
        EXPECT_TRUE(error.description.contains(c.library)) << error.description.toStdString();
        EXPECT_TRUE(error.description.contains(c.says)) << error.description.toStdString();
    }
    // The loader's own reason follows.
    EXPECT_GT(creationError("HVBroken.Thing").description.section(QStringLiteral("does not load: "), 1).size(), 0);
}

// Unregistering must really take the class away: creation then fails and says what is not registered where.
TEST_F(RegistryFileTest, RemovedRegistrationFailsCreationWith429NamingTheLibrary)
{
    ASSERT_EQ(hvregister({"-s", "--registry", m_registry, m_library}).exitCode, 0);
    ASSERT_EQ(hvregister({"-s", "-u", "--registry", m_registry, m_library}).exitCode, 0);
    EXPECT_TRUE(ComponentRegistry::readRegistry(m_registry).isEmpty());

    const ErrorInfo error = creationError(kProbeProgId);
    EXPECT_EQ(error.number, errnum::CannotCreateObject);
    EXPECT_TRUE(error.description.contains(kProbeProgId + QStringLiteral(" is not registered in ") + m_registry))
        << error.description.toStdString();
}

// Guards against creation finding a library beside the program that has no registration: a lost
// registration would go unseen, and a file name matched by letter case made one tier fail and
// another pass on the same machine.
TEST_F(RegistryFileTest, UnregisteredLibraryBesideTheProgramIsNotCreated)
{
    for (const auto &loaded : ComponentRegistry::loadedClasses())
        if (!loaded.progId.startsWith(QLatin1String("HVProbe"), Qt::CaseInsensitive))
            GTEST_SKIP() << "a tier library is already loaded in this process; ctest runs this test alone";
    ASSERT_TRUE(QFile::exists(QFileInfo(QString::fromUtf8(hv::build::buildComponentRegistry())).dir().filePath(
        QStringLiteral("libHVlogonDBdata.so"))));
    for (const QString &progId : {QStringLiteral("HVlogonDBdata.DataRules"), QStringLiteral("HVCorvenaData.DataRules"),
                                  QStringLiteral("hvcorvenabusiness.businessrules"),
                                  QStringLiteral("HVlogonDBBusiness.BusinessRules")}) {
        SCOPED_TRACE(progId.toStdString());
        const ErrorInfo error = creationError(progId);
        EXPECT_EQ(error.number, errnum::CannotCreateObject);
        EXPECT_TRUE(error.description.contains(QStringLiteral(" is not registered in "))) << error.description.toStdString();
    }
    for (const auto &loaded : ComponentRegistry::loadedClasses())
        EXPECT_TRUE(loaded.progId.startsWith(QLatin1String("HVProbe"))) << "loaded without a registration: "
                                                                        << loaded.progId.toStdString();
}

// HVregister must refuse a file that is not there, loudly even when silent, and never write a registration for it.
TEST_F(RegistryFileTest, HVregisterRefusesAMissingFile)
{
    const QString missing = m_dir.filePath(QStringLiteral("libnothere.so"));
    for (const QStringList &flags : {QStringList{"-s"}, QStringList{"-s", "-u"}, QStringList{}}) {
        SCOPED_TRACE(flags.join(' ').toStdString());
        const ToolRun run = hvregister(flags + QStringList{"--registry", m_registry, missing});
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.err.contains(missing)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("does not exist"))) << run.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(m_registry));
}

// A registration must be what creation uses: the class is found in a library its ProgID does not name.
TEST_F(RegistryFileTest, HVregisterWritesWhatCreationReads)
{
    const ToolRun silent = hvregister({"-s", "--registry", m_registry, m_library});
    EXPECT_EQ(silent.exitCode, 0) << silent.err.toStdString();
    EXPECT_TRUE(silent.out.isEmpty());
    const auto entries = ComponentRegistry::readRegistry(m_registry);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].progId, kProbeProgId);
    EXPECT_EQ(entries[0].className, "Probe");
    EXPECT_EQ(entries[0].library, m_library);

    auto object = createObject(QStringLiteral("hvprobecomponent.probe"));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->typeName(), "ProbeComponent");

    const ToolRun loud = hvregister({"-u", "--registry", m_registry, m_library});
    EXPECT_EQ(loud.exitCode, 0);
    EXPECT_TRUE(loud.out.contains(m_library)) << loud.out.toStdString();
    EXPECT_TRUE(ComponentRegistry::readRegistry(m_registry).isEmpty());
}

// A staged install (DESTDIR) must record where the library will be, not the staging folder, or nothing installed loads.
TEST_F(RegistryFileTest, HVregisterRecordsTheFinalPathOfAStagedLibrary)
{
    const QString stage = m_dir.filePath(QStringLiteral("stage"));
    ASSERT_TRUE(QDir().mkpath(stage + QStringLiteral("/opt/hv/lib")));
    const QString staged = stage + QStringLiteral("/opt/hv/lib/libprobecopy.so");
    ASSERT_TRUE(QFile::copy(m_library, staged));
    const QString registry = stage + QStringLiteral("/opt/hv/lib/hvcomponents.ini");

    const ToolRun add = hvregister({"-s", "--root", stage, "--registry", registry, staged});
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    const auto entries = ComponentRegistry::readRegistry(registry);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].library, QStringLiteral("/opt/hv/lib/libprobecopy.so"));

    const ToolRun outside = hvregister({"-s", "--root", stage, "--registry", registry, m_library});
    EXPECT_NE(outside.exitCode, 0);
    EXPECT_TRUE(outside.err.contains(QStringLiteral("does not lie under"))) << outside.err.toStdString();

    const ToolRun remove = hvregister({"-s", "-u", "--root", stage, "--registry", registry, staged});
    EXPECT_EQ(remove.exitCode, 0) << remove.err.toStdString();
    EXPECT_TRUE(ComponentRegistry::readRegistry(registry).isEmpty());
}

// The build must register every component it makes, so programs find them without extra steps.
TEST(BuildRegistry, ListsEveryComponentOfTheBuild)
{
    const auto entries = ComponentRegistry::readRegistry(QString::fromUtf8(hv::build::buildComponentRegistry()));
    for (const char *progId : {"HVCorvenaData.DataRules", "HVCorvenaBusiness.BusinessRules",
                               "HVlogonDBdata.DataRules", "HVlogonDBbusiness.BusinessRules"}) {
        SCOPED_TRACE(progId);
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const ComponentRegistration &e) { return e.progId == QLatin1String(progId); });
        ASSERT_NE(it, entries.end());
        EXPECT_TRUE(QFile::exists(it->library)) << it->library.toStdString();
    }
}
