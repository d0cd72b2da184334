// FileView: the frame, the two faces of the list, the stored properties and the display settings.
#include "controls/shell/fileview.h"
#include "controls/shell/fileview_p.h"

#include "controls/shell/popupmenu.h"
#include "platform/gui/colors.h"
#include "platform/gui/twips.h"
#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"
#include "platform/shellfs/specialfolders.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

namespace hv::controls::shell {

using namespace fileview_p;

// The two faces of the list: details, and the icon and list views. Both ask
// the control before a label edit starts.
class FileListTree : public QTreeView
{
public:
    // The owner is asked through labelEditStarting before any edit begins.
    FileListTree(FileView *owner, QWidget *parent) : QTreeView(parent), m_owner(owner) {}

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        // An edit already under way, an invalid index or NoEditTriggers go to the base class
        // unchanged, so it can close or refuse as usual.
        if (state() == EditingState || !index.isValid() || trigger == NoEditTriggers)
            return QTreeView::edit(index, trigger, event);
        // An edit triggered in any column edits the name in column 0.
        const QModelIndex name = index.sibling(index.row(), 0);
        // The trigger must be one the view allows; AllEditTriggers, which edit(index) from code
        // uses, always passes.
        if ((editTriggers() & trigger) == 0 && trigger != AllEditTriggers)
            return false;
        if (!m_owner->labelEditStarting())
            return false;
        // AllEditTriggers here stops the base class from refusing a trigger that was checked
        // above.
        return QTreeView::edit(name, AllEditTriggers, event);
    }

private:
    FileView *m_owner;
};

class FileListIcons : public QListView
{
public:
    FileListIcons(FileView *owner, QWidget *parent) : QListView(parent), m_owner(owner) {}

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        // Same rules as the details view; this view shows one column, so the index is used as it
        // is.
        if (state() == EditingState || !index.isValid() || trigger == NoEditTriggers)
            return QListView::edit(index, trigger, event);
        if ((editTriggers() & trigger) == 0 && trigger != AllEditTriggers)
            return false;
        if (!m_owner->labelEditStarting())
            return false;
        return QListView::edit(index, AllEditTriggers, event);
    }

private:
    FileView *m_owner;
};

namespace {

// Pixel widths of the six visible columns; the constructor hides the rest.
constexpr int ColumnWidths[] = {220, 72, 140, 150, 150, 64};

// The theme's icon when it has one, else the style's standard icon; `cross` adds a red cross in
// the lower right quarter with a pen side/8 wide, 2 pixels at 16 and 4 at 32.
QPixmap drawnImage(int side, const QString &themeName, QStyle::StandardPixmap fallback, bool cross = false)
{
    QIcon icon = QIcon::fromTheme(themeName);
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(fallback);
    QPixmap pm = icon.pixmap(side, side);
    if (cross) {
        QPainter p(&pm);
        p.setPen(QPen(Qt::red, side / 8.0));
        p.drawLine(side / 2, side / 2, side - 2, side - 2);
        p.drawLine(side - 2, side / 2, side / 2, side - 2);
    }
    return pm;
}

// A 16-pixel triangle in the window text colour on a transparent ground, pointing down or up.
QPixmap arrow(bool down)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QApplication::palette().color(QPalette::WindowText));
    p.setPen(Qt::NoPen);
    const QPolygonF shape = down ? QPolygonF{{4, 6}, {12, 6}, {8, 11}} : QPolygonF{{4, 11}, {12, 11}, {8, 6}};
    p.drawPolygon(shape);
    return pm;
}

} // namespace

