#include "app/details/templates/templatemapview.h"
#include "app/details/templates/templatewindow.h"
#include "app/details/templates/gallery/templategallery.h"

#include "app/shell/mainwindow.h"
#include "app/shell/programstate.h"

#include "business/interface/projectbusiness.h"
#include "records/recordarray.h"
#include "db/firstadministrator.h"
#include "platform/gui/desktop.h"
#include "platform/gui/gallery.h"
#include "platform/gui/twips.h"
#include "platform/odbc/odbcconnection.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTreeView>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace hv;
using hv::templates::TemplateContext;
using hv::templates::TemplateListModel;
using hv::templates::TemplateWindow;
using hv::templates::TemplateWindowLogic;

namespace {

struct Fixed
{
    const char *name;
    qint32 phase, complexity;
};

// Phases Proposal, Initiation, Planning, Execution (Closure made unusable)
// by complexities Basic, Moderate, Complex: a 4 x 3 map.
const Fixed kTemplates[] = {
    {"Project charter", 0, 0},   {"Risk register", 1, 1},   {"Stakeholder map", 1, 1},
    {"Issue log", 1, 1},         {"Project plan", 2, 0},    {"Handover checklist", 3, 2},
    {"Closure report", 4, 0},    {"Odd complexity", 0, 5},
};

class TemplateWindowTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        hv::test::useDatabaseSettings(hv::test::programApplications, db());
        auto c = db().connect();
        c->execute("UPDATE \"ListPhases\" SET \"Active\" = 0 WHERE \"PhaseID\" = 4");
        gui::Desktop::install(&desktop);
        state.ThisDatabase = db().dsn();
        state.CanEditEverything = true;
        ASSERT_TRUE(state.CreateBusinessObjectAndLists());
        for (const Fixed &t : kTemplates)
            ids.append(store(t.name, t.phase, t.complexity, 2));
        store("Not a template", 1, 1, 0);
        context.hooks.editDocument = [this](DocumentRecord &d, bool allowEdit) {
            edits.append(QStringLiteral("%1 %2").arg(d.Name, allowEdit ? "editable" : "read-only"));
            return false;
        };
    }
    void TearDown() override { gui::Desktop::install(nullptr); }

    qint32 store(const QString &name, qint32 phase, qint32 complexity, qint32 type)
    {
        DocumentRecord d;
        d.DocTypeID = type;
        d.Name = name;
        d.FileName = "/srv/templates/" + name + ".odt";
        d.DocumentStatusID = 1;
        d.PhaseID = phase;
        d.ComplexityID = complexity;
        const auto id = session.call([&](business::ProjectBusiness &b) { return b.PutDocument(db().dsn(), d); });
        EXPECT_TRUE(id.ok()) << id.errorText().toStdString();
        return id.value.toLong();
    }

    // The stored templates by ID: "name phase/complexity".
    QMap<qint32, QString> storedTemplates()
    {
        QMap<qint32, QString> out;
        const auto read = session.call([&](business::ProjectBusiness &b) { return b.GetTemplates(db().dsn()); });
        const auto array = RecordArray<DocumentRecord>::fromVariant(read.value);
        for (const DocumentRecord &d : array.rows())
            out.insert(d.DocumentID, QStringLiteral("%1 %2/%3").arg(d.Name).arg(d.PhaseID).arg(d.ComplexityID));
        return out;
    }

    // The window as a person meets it, laid out at a known size.
    std::unique_ptr<TemplateWindow> open(qint16 view = TemplateWindowLogic::ViewMap)
    {
        auto window = std::make_unique<TemplateWindow>(context);
        window->logic().SetTemplateView(view);
        window->resize(800, 600);
        window->show();
        QApplication::processEvents();
        return window;
    }

    QLabel *labelOf(TemplateWindow &w, qint32 documentId)
    {
        const int index = w.logic().map().FindMapItem(documentId);
        return index > 0 ? w.findChild<QLabel *>(QStringLiteral("mapItem%1").arg(index)) : nullptr;
    }

    static void send(QWidget *to, QEvent::Type type, QPoint at, Qt::MouseButtons held = Qt::LeftButton)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(to->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(to, &event);
    }

    // Drags a label by its top-left corner to a point of the map.
    static void dragLabel(QLabel *label, QPoint topLeftTo)
    {
        const QPoint grip(5, 5);
        send(label, QEvent::MouseButtonPress, grip);
        const QPoint delta = topLeftTo - label->pos();
        send(label, QEvent::MouseMove, grip + delta / 2);
        send(label, QEvent::MouseMove, grip + (topLeftTo - label->pos()));
        send(label, QEvent::MouseButtonRelease, grip, Qt::NoButton);
    }

    static std::unique_ptr<QMimeData> filesData(const QStringList &files)
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString &f : files)
            urls.append(QUrl::fromLocalFile(f));
        data->setUrls(urls);
        return data;
    }

    static void dropFiles(QWidget *target, QPoint at, const QStringList &files)
    {
        const auto data = filesData(files);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }

    QStringList makeFiles(const QStringList &names)
    {
        const QDir folder(test::Sandbox::newFolder("files"));
        QStringList paths;
        for (const QString &name : names) {
            QFile f(folder.filePath(name));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("template");
            paths.append(f.fileName());
        }
        return paths;
    }

    gui::ScriptedDesktop desktop;
    session::Session session;
    shell::ProgramState state{session};
    TemplateContext context{state};
    QList<qint32> ids;
    QStringList edits;
};

} // namespace

