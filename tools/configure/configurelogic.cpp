/*
 * Drives the configure wizard's step order and button states, and carries out the apply through
 * the utility computer object. Load must succeed first: it creates the object that ShowStep and
 * every set-up step call, and apply refuses to run without it. The window calls FirstPaint, then
 * NextStep or PreviousStep, and reads the enabled flags and focus after each call.
 * ApplyConfiguration runs the package, components, data source, logon entry and register batch in
 * turn. Each of these appends lines to the report through ReportDone, which hands the whole text
 * to the view.
 */
#include "tools/configure/configurelogic.h"

#include "tools/configure/setupentries.h"

#include "db/defaultlocation.h"
#include "platform/component/componentregistry.h"
#include "platform/gui/desktop.h"
#include "platform/values/error.h"
#include "tools/reporttext.h"
#include "utility/interface/computer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace hv::configure {

namespace {
const QString DataSource = QString::fromLatin1(ConfigureLogic::DataSourceName);
const QString Package = QString::fromLatin1(ConfigureLogic::PackageName);
} // namespace

// Derives the lib folder from the executable's folder, so a program in /opt/hv/bin gives
// /opt/hv/lib with the '..' cleaned away. registryFile is left empty.
ConfigureLogic::Places ConfigureLogic::Places::installed()
{
    Places places;
    const QDir bin(QCoreApplication::applicationDirPath());
    places.programFolder = bin.absolutePath();
    places.libraryFolder = QDir::cleanPath(bin.filePath(QStringLiteral("../lib")));
    places.databasePath = db::DefaultLocation::path();
    return places;
}

ConfigureLogic::ConfigureLogic(Places places, ConfigureView *view) : m_places(std::move(places)), m_view(view) {}

ConfigureLogic::~ConfigureLogic() = default;

bool ConfigureLogic::Load(QString *message)
{
    clearError();
    // Calling Version proves that the object answers, not only that it was created. A failed cast
    // raises a type mismatch inside the same step, so both failures end in the one error message
    // built below.
    const bool ok = tryStep([&] {
        auto object = createObject(QString::fromLatin1(utility::Computer::progId));
        m_computer = std::dynamic_pointer_cast<utility::Computer>(object);
        if (!m_computer)
            raiseError(errnum::TypeMismatch);
        m_computer->Version();
    });
    if (ok)
        return true;
    // Dropping the object keeps loaded() false. That leaves the window's buttons disabled and
    // makes ApplyConfiguration return at once.
    m_computer.reset();
    if (message)
        *message = QStringLiteral("Error %1creating HVutility.MyComputer: %2")
                       .arg(currentError().number)
                       .arg(currentError().description);
    return false;
}

void ConfigureLogic::FirstPaint()
{
    // Only the first call sets step 1; later paints keep whatever step the person has reached.
    if (m_painted)
        return;
    m_painted = true;
    m_currentStep = FirstStep;
    ShowStep();
}

void ConfigureLogic::NextStep()
{
    if (m_applied)
        return;
    // Worked example with the client option: Next from Options (2) gives 3, which is Server, so
    // the step jumps to Apply (4). Previous from Apply mirrors this back to Options. Once applied,
    // both methods do nothing.
    if (m_currentStep < LastStep)
        ++m_currentStep;
    if (!m_server && m_currentStep == Server)
        m_currentStep = Apply;
    ShowStep();
}

void ConfigureLogic::PreviousStep()
{
    if (m_applied)
        return;
    if (m_currentStep > FirstStep)
        --m_currentStep;
    if (!m_server && m_currentStep == Server)
        m_currentStep = Options;
    ShowStep();
}

void ConfigureLogic::ShowStep()
{
    gui::BusyPointer busy;
    // The flags are recomputed from the step alone; on the account step, Next and the focus may
    // then be overridden below.
    m_previousEnabled = m_currentStep > FirstStep;
    m_nextEnabled = m_currentStep < LastStep;
    m_applyEnabled = m_currentStep == LastStep;
    m_focus = m_applyEnabled ? Focus::Apply : Focus::Next;
    if (m_currentStep == Server) {
        QString key;
        // The package is looked up each time the account step shows. With no object, or a failed
        // lookup, the key stays empty and the account fields are shown.
        if (m_computer)
            tryStep([&] { key = m_computer->MTSfindPackage(Package); });
        m_packageKey = key;
        m_accountShown = key.isEmpty();
        if (m_accountShown) {
            // Next waits for a user name; ValidateUsername turns it back on.
            m_nextEnabled = false;
            m_focus = Focus::Username;
        }
    }
}

void ConfigureLogic::ValidateUsername(const QString &username)
{
    // Outside the account step, or when the package already exists, Next is left as ShowStep set
    // it.
    if (m_currentStep == Server && m_accountShown && !m_applied)
        m_nextEnabled = !username.trimmed().isEmpty();
}

void ConfigureLogic::ReportDone(const QString &text)
{
    // The view is always given the whole report, not only the new line.
    tools::appendReportText(m_report, text);
    if (m_view)
        m_view->reportChanged(m_report);
}