FileView::FileView(QWidget *parent) : Control(parent)
{
    setObjectName(QStringLiteral("FileView"));
    // The Personal special folder is looked up once, here.
    m_myDocumentsPath = shellfs::specialFolderPath(QStringLiteral("Personal"));

    // Only the 16-pixel list gets the arrows, since headerData draws header icons from the small
    // list.
    m_image16.add(QStringLiteral("SortDown"), arrow(true));
    m_image16.add(QStringLiteral("SortUp"), arrow(false));
    // Both sizes get the same keys, so an item's icon key finds its picture in either view.
    for (ImageList *list : {&m_image16, &m_image32}) {
        const int s = list->side();
        list->add(QStringLiteral("Drive Unavailable"), drawnImage(s, QStringLiteral("drive-harddisk"), QStyle::SP_DriveHDIcon, true));
        list->add(QStringLiteral("FolderUnavailable"), drawnImage(s, QStringLiteral("folder"), QStyle::SP_DirIcon, true));
        list->add(shellfs::FolderType, drawnImage(s, QStringLiteral("folder"), QStyle::SP_DirIcon));
    }

    // The model keeps pointers to the two image lists, which are members and so must outlive it;
    // the destructor deletes the model itself for that reason.
    m_model = new FileListModel(&m_image16, &m_image32, this);
    // An edit committed through setData is decided by labelEditFinished, which may change or
    // refuse the text.
    m_model->labelEdited = [this](int index, QString &text) { return labelEditFinished(index, text); };
    // One selection model for both views, so switching the view keeps the selection.
    m_selection = new QItemSelectionModel(m_model, this);

    m_listFiles = new QStackedWidget(this);
    m_listFiles->setObjectName(QStringLiteral("ListFiles"));
    m_details = new FileListTree(this, m_listFiles);
    m_details->setObjectName(QStringLiteral("ListFilesDetails"));
    m_details->setRootIsDecorated(false);
    m_details->setItemsExpandable(false);
    m_details->setUniformRowHeights(true);
    m_details->setAllColumnsShowFocus(false);
    m_icons = new FileListIcons(this, m_listFiles);
    m_icons->setObjectName(QStringLiteral("ListFilesIcons"));
    // Each item of the icon views is measured: a long list is laid out a
    // batch per turn, so that the window paints meanwhile.
    m_icons->setLayoutMode(QListView::Batched);
    m_icons->setBatchSize(1000);
    // Both views share the model and selection; the filters on each view and its viewport pass
    // their mouse and key events to this control.
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(m_details), static_cast<QAbstractItemView *>(m_icons)}) {
        v->setModel(m_model);
        v->setSelectionModel(m_selection);
        v->setDragEnabled(false);
        v->setAcceptDrops(true);
        v->viewport()->setAcceptDrops(true);
        v->setDropIndicatorShown(false);
        // The views raise no context menu event of their own.
        v->setContextMenuPolicy(Qt::NoContextMenu);
        v->installEventFilter(this);
        v->viewport()->installEventFilter(this);
        v->viewport()->setMouseTracking(true);
        // Every closed editor, committed or not, reaches labelEditClosed.
        connect(v->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { labelEditClosed(); });
        connect(v, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
            // The 1-based index becomes ItemIndex before itemClick is emitted, so a handler
            // already reads the clicked item.
            qint32 i = index.row() + 1;
            m_itemIndex = i;
            emit itemClick(i);
        });
        m_listFiles->addWidget(v);
    }
    m_details->header()->setSortIndicatorShown(false);
    m_details->header()->setSectionsClickable(true);
    m_details->header()->setSectionsMovable(false);
    // Header sections are 0-based; sortColumn gets section + 1.
    connect(m_details->header(), &QHeaderView::sectionClicked, this, [this](int section) { sortColumn(section + 1); });
    for (int c = 0; c < FileItem::ColumnCount; ++c) {
        // Columns 6 onwards stay hidden; itemFullPath reads Folder and RealName from them.
        if (c < 6)
            m_details->setColumnWidth(c, ColumnWidths[c]);
        else
            m_details->setColumnHidden(c, true);
    }

    // A read-only line over the list, hidden until a message is shown; messageText reads it.
    m_message = new QLineEdit(m_listFiles);
    m_message->setObjectName(QStringLiteral("txtMessage"));
    m_message->setReadOnly(true);
    m_message->setFrame(false);
    m_message->setFocusPolicy(Qt::NoFocus);
    m_message->hide();

    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName(QStringLiteral("RefreshTimer"));
    // The timer runs only while RefreshInterval is above 0.
    connect(m_refreshTimer, &QTimer::timeout, this, &FileView::refreshTick);

    buildMenus();
    // Settings and colours are applied once so the views match the member defaults before any
    // property is read.
    applyListSettings();
    applyColors();
    resize(gui::twipsToPixels(4800), gui::twipsToPixels(3600));
}