// Guards against a read-only user who can still change templates: New, Edit
// and Remove are hidden, Delete does nothing, a press on the map neither
// selects nor drags, dropped files are not taken (the status bar says why),
// and the properties open read-only while Open still works.
TEST_P(TemplateWindowTest, ReadOnlyUserSeesNoChangingCommandsAndDropsAreIgnored)
{
    state.CanEditEverything = false;
    auto window = open();
    TemplateWindowLogic &logic = window->logic();
    EXPECT_TRUE(logic.readOnly());
    for (const char *key : {"New", "Edit", "Remove"})
        EXPECT_FALSE(window->button(key)->isVisible()) << key;
    EXPECT_TRUE(window->button("Open")->isEnabled());
    const auto before = storedTemplates();

    const qsizetype asked = desktop.messages().size();
    auto *details = window->findChild<QTreeView *>("lvDocumentsDetails");
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(details, &del);
    EXPECT_EQ(desktop.messages().size(), asked);

    QLabel *risk = labelOf(*window, ids[1]);
    ASSERT_NE(risk, nullptr);
    const int selectedBefore = logic.map().SelectedMapIndex();
    dragLabel(risk, window->mapView()->canvas()->rect().topRight() + QPoint(-50, 5));
    EXPECT_EQ(logic.map().SelectedMapIndex(), selectedBefore);

    auto *canvas = window->findChild<QWidget *>("mapDocuments");
    const QStringList files = makeFiles({"a.odt"});
    dropFiles(canvas, QPoint(30, 30), files);
    QStatusBar *status = window->findChild<QStatusBar *>("sbStatus");
    EXPECT_TRUE(status->currentMessage().contains("only a user who may edit everything"));
    status->clearMessage();
    logic.SetTemplateView(TemplateWindowLogic::ViewList);
    QApplication::processEvents();
    dropFiles(window->findChild<QListView *>("lvDocumentsIcons")->viewport(), QPoint(10, 10), files);
    EXPECT_TRUE(status->currentMessage().contains("only a user who may edit everything"));
    EXPECT_EQ(storedTemplates(), before);
    EXPECT_EQ(logic.model()->rowCount(), 8);

    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(risk, &twice);
    EXPECT_EQ(edits, QStringList({"Risk register read-only"}));

    logic.SelectTemplateInList(ids[0]);
    window->button("Open")->trigger();
    EXPECT_EQ(desktop.messages().size(), asked + 1);
    EXPECT_EQ(desktop.messages().last().text, "Error 2: Unable to find file '/srv/templates/Project charter.odt'");
}

