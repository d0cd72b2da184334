#include "app/details/templates/templatewindow.h"

#include "app/details/templates/templatemapview.h"

#include "app/shell/mainwindow.h"
#include "app/shell/programstate.h"

#include "platform/gui/desktop.h"
#include "platform/gui/icons.h"
#include "platform/gui/twips.h"
#include "platform/values/variant.h"
#include "platform/gui/gridlines.h"
#include "platform/gui/helpwindow.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace hv::templates {

namespace {

const QString kSection = QString::fromLatin1(TemplateWindowLogic::SettingsSection);
constexpr double MinimumTwips = 6000;
constexpr double ColumnWidthDefault = 1500;

struct ButtonDef
{
    const char *key;
    const char *caption;
    const char *tip;
    const char *image;
};

const ButtonDef kButtons[] = {
    {"New", "New", "Add a new template to the list", "New"},
    {"Edit", "Edit", "Edit template properties", "Edit"},
    {"Remove", "Remove", "Remove template from the list", "Remove"},
    {nullptr, nullptr, nullptr, nullptr},
    {"Open", "Open", "Open the selected template", "Open"},
    {nullptr, nullptr, nullptr, nullptr},
    {"ViewLarge", "Large icons", "View the list with large icons", "ViewLarge"},
    {"ViewSmall", "Small icons", "View the list with small icons", "ViewSmall"},
    {"ViewList", "List", "View the reports in a list", "ViewList"},
    {"ViewDetails", "Details", "View the list as details", "ViewDetails"},
    {"ViewMap", "Map", "View the templates as a map", "Map"},
};

QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}

bool optionIsOne(const QString &stored)
{
    bool ok = false;
    return stored.trimmed().toDouble(&ok) == 1 && ok;
}

} // namespace

TemplateWindow::TemplateWindow(TemplateContext &context, QWidget *parent)
    : QWidget(parent), m_logic(std::make_unique<TemplateWindowLogic>(context))
{
    setObjectName(QStringLiteral("frmTemplate"));
    setWindowTitle(QStringLiteral("Project templates"));
    setWindowIcon(gui::Icons::icon(QStringLiteral("Templates")));
    setMinimumSize(gui::twipsToPixels(QSizeF(MinimumTwips, MinimumTwips)));

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    buildToolbar();

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    buildList();
    m_map = new TemplateMapView(*m_logic, m_pages);
    m_pages->addWidget(m_list);
    m_pages->addWidget(m_map);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("sbStatus"));
    m_status->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_status);

    connect(m_logic.get(), &TemplateWindowLogic::commandsChanged, this, &TemplateWindow::updateCommands);
    connect(m_logic.get(), &TemplateWindowLogic::selectionChanged, this, &TemplateWindow::syncSelection);
    connect(m_logic.get(), &TemplateWindowLogic::viewChanged, this, &TemplateWindow::showView);
    connect(m_logic.get(), &TemplateWindowLogic::mapChanged, m_map, &TemplateMapView::sync);
    connect(m_logic.get(), &TemplateWindowLogic::statusChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            m_status->clearMessage();
        else
            m_status->showMessage(text);
    });

    // Its own F1 key would clash with the frame's: the frame opens this page.
    gui::setHelpPage(this, QStringLiteral("templates.html"));

    // The load: the templates with the map's axes and the rights, then the
    // captions, the remembered layout and the user's display options.
    resize(sizeHint());
    SetupTemplateColumns();
    m_logic->load();
    m_map->createAxisLabels();
    // In an MDI child the place is restored once the child stands in its area.
    if (qobject_cast<QMdiSubWindow *>(parentWidget()))
        restoreColumnWidths();
    else
        LoadTemplateSettings();
    SetupPreferences();
    m_map->sync();
    syncSelection();
}

TemplateWindow::~TemplateWindow() = default;

QSize TemplateWindow::sizeHint() const
{
    return gui::twipsToPixels(QSizeF(9600, 6600));
}

