// HVdiagnostic: checks the logon and project tiers of an installation and
// reports every step with a PASS or FAIL verdict.
#include "tools/diagnostic/diagnosticwindow.h"

#include "platform/gui/desktop.h"
#include "platform/gui/icons.h"
#include "hvversion.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("HVdiagnostic"));
    QApplication::setApplicationVersion(QStringLiteral(HV_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Halvenor"));
    QApplication::setDesktopFileName(QStringLiteral("hvdiagnostic"));
    hv::gui::Icons::useInstalledTheme();
    hv::gui::RealDesktop desktop;
    hv::gui::Desktop::install(&desktop);
    int exitCode = 0;
    {
        hv::diagnostic::DiagnosticWindow window;
        window.show();
        exitCode = QApplication::exec();
    }
    hv::gui::Desktop::install(nullptr);
    return exitCode;
}