// Guards against a stored view that opens nothing, or the wrong button
// pressed: 0 to 3 are the list's layouts, any other number the map, and a
// value that is not a number the default large icons.
TEST_P(TemplateWindowTest, StoredViewOpensItsLayoutAndAnyOtherNumberTheMap)
{
    struct Case
    {
        const char *stored;
        const char *button;
        const char *page;
    };
    const Case cases[] = {{"7", "ViewMap", "mapPage"},      {"-1", "ViewMap", "mapPage"},
                          {"3", "ViewDetails", "lvDocuments"}, {"1", "ViewSmall", "lvDocuments"},
                          {"2", "ViewList", "lvDocuments"},   {"nonsense", "ViewLarge", "lvDocuments"}};
    for (const Case &c : cases) {
        state.settings().WriteSetting("Templates", "View", Variant(QString::fromLatin1(c.stored)));
        TemplateWindow window(context);
        EXPECT_TRUE(window.button(c.button)->isChecked()) << c.stored;
        EXPECT_EQ(window.findChild<QStackedWidget *>("pages")->currentWidget()->objectName(), c.page) << c.stored;
        window.close();
        EXPECT_EQ(SettingsStore::value("Corvena", "Templates", "View").value_or(""),
                  QString::fromLatin1(c.stored) == "nonsense" ? "0" : QString::fromLatin1(c.stored));
    }
}

// Guards against labels in the wrong cell on a 4 x 3 map: the phase is the
// column, complexity grows upwards, three templates of one cell stand one
// label apart from its top, and templates outside the map are listed but get
// no label on it.
TEST_P(TemplateWindowTest, TemplatesArePlacedInTheirCellsAndStacked)
{
    auto window = open();
    const TemplateWindowLogic &logic = window->logic();
    EXPECT_EQ(logic.map().NumPhases(), 4);
    EXPECT_EQ(logic.map().NumComplexities(), 3);
    QWidget *canvas = window->mapView()->canvas();
    const double column = canvas->width() / 4.0;
    const double row = canvas->height() / 3.0;

    struct Where
    {
        int template_;
        double left, top;
    };
    const Where placed[] = {
        {0, 0, 2 * row},          // Project charter: Proposal, Basic
        {1, column, row},         // Risk register: Initiation, Moderate, first of three
        {2, column, row + 17},    // Stakeholder map: second
        {3, column, row + 34},    // Issue log: third
        {4, 2 * column, 2 * row}, // Project plan: third column, bottom row
        {5, 3 * column, 0},       // Handover checklist: Execution, Complex
    };
    for (const Where &w : placed) {
        QLabel *label = labelOf(*window, ids[w.template_]);
        ASSERT_NE(label, nullptr) << w.template_;
        EXPECT_TRUE(label->isVisible()) << w.template_;
        EXPECT_NEAR(label->x(), w.left + 1, 1.0) << w.template_;
        EXPECT_NEAR(label->y(), w.top, 1.0) << w.template_;
        EXPECT_EQ(label->height(), 17);
        EXPECT_EQ(label->toolTip(), QString::fromLatin1(kTemplates[w.template_].name));
    }
    for (int outside : {6, 7}) {
        QLabel *label = labelOf(*window, ids[outside]);
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->isVisible()) << outside;
        EXPECT_GE(logic.model()->rowOf(ids[outside]), 0) << outside;
    }
    EXPECT_EQ(logic.model()->rowCount(), 8);
    const int closure = logic.model()->rowOf(ids[6]);
    // An unusable phase has no name in the code list.
    EXPECT_EQ(logic.model()->textAt(closure, TemplateListModel::PhaseColumn), "");
    EXPECT_EQ(logic.model()->textAt(closure, TemplateListModel::ComplexityColumn), "Basic");
    EXPECT_EQ(logic.model()->textAt(closure, TemplateListModel::StatusColumn), "Does not exist");
    EXPECT_EQ(window->findChild<QLabel *>("mapLabels1")->text(), "Proposal");
    EXPECT_EQ(window->findChild<QLabel *>("mapLabels5")->text(), "Basic");
    // The last template shown is the selected one.
    EXPECT_EQ(logic.selectedDocumentId(), ids[7]);
}

