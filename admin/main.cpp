// HVadminister: logs an administrator on and shows the users, options,
// events and lookup lists of the database chosen at logon.
#include "admin/admineditors.h"
#include "admin/adminlogic.h"
#include "admin/adminstate.h"
#include "admin/adminwindow.h"

#include "app/shell/logon/logonwindow.h"

#include "platform/gui/helpwindow.h"
#include "platform/gui/icons.h"
#include "app/session/session.h"
#include "hvversion.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("HVadminister"));
    QApplication::setApplicationVersion(QStringLiteral(HV_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Halvenor"));
    QApplication::setDesktopFileName(QStringLiteral("hvadminister"));
    // Closing the last window does not end the event loop by itself, so the logon window can close
    // before the main window exists.
    QApplication::setQuitOnLastWindowClosed(false);
    hv::gui::Icons::useInstalledTheme();
    QApplication::setWindowIcon(hv::gui::Icons::icon(QStringLiteral("Administrator")));
    // Help opens in the program's own help window.
    hv::gui::HelpWindowDesktop desktop;
    // Installed before any window, so messages and help from the logon on go through it. Every
    // return path uninstalls it before the local object is destroyed.
    hv::gui::Desktop::install(&desktop);

    int exitCode = 0;
    {
        hv::session::Session session;
        hv::admin::AdminState state(session);
        hv::shell::LogonConfig config;
        config.productName = hv::admin::AdminState::productName();
        config.programTitle = hv::admin::AdminState::productName();
        config.version = QStringLiteral(HV_VERSION);
        config.helpPage = QString::fromLatin1(hv::admin::AdminLogic::HelpPage);
        hv::shell::LogonWindow logon(session, config);

        const auto started = state.StartAdministration(
            [&](std::shared_ptr<hv::Recordset> &record, QString &database, QString &server) {
                return logon.TryToLogon(record, database, server);
            });
        // A logon that ended exits with 0. A refused clearance, or a logon object that could not
        // be made, exits with 1.
        switch (started) {
        case hv::admin::AdminState::Start::Running:
            break;
        case hv::admin::AdminState::Start::LogonEnded:
            hv::gui::Desktop::install(nullptr);
            return 0;
        case hv::admin::AdminState::Start::NotCleared:
        case hv::admin::AdminState::Start::NoLogonObject:
            hv::gui::Desktop::install(nullptr);
            return 1;
        }

        hv::admin::ProgramEditors editors(state);
        hv::admin::AdminLogic logic(state, editors);
        hv::admin::AdminWindow window(logic);
        // Messages and editors are parented to the main window once it exists.
        state.setMessageParent(&window);
        editors.setParent(&window);
        // Load returns before the tables are read, so the window shows while its lists fill.
        logic.Load();
        window.refresh();
        window.RestoreWindowPosition();
        window.show();
        exitCode = app.exec();
    }
    hv::gui::Desktop::install(nullptr);
    return exitCode;
}
