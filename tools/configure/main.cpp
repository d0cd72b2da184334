// HVcorvenaConfigure: sets this machine up as a Corvena client or server.
#include "tools/configure/configurewindow.h"

#include "platform/gui/desktop.h"
#include "platform/gui/icons.h"
#include "hvversion.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("HVcorvenaConfigure"));
    QApplication::setApplicationVersion(QStringLiteral(HV_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Halvenor"));
    QApplication::setDesktopFileName(QStringLiteral("hvcorvenaconfigure"));
    hv::gui::Icons::useInstalledTheme();
    hv::gui::RealDesktop desktop;
    hv::gui::Desktop::install(&desktop);
    int exitCode = 0;
    {
        hv::configure::ConfigureWindow window;
        // Without the utility component nothing can be set up: the person was told.
        if (!window.loaded())
            exitCode = 1;
        else
            window.exec();
    }
    hv::gui::Desktop::install(nullptr);
    return exitCode;
}
