#pragma once

#include <QString>

#include <memory>

namespace hv::utility {
class Computer;
}

namespace hv::configure {

// What the steps need of their window: the apply report box.
class ConfigureView
{
public:
    virtual ~ConfigureView() = default;
    // The report changed: show it whole, the latest line in view.
    virtual void reportChanged(const QString &report) = 0;
};

// The decisions of the configuration program's wizard: which step shows,
// what its buttons allow, and the apply that sets this machine up as a client
// or a server through the utility component.
class ConfigureLogic
{
public:
    static constexpr const char *SettingsApp = "HVcorvenaConfigure";
    static constexpr const char *DataSourceName = "HVcorvena";
    static constexpr const char *PackageName = "Halvenor";
    static constexpr const char *PackageDescription = "MTS package for controlling access to Halvenor components";

    enum Step { Introduction = 1, Options = 2, Server = 3, Apply = 4 };
    static constexpr int FirstStep = Introduction;
    static constexpr int LastStep = Apply;
    enum class Focus { Next, Apply, Username, Exit };

    // Where an apply looks and writes.
    struct Places
    {
        QString programFolder; // RegisterDLLs.sh and HVregister
        QString libraryFolder; // the tier libraries added to the package
        QString databasePath;  // the embedded database of the data source
        QString registryFile;  // the script's registry; empty: HVregister's own
        // Beside the running program: bin/, lib/ and the user's default database.
        static Places installed();
    };

    explicit ConfigureLogic(Places places, ConfigureView *view = nullptr);
    ~ConfigureLogic();
    ConfigureLogic(const ConfigureLogic &) = delete;
    ConfigureLogic &operator=(const ConfigureLogic &) = delete;

    // Makes "HVutility.MyComputer" and proves that it answers. False with the
    // text of the message box when either fails; the program then ends.
    bool Load(QString *message);
    bool loaded() const { return static_cast<bool>(m_computer); }

    // The first paint shows step 1.
    void FirstPaint();
    void NextStep();
    void PreviousStep();
    void ShowStep();
    // Next is allowed on the account step only with a non-blank user name.
    void ValidateUsername(const QString &username);

    void setServerOption(bool server) { m_server = server; }
    bool serverOption() const { return m_server; }

    int currentStep() const { return m_currentStep; }
    bool previousEnabled() const { return m_previousEnabled; }
    bool nextEnabled() const { return m_nextEnabled; }
    bool applyEnabled() const { return m_applyEnabled; }
    Focus focus() const { return m_focus; }
    // On the account step: the account fields, or the notice that a package exists.
    bool accountShown() const { return m_accountShown; }
    bool alreadyShown() const { return !m_accountShown; }
    // After APPLY only Exit is left.
    bool applied() const { return m_applied; }

    // APPLY: runs every set-up step, reports each and ends with the verdict.
    // The password goes to the package's run-as identity only. Runs once.
    bool ApplyConfiguration(const QString &username, const QString &password);
    const QString &report() const { return m_report; }

    const Places &places() const { return m_places; }

private:
    bool SetupPackage(const QString &username, const QString &password);
    bool SetupComponent(const QString &file);
    bool SetupDataSource(const QString &name, const QString &databasePath);
    bool SetupLogonEntry(const QString &server, const QString &name, const QString &description);
    void WriteRegisterBatch();
    void ReportDone(const QString &text);

    Places m_places;
    ConfigureView *m_view;
    std::shared_ptr<utility::Computer> m_computer;
    QString m_packageKey;
    QString m_componentKey;
    QString m_report;
    int m_currentStep = 0;
    bool m_server = false;
    bool m_painted = false;
    bool m_previousEnabled = false;
    bool m_nextEnabled = true;
    bool m_applyEnabled = false;
    bool m_accountShown = true;
    bool m_applied = false;
    Focus m_focus = Focus::Next;
};

} // namespace hv::configure
