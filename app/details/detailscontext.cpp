/*
 * Provides DetailsContext, which links the project details windows to the running program. It
 * reads database, user and options from ProgramState and the session's business object, and
 * creates the document and minute dialogs on first use. completeHooks fills only the hooks still
 * empty with defaults, so a caller may preset any hook and keep it. The report window logic and
 * wizard dialog are built on the first call of their hooks and kept alive through shared pointers
 * held by both the lambdas and the context. plainDocumentStatus and the painter surface serve as
 * defaults for two of those hooks.
 */
#include "app/details/detailscontext.h"

#include "app/details/documentdialog.h"
#include "app/details/minutedialog.h"
#include "app/session/result.h"

#include "business/interface/projectbusiness.h"
#include "platform/gui/desktop.h"
#include "app/reports/completionopinion.h"
#include "app/reports/npvdialog.h"
#include "app/reports/wizarddialog.h"
#include "app/reports/analysescontext.h"
#include "app/reports/reportwindowlogic.h"
#include "app/shell/programstate.h"
#include "app/shell/routines/historygraph.h"
#include "platform/values/conversion.h"

#include <QFileInfo>
#include <QPainter>

namespace hv::details {

namespace {

// The shell's graph routine draws on a surface; here the surface is a
// rectangle of the project window's painter.
class PainterSurface : public shell::GraphSurface
{
public:
    // Holds a reference to the painter, so it must not outlive the paint call that created it.
    PainterSurface(QPainter &painter, const QRect &rect) : m_painter(painter), m_rect(rect) {}
    double ScaleWidth() const override { return m_rect.width(); }
    double ScaleHeight() const override { return m_rect.height(); }
    void Cls() override { m_painter.fillRect(m_rect, Qt::white); }
    void Line(const QPointF &from, const QPointF &to, const QColor &color, int width) override
    {
        m_painter.setPen(QPen(color, width));
        // Graph coordinates are relative to the rectangle, so for example (10,5) in a rectangle at
        // (100,40) is drawn at (110,45).
        m_painter.drawLine(from + m_rect.topLeft(), to + m_rect.topLeft());
    }

private:
    QPainter &m_painter;
    QRect m_rect;
};

// The business object of the session, shared without taking it over.
std::shared_ptr<business::ProjectBusiness> sessionBusiness(shell::ProgramState &state)
{
    // The no-op deleter leaves ownership with the session; the pointer is valid only as long as
    // the session keeps its business object.
    return std::shared_ptr<business::ProjectBusiness>(state.session().businessObject(), [](business::ProjectBusiness *) {});
}

// The folder and people pickers are copied from hooks as they stand when this is called.
reports::AnalysesContext reportsContext(DetailsContext &c)
{
    reports::AnalysesContext r;
    r.database = c.database();
    r.userID = c.state.ThisUserID;
    r.userName = c.userName();
    r.business = sessionBusiness(c.state);
    r.selectFolder = c.hooks.pickFolder;
    r.selectPeople = c.hooks.pickPeople;
    return r;
}

// The report window's state and decisions, made on first use.
struct ReportWorld
{
    reports::ReportWindowContext context;
    std::unique_ptr<reports::ReportWindowLogic> logic;
};

} // namespace

// Returns 0 for no path and 1 for a path that does not exist. It returns 2 for a file not modified
// after creation, otherwise 3 if the path contains a colon and 4 if not; e.g. "C:\a.doc" gives 3
// and "\\srv\a.doc" gives 4. Name and dates are filled for every existing path.
qint32 plainDocumentStatus(const QString &path, DocumentRecord &record)
{
    if (path.isEmpty())
        return 0;
    const QFileInfo info(path);
    if (!info.exists())
        return 1;
    record.Name = info.fileName();
    // Where the file system gives no creation time, the metadata change time is used.
    record.DateCreated = Date::fromDateTime(info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime());
    record.DateLastModified = Date::fromDateTime(info.lastModified());
    record.DateLastAccessed = Date::fromDateTime(info.lastRead());
    if (info.isFile() && record.DateLastModified <= record.DateCreated)
        return 2;
    return path.contains(u':') ? 3 : 4;
}

DetailsContext::DetailsContext(shell::ProgramState &programState) : state(programState) {}

DetailsContext::~DetailsContext() = default;

QString DetailsContext::database() const
{
    return state.ThisDatabase;
}

QString DetailsContext::userName() const
{
    return state.MyName();
}

QString DetailsContext::option(const QString &category, const QString &item, const QString &fallback) const
{
    const QString db = database();
    auto value = state.session().call([&](business::ProjectBusiness &b) {
        return cstr(b.GetDBoption(Variant(db), Variant(category), Variant(item), Variant(fallback)));
    });
    // Any failure of the session call returns fallback.
    return value.failed() ? fallback : value.value;
}

reports::DocumentEditor &DetailsContext::documents()
{
    // Hooks are completed before a dialog is created or returned. A documentEditor set from
    // outside is used in place of the context's own dialog.
    completeHooks();
    if (documentEditor)
        return *documentEditor;
    if (!m_ownDocuments)
        m_ownDocuments = std::make_unique<DocumentDialog>(*this);
    return *m_ownDocuments;
}

MinuteDialog &DetailsContext::minutes()
{
    completeHooks();
    if (!m_ownMinutes)
        m_ownMinutes = std::make_unique<MinuteDialog>(*this);
    return *m_ownMinutes;
}

void DetailsContext::completeHooks()
{
    DetailsHooks &h = hooks;
    // Default rights depend only on the session's level: 4 or 8 may edit, those or 2 may refresh,
    // and 0 or 1 get neither. The project argument is ignored.
    if (!h.getAccessRights)
        h.getAccessRights = [this](const ProjectSummaryRecord &, bool &canEdit, bool &canRefresh) {
            const qint32 level = state.securityLevel();
            canEdit = level == 4 || level == 8;
            canRefresh = canEdit || level == 2;
        };
    if (!h.documentStatus)
        h.documentStatus = plainDocumentStatus;
    if (!h.convertToUNC)
        h.convertToUNC = [](const QString &path) { return path; };
    if (!h.drawHistoryGraph)
        h.drawHistoryGraph = [](QPainter &painter, const QRect &rect, const QList<GraphPoint> &points) {
            // An empty list draws nothing, not even a cleared rectangle. Otherwise each point
            // fills one row, indexed from 1, with date, duration, work and cost in columns 1 to 4.
            if (points.isEmpty())
                return;
            shell::GraphData data(0, qint32(points.size()), 4);
            for (qint32 i = 0; i < points.size(); ++i) {
                data(i + 1, 1) = Variant(points[i].date);
                data(i + 1, 2) = Variant(points[i].duration);
                data(i + 1, 3) = Variant(points[i].work);
                data(i + 1, 4) = Variant(points[i].cost);
            }
            PainterSurface surface(painter, rect);
            session::trapped([&] { shell::DrawGraph(surface, data); });
        };
    if (!h.pickFolder)
        h.pickFolder = [](QString &folder) {
            gui::FileRequest request;
            request.kind = gui::FileRequest::Folder;
            request.caption = QStringLiteral("Select folder");
            request.start = folder;
            const QStringList chosen = gui::Desktop::current().choose(nullptr, request);
            folder = chosen.isEmpty() ? QString() : chosen.first();
        };
    if (!h.pickPeople)
        h.pickPeople = [](QString &) {};
    if (!h.updateProjectSummary)
        h.updateProjectSummary = [](const ProjectRecord &) {};
    if (!h.removeProjectFromList)
        h.removeProjectFromList = [](qint32) {};
    if (!h.shellOpenFile)
        h.shellOpenFile = [](const QString &file) {
            // An empty name is ignored silently, and a file the desktop cannot open produces a
            // message.
            if (!file.isEmpty() && !gui::Desktop::current().open(file))
                gui::Desktop::message(QStringLiteral("Error 2: Unable to find file '") + file + u'\'', gui::Buttons::Ok,
                                      gui::Icon::None, QStringLiteral("Corvena"));
        };
    if (!h.copyTemplatesForProject)
        h.copyTemplatesForProject = [](ProjectRecord &) {};
    if (!h.refreshProjects)
        h.refreshProjects = [this](const QList<ProjectSummaryRecord> &projects) {
            for (int i = 1; i < projects.size(); ++i) {
                const qint32 id = projects[i].ProjectID;
                const QString db = database(), user = userName();
                state.session().call([&](business::ProjectBusiness &b) { return b.RefreshProject(db, Variant(user), id); });
            }
        };
    // The three report hooks share one ReportWorld, so they drive the same ReportWindowLogic,
    // built and loaded on the first call of any of them.
    if (!h.chooseReport || !h.viewReport || !h.emailReport) {
        auto world = std::make_shared<ReportWorld>();
        m_reportWorld = world;
        auto logic = [this, world]() -> reports::ReportWindowLogic & {
            if (!world->logic) {
                world->context.database = database();
                world->context.userId = state.ThisUserID;
                world->context.userName = userName();
                world->context.canEditEverything = state.CanEditEverything;
                world->context.options.insert(QStringLiteral("AutoSaveReports"),
                                              QString::number(state.UserOptions.AutoSaveReports));
                // Not read yet (0): the report window's own default format.
                if (state.UserOptions.CrystalExportFormat != 0)
                    world->context.options.insert(QStringLiteral("CrystalExportFormat"),
                                                  QString::number(state.UserOptions.CrystalExportFormat));
                world->context.business = sessionBusiness(state);
                world->context.documentStatuses = state.codeLists().list(QStringLiteral("ListDocumentStatus"));
                // documents() runs completeHooks again, but every hook is set by then, so it
                // replaces nothing.
                world->context.documentEditor = &documents();
                world->logic = std::make_unique<reports::ReportWindowLogic>(world->context);
                world->logic->load();
            }
            return *world->logic;
        };
        if (!h.chooseReport)
            h.chooseReport = [logic](const std::shared_ptr<Recordset> &rs) { logic().ChooseReport(rs); };
        if (!h.viewReport)
            h.viewReport = [logic](const std::shared_ptr<Recordset> &rs, const QString &name) { logic().ViewReport(rs, name); };
        if (!h.emailReport)
            h.emailReport = [logic](const std::shared_ptr<Recordset> &rs, const QString &name, const QString &to) {
                return logic().EmailReport(rs, name, to);
            };
    }
    if (!h.wizardExecute || !h.wizardProcessAnswers) {
        // The wizard is created on the first Execute and kept; ProcessAnswers does nothing before
        // that.
        auto wizard = std::make_shared<std::unique_ptr<reports::WizardDialog>>();
        m_wizard = wizard;
        if (!h.wizardExecute)
            h.wizardExecute = [this, wizard](const QString &group, qint32 id) {
                if (!*wizard)
                    *wizard = std::make_unique<reports::WizardDialog>(reportsContext(*this));
                return (*wizard)->Execute(group, id);
            };
        if (!h.wizardProcessAnswers)
            h.wizardProcessAnswers = [wizard](ProjectRecord &project) {
                if (*wizard)
                    (*wizard)->ProcessAnswers(project);
            };
    }
    if (!h.getNPV)
        h.getNPV = [](double rate, qint32 periods, double &value) {
            Variant result;
            // value is changed only when GetNPV returns true.
            const bool ok = reports::NpvDialog::GetNPV(Variant(rate), Variant(periods), result);
            if (ok)
                value = cdbl(result);
            return ok;
        };
    if (!h.completionOpinion)
        h.completionOpinion = [this](ProjectRecord &project) {
            // The reports context is rebuilt on each call from the current state.
            reports::CompletionOpinion::GetCompletionOpinion(project, reportsContext(*this));
        };
}

} // namespace hv::details