FileView::~FileView()
{
    ++m_generation; // a walk that yields finds itself stale
    // The views and the model draw from the image lists, which go first.
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(m_details), static_cast<QAbstractItemView *>(m_icons)}) {
        // Filters and connections go before the views do, so no event or signal from a dying view
        // reaches this control.
        v->removeEventFilter(this);
        v->viewport()->removeEventFilter(this);
        disconnect(v, nullptr, this, nullptr);
        disconnect(v->itemDelegate(), nullptr, this, nullptr);
    }
    delete m_listFiles;
    // Deleted here rather than by its QObject parent, which deletes children only in ~QObject,
    // after the member image lists are gone.
    delete m_model;
}

void FileView::buildMenus()
{
    m_popOnFile = makePopupMenu(this, QStringLiteral("popOnFile"),
                                {"&Open", "&Print", "-", "Cu&t", "&Copy", "-", "Create &Shortcut", "&Delete", "Rena&me", "-", "Prope&rties"},
                                {6}, [this](int i) { popupFile(i); });
    m_popView = makePopupMenu(this, QStringLiteral("popView"), {"Lar&ge Icons", "S&mall Icons", "&List", "&Details"}, {},
                              [this](int i) { popupView(i); });
    m_popOnBack = new QMenu(this);
    m_popOnBack->setObjectName(QStringLiteral("popOnBack"));
    // The View entry is the popView submenu itself.
    QAction *viewEntry = m_popOnBack->addMenu(m_popView);
    viewEntry->setText(QStringLiteral("&View"));
    viewEntry->setObjectName(QStringLiteral("popOnBack_0"));
    const QStringList back = {"&View", "-", "R&efresh", "-", "&Paste", "Paste &Shortcut", "&Undo", "-", "Ne&w Folder", "-", "P&roperties"};
    addPopupEntries(m_popOnBack, this, back, {5, 6}, [this](int i) { popupBack(i); }, 1);
    // The drive menu has one entry, so any index means Properties.
    m_popOnDrive = makePopupMenu(this, QStringLiteral("popOnDrive"), {"P&roperties"}, {}, [this](int) {
        properties();
    });
}

void FileView::setBackColor(quint32 color)
{
    m_backColor = color;
    // Colours are applied at once to both views, then the host is told the property changed.
    applyColors();
    notify(QStringLiteral("BackColor"));
}

void FileView::setForeColor(quint32 color)
{
    m_foreColor = color;
    applyColors();
    notify(QStringLiteral("ForeColor"));
}

void FileView::applyColors()
{
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(m_details), static_cast<QAbstractItemView *>(m_icons)}) {
        QPalette p = v->palette();
        // The stored colour is turned into a QColor against the view's palette.
        p.setColor(QPalette::Base, gui::colorFromStored(m_backColor, p));
        p.setColor(QPalette::Text, gui::colorFromStored(m_foreColor, p));
        // A picture, when set, replaces the back colour as the Base brush.
        if (!m_picture.isNull())
            p.setBrush(QPalette::Base, QBrush(m_picture));
        // HideSelection: no highlight while the list has no focus.
        const QPalette app = QApplication::palette();
        // With HideSelection the inactive highlight takes the base and text colours, so unfocused
        // selected rows look plain; otherwise the application's inactive colours come back, so
        // turning it off undoes it.
        p.setColor(QPalette::Inactive, QPalette::Highlight,
                   m_hideSelection ? p.color(QPalette::Active, QPalette::Base) : app.color(QPalette::Inactive, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   m_hideSelection ? p.color(QPalette::Active, QPalette::Text)
                                   : app.color(QPalette::Inactive, QPalette::HighlightedText));
        v->setPalette(p);
    }
}

