/*
 * Registers three gallery pages that show the template window in its details, large-icon and map
 * views over one shared program state. world builds that state on first use. It reads the fixture
 * user's record, reads the options, turns gridlines and full edit rights on, and creates the
 * business lists. It stores the twelve sample templates only when no templates can be read back.
 * Each page builds a new TemplateWindow over the shared context and shows it at a fixed size.
 */
#include "app/details/templates/gallery/templategallery.h"

#include "app/session/result.h"
#include "app/details/templates/templatewindow.h"

#include "app/shell/programstate.h"

#include "LogonDB/business/interface/logonbusiness.h"
#include "business/interface/projectbusiness.h"
#include "records/recordarray.h"
#include "platform/gui/gallery.h"
#include "app/session/session.h"

namespace hv::templates {

namespace {

struct Sample
{
    const char *name;
    const char *file;
    const char *description;
    // These are the raw phase, complexity and document status IDs written into each stored record.
    // The status values fall within statusImageKey's codes 0 to 4.
    qint32 phase, complexity, status;
};

// A dozen templates as an office keeps them: a few cells with several, some
// cells empty, files in every state.
const Sample kSamples[] = {
    {"Project proposal", "//office/templates/Project proposal.odt", "The idea, its sponsor and its benefits", 0, 0, 4},
    {"Business case", "//office/templates/Business case.ods", "Costs, benefits and net present value", 0, 1, 4},
    {"Options appraisal", "//office/templates/Options appraisal.odt", "Options weighed before the go-ahead", 0, 2, 2},
    {"Project charter", "//office/templates/Project charter.odt", "Goal, scope and acceptance criteria", 1, 0, 4},
    {"Stakeholder map", "//office/templates/Stakeholder map.odg", "Who is affected and how", 1, 1, 4},
    {"Risk register", "//office/templates/Risk register.ods", "Risks, owners and responses", 1, 1, 3},
    {"Project plan", "//office/templates/Project plan.xml", "The schedule as a project plan", 2, 0, 4},
    {"Budget workbook", "//office/templates/Budget workbook.ods", "Baseline costs by month", 2, 1, 2},
    {"Resource plan", "//office/templates/Resource plan.ods", "People and their allocation", 2, 2, 1},
    {"Status report", "//office/templates/Status report.odt", "The monthly report to the sponsor", 3, 0, 4},
    {"Change request", "//office/templates/Change request.odt", "A change of scope, cost or dates", 3, 1, 4},
    {"Lessons learned", "//office/templates/Lessons learned.odt", "What went well and what did not", 4, 0, 0},
};

// The gallery's program state: an administrator on the fixture database,
// with a dozen templates stored once.
struct GalleryWorld
{
    session::Session session;
    shell::ProgramState state{session};
    TemplateContext context{state};
    bool ready = false;
};

GalleryWorld &world(const gui::GalleryContext &g)
{
    // Allocated once and never deleted, so the context outlives every window built over it.
    static auto *w = new GalleryWorld; // lives until the gallery ends
    if (w->ready)
        return *w;
    // ready is set before any work, so later calls return the same state even if a step below
    // failed.
    w->ready = true;
    w->state.ThisDatabase = g.dsn;
    // The user record is read only when a logon object exists. A failure inside is trapped and
    // leaves ThisUserRecord as it was. The logon object is released in every case.
    if (w->session.createLogonObject(QString()).ok() && w->session.logonObject())
        session::trapped([&] {
            w->state.ThisUserRecord = w->session.logonObject()->EditUserRecord(g.dsn, g.userName).objectAs<Recordset>();
        });
    w->session.releaseLogonObject();
    w->state.takeUserRecord();
    w->state.OptionsRead();
    w->state.UserOptions.DisplayGridlines = QStringLiteral("1");
    w->state.CanEditEverything = true;
    w->state.CreateBusinessObjectAndLists();
    const auto stored = w->session.call([&](business::ProjectBusiness &b) { return b.GetTemplates(g.dsn); });
    qint32 count = 0;
    // A failed call, or a result that cannot be read as documents, leaves count at 0, so the
    // samples are then stored.
    if (!stored.failed())
        count = session::trapped([&] { return RecordArray<DocumentRecord>::fromVariant(stored.value).rowCount(); }).value;
    if (count == 0) {
        for (const Sample &s : kSamples) {
            DocumentRecord d;
            d.DocTypeID = TemplateWindowLogic::TemplateDocType;
            d.Name = QString::fromUtf8(s.name);
            d.FileName = QString::fromUtf8(s.file);
            d.Description = QString::fromUtf8(s.description);
            d.PhaseID = s.phase;
            d.ComplexityID = s.complexity;
            d.DocumentStatusID = s.status;
            // The result is not checked, so a sample that fails to store is just missing from the
            // pages.
            w->session.call([&](business::ProjectBusiness &b) { return b.PutDocument(g.dsn, d); });
        }
    }
    return *w;
}

TemplateWindow *windowIn(const gui::GalleryContext &g, qint16 view)
{
    auto *window = new TemplateWindow(world(g).context);
    // The view is set before show, so the first paint already uses it.
    window->logic().SetTemplateView(view);
    window->resize(760, 480);
    window->show(); // at this size, not the hint's
    return window;
}

} // namespace

void addTemplatesGalleryPages()
{
    gui::Gallery::add({QStringLiteral("templates-list"), [](const gui::GalleryContext &g) -> QWidget * {
                           TemplateWindow *window = windowIn(g, TemplateWindowLogic::ViewDetails);
                           // Only the list page selects a template.
                           window->logic().SelectFirstTemplate();
                           return window;
                       }});
    gui::Gallery::add({QStringLiteral("templates-icons"), [](const gui::GalleryContext &g) -> QWidget * {
                           return windowIn(g, TemplateWindowLogic::ViewLarge);
                       }});
    gui::Gallery::add({QStringLiteral("templates-map"), [](const gui::GalleryContext &g) -> QWidget * {
                           return windowIn(g, TemplateWindowLogic::ViewMap);
                       }});
}

} // namespace hv::templates