// Guards against a drag that stores nothing, stores the wrong cell, or
// leaves gaps: the template takes the cell under the label's top-left
// corner, the list shows its new phase and complexity, the old cell closes
// its gap and the new cell stacks it under the label already there; a
// release in its own cell stores nothing and puts it back.
TEST_P(TemplateWindowTest, DraggingALabelToAnotherCellStoresItAndRestacksBothCells)
{
    auto window = open();
    TemplateWindowLogic &logic = window->logic();
    QWidget *canvas = window->mapView()->canvas();
    const int column = canvas->width() / 4;
    const int row = canvas->height() / 3;
    QLabel *risk = labelOf(*window, ids[1]);
    QLabel *stakeholders = labelOf(*window, ids[2]);
    QLabel *issues = labelOf(*window, ids[3]);
    QLabel *handover = labelOf(*window, ids[5]);

    // Into Execution, Complex, where the handover checklist stands.
    dragLabel(risk, QPoint(3 * column + column / 2, row / 2));
    auto stored = storedTemplates();
    EXPECT_EQ(stored.value(ids[1]), "Risk register 3/2");
    EXPECT_EQ(stored.value(ids[2]), "Stakeholder map 1/1");
    EXPECT_EQ(logic.selectedDocumentId(), ids[1]);
    const int item = logic.model()->rowOf(ids[1]);
    EXPECT_EQ(logic.model()->textAt(item, TemplateListModel::PhaseColumn), "Execution");
    EXPECT_EQ(logic.model()->textAt(item, TemplateListModel::ComplexityColumn), "Complex");
    EXPECT_EQ(stakeholders->y(), issues->y() - 17);
    EXPECT_NEAR(stakeholders->y(), row, 1.0);
    // The new cell stacks in label order: the risk register's label is older.
    EXPECT_EQ(risk->y(), 0);
    EXPECT_EQ(handover->y(), 17);
    EXPECT_EQ(risk->x(), handover->x());
    EXPECT_FALSE(logic.map().HighlightShown());
    EXPECT_EQ(logic.map().DragIndex(), 0);

    // Released in its own cell: back to its place, nothing stored.
    const QPoint home = issues->pos();
    dragLabel(issues, home + QPoint(20, 10));
    EXPECT_EQ(issues->pos(), home);
    EXPECT_EQ(storedTemplates(), stored);

    // A press and release without movement only selects.
    send(stakeholders, QEvent::MouseButtonPress, QPoint(4, 4));
    send(stakeholders, QEvent::MouseButtonRelease, QPoint(4, 4), Qt::NoButton);
    EXPECT_EQ(logic.selectedDocumentId(), ids[2]);
    EXPECT_TRUE(stakeholders->property("selected").toBool());
    EXPECT_FALSE(risk->property("selected").toBool());
    EXPECT_EQ(storedTemplates(), stored);
}

// Guards against dropped files that land in the wrong cell or only in part
// of the window: two files dropped on the third column of the middle row
// become two templates of Planning and Moderate, each with a label in that
// cell and an item in the list.
TEST_P(TemplateWindowTest, DroppingTwoFilesOnACellCreatesTwoTemplatesOfThatCell)
{
    auto window = open();
    TemplateWindowLogic &logic = window->logic();
    QWidget *canvas = window->mapView()->canvas();
    const QPoint cell(canvas->width() * 5 / 8, canvas->height() / 2);
    const QStringList files = makeFiles({"Design review.odt", "Test plan.ods"});
    const auto before = storedTemplates();
    dropFiles(canvas, cell, files);

    auto after = storedTemplates();
    for (qint32 id : before.keys())
        after.remove(id);
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after.values(), QStringList({"Design review.odt 2/1", "Test plan.ods 2/1"}));
    const int row = canvas->height() / 3;
    int stacked = 0;
    for (qint32 id : after.keys()) {
        QLabel *label = labelOf(*window, id);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisible());
        EXPECT_NEAR(label->x(), canvas->width() / 2 + 1, 1.0);
        EXPECT_NEAR(label->y(), row + 17 * stacked++, 1.0);
        EXPECT_GE(logic.model()->rowOf(id), 0);
    }
    EXPECT_EQ(logic.templateDocuments().rowCount(), 8 + 2);
    EXPECT_FALSE(logic.map().HighlightShown());
    EXPECT_FALSE(desktop.busy());

    // Dropped on the list: phase 0 and complexity 0.
    logic.SetTemplateView(TemplateWindowLogic::ViewLarge);
    QApplication::processEvents();
    dropFiles(window->findChild<QListView *>("lvDocumentsIcons")->viewport(), QPoint(5, 5), makeFiles({"Brief.odt"}));
    EXPECT_TRUE(storedTemplates().values().contains("Brief.odt 0/0"));
    EXPECT_EQ(window->findChild<QStatusBar *>("sbStatus")->currentMessage(), "1 template added.");
}

