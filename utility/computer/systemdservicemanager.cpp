/*
 * Implements ServiceManager on systemd. Each installed service is a unit file that starts with a
 * marker line and is written atomically into the configured folder; every other step runs
 * systemctl with an argument list and waits for it. The marker decides ownership: install refuses
 * to overwrite, and setProgram and remove refuse to touch, any unit whose first line lacks it.
 * State comes from systemctl show properties, parsed into a hash and mapped to service control
 * manager codes. Changes to unit files are followed by daemon-reload so systemd reads them before
 * enable or disable.
 */
#include "utility/computer/systemdservicemanager.h"

#include "platform/settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>

#include <pwd.h>

namespace hv::utility {

namespace {

// Must stay the first line of unitText. isOurs compares the trimmed first line with it exactly, so
// changing it leaves units already written unrecognised.
const QByteArray kMarker = "# Written by HVutility: changed and removed through it.";

// The program word of ExecStart: quoted for blanks, specifiers doubled.
// Variables are not expanded in the program's name, so "$" stays as it is.
QString programWord(const QString &program)
{
    // Example: /opt/my app/run%d becomes "/opt/my app/run%%d", one quoted word whose percent sign
    // systemd reads literally.
    QString out = program;
    return u'"' + out.replace(u'%', QStringLiteral("%%")) + u'"';
}

// systemd refuses quotes and backslashes in a program's name.
bool isUnitProgram(const QString &program)
{
    // Checked by writeUnit before any file is written, so such a program fails both install and
    // setProgram.
    return !program.contains(u'"') && !program.contains(u'\'') && !program.contains(u'\\');
}

// Description takes specifiers but no C escapes.
QString plainValue(const QString &text)
{
    QString out = text;
    return out.replace(u'%', QStringLiteral("%%"));
}

QString unquotedValue(const QString &text)
{
    // Undoes plainValue, so setProgram keeps the display name as it was when it rewrites a unit.
    QString out = text;
    return out.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

} // namespace

SystemdServiceManager::SystemdServiceManager(Options options) : m_options(std::move(options)) {}

QString SystemdServiceManager::configuredAccount()
{
    const QString app = QStringLiteral("HVutility");
    const QString section = QStringLiteral("Services");
    const QString key = QStringLiteral("Account");
    // The stored or default value is trimmed and written back, so the setting exists after the
    // first call.
    const QString account = SettingsStore::getSetting(app, section, key, QStringLiteral("halvenor")).trimmed();
    SettingsStore::saveSetting(app, section, key, account);
    return account;
}

bool SystemdServiceManager::isServiceAccount(const QString &account)
{
    static const QRegularExpression form(QStringLiteral("^[a-z_][a-z0-9_-]{0,31}$"));
    // Up to 32 characters, lower-case, starting with a letter or underscore; "root" by name is
    // refused.
    if (!form.match(account).hasMatch() || account == u"root")
        return false;
    // Another name for user id 0 is root too.
    const passwd *entry = getpwnam(account.toLocal8Bit().constData());
    // An account that getpwnam cannot find still passes; only a found user id of 0 is refused.
    return !entry || entry->pw_uid != 0;
}

QString SystemdServiceManager::unitText(const QString &displayName, const QString &program, const QString &account)
{
    // Fills three placeholders in order: Description with percent signs doubled, ExecStart as one
    // quoted word, and User as given. The WantedBy line is what enable links the unit into.
    return QString::fromLatin1(kMarker)
           + QStringLiteral("\n[Unit]\nDescription=%1\n\n[Service]\nType=simple\nExecStart=%2\nUser=%3\n\n"
                            "[Install]\nWantedBy=multi-user.target\n")
                 .arg(plainValue(displayName), programWord(program), account);
}

QString SystemdServiceManager::unitName(const QString &name)
{
    // Appends ".service" only when it is missing, so "web" and "web.service" name the same unit.
    return name.endsWith(QStringLiteral(".service")) ? name : name + QStringLiteral(".service");
}

QStringList SystemdServiceManager::controlArguments(const QString &name, ServiceAction action)
{
    const QString unit = unitName(name);
    const auto command = [&](const char *verb) {
        // The "--" ends the options, so a unit name is never read as one. --no-ask-password makes
        // systemctl fail rather than wait for a password.
        return QStringList{QStringLiteral("--no-ask-password"), QString::fromLatin1(verb), QStringLiteral("--"), unit};
    };
    switch (action) {
    case ServiceAction::Start:
        return command("start");
    case ServiceAction::Stop:
    // Shutdown has no systemd counterpart and stops the unit.
    case ServiceAction::Shutdown:
        return command("stop");
    case ServiceAction::Pause:
        // Pause and Continue map to freezing and thawing the unit.
        return command("freeze");
    case ServiceAction::Continue:
        return command("thaw");
    case ServiceAction::Interrogate:
        // Answers yes only for a running service, as an interrogation does.
        return command("is-active");
    }
    // Reached only by an action value outside the enum.
    return command("start");
}

std::optional<ServiceState> SystemdServiceManager::stateFromProperties(const QHash<QString, QString> &p)
{
    // A failed show gives an empty hash, so this also returns no state whenever systemctl failed.
    if (p.value(QStringLiteral("LoadState")) != u"loaded")
        return std::nullopt;
    ServiceState state;
    const QString active = p.value(QStringLiteral("ActiveState"));
    const QString freezer = p.value(QStringLiteral("FreezerState"));
    // The freezer state is read first, since a frozen unit still reports an active state. An
    // unknown ActiveState ends as 0, which serviceStateText words as Unknown.
    if (freezer == u"frozen")
        state.currentState = servicecode::Paused;
    else if (freezer == u"freezing")
        state.currentState = servicecode::PausePending;
    else if (freezer == u"thawing")
        state.currentState = servicecode::ContinuePending;
    else if (active == u"active" || active == u"reloading")
        state.currentState = servicecode::Running;
    else if (active == u"activating")
        state.currentState = servicecode::StartPending;
    else if (active == u"deactivating")
        state.currentState = servicecode::StopPending;
    else if (active == u"inactive" || active == u"failed")
        state.currentState = servicecode::Stopped;
    else
        state.currentState = 0;

    ServiceConfig &c = state.config;
    // Every systemd service has its own process; none reaches a desktop.
    c.serviceType = servicecode::OwnProcess;
    const QString enablement = p.value(QStringLiteral("UnitFileState"));
    // enabled-runtime also counts as automatic and masked-runtime as disabled. An empty or bad
    // state gives -1, which startTypeText words as Unknown.
    if (enablement.startsWith(u"enabled") || enablement == u"alias")
        c.startType = servicecode::AutoStart;
    else if (enablement.startsWith(u"masked"))
        c.startType = servicecode::Disabled;
    else if (enablement.isEmpty() || enablement == u"bad")
        c.startType = -1;
    else
        c.startType = servicecode::DemandStart;
    c.errorControl = servicecode::ErrorNormal;
    // show prints ExecStart like "{ path=/usr/bin/x ; argv[]=... }". The lazy capture stops at the
    // first " ;", giving /usr/bin/x.
    static const QRegularExpression pathForm(QStringLiteral("path=([^;]*?) ;"));
    c.binaryPath = pathForm.match(p.value(QStringLiteral("ExecStart"))).captured(1);
    c.dependencies = p.value(QStringLiteral("Requires")).split(u' ', Qt::SkipEmptyParts);
    c.startName = p.value(QStringLiteral("User"));
    // systemd runs a unit that has no User= as root, so an empty property reads as root.
    if (c.startName.isEmpty())
        c.startName = QStringLiteral("root");
    c.displayName = p.value(QStringLiteral("Description"));
    return state;
}

QString SystemdServiceManager::unitPath(const QString &name) const
{
    return QDir(m_options.unitFolder).filePath(unitName(name));
}

bool SystemdServiceManager::isOurs(const QString &name) const
{
    QFile file(unitPath(name));
    // Trimming drops the line's newline; an unreadable or absent file counts as not ours.
    return file.open(QIODevice::ReadOnly) && file.readLine().trimmed() == kMarker;
}

bool SystemdServiceManager::writeUnit(const QString &name, const QString &displayName, const QString &program) const
{
    // Refuses a root or malformed account, and a program systemd would not run, before any file is
    // touched.
    if (!isServiceAccount(m_options.account) || !isUnitProgram(program))
        return false;
    // QSaveFile writes to a temporary file and replaces the unit only on commit, so a failed write
    // leaves any old unit intact.
    QSaveFile file(unitPath(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(unitText(displayName, program, m_options.account).toUtf8());
    if (!file.commit())
        return false;
    // Sets the mode to 0644 once the file is in place; the result of this call is not checked.
    QFile::setPermissions(unitPath(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

bool SystemdServiceManager::systemctl(const QStringList &arguments, QByteArray *output) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(m_options.systemctl, arguments);
    // Waits up to 120 seconds. A process that fails to start or runs longer is killed and reaped,
    // and counts as a failure.
    if (!process.waitForStarted() || !process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    // Only a normal exit with code 0 counts as success, so is-active answers false for a unit that
    // is not active.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QHash<QString, QString> SystemdServiceManager::show(const QString &name) const
{
    QByteArray output;
    QHash<QString, QString> properties;
    if (!systemctl({QStringLiteral("show"),
                    QStringLiteral("--property=LoadState,ActiveState,FreezerState,UnitFileState,ExecStart,Requires,"
                                   "User,Description"),
                    QStringLiteral("--"), unitName(name)},
                   &output))
        return properties;
    for (const QByteArray &line : output.split('\n')) {
        // Splits on the first "=", so values that contain "=", such as ExecStart, stay whole.
        // Lines with no key before an "=" are skipped.
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            properties.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return properties;
}

bool SystemdServiceManager::exists(const QString &name)
{
    // A unit file in the folder counts even if systemd has not loaded it, and a loaded unit
    // elsewhere counts too.
    return QFile::exists(unitPath(name)) || show(name).value(QStringLiteral("LoadState")) == u"loaded";
}

std::optional<ServiceState> SystemdServiceManager::query(const QString &name)
{
    return stateFromProperties(show(name));
}

bool SystemdServiceManager::install(const QString &name, const QString &displayName, const QString &program,
                                    bool autoStart)
{
    // A service that another package installed is not ours to rewrite.
    if (!isOurs(name) && exists(name))
        return false;
    if (!writeUnit(name, displayName, program))
        return false;
    // Reloads before enable, so systemd has read the new file and its WantedBy line when the links
    // are made.
    if (!systemctl({QStringLiteral("--no-ask-password"), QStringLiteral("daemon-reload")}))
        return false;
    // Disables when the service is not automatic, so reinstalling it for manual start drops the
    // links an earlier enable made.
    return systemctl({QStringLiteral("--no-ask-password"),
                      autoStart ? QStringLiteral("enable") : QStringLiteral("disable"), QStringLiteral("--"),
                      unitName(name)});
}

bool SystemdServiceManager::setProgram(const QString &name, const QString &program)
{
    if (!isOurs(name))
        return false;
    QFile file(unitPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString displayName;
    // Recovers the display name from the file, with the last Description line winning, because the
    // unit is rewritten whole with the new program.
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("Description="))
            displayName = unquotedValue(QString::fromUtf8(line.mid(12)));
    file.close();
    // Enablement is left as it was; only the file and systemd's reading of it change.
    return writeUnit(name, displayName, program)
           && systemctl({QStringLiteral("--no-ask-password"), QStringLiteral("daemon-reload")});
}

bool SystemdServiceManager::remove(const QString &name)
{
    if (!isOurs(name))
        return false;
    // The result of disable is not checked; only a failed file removal gives false.
    systemctl({QStringLiteral("--no-ask-password"), QStringLiteral("disable"), QStringLiteral("--"), unitName(name)});
    if (!QFile::remove(unitPath(name)))
        return false;
    // The reload result is ignored, and true is returned once the file is gone.
    systemctl({QStringLiteral("--no-ask-password"), QStringLiteral("daemon-reload")});
    return true;
}

bool SystemdServiceManager::control(const QString &name, ServiceAction action)
{
    return systemctl(controlArguments(name, action));
}

} // namespace hv::utility