bool FileView::listEnabled() const
{
    // Enabled lives on the stacked widget, so both views and the message line follow it.
    return m_listFiles->isEnabled();
}

void FileView::setListEnabled(bool on)
{
    m_listFiles->setEnabled(on);
    notify(QStringLiteral("Enabled"));
}

QFont FileView::listFont() const
{
    return m_listFiles->font();
}

void FileView::setListFont(const QFont &font)
{
    m_listFiles->setFont(font);
    notify(QStringLiteral("Font"));
}

void FileView::setBorderStyle(qint16 style)
{
    m_borderStyle = style;
    applyListSettings();
    notify(QStringLiteral("BorderStyle"));
}

void FileView::setPath(const QString &path)
{
    m_path = path;
    notify(QStringLiteral("Path"));
}

void FileView::readProperties(const PropertyBag &bag)
{
    // Each default here matches the one writeProperties passes for the same name.
    m_backColor = bag.read(QStringLiteral("BackColor"), 0x80000005u).toUInt();
    m_foreColor = bag.read(QStringLiteral("ForeColor"), 0x80000008u).toUInt();
    m_listFiles->setEnabled(bag.read(QStringLiteral("Enabled"), true).toBool());
    m_listFiles->setFont(bag.read(QStringLiteral("Font"), ambientFont()).value<QFont>());
    m_borderStyle = qint16(bag.read(QStringLiteral("BorderStyle"), 1).toInt());
    m_path = bag.read(QStringLiteral("Path"), QString()).toString();
    m_logic.settings.pathRoot = bag.read(QStringLiteral("PathRoot"), QString()).toString();
    m_logic.settings.limitToRoot = bag.read(QStringLiteral("LimitToRoot"), true).toBool();
    m_logic.settings.showFolders = bag.read(QStringLiteral("ShowFolders"), true).toBool();
    m_mousePointer = qint16(bag.read(QStringLiteral("MousePointer"), 0).toInt());
    m_mouseIcon = bag.read(QStringLiteral("MouseIcon"), QPixmap()).value<QPixmap>();
    m_picture = bag.read(QStringLiteral("Picture"), QPixmap()).value<QPixmap>();
    m_pictureAlignment = qint16(bag.read(QStringLiteral("PictureAlignment"), 0).toInt());
    m_arrange = qint16(bag.read(QStringLiteral("Arrange"), 0).toInt());
    m_appearance = qint16(bag.read(QStringLiteral("Appearance"), 1).toInt());
    m_hideColumnHeaders = bag.read(QStringLiteral("HideColumnHeaders"), false).toBool();
    m_hideSelection = bag.read(QStringLiteral("HideSelection"), false).toBool();
    m_multiSelect = bag.read(QStringLiteral("MultiSelect"), false).toBool();
    m_allowColumnReorder = bag.read(QStringLiteral("AllowColumnReorder"), false).toBool();
    m_flatScrollBar = bag.read(QStringLiteral("FlatScrollBar"), false).toBool();
    m_fullRowSelect = bag.read(QStringLiteral("FullRowSelect"), false).toBool();
    m_gridLines = bag.read(QStringLiteral("GridLines"), false).toBool();
    m_hotTracking = bag.read(QStringLiteral("HotTracking"), false).toBool();
    m_hoverSelection = bag.read(QStringLiteral("HoverSelection"), false).toBool();
    m_itemIndex = bag.read(QStringLiteral("ItemIndex"), 0).toInt();
    // The values read and dropped here are written from the current item, image or count; nothing
    // stores them on reading.
    bag.read(QStringLiteral("ItemDisplayName"), QString());
    bag.read(QStringLiteral("ItemCount"), 0);
    m_itemIconStored = bag.read(QStringLiteral("ItemIcon"), QString()).toString();
    m_labelWrap = bag.read(QStringLiteral("LabelWrap"), true).toBool();
    m_view = qint16(bag.read(QStringLiteral("View"), 3).toInt());
    m_itemSmallIconStored = bag.read(QStringLiteral("ItemSmallIcon"), QString()).toString();
    bag.read(QStringLiteral("ItemSelected"), 0);
    bag.read(QStringLiteral("ItemTag"), QString());
    m_imageIndex = bag.read(QStringLiteral("ImageIndex"), 0).toInt();
    bag.read(QStringLiteral("ImageCount"), 0);
    m_imageSmall = bag.read(QStringLiteral("ImageSmall"), false).toBool();
    bag.read(QStringLiteral("ImageKey"), QString());
    m_showFolderDetails = bag.read(QStringLiteral("ShowFolderDetails"), false).toBool();
    m_itemBold = bag.read(QStringLiteral("ItemBold"), false).toBool();
    bag.read(QStringLiteral("ItemName"), QString());
    m_oleDragMode = bag.read(QStringLiteral("OLEDragMode"), 1).toInt();
    m_oleDropMode = bag.read(QStringLiteral("OLEDropMode"), 2).toInt();
    m_refreshInterval = bag.read(QStringLiteral("RefreshInterval"), 0).toInt();
    m_logic.settings.filter = bag.read(QStringLiteral("Filter"), QString()).toString();
    m_totalSize = bag.read(QStringLiteral("TotalSize"), 0);
    m_logic.settings.allowHidden = bag.read(QStringLiteral("AllowHiddenFiles"), false).toBool();
    m_logic.settings.allowSystem = bag.read(QStringLiteral("AllowSystemFiles"), false).toBool();
    m_allowLabelEdit = bag.read(QStringLiteral("AllowLabelEdit"), true).toBool();
    bag.read(QStringLiteral("ImageTag"), QString());
    bag.read(QStringLiteral("ItemPath"), QString());
    m_selectedItemStored = bag.read(QStringLiteral("SelectedItem"), 0).toInt();
    bag.read(QStringLiteral("ItemSize"), 0);
    bag.read(QStringLiteral("ItemType"), QString());
    // The timer follows the interval just read: 0 stops it.
    m_refreshTimer->setInterval(m_refreshInterval);
    if (m_refreshInterval > 0)
        m_refreshTimer->start();
    else
        m_refreshTimer->stop();
    // Settings and colours are applied once, after every field is read.
    applyListSettings();
    applyColors();
}

