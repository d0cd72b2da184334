/*
 * Registers one gallery page, "diagnostic", whose factory makes a diagnostic window on the
 * gallery's data source with an empty server box, shows it and runs the diagnostic at once, so the
 * page opens on a finished report.
 */
#include "tools/diagnostic/gallerypages.h"

#include "tools/diagnostic/diagnosticwindow.h"

#include "platform/gui/gallery.h"

#include <QLineEdit>

namespace hv::diagnostic {

void addDiagnosticGalleryPages()
{
    gui::Gallery::add({QStringLiteral("diagnostic"), [](const gui::GalleryContext &c) -> QWidget * {
                           auto *window = new DiagnosticWindow;
                           window->dsnBox()->setText(c.dsn);
                           window->serverBox()->clear();
                           window->resize(760, 560);
                           window->show();
                           window->runDiagnostic();
                           return window;
                       }});
}

} // namespace hv::diagnostic