void TemplateWindow::buildToolbar()
{
    auto *views = new QActionGroup(this);
    for (const ButtonDef &b : kButtons) {
        if (!b.key) {
            m_toolbar->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(b.key);
        QAction *action = m_toolbar->addAction(gui::Icons::icon(QString::fromLatin1(b.image)), QString::fromLatin1(b.caption));
        action->setObjectName(key);
        action->setToolTip(QString::fromLatin1(b.tip));
        m_actions.insert(key, action);
        if (key.startsWith(u"View")) {
            action->setCheckable(true);
            views->addAction(action);
            // The views show their pictures only, so the toolbar fits the window.
            if (auto *tool = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(action)))
                tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
    }
    connect(m_actions["New"], &QAction::triggered, m_logic.get(), &TemplateWindowLogic::NewTemplate);
    connect(m_actions["Edit"], &QAction::triggered, this, [this] { m_logic->EditTemplate(m_logic->selectedDocumentId()); });
    connect(m_actions["Remove"], &QAction::triggered, m_logic.get(), &TemplateWindowLogic::RemoveTemplate);
    connect(m_actions["Open"], &QAction::triggered, this, [this] { m_logic->OpenTemplate(m_logic->selectedDocumentId()); });
    const std::pair<const char *, qint16> viewButtons[] = {{"ViewLarge", TemplateWindowLogic::ViewLarge},
                                                           {"ViewSmall", TemplateWindowLogic::ViewSmall},
                                                           {"ViewList", TemplateWindowLogic::ViewList},
                                                           {"ViewDetails", TemplateWindowLogic::ViewDetails},
                                                           {"ViewMap", TemplateWindowLogic::ViewMap}};
    for (const auto &[key, view] : viewButtons)
        connect(m_actions[QString::fromLatin1(key)], &QAction::triggered, this,
                [this, view = view] { m_logic->SetTemplateView(view); });
}

void TemplateWindow::buildList()
{
    m_list = new QStackedWidget(m_pages);
    m_list->setObjectName(QStringLiteral("lvDocuments"));
    TemplateListModel *model = m_logic->model();

    m_icons = new QListView(m_list);
    m_icons->setObjectName(QStringLiteral("lvDocumentsIcons"));
    m_icons->setModel(model);
    m_icons->setResizeMode(QListView::Adjust);
    m_icons->setMovement(QListView::Static);
    m_icons->setWordWrap(true);
    m_icons->setUniformItemSizes(false);

    m_details = new QTreeView(m_list);
    m_details->setObjectName(QStringLiteral("lvDocumentsDetails"));
    m_details->setModel(model);
    m_details->setRootIsDecorated(false);
    m_details->setUniformRowHeights(true);
    m_details->setSortingEnabled(false);
    m_details->header()->setSectionsClickable(true);
    m_details->header()->setSortIndicatorShown(false);
    m_details->header()->setStretchLastSection(false);
    connect(m_details->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        m_logic->columnClicked(column);
        m_details->header()->setSortIndicatorShown(true);
        m_details->header()->setSortIndicator(m_logic->model()->sortColumn(), m_logic->model()->sortOrder());
    });

    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(m_icons), static_cast<QAbstractItemView *>(m_details)}) {
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setAcceptDrops(true);
        view->setDragDropMode(QAbstractItemView::DropOnly);
        view->viewport()->setAcceptDrops(true);
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
            if (!m_syncing && current.isValid())
                m_logic->itemClicked(current.row());
        });
        connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
            m_logic->itemClicked(index.row());
            if (m_clickOnce)
                m_logic->itemDoubleClicked(index.row());
        });
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
            if (!m_clickOnce)
                m_logic->itemDoubleClicked(index.row());
        });
        connect(view, &QAbstractItemView::entered, this, [this, view](const QModelIndex &index) {
            // Hover selection, with the single-click option.
            if (m_clickOnce && index.isValid())
                view->setCurrentIndex(index);
        });
    }
    m_list->addWidget(m_icons);
    m_list->addWidget(m_details);
}

void TemplateWindow::SetupTemplateColumns()
{
    const QStringList headers = TemplateListModel::headers();
    for (int c = 0; c < headers.size(); ++c)
        m_details->setColumnWidth(c, gui::twipsToPixels(ColumnWidthDefault));
}

QWidget *TemplateWindow::frame()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    return sub ? static_cast<QWidget *>(sub) : this;
}

void TemplateWindow::LoadTemplateSettings()
{
    m_logic->context().state.settings().RestoreFormPosition(frame(), kSection);
    restoreColumnWidths();
}

void TemplateWindow::restoreColumnWidths()
{
    const shell::UserSettings &settings = m_logic->context().state.settings();
    const QStringList headers = TemplateListModel::headers();
    for (int c = 0; c < headers.size(); ++c) {
        bool ok = false;
        const double twips = settings.ReadSetting(kSection, QStringLiteral("Width") + headers.at(c),
                                                  Variant(float(ColumnWidthDefault)))
                                 .trimmed()
                                 .toDouble(&ok);
        m_details->setColumnWidth(c, gui::twipsToPixels(ok && twips >= 0 ? twips : ColumnWidthDefault));
    }
}

void TemplateWindow::SaveTemplateSettings()
{
    m_saved = true;
    const shell::UserSettings &settings = m_logic->context().state.settings();
    settings.SaveFormPosition(frame(), kSection);
    settings.WriteSetting(kSection, QStringLiteral("View"), Variant(m_logic->viewMode()));
    const QStringList headers = TemplateListModel::headers();
    for (int c = 0; c < headers.size(); ++c)
        settings.WriteSetting(kSection, QStringLiteral("Width") + headers.at(c),
                              Variant(qint32(std::lround(gui::pixelsToTwips(m_details->columnWidth(c))))));
}