void FileView::writeProperties(PropertyBag &bag) const
{
    bag.write(QStringLiteral("BackColor"), m_backColor, 0x80000005u);
    bag.write(QStringLiteral("ForeColor"), m_foreColor, 0x80000008u);
    bag.write(QStringLiteral("Enabled"), m_listFiles->isEnabled(), true);
    bag.write(QStringLiteral("Font"), m_listFiles->font(), ambientFont());
    bag.write(QStringLiteral("BorderStyle"), m_borderStyle, 1);
    bag.write(QStringLiteral("Path"), m_path, QString());
    bag.write(QStringLiteral("PathRoot"), m_logic.settings.pathRoot, QString());
    bag.write(QStringLiteral("LimitToRoot"), m_logic.settings.limitToRoot, true);
    bag.write(QStringLiteral("ShowFolders"), m_logic.settings.showFolders, true);
    bag.write(QStringLiteral("MousePointer"), m_mousePointer, 0);
    // The pictures are written only when set.
    if (!m_mouseIcon.isNull())
        bag.write(QStringLiteral("MouseIcon"), m_mouseIcon, QVariant());
    if (!m_picture.isNull())
        bag.write(QStringLiteral("Picture"), m_picture, QVariant());
    bag.write(QStringLiteral("PictureAlignment"), m_pictureAlignment, 0);
    bag.write(QStringLiteral("Arrange"), m_arrange, 0);
    bag.write(QStringLiteral("Appearance"), m_appearance, 1);
    bag.write(QStringLiteral("HideColumnHeaders"), m_hideColumnHeaders, false);
    bag.write(QStringLiteral("HideSelection"), m_hideSelection, false);
    bag.write(QStringLiteral("MultiSelect"), m_multiSelect, false);
    bag.write(QStringLiteral("AllowColumnReorder"), m_allowColumnReorder, false);
    bag.write(QStringLiteral("FlatScrollBar"), m_flatScrollBar, false);
    bag.write(QStringLiteral("FullRowSelect"), m_fullRowSelect, false);
    bag.write(QStringLiteral("GridLines"), m_gridLines, false);
    bag.write(QStringLiteral("HotTracking"), m_hotTracking, false);
    bag.write(QStringLiteral("HoverSelection"), m_hoverSelection, false);
    bag.write(QStringLiteral("ItemIndex"), m_itemIndex, 0);
    bag.write(QStringLiteral("ItemDisplayName"), itemDisplayName(), QString());
    bag.write(QStringLiteral("ItemCount"), itemCount(), 0);
    bag.write(QStringLiteral("ItemIcon"), m_itemIconStored, QString());
    bag.write(QStringLiteral("LabelWrap"), m_labelWrap, true);
    bag.write(QStringLiteral("View"), m_view, 3);
    bag.write(QStringLiteral("ItemSmallIcon"), m_itemSmallIconStored, QString());
    // ItemSelected is written as -1 for true and 0 for false.
    bag.write(QStringLiteral("ItemSelected"), itemSelected() ? -1 : 0, 0);
    bag.write(QStringLiteral("ItemTag"), itemTag(), QString());
    bag.write(QStringLiteral("ImageIndex"), m_imageIndex, 0);
    bag.write(QStringLiteral("ImageCount"), imageCount(), 0);
    bag.write(QStringLiteral("ImageSmall"), m_imageSmall, false);
    bag.write(QStringLiteral("ImageKey"), imageKey(), QString());
    bag.write(QStringLiteral("ShowFolderDetails"), m_showFolderDetails, false);
    bag.write(QStringLiteral("ItemBold"), m_itemBold, false);
    bag.write(QStringLiteral("ItemName"), itemName(), QString());
    bag.write(QStringLiteral("OLEDragMode"), m_oleDragMode, 1);
    bag.write(QStringLiteral("OLEDropMode"), m_oleDropMode, 2);
    bag.write(QStringLiteral("RefreshInterval"), m_refreshInterval, 0);
    bag.write(QStringLiteral("Filter"), m_logic.settings.filter, QString());
    bag.write(QStringLiteral("TotalSize"), m_totalSize, 0);
    bag.write(QStringLiteral("AllowHiddenFiles"), m_logic.settings.allowHidden, false);
    bag.write(QStringLiteral("AllowSystemFiles"), m_logic.settings.allowSystem, false);
    bag.write(QStringLiteral("AllowLabelEdit"), m_allowLabelEdit, true);
    bag.write(QStringLiteral("ImageTag"), imageTag(), QString());
    bag.write(QStringLiteral("ItemPath"), itemPath(), QString());
    bag.write(QStringLiteral("SelectedItem"), m_selectedItemStored, 0);
    bag.write(QStringLiteral("ItemSize"), itemSize(), 0);
    bag.write(QStringLiteral("ItemType"), itemType(), QString());
}

