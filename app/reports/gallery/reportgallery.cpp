/*
 * Registers gallery pages that show the report window on its system and personal tabs, and one
 * with a status report preview. stateFor builds a report window context for the gallery's database
 * and user, with full edit rights. windowOn opens a non-modal window on that context and keeps the
 * state alive until the window is destroyed.
 */
#include "app/reports/gallery/reportgallery.h"

#include "app/session/result.h"
#include "business/interface/projectbusiness.h"
#include "platform/gui/gallery.h"
#include "platform/recordset/recordset.h"
#include "platform/report/reportpreview.h"
#include "app/reports/reportwindow.h"
#include "app/reports/standardreports.h"
#include "platform/values/error.h"

#include <QTabBar>

namespace hv::reports {

namespace {

// The program state of a gallery page: the fixture database and an editor's rights.
struct GalleryState
{
    ReportWindowContext context;
};

std::shared_ptr<GalleryState> stateFor(const gui::GalleryContext &g)
{
    auto state = std::make_shared<GalleryState>();
    state->context.database = g.dsn;
    state->context.userName = g.userName;
    state->context.userId = 1;
    state->context.canEditEverything = true;
    state->context.options.insert(QStringLiteral("DisplayGridlines"), QStringLiteral("1"));
    // Without a database name, the context has no business object. Creation and setup are trapped,
    // so a failure leaves the page working without one.
    if (!g.dsn.isEmpty()) {
        session::trapped([&] {
            state->context.business = ReportWindowContext::createBusiness();
            if (state->context.business) {
                // Init runs before the system reports are registered and the document statuses are
                // fetched through the same object.
                state->context.business.object()->Init(g.dsn, g.userName);
                StandardReports::registerSystemReports(*state->context.business.object(), g.dsn);
                state->context.documentStatuses =
                    state->context.business.object()->GetListForRead(g.dsn, QStringLiteral("ListDocumentStatus")).objectAs<Recordset>();
            }
        });
    }
    return state;
}

ReportWindow *windowOn(const gui::GalleryContext &g, int tab)
{
    auto state = stateFor(g);
    auto *window = new ReportWindow(state->context);
    window->setShowsModally(false);
    // The state lives as long as the window.
    QObject::connect(window, &QObject::destroyed, [state] {});
    window->logic().tabClicked(tab);
    window->setListView(3);
    window->resize(760, 460);
    return window;
}

} // namespace

void addReportGalleryPages()
{
    gui::Gallery::add({QStringLiteral("report-window-system"), [](const gui::GalleryContext &g) -> QWidget * {
                           return windowOn(g, 0);
                       }});
    gui::Gallery::add({QStringLiteral("report-window-mine"), [](const gui::GalleryContext &g) -> QWidget * {
                           return windowOn(g, 1);
                       }});
    gui::Gallery::add({QStringLiteral("report-preview-status"), [](const gui::GalleryContext &g) -> QWidget * {
                           ReportWindow *window = windowOn(g, 0);
                           // Starts as an empty set, so the preview still gets a set when there is
                           // no business object or the fetch fails.
                           auto projects = std::make_shared<Recordset>();
                           session::trapped([&] {
                               if (window->logic().context().business)
                                   projects = window->logic().context().business.object()->GetProjectSummaryRS(g.dsn, QString())
                                                  .objectAs<Recordset>();
                           });
                           window->logic().ViewReport(projects, QStringLiteral("Status report"));
                           window->resize(900, 700);
                           return window;
                       }});
}

} // namespace hv::reports