bool ConfigureLogic::ApplyConfiguration(const QString &username, const QString &password)
{
    // A second apply, or one without the utility object, does nothing and returns false.
    if (m_applied || !m_computer)
        return false;
    gui::BusyPointer busy;
    bool packageOk = true;
    if (!m_server) {
        ReportDone(QStringLiteral("Configuring the client options:"));
    } else {
        ReportDone(QStringLiteral("Configuring the server options:"));
        packageOk = SetupPackage(username.trimmed(), password.trimmed());
        if (packageOk) {
            const QStringList libraries = SetupEntries::libraries();
            // Every component is tried; one that fails spoils the package result.
            for (int i = 0; i < 4; ++i)
                packageOk = SetupComponent(QDir(m_places.libraryFolder).filePath(libraries.at(i))) && packageOk;
        }
    }
    // The data source and logon entry are set up even when the package or a component failed, so
    // every step is tried and reported.
    const bool sourceOk = SetupDataSource(DataSource, m_places.databasePath);

    QString computerName;
    tryStep([&] { computerName = m_computer->ComputerName(); });
    const bool entryOk = SetupLogonEntry(computerName, DataSource, DataSource + QStringLiteral(" on ") + computerName);
    // The batch adds lines to the report but takes no part in the verdict.
    WriteRegisterBatch();

    ReportDone(QString());
    const bool ok = packageOk && sourceOk && entryOk;
    if (ok)
        ReportDone(QStringLiteral("Successfully configured %1.").arg(DataSource));
    else
        ReportDone(QStringLiteral("There were errors setting up %1, consult your documentation!").arg(DataSource));

    // From here the wizard can only exit: the three movement buttons turn off and focus goes to
    // Exit.
    m_applied = true;
    m_previousEnabled = m_nextEnabled = m_applyEnabled = false;
    m_focus = Focus::Exit;
    return ok;
}

bool ConfigureLogic::SetupPackage(const QString &username, const QString &password)
{
    // An existing package is reused as it is; the username and password are used only when a
    // package must be created.
    m_packageKey.clear();
    tryStep([&] { m_packageKey = m_computer->MTSfindPackage(Package); });
    if (!m_packageKey.isEmpty()) {
        ReportDone(QStringLiteral("Checked MTS package '%1'.").arg(Package));
        return true;
    }
    tryStep([&] {
        m_packageKey = m_computer->MTSaddNewPackage(Package, username, password,
                                                    Variant(QString::fromLatin1(PackageDescription)));
    });
    if (!m_packageKey.isEmpty()) {
        ReportDone(QStringLiteral("Created MTS package '%1'.").arg(Package));
        return true;
    }
    ReportDone(QStringLiteral("ERROR: could not add MTS package '%1'.").arg(Package));
    return false;
}

bool ConfigureLogic::SetupComponent(const QString &file)
{
    // Cleared first, so a lookup that fails cannot leave the previous component's key looking like
    // a success.
    m_componentKey.clear();
    tryStep([&] { m_componentKey = m_computer->MTSfindComponent(m_packageKey, file); });
    if (!m_componentKey.isEmpty()) {
        ReportDone(QStringLiteral("Checked component ") + file);
        return true;
    }
    // A component not yet in the package must exist as a file before an add is tried.
    if (!QFileInfo(file).isFile()) {
        ReportDone(QStringLiteral("ERROR: could not find '%1' to install as a component.").arg(file));
        return false;
    }
    tryStep([&] { m_componentKey = m_computer->MTSaddNewComponent(m_packageKey, file); });
    if (!m_componentKey.isEmpty()) {
        ReportDone(QStringLiteral("Added new component %1 to MTS package %2.").arg(file, Package));
        return true;
    }
    ReportDone(QStringLiteral("ERROR: could not add component '%1' to '%2' package.  May already be installed in "
                              "another package")
                   .arg(file, Package));
    return false;
}

bool ConfigureLogic::SetupDataSource(const QString &name, const QString &databasePath)
{
    // The database file has to exist before it can be named as a data source.
    if (!QFileInfo(databasePath).isFile()) {
        ReportDone(QStringLiteral("ERROR: could not find '%1' to configure as a DSN.").arg(databasePath));
        return false;
    }
    bool created = false;
    tryStep([&] { created = m_computer->CreateAccessDSN(name, databasePath); });
    if (created) {
        ReportDone(QStringLiteral("Configure '%1' as a system DSN.").arg(name));
        return true;
    }
    ReportDone(QStringLiteral("ERROR: Could not configure '%1' as a DSN.").arg(name));
    return false;
}

bool ConfigureLogic::SetupLogonEntry(const QString &server, const QString &name, const QString &description)
{
    QStringList lines;
    bool ok = false;
    // Whatever lines the entry step collected are reported, whether or not it succeeded.
    tryStep([&] { ok = SetupEntries::SetupLogonEntry(server, name, description, lines); });
    for (const QString &line : std::as_const(lines))
        ReportDone(line);
    return ok;
}

void ConfigureLogic::WriteRegisterBatch()
{
    QString systemFolder;
    tryStep([&] { systemFolder = m_computer->WindowsSystemDir(); });
    // Falls back to the library folder when the system folder cannot be read.
    if (systemFolder.isEmpty())
        systemFolder = m_places.libraryFolder;
    QStringList lines;
    tryStep([&] {
        SetupEntries::WriteRegisterBatch(m_places.programFolder,
                                         QDir(m_places.programFolder).filePath(QStringLiteral("HVregister")),
                                         systemFolder, lines, m_places.registryFile);
    });
    for (const QString &line : std::as_const(lines))
        ReportDone(line);
}

} // namespace hv::configure