// Sets every display value outright on both views, so the many setters that call it can call it
// again and again with the same result.
void FileView::applyListSettings()
{
    const QAbstractItemView::SelectionMode mode =
        m_multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(m_details), static_cast<QAbstractItemView *>(m_icons)}) {
        v->setSelectionMode(mode);
        // Whole rows in every view: the file commands act on the rows selected.
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        // BorderStyle 0 removes the frame; Appearance 0 draws it flat.
        v->setFrameShape(m_borderStyle == 0 ? QFrame::NoFrame : QFrame::StyledPanel);
        v->setFrameShadow(m_appearance == 0 ? QFrame::Plain : QFrame::Sunken);
        // In-place edits start by clicking an already selected item, and the edit overrides above
        // still ask the control.
        v->setEditTriggers(m_allowLabelEdit ? QAbstractItemView::SelectedClicked : QAbstractItemView::NoEditTriggers);
        // The icon cursor is used only for pointer value 99 with an icon set; otherwise the
        // default cursor.
        v->setCursor(m_mousePointer == 99 && !m_mouseIcon.isNull() ? QCursor(m_mouseIcon) : QCursor());
    }
    m_details->setHeaderHidden(m_hideColumnHeaders);
    m_details->header()->setSectionsMovable(m_allowColumnReorder);
    m_details->setAllColumnsShowFocus(m_fullRowSelect);
    // Grid lines are drawn as the right and bottom border of each cell.
    m_details->setStyleSheet(m_gridLines ? QStringLiteral("QTreeView::item { border-right: 1px solid palette(mid); border-bottom: 1px solid palette(mid); }")
                                         : QString());
    m_icons->setWordWrap(m_labelWrap);
    // Hover effects need mouse moves without a button held.
    m_icons->setMouseTracking(m_hotTracking || m_hoverSelection);
    // The three icon views differ in mode, icon size, grid and flow only.
    const auto showIcons = [this](QListView::ViewMode mode, int iconSize, QSize grid, QListView::Flow flow) {
        m_icons->setViewMode(mode);
        m_icons->setIconSize(QSize(iconSize, iconSize));
        m_icons->setGridSize(grid);
        m_icons->setFlow(flow);
        m_icons->setWrapping(true);
        // Icon mode would otherwise let the items be moved about.
        if (mode == QListView::IconMode)
            m_icons->setMovement(QListView::Static);
        m_icons->setResizeMode(QListView::Adjust);
        m_listFiles->setCurrentWidget(m_icons);
    };
    // View 0 shows 32-pixel icons on an 84 by 68 grid, 1 small icons on a 150 by 22 grid, 2 small
    // icons top to bottom with no grid; any other value, 3 by default, shows the details view.
    switch (m_view) {
    case 0:
        showIcons(QListView::IconMode, 32, QSize(84, 68), QListView::LeftToRight);
        break;
    case 1:
        showIcons(QListView::ListMode, 16, QSize(150, 22), QListView::LeftToRight);
        break;
    case 2:
        showIcons(QListView::ListMode, 16, QSize(), QListView::TopToBottom);
        break;
    default:
        m_listFiles->setCurrentWidget(m_details);
        break;
    }
    // The model draws large icons only for view 0.
    m_model->setLargeIcons(m_view == 0);
    applyColors();
}