void TemplateWindow::SetupPreferences()
{
    const shell::OptionValues &options = m_logic->context().state.UserOptions;
    const bool grid = optionIsOne(options.DisplayGridlines);
    const bool flat = optionIsOne(options.DisplayFlatStyle);
    m_clickOnce = optionIsOne(options.DisplayClickOnce);
    gui::setGridLines(m_details, grid);
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(m_icons), static_cast<QAbstractItemView *>(m_details)}) {
        view->setMouseTracking(m_clickOnce);
        view->setProperty("hotTracking", m_clickOnce);
    }
    m_toolbar->setProperty("flatStyle", flat);
    m_toolbar->setStyleSheet(flat ? QString() : QStringLiteral("QToolButton { border: 1px solid palette(mid); "
                                                               "border-radius: 2px; padding: 2px; }"));
}

void TemplateWindow::showView()
{
    const qint16 view = m_logic->viewMode();
    m_actions.value(TemplateWindowLogic::viewButton(view))->setChecked(true);
    if (view < 0 || view > 3) {
        m_pages->setCurrentWidget(m_map);
        return;
    }
    m_pages->setCurrentWidget(m_list);
    if (view == TemplateWindowLogic::ViewDetails) {
        m_list->setCurrentWidget(m_details);
        return;
    }
    m_list->setCurrentWidget(m_icons);
    const bool large = view == TemplateWindowLogic::ViewLarge;
    // Large icons stand in rows with the text under them; small icons in rows
    // with the text beside them; the list runs in columns.
    m_icons->setViewMode(large ? QListView::IconMode : QListView::ListMode);
    m_icons->setMovement(QListView::Static);
    m_icons->setFlow(view == TemplateWindowLogic::ViewList ? QListView::TopToBottom : QListView::LeftToRight);
    m_icons->setWrapping(true);
    m_icons->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    m_icons->setGridSize(large ? QSize(110, 72) : view == TemplateWindowLogic::ViewSmall ? QSize(180, 22) : QSize());
    // A static list view refuses drops on its viewport; files are still taken.
    m_icons->viewport()->setAcceptDrops(true);
}

void TemplateWindow::updateCommands()
{
    const TemplateWindowLogic::Commands c = m_logic->commands();
    m_actions["New"]->setVisible(c.newVisible);
    m_actions["Edit"]->setVisible(c.editVisible);
    m_actions["Remove"]->setVisible(c.removeVisible);
    m_actions["New"]->setEnabled(c.newEnabled);
    m_actions["Edit"]->setEnabled(c.editEnabled);
    m_actions["Remove"]->setEnabled(c.removeEnabled);
    m_actions["Open"]->setEnabled(c.openEnabled);
}

void TemplateWindow::syncSelection()
{
    m_syncing = true;
    const int row = m_logic->model()->rowOf(m_logic->selectedDocumentId());
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(m_icons), static_cast<QAbstractItemView *>(m_details)}) {
        if (row >= 0) {
            view->setCurrentIndex(m_logic->model()->index(row, 0));
            view->scrollTo(m_logic->model()->index(row, 0));
        } else {
            view->clearSelection();
        }
    }
    m_syncing = false;
}

bool TemplateWindow::eventFilter(QObject *watched, QEvent *event)
{
    const bool isView = watched == m_icons || watched == m_details;
    const bool isViewport = watched == m_icons->viewport() || watched == m_details->viewport();
    if (isView && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            m_logic->deleteKeyPressed();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            auto *view = static_cast<QAbstractItemView *>(watched);
            if (view->currentIndex().isValid())
                m_logic->itemDoubleClicked(view->currentIndex().row());
            return true;
        }
    }
    if (isViewport) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDropEvent *>(event);
            if (m_logic->acceptsFiles(!localFiles(drag->mimeData()).isEmpty())) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QStringList files = localFiles(drop->mimeData());
            const bool taken = m_logic->canEditEverything() && !files.isEmpty();
            m_logic->filesDroppedOnList(files);
            if (taken) {
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
            } else {
                drop->ignore();
            }
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TemplateWindow::closeEvent(QCloseEvent *event)
{
    if (!m_saved)
        SaveTemplateSettings();
    QWidget::closeEvent(event);
}

TemplateWindow *TemplateWindow::showIn(QMdiArea *area, TemplateContext &context)
{
    for (QMdiSubWindow *sub : area->subWindowList()) {
        if (auto *open = qobject_cast<TemplateWindow *>(sub->widget())) {
            if (sub->isMinimized())
                sub->showNormal();
            area->setActiveSubWindow(sub);
            return open;
        }
    }
    gui::BusyPointer busy;
    auto *sub = new QMdiSubWindow;
    sub->setAttribute(Qt::WA_DeleteOnClose);
    auto *window = new TemplateWindow(context, sub);
    sub->setWidget(window);
    sub->setWindowIcon(window->windowIcon());
    area->addSubWindow(sub);
    window->LoadTemplateSettings();
    sub->show();
    area->setActiveSubWindow(sub);
    return window;
}

void attachTemplatesCommand(shell::MainWindow &window, TemplateContext &context)
{
    window.setCommand(shell::MainWindow::Command::Templates,
                      [&window, &context] { TemplateWindow::showIn(window.mdiArea(), context); });
}

} // namespace hv::templates
