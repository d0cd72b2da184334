/*
 * Registers gallery pages showing the project window on each of its eleven tabs, plus the minute
 * and document editors. All pages share one world built on the first page's request: a session
 * logged on to the gallery's data source, program state with options and code lists, a sample
 * project added through the fixture, and a context and window editing that project. The editor
 * pages set a runner that returns at once, so EditItem and EditDocument come back with the dialog
 * filled, and then restore the ordinary modal loop.
 */
#include "app/details/gallery/detailsgallery.h"

#include "app/session/result.h"
#include "app/details/fixture/detailsfixture.h"
#include "app/details/projectwindow.h"
#include "app/details/documentdialog.h"
#include "app/details/minutedialog.h"

#include "LogonDB/business/interface/logonbusiness.h"
#include "business/interface/projectbusiness.h"
#include "platform/gui/gallery.h"
#include "app/session/session.h"
#include "app/shell/programstate.h"
#include "platform/values/error.h"

#include <QTabWidget>

namespace hv::details {

namespace {

// One session, state and project window for the gallery's run.
struct DetailsWorld
{
    session::Session session;
    shell::ProgramState state{session};
    std::unique_ptr<DetailsContext> context;
    std::unique_ptr<ProjectWindow> window;
    qint32 projectId = 0;
    QString connectionString;
};

DetailsWorld &world(const gui::GalleryContext &g)
{
    static auto *w = new DetailsWorld; // lives until the gallery ends
    // context is the last member set, so once it is there setup has finished and later calls
    // return the same world.
    if (w->context)
        return *w;
    w->connectionString = QStringLiteral("server=;uid=;pwd=;dsn=") + g.dsn;
    w->state.ThisDatabase = g.dsn;
    w->session.createLogonObject(QString());
    // Without a logon object, no user record is fetched before takeUserRecord.
    if (auto *logon = w->session.logonObject())
        session::trapped([&] {
            w->state.ThisUserRecord = logon->EditUserRecord(g.dsn, g.userName).objectAs<Recordset>();
        });
    w->session.releaseLogonObject();
    w->state.takeUserRecord();
    w->state.OptionsRead();
    w->state.CreateBusinessObjectAndLists();
    session::trapped([&] {
        // Without a business object no sample project is added and projectId stays 0.
        if (auto *b = w->session.businessObject()) {
            ProjectRecord p = fixture::fullProject(QStringLiteral("Office move"));
            p.Notes = QStringLiteral("Budget agreed with the sponsor.\r\n[Administrator  01/12/2026 10:00:00]\r\n");
            p.Goal = QStringLiteral("Move the head office to the new building without losing a working day.");
            p.ExpertOpinion = QStringLiteral("The project is on time; costs are ahead of the work done.");
            p.RepEmailTo = QStringLiteral("sponsor@example.com");
            w->projectId = fixture::addProject(*b, g.dsn, w->connectionString, p).projectId;
        }
    });
    w->context = std::make_unique<DetailsContext>(w->state);
    w->window = std::make_unique<ProjectWindow>(*w->context);
    w->window->EditProject(w->projectId, true);
    return *w;
}

QWidget *tab(const gui::GalleryContext &g, int index)
{
    DetailsWorld &w = world(g);
    // Each page gets its own window on the shared context, so a tab chosen on one page does not
    // change another.
    auto *page = new ProjectWindow(*w.context);
    page->EditProject(w.projectId, true);
    page->selectTab(index);
    page->logic().minuteClicked(0);
    return page;
}

} // namespace

void addDetailsGalleryPages()
{
    const char *names[11] = {"properties", "plan", "people", "status", "kpis", "milestones",
                             "documents", "notes", "minutes", "history", "completion"};
    for (int i = 0; i < 11; ++i)
        gui::Gallery::add({QStringLiteral("details-%1").arg(QString::fromLatin1(names[i])),
                           [i](const gui::GalleryContext &g) { return tab(g, i); }});
    gui::Gallery::add({QStringLiteral("details-minute-editor"), [](const gui::GalleryContext &g) -> QWidget * {
                           DetailsWorld &w = world(g);
                           auto *editor = new MinuteDialog(*w.context);
                           // Takes the second minute in the shared window's list as the record to
                           // show.
                           MinuteRecord m = w.window->logic().minutes()[1];
                           MinuteDialog::setModalRunner([](MinuteDialog &) {});
                           editor->EditItem(m, true);
                           MinuteDialog::setModalRunner({});
                           return editor;
                       }});
    gui::Gallery::add({QStringLiteral("details-document-editor"), [](const gui::GalleryContext &g) -> QWidget * {
                           DetailsWorld &w = world(g);
                           auto *editor = new DocumentDialog(*w.context);
                           DocumentRecord d = w.window->logic().documents()[1];
                           DocumentDialog::setModalRunner([](DocumentDialog &) {});
                           editor->EditDocument(d, true);
                           DocumentDialog::setModalRunner({});
                           return editor;
                       }});
}

} // namespace hv::details
