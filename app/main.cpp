// Corvena: logs the user on, fills the program-wide state and shows the main
// window that every later window of the program lives in.
#include "app/shell/logon/logonwindow.h"
#include "app/shell/mainwindow.h"
#include "app/shell/programstate.h"
#include "app/shell/programwindows.h"
#include "app/shell/startup.h"

#include "app/programwiring.h"
#include "app/details/templates/templatewindow.h"

#include "platform/gui/helpwindow.h"
#include "platform/gui/icons.h"
#include "app/session/session.h"
#include "hvversion.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvena"));
    QApplication::setApplicationVersion(QStringLiteral(HV_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Halvenor"));
    QApplication::setDesktopFileName(QStringLiteral("corvena"));
    // The program quits when its main window goes, not when the logon window hides.
    QApplication::setQuitOnLastWindowClosed(false);
    hv::gui::Icons::useInstalledTheme();
    QApplication::setWindowIcon(hv::gui::Icons::icon(QStringLiteral("Corvena")));
    // Help opens in the program's own help window, so it needs no browser.
    hv::gui::HelpWindowDesktop desktop;
    hv::gui::Desktop::install(&desktop);

    int exitCode = 0;
    {
        hv::session::Session session;
        hv::shell::ProgramState state(session);
        hv::shell::LogonConfig config;
        config.version = QStringLiteral(HV_VERSION);
        hv::shell::LogonWindow logon(session, config);

        switch (hv::shell::Startup::IniData(state, logon)) {
        case hv::shell::Startup::Outcome::LogonEnded:
            return 0;
        case hv::shell::Startup::Outcome::NoBusinessObject:
            return 1;
        case hv::shell::Startup::Outcome::Running:
            break;
        }
        // The template documents window; its context outlives the main window's children.
        hv::templates::TemplateContext templateContext(state);
        hv::shell::MainWindow window(state, &logon);
        hv::templates::attachTemplatesCommand(window, templateContext);
        hv::shell::ProgramWindows windows(state, window);
        windows.install();
        hv::details::ProgramWiring wiring(state, window, windows, templateContext);
        window.show();
        exitCode = app.exec();
    }
    return exitCode;
}