// Guards against commands offered with nothing to act on: without templates
// the list and the map are empty, New is enabled for an editor and Edit,
// Remove and Open are not; the decisions need no window for this.
TEST_P(TemplateWindowTest, AnEmptyDatabaseOffersOnlyNew)
{
    db().connect()->execute("DELETE FROM \"Documents\" WHERE \"DocTypeID\" = 2");
    TemplateWindowLogic logic(context);
    QAbstractItemModelTester tester(logic.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    logic.load();
    EXPECT_EQ(logic.model()->rowCount(), 0);
    EXPECT_EQ(logic.map().highestIndex(), 0);
    EXPECT_EQ(logic.selectedDocumentId(), 0);
    const auto c = logic.commands();
    EXPECT_TRUE(c.newVisible && c.newEnabled);
    EXPECT_FALSE(c.editEnabled || c.removeEnabled || c.openEnabled);
    EXPECT_EQ(logic.viewMode(), TemplateWindowLogic::ViewLarge);

    // Files over the list are offered as copies to an editor only.
    EXPECT_TRUE(logic.acceptsFiles(true));
    EXPECT_FALSE(logic.acceptsFiles(false));
    state.CanEditEverything = false;
    EXPECT_FALSE(logic.acceptsFiles(true));
    EXPECT_FALSE(logic.statusText().isEmpty());
}

// Guards against the commands: a cancelled New adds nothing, a saved one adds
// the template to list and map; Remove asks first and takes the template out
// of the database, list and map; removing the last leaves nothing selected
// and Edit, Remove and Open disabled.
TEST_P(TemplateWindowTest, NewAndRemoveKeepListMapAndDatabaseTogether)
{
    auto window = open(TemplateWindowLogic::ViewDetails);
    TemplateWindowLogic &logic = window->logic();
    QAbstractItemModelTester tester(logic.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(window->button("New")->isEnabled());

    context.hooks.newDocument = [](qint32, qint32, qint32) { return DocumentRecord(); };
    window->button("New")->trigger();
    EXPECT_EQ(logic.model()->rowCount(), 8);
    EXPECT_EQ(logic.templateDocuments().rowCount(), 8);

    context.hooks.newDocument = [this](qint32 type, qint32 project, qint32 user) {
        DocumentRecord d;
        d.DocTypeID = type;
        d.ProjectID = project;
        d.UserID = user;
        d.Name = "Quality plan";
        d.PhaseID = 2;
        d.ComplexityID = 2;
        d.DocumentID = session.call([&](business::ProjectBusiness &b) { return b.PutDocument(db().dsn(), d); }).value.toLong();
        return d;
    };
    window->button("New")->trigger();
    const qint32 quality = logic.selectedDocumentId();
    EXPECT_EQ(storedTemplates().value(quality), "Quality plan 2/2");
    EXPECT_GT(logic.map().FindMapItem(quality), 0);
    EXPECT_EQ(logic.map().SelectedMapIndex(), logic.map().FindMapItem(quality));

    logic.SelectTemplateInList(ids[1]);
    desktop.answer(gui::Answer::Cancel);
    window->button("Remove")->trigger();
    EXPECT_TRUE(storedTemplates().contains(ids[1]));
    desktop.answer(gui::Answer::Ok);
    window->button("Remove")->trigger();
    EXPECT_EQ(desktop.messages().last().text, "Confirm removal of document 'Risk register'");
    EXPECT_EQ(desktop.messages().last().buttons, gui::Buttons::OkCancel);
    EXPECT_FALSE(storedTemplates().contains(ids[1]));
    EXPECT_EQ(logic.model()->rowOf(ids[1]), -1);
    EXPECT_EQ(logic.map().FindMapItem(ids[1]), 0);
    EXPECT_EQ(labelOf(*window, ids[1]), nullptr);
    EXPECT_EQ(logic.selectedDocumentId(), logic.model()->documentIdAt(0));

    // Backspace removes the selected one too; the last one leaves nothing selected.
    auto *details = window->findChild<QTreeView *>("lvDocumentsDetails");
    while (logic.model()->rowCount() > 0) {
        desktop.answer(gui::Answer::Ok);
        QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(details, &back);
    }
    EXPECT_TRUE(storedTemplates().isEmpty());
    EXPECT_EQ(logic.selectedDocumentId(), 0);
    for (const char *key : {"Edit", "Remove", "Open"})
        EXPECT_FALSE(window->button(key)->isEnabled()) << key;
    EXPECT_TRUE(window->button("New")->isEnabled());
}

// Guards against an edit that the list and the map do not show: a saved
// edit renames the item and the label and moves the label to its new cell,
// closing the gap it left; the editor gets the right to change it.
TEST_P(TemplateWindowTest, AnEditedTemplateIsShownAgainInListAndMap)
{
    auto window = open();
    TemplateWindowLogic &logic = window->logic();
    context.hooks.editDocument = [this](DocumentRecord &d, bool allowEdit) {
        edits.append(QStringLiteral("%1 %2").arg(d.Name, allowEdit ? "editable" : "read-only"));
        d.Name = "Risk log";
        d.PhaseID = 0;
        d.ComplexityID = 2;
        session.call([&](business::ProjectBusiness &b) { return b.PutDocument(db().dsn(), d); });
        return true;
    };
    logic.SelectTemplateInList(ids[1]);
    window->button("Edit")->trigger();
    EXPECT_EQ(edits, QStringList({"Risk register editable"}));
    const int item = logic.model()->rowOf(ids[1]);
    EXPECT_EQ(logic.model()->textAt(item, TemplateListModel::NameColumn), "Risk log");
    EXPECT_EQ(logic.model()->textAt(item, TemplateListModel::PhaseColumn), "Proposal");
    QLabel *risk = labelOf(*window, ids[1]);
    EXPECT_EQ(risk->toolTip(), "Risk log");
    EXPECT_EQ(risk->pos(), QPoint(1, 0));
    EXPECT_NEAR(labelOf(*window, ids[2])->y(), window->mapView()->canvas()->height() / 3, 1.0);
    EXPECT_EQ(storedTemplates().value(ids[1]), "Risk log 0/2");
}

// Guards against a move shown as done when the database refused it: the
// template goes back to its cell and the status bar says it was not moved.
// Likewise a removal that failed keeps the template.
TEST_P(TemplateWindowTest, AMoveOrRemovalTheDatabaseRefusesIsUndone)
{
    auto window = open();
    TemplateWindowLogic &logic = window->logic();
    QLabel *plan = labelOf(*window, ids[4]);
    const QPoint home = plan->pos();
    auto c = db().connect();
    c->execute("ALTER TABLE \"Documents\" RENAME TO \"DocumentsAway\"");
    dragLabel(plan, QPoint(5, 5));
    EXPECT_EQ(plan->pos(), home);
    const int item = logic.model()->rowOf(ids[4]);
    EXPECT_EQ(logic.model()->textAt(item, TemplateListModel::PhaseColumn), "Planning");
    EXPECT_TRUE(window->findChild<QStatusBar *>("sbStatus")->currentMessage().startsWith(
        "The template 'Project plan' could not be moved"));

    logic.SelectTemplateInList(ids[4]);
    desktop.answer(gui::Answer::Ok);
    window->button("Remove")->trigger();
    EXPECT_GE(logic.model()->rowOf(ids[4]), 0);
    EXPECT_GT(logic.map().FindMapItem(ids[4]), 0);
    EXPECT_TRUE(window->findChild<QStatusBar *>("sbStatus")->currentMessage().startsWith(
        "The template 'Project plan' was not removed"));
    c->execute("ALTER TABLE \"DocumentsAway\" RENAME TO \"Documents\"");
    EXPECT_EQ(storedTemplates().value(ids[4]), "Project plan 2/0");
}

// Guards against list clicks that select the wrong template or open none:
// a click selects the item and its map label, a double click opens its
// properties, and with the single-click option one click opens them.
TEST_P(TemplateWindowTest, ListClicksSelectAndOpenAsTheOptionSays)
{
    auto window = open(TemplateWindowLogic::ViewDetails);
    TemplateWindowLogic &logic = window->logic();
    auto *details = window->findChild<QTreeView *>("lvDocumentsDetails");
    const auto centre = [&](qint32 id) {
        return details->visualRect(logic.model()->index(logic.model()->rowOf(id), 0)).center();
    };
    QTest::mouseClick(details->viewport(), Qt::LeftButton, {}, centre(ids[2]));
    EXPECT_EQ(logic.selectedDocumentId(), ids[2]);
    EXPECT_EQ(logic.map().SelectedMapIndex(), logic.map().FindMapItem(ids[2]));
    EXPECT_TRUE(edits.isEmpty());
    QTest::mousePress(details->viewport(), Qt::LeftButton, {}, centre(ids[3]));
    QTest::mouseRelease(details->viewport(), Qt::LeftButton, {}, centre(ids[3]));
    QTest::mouseDClick(details->viewport(), Qt::LeftButton, {}, centre(ids[3]));
    EXPECT_EQ(edits, QStringList({"Issue log editable"}));

    window->close();
    state.UserOptions.DisplayClickOnce = "1";
    auto once = open(TemplateWindowLogic::ViewDetails);
    auto *list = once->findChild<QTreeView *>("lvDocumentsDetails");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(once->logic().model()->index(once->logic().model()->rowOf(ids[0]), 0)).center());
    EXPECT_EQ(edits, QStringList({"Issue log editable", "Project charter editable"}));
    EXPECT_TRUE(list->hasMouseTracking());
}

// Guards against a window that can be made too small to use: it keeps at
// least 6000 by 6000 twips.
TEST_P(TemplateWindowTest, TheWindowKeepsItsSmallestSize)
{
    auto window = open();
    window->resize(100, 80);
    EXPECT_EQ(window->size(), QSize(400, 400));
}

// Guards against sorting that ignores the clicked column or never reverses:
// the sort column clicked again reverses the order, another column sorts in
// the current direction.
TEST_P(TemplateWindowTest, ColumnClicksSortByTheirTexts)
{
    auto window = open(TemplateWindowLogic::ViewDetails);
    TemplateWindowLogic &logic = window->logic();
    QAbstractItemModelTester tester(logic.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto names = [&] {
        QStringList out;
        for (int r = 0; r < logic.model()->rowCount(); ++r)
            out << logic.model()->textAt(r, TemplateListModel::NameColumn);
        return out.mid(0, 3).join(", ");
    };
    logic.columnClicked(TemplateListModel::NameColumn);
    EXPECT_EQ(names(), "Closure report, Handover checklist, Issue log");
    logic.columnClicked(TemplateListModel::NameColumn);
    EXPECT_EQ(names(), "Stakeholder map, Risk register, Project plan");
    logic.columnClicked(TemplateListModel::PhaseColumn);
    EXPECT_EQ(logic.model()->textAt(0, TemplateListModel::PhaseColumn), "Proposal");
    EXPECT_EQ(logic.model()->sortOrder(), Qt::DescendingOrder);
    // The selection stays with its template.
    logic.SelectTemplateInList(ids[4]);
    logic.columnClicked(TemplateListModel::PhaseColumn);
    auto *details = window->findChild<QTreeView *>("lvDocumentsDetails");
    EXPECT_EQ(details->currentIndex().data(TemplateListModel::DocumentIdRole).toInt(), ids[4]);
}

// Guards against a layout that is not kept: closing stores the view, the six
// column widths in twips and the window's place in section "Templates", and
// the next opening takes them back.
TEST_P(TemplateWindowTest, ClosingKeepsViewColumnsAndPlace)
{
    {
        auto window = open(TemplateWindowLogic::ViewDetails);
        window->findChild<QTreeView *>("lvDocumentsDetails")->setColumnWidth(5, 200);
        window->close();
    }
    const auto stored = [](const char *key) { return SettingsStore::value("Corvena", "Templates", key).value_or(""); };
    EXPECT_EQ(stored("View"), "3");
    EXPECT_EQ(stored("WidthFilename"), "3000");
    EXPECT_EQ(stored("WidthName"), "1500");
    EXPECT_EQ(stored("Width"), QString::number(800 * 15));
    EXPECT_EQ(stored("WindowState"), "0");

    TemplateWindow again(context);
    EXPECT_EQ(again.findChild<QTreeView *>("lvDocumentsDetails")->columnWidth(5), 200);
    EXPECT_EQ(again.width(), 800);
    EXPECT_TRUE(again.button("ViewDetails")->isChecked());
}

// Guards against the main window's command: it opens one template window in
// the area, and a second use brings the same one forward.
TEST_P(TemplateWindowTest, TemplatesCommandOpensOneWindow)
{
    const shell::UserSettings &settings = state.settings();
    settings.SaveFormPosition({0, QRect(300, 150, 9000, 7500)}, true, "Templates");
    shell::MainWindow main(state, nullptr);
    main.show();
    templates::attachTemplatesCommand(main, context);
    QAction *command = main.menuAction("mnuView1");
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    command->trigger();
    ASSERT_EQ(main.mdiArea()->subWindowList().size(), 1);
    auto *window = qobject_cast<TemplateWindow *>(main.mdiArea()->subWindowList().first()->widget());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Project templates");
    EXPECT_EQ(window->logic().model()->rowCount(), 8);
    // The child window stands where it was left, in the area's coordinates.
    EXPECT_EQ(main.mdiArea()->subWindowList().first()->geometry(), QRect(20, 10, 600, 500));

    // Closing it stores its place; the next use opens a fresh one.
    main.mdiArea()->subWindowList().first()->move(40, 30);
    main.mdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    EXPECT_EQ(SettingsStore::value("Corvena", "Templates", "Left").value_or(""), "600");
    command->trigger();
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
}

HV_INSTANTIATE_ENGINE_TESTS(TemplateWindowTest);

// Guards against gallery pages that do not build or draw nothing.
TEST(TemplatesGallery, EveryPageBuildsAndWritesItsPicture)
{
    test::TestDatabase db(test::TestEngine::SQLite);
    test::useDatabaseSettings(test::programApplications, db);
    db::FirstAdministrator::create(*db.connect(), "gallery");
    gui::ScriptedDesktop desktop;
    gui::Desktop::install(&desktop);
    gui::Gallery::clear();
    templates::addTemplatesGalleryPages();
    const QString folder = test::Sandbox::newFolder("gallery");
    gui::GalleryContext context{db.dsn(), QStringLiteral("Administrator"), folder};
    const auto pages = gui::Gallery::pages();
    ASSERT_EQ(pages.size(), 3);
    for (const gui::GalleryPage &page : pages) {
        std::unique_ptr<QWidget> widget(page.make(context));
        ASSERT_NE(widget, nullptr) << page.name.toStdString();
        const QString file = QDir(folder).filePath(page.name + ".png");
        EXPECT_TRUE(gui::Gallery::writePng(widget.get(), file)) << page.name.toStdString();
        EXPECT_FALSE(QImage(file).isNull()) << page.name.toStdString();
        auto *window = qobject_cast<TemplateWindow *>(widget.get());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->logic().model()->rowCount(), 12) << page.name.toStdString();
    }
    gui::Desktop::install(nullptr);
}