// The same 4800 by 3600 twips the constructor resizes to.
QSize FileView::sizeHint() const
{
    return QSize(gui::twipsToPixels(4800), gui::twipsToPixels(3600));
}

QAbstractItemView *FileView::currentView() const
{
    return qobject_cast<QAbstractItemView *>(m_listFiles->currentWidget());
}

void FileView::resizeEvent(QResizeEvent *event)
{
    Control::resizeEvent(event);
    // The stacked widget is in no layout, so it is fitted to the control by hand.
    m_listFiles->setGeometry(0, 0, width(), height());
}

void FileView::showEvent(QShowEvent *event)
{
    Control::showEvent(event);
    m_listFiles->setGeometry(0, 0, width(), height());
    // Only a show from the program, not one from the window system, paints the list.
    if (!event->spontaneous())
        paintList();
}

void FileView::designModeChanged()
{
    // Only the interval is set again; whether the timer runs is left as it is.
    m_refreshTimer->setInterval(m_refreshInterval);
}

QString FileView::itemFullPath(int index) const
{
    // An invalid index gives an empty path.
    if (!m_model->isValid(index))
        return {};
    const FileItem &item = m_model->item(index);
    return shellfs::joinPath(item.text[FileItem::Folder], item.text[FileItem::RealName]);
}

void FileView::clearMouseState()
{
    m_mouseIsDown = false;
    m_isDragging = false;
}

bool FileView::isRealDestination(const QString &path) const
{
    // A destination must be non-empty, absolute and a real folder.
    return !path.isEmpty() && QDir::isAbsolutePath(path) && shellfs::isRealFolder(path);
}

QString FileView::messageText() const
{
    // !isHidden also counts a message shown while the control itself is not yet visible.
    return m_message->isVisible() || !m_message->isHidden() ? m_message->text() : QString();
}

// Each setter stores the value, applies all list settings again and tells the host the property's
// name.
#define HV_LIST_SETTER(Name, member, type, text)                                                                  \
    void FileView::set##Name(type value)                                                                          \
    {                                                                                                             \
        member = value;                                                                                           \
        applyListSettings();                                                                                      \
        notify(QStringLiteral(text));                                                                             \
    }

HV_LIST_SETTER(MousePointer, m_mousePointer, qint16, "MousePointer")
HV_LIST_SETTER(PictureAlignment, m_pictureAlignment, qint16, "PictureAlignment")
HV_LIST_SETTER(Arrange, m_arrange, qint16, "Arrange")
HV_LIST_SETTER(Appearance, m_appearance, qint16, "Appearance")
HV_LIST_SETTER(HideColumnHeaders, m_hideColumnHeaders, bool, "HideColumnHeaders")
HV_LIST_SETTER(HideSelection, m_hideSelection, bool, "HideSelection")
HV_LIST_SETTER(MultiSelect, m_multiSelect, bool, "MultiSelect")
HV_LIST_SETTER(AllowColumnReorder, m_allowColumnReorder, bool, "AllowColumnReorder")
HV_LIST_SETTER(FlatScrollBar, m_flatScrollBar, bool, "FlatScrollBar")
HV_LIST_SETTER(FullRowSelect, m_fullRowSelect, bool, "FullRowSelect")
HV_LIST_SETTER(GridLines, m_gridLines, bool, "GridLines")
HV_LIST_SETTER(HotTracking, m_hotTracking, bool, "HotTracking")
HV_LIST_SETTER(HoverSelection, m_hoverSelection, bool, "HoverSelection")
HV_LIST_SETTER(LabelWrap, m_labelWrap, bool, "LabelWrap")

#undef HV_LIST_SETTER

void FileView::setView(qint16 view)
{
    // Any value is taken; one outside 0 to 2 shows the details view.
    m_view = view;
    applyListSettings();
    notify(QStringLiteral("View"));
}

void FileView::setMouseIcon(const QPixmap &icon)
{
    m_mouseIcon = icon;
    applyListSettings();
    notify(QStringLiteral("MouseIcon"));
}

void FileView::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    applyColors();
    notify(QStringLiteral("Picture"));
}

void FileView::setShowFolderDetails(bool on)
{
    m_showFolderDetails = on;
    notify(QStringLiteral("ShowFolderDetails"));
}

void FileView::setRefreshInterval(qint32 ms)
{
    // A negative interval is taken as 0, which stops the timer.
    m_refreshInterval = std::max(0, ms);
    m_refreshTimer->setInterval(m_refreshInterval);
    if (m_refreshInterval > 0)
        m_refreshTimer->start();
    else
        m_refreshTimer->stop();
    notify(QStringLiteral("RefreshInterval"));
}

void FileView::setFilter(const QString &filter)
{
    // Only stored here; no listing is redone.
    m_logic.settings.filter = filter;
    notify(QStringLiteral("Filter"));
}

void FileView::setTotalSize(const QVariant &)
{
    readOnly(designMode());
}

void FileView::setAllowHiddenFiles(bool on)
{
    m_logic.settings.allowHidden = on;
    notify(QStringLiteral("AllowHiddenFiles"));
}

void FileView::setAllowSystemFiles(bool on)
{
    m_logic.settings.allowSystem = on;
    notify(QStringLiteral("AllowSystemFiles"));
}

void FileView::setAllowLabelEdit(bool on)
{
    m_allowLabelEdit = on;
    applyListSettings();
    notify(QStringLiteral("AllowLabelEdit"));
}

} // namespace hv::controls::shell
