#include "controls/shell/fileview.h"

#include "controls/shell/clipfile.h"
#include "controls/shell/collect.h"
#include "controls/shell/commonfile.h"
#include "controls/shell/dragdrop.h"
#include "controls/shell/fileicon.h"
#include "controls/shell/filesys.h"
#include "controls/shell/popupmenu.h"
#include "controls/shell/propertiesdialog.h"
#include "platform/gui/colors.h"
#include "platform/gui/desktop.h"
#include "platform/gui/twips.h"
#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"
#include "platform/shellfs/specialfolders.h"
#include "platform/values/error.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

namespace hv::controls::shell {

// The two faces of the list: details, and the icon and list views. Both ask
// the control before a label edit starts.
class FileListTree : public QTreeView
{
public:
    FileListTree(FileView *owner, QWidget *parent) : QTreeView(parent), m_owner(owner) {}

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        if (state() == EditingState || !index.isValid() || trigger == NoEditTriggers)
            return QTreeView::edit(index, trigger, event);
        const QModelIndex name = index.sibling(index.row(), 0);
        if ((editTriggers() & trigger) == 0 && trigger != AllEditTriggers)
            return false;
        if (!m_owner->labelEditStarting())
            return false;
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

constexpr int ColumnWidths[] = {220, 72, 140, 150, 150, 64};
const char *const HeaderTags[] = {"13", "8", "", "9", "10", "", "", "", "", "", "", "", ""};
const QString RemoveThis = QStringLiteral("RemoveThis");
const QString ExeTag = QStringLiteral("exe");
// What the file layer calls every folder.
const QString FolderType = QStringLiteral("File Folder");

QString generalDate(const QDateTime &when)
{
    return when.isValid() ? QLocale().toString(when, QLocale::ShortFormat) : QString();
}

QString sortableDate(const QDateTime &when)
{
    return when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}

QString padded(qint64 number)
{
    return QStringLiteral("%1").arg(number, 12, 10, QLatin1Char('0'));
}

QString changedText(const QDateTime &modified, const QDateTime &created)
{
    return modified.toSecsSinceEpoch() == created.toSecsSinceEpoch() ? QString() : QStringLiteral("Yes");
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Per-file images: executables, and files without an extension, whose
// icon comes from their own MIME type.
bool isPerFileKey(const QString &key)
{
    return key.isEmpty() || sameName(key, ExeTag);
}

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

qint16 shiftOf(Qt::KeyboardModifiers m)
{
    return shiftStateOf(m);
}

} // namespace

// ---- frame -----------------------------------------------------------------

FileView::FileView(QWidget *parent) : Control(parent)
{
    setObjectName(QStringLiteral("FileView"));
    m_myDocumentsPath = shellfs::specialFolderPath(QStringLiteral("Personal"));

    m_image16.add(QStringLiteral("SortDown"), arrow(true));
    m_image16.add(QStringLiteral("SortUp"), arrow(false));
    for (ImageList *list : {&m_image16, &m_image32}) {
        const int s = list->side();
        list->add(QStringLiteral("Drive Unavailable"), drawnImage(s, QStringLiteral("drive-harddisk"), QStyle::SP_DriveHDIcon, true));
        list->add(QStringLiteral("FolderUnavailable"), drawnImage(s, QStringLiteral("folder"), QStyle::SP_DirIcon, true));
        list->add(QStringLiteral("File Folder"), drawnImage(s, QStringLiteral("folder"), QStyle::SP_DirIcon));
    }

    m_model = new FileListModel(&m_image16, &m_image32, this);
    m_model->labelEdited = [this](int index, QString &text) { return labelEditFinished(index, text); };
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
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(m_details), static_cast<QAbstractItemView *>(m_icons)}) {
        v->setModel(m_model);
        v->setSelectionModel(m_selection);
        v->setDragEnabled(false);
        v->setAcceptDrops(true);
        v->viewport()->setAcceptDrops(true);
        v->setDropIndicatorShown(false);
        v->setContextMenuPolicy(Qt::NoContextMenu);
        v->installEventFilter(this);
        v->viewport()->installEventFilter(this);
        v->viewport()->setMouseTracking(true);
        connect(v->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { labelEditClosed(); });
        connect(v, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
            qint32 i = index.row() + 1;
            m_itemIndex = i;
            emit itemClick(i);
        });
        m_listFiles->addWidget(v);
    }
    m_details->header()->setSortIndicatorShown(false);
    m_details->header()->setSectionsClickable(true);
    m_details->header()->setSectionsMovable(false);
    connect(m_details->header(), &QHeaderView::sectionClicked, this, [this](int section) { sortColumn(section + 1); });
    for (int c = 0; c < FileItem::ColumnCount; ++c) {
        if (c < 6)
            m_details->setColumnWidth(c, ColumnWidths[c]);
        else
            m_details->setColumnHidden(c, true);
    }

    m_message = new QLineEdit(m_listFiles);
    m_message->setObjectName(QStringLiteral("txtMessage"));
    m_message->setReadOnly(true);
    m_message->setFrame(false);
    m_message->setFocusPolicy(Qt::NoFocus);
    m_message->hide();

    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName(QStringLiteral("RefreshTimer"));
    connect(m_refreshTimer, &QTimer::timeout, this, &FileView::refreshTick);

    buildMenus();
    applyListSettings();
    applyColors();
    resize(gui::twipsToPixels(4800), gui::twipsToPixels(3600));
}

FileView::~FileView()
{
    ++m_generation; // a walk that yields finds itself stale
    // The views and the model draw from the image lists, which go first.
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(m_details), static_cast<QAbstractItemView *>(m_icons)}) {
        v->removeEventFilter(this);
        v->viewport()->removeEventFilter(this);
        disconnect(v, nullptr, this, nullptr);
        disconnect(v->itemDelegate(), nullptr, this, nullptr);
    }
    delete m_listFiles;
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
    QAction *viewEntry = m_popOnBack->addMenu(m_popView);
    viewEntry->setText(QStringLiteral("&View"));
    viewEntry->setObjectName(QStringLiteral("popOnBack_0"));
    const QStringList back = {"&View", "-", "R&efresh", "-", "&Paste", "Paste &Shortcut", "&Undo", "-", "Ne&w Folder", "-", "P&roperties"};
    addPopupEntries(m_popOnBack, this, back, {5, 6}, [this](int i) { popupBack(i); }, 1);
    m_popOnDrive = makePopupMenu(this, QStringLiteral("popOnDrive"), {"P&roperties"}, {}, [this](int) {
        properties();
    });
}

void FileView::setBackColor(quint32 color)
{
    m_backColor = color;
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
        p.setColor(QPalette::Base, gui::colorFromStored(m_backColor, p));
        p.setColor(QPalette::Text, gui::colorFromStored(m_foreColor, p));
        if (!m_picture.isNull())
            p.setBrush(QPalette::Base, QBrush(m_picture));
        // HideSelection: no highlight while the list has no focus.
        const QPalette app = QApplication::palette();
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
    m_backColor = bag.read(QStringLiteral("BackColor"), 0x80000005u).toUInt();
    m_foreColor = bag.read(QStringLiteral("ForeColor"), 0x80000008u).toUInt();
    m_listFiles->setEnabled(bag.read(QStringLiteral("Enabled"), true).toBool());
    m_listFiles->setFont(bag.read(QStringLiteral("Font"), ambientFont()).value<QFont>());
    m_borderStyle = qint16(bag.read(QStringLiteral("BorderStyle"), 1).toInt());
    m_path = bag.read(QStringLiteral("Path"), QString()).toString();
    m_pathRoot = bag.read(QStringLiteral("PathRoot"), QString()).toString();
    m_limitToRoot = bag.read(QStringLiteral("LimitToRoot"), true).toBool();
    m_showFolders = bag.read(QStringLiteral("ShowFolders"), true).toBool();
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
    m_filter = bag.read(QStringLiteral("Filter"), QString()).toString();
    m_totalSize = bag.read(QStringLiteral("TotalSize"), 0);
    m_allowHidden = bag.read(QStringLiteral("AllowHiddenFiles"), false).toBool();
    m_allowSystem = bag.read(QStringLiteral("AllowSystemFiles"), false).toBool();
    m_allowLabelEdit = bag.read(QStringLiteral("AllowLabelEdit"), true).toBool();
    bag.read(QStringLiteral("ImageTag"), QString());
    bag.read(QStringLiteral("ItemPath"), QString());
    m_selectedItemStored = bag.read(QStringLiteral("SelectedItem"), 0).toInt();
    bag.read(QStringLiteral("ItemSize"), 0);
    bag.read(QStringLiteral("ItemType"), QString());
    m_refreshTimer->setInterval(m_refreshInterval);
    if (m_refreshInterval > 0)
        m_refreshTimer->start();
    else
        m_refreshTimer->stop();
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
    bag.write(QStringLiteral("PathRoot"), m_pathRoot, QString());
    bag.write(QStringLiteral("LimitToRoot"), m_limitToRoot, true);
    bag.write(QStringLiteral("ShowFolders"), m_showFolders, true);
    bag.write(QStringLiteral("MousePointer"), m_mousePointer, 0);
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
    bag.write(QStringLiteral("Filter"), m_filter, QString());
    bag.write(QStringLiteral("TotalSize"), m_totalSize, 0);
    bag.write(QStringLiteral("AllowHiddenFiles"), m_allowHidden, false);
    bag.write(QStringLiteral("AllowSystemFiles"), m_allowSystem, false);
    bag.write(QStringLiteral("AllowLabelEdit"), m_allowLabelEdit, true);
    bag.write(QStringLiteral("ImageTag"), imageTag(), QString());
    bag.write(QStringLiteral("ItemPath"), itemPath(), QString());
    bag.write(QStringLiteral("SelectedItem"), m_selectedItemStored, 0);
    bag.write(QStringLiteral("ItemSize"), itemSize(), 0);
    bag.write(QStringLiteral("ItemType"), itemType(), QString());
}

void FileView::applyListSettings()
{
    const QAbstractItemView::SelectionMode mode =
        m_multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(m_details), static_cast<QAbstractItemView *>(m_icons)}) {
        v->setSelectionMode(mode);
        v->setFrameShape(m_borderStyle == 0 ? QFrame::NoFrame : QFrame::StyledPanel);
        v->setFrameShadow(m_appearance == 0 ? QFrame::Plain : QFrame::Sunken);
        v->setEditTriggers(m_allowLabelEdit ? QAbstractItemView::SelectedClicked : QAbstractItemView::NoEditTriggers);
        v->setCursor(m_mousePointer == 99 && !m_mouseIcon.isNull() ? QCursor(m_mouseIcon) : QCursor());
    }
    m_details->setHeaderHidden(m_hideColumnHeaders);
    m_details->header()->setSectionsMovable(m_allowColumnReorder);
    m_details->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_details->setAllColumnsShowFocus(m_fullRowSelect);
    m_details->setStyleSheet(m_gridLines ? QStringLiteral("QTreeView::item { border-right: 1px solid palette(mid); border-bottom: 1px solid palette(mid); }")
                                         : QString());
    m_icons->setWordWrap(m_labelWrap);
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
    m_model->setLargeIcons(m_view == 0);
    applyColors();
}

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
    m_listFiles->setGeometry(0, 0, width(), height());
}

void FileView::showEvent(QShowEvent *event)
{
    Control::showEvent(event);
    m_listFiles->setGeometry(0, 0, width(), height());
    if (!event->spontaneous())
        paintList();
}

void FileView::designModeChanged()
{
    m_refreshTimer->setInterval(m_refreshInterval);
}

QString FileView::itemFullPath(int index) const
{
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

bool FileView::isVirtualRoot(const QString &path) const
{
    return sameName(path, myComputer()) || sameName(path, myFolders()) || sameName(path, myDocuments());
}

bool FileView::isRealDestination(const QString &path) const
{
    return !path.isEmpty() && QDir::isAbsolutePath(path) && shellfs::isRealFolder(path);
}

QString FileView::messageText() const
{
    return m_message->isVisible() || !m_message->isHidden() ? m_message->text() : QString();
}

// ---- items and columns ------------------------------------------------------

bool FileView::attributesAllowed(int attributes) const
{
    if ((attributes & shellfs::attr::Hidden) && !m_allowHidden)
        return false;
    if ((attributes & shellfs::attr::System) && !m_allowSystem)
        return false;
    return true;
}

bool FileView::matchesFilter(const QString &name, const QString &filter)
{
    if (filter.isEmpty())
        return true;
    // A listing asks with one pattern for every entry: it is translated once.
    thread_local QString cachedFilter;
    thread_local QRegularExpression cachedPattern;
    if (filter == cachedFilter)
        return cachedPattern.isValid() && cachedPattern.match(name).hasMatch();
    QString rx;
    for (int i = 0; i < filter.size(); ++i) {
        const QChar c = filter[i];
        if (c == u'?') {
            rx += u'.';
        } else if (c == u'*') {
            rx += QStringLiteral(".*");
        } else if (c == u'#') {
            rx += QStringLiteral("[0-9]");
        } else if (c == u'[') {
            const int close = filter.indexOf(u']', i + 1);
            if (close < 0) {
                rx += QRegularExpression::escape(QString(c));
                continue;
            }
            QString list = filter.mid(i + 1, close - i - 1);
            const bool negate = list.startsWith(u'!');
            if (negate)
                list.remove(0, 1);
            QString cls;
            for (const QChar l : list)
                cls += (l == u'-') ? QString(l) : QRegularExpression::escape(QString(l));
            rx += (negate ? QStringLiteral("[^") : QStringLiteral("[")) + cls + u']';
            i = close;
        } else {
            rx += QRegularExpression::escape(QString(c));
        }
    }
    const QRegularExpression re(QRegularExpression::anchoredPattern(rx),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    cachedFilter = filter;
    cachedPattern = re;
    return re.isValid() && re.match(name).hasMatch();
}

bool FileView::raiseBeforeAddItem(const QString &path)
{
    bool cancel = false;
    QString fileName = path;
    emit beforeAddItem(cancel, fileName);
    return cancel;
}

int FileView::finishAdd(const FileItem &item)
{
    const int index = m_model->add(item);
    qint32 reported = index;
    emit afterAddItem(reported);
    return index;
}

FileItem FileView::fileItemOf(const shellfs::FileEntry &e) const
{
    FileItem item;
    item.text[FileItem::Name] = e.name;
    item.text[FileItem::Size] = sizeText(e.size);
    item.text[FileItem::Type] = shellfs::typeName(e.path);
    item.text[FileItem::Modified] = generalDate(e.modified);
    item.text[FileItem::Created] = generalDate(e.created);
    item.text[FileItem::Changed] = changedText(e.modified, e.created);
    item.text[FileItem::Folder] = e.parent;
    item.text[FileItem::SortedSize] = padded(e.size);
    item.text[FileItem::SortedModified] = sortableDate(e.modified);
    item.text[FileItem::SortedCreated] = sortableDate(e.created);
    item.text[FileItem::RealName] = e.name;
    item.text[FileItem::SortName] = e.name;
    item.ghosted = e.attributes & shellfs::attr::Hidden;
    return item;
}

int FileView::addFileItem(const QString &path)
{
    return addFileEntry(shellfs::FileEntry::of(path), path);
}

int FileView::addFileEntry(const shellfs::FileEntry &e, const QString &path)
{
    if (!e.exists || e.isFolder)
        return 0;
    if (!attributesAllowed(e.attributes))
        return 0;
    if (raiseBeforeAddItem(path)) {
        m_addCancelled = true;
        return 0;
    }
    if (m_model->count() == 0)
        showMessage({});
    FileItem item = fileItemOf(e);
    setFileItemIcon(item, e.path);
    return finishAdd(item);
}

int FileView::addFolderItem(const QString &path)
{
    if (raiseBeforeAddItem(path))
        return 0;
    return addFolderEntry(shellfs::FileEntry::of(path));
}

int FileView::addFolderEntry(const shellfs::FileEntry &e)
{
    if (!e.exists || !e.isFolder)
        return 0;
    const bool root = e.path == QStringLiteral("/") || shellfs::Volumes::find(e.path);
    if (!root && !attributesAllowed(e.attributes))
        return 0;
    if (m_model->count() == 0)
        showMessage({});
    FileItem item;
    item.text[FileItem::Name] = folderDisplayName(e.path);
    QString key = FolderType;
    if (!m_image16.contains(key))
        loadItemImage(e.path, key);
    item.smallIcon = key;
    item.icon = key;
    if (!root)
        item.ghosted = e.attributes & shellfs::attr::Hidden;
    const int files = shellfs::folderCounts(e.path).files;
    if (m_showFolderDetails) {
        item.text[FileItem::Size] = QString::number(files);
        item.text[FileItem::Created] = generalDate(e.created);
        item.text[FileItem::Modified] = generalDate(e.modified);
        item.text[FileItem::Changed] = changedText(e.modified, e.created);
    }
    item.text[FileItem::Type] = FolderType;
    item.text[FileItem::SortedSize] = padded(files);
    item.text[FileItem::SortedModified] = sortableDate(e.modified);
    item.text[FileItem::SortedCreated] = sortableDate(e.created);
    item.text[FileItem::Folder] = e.parent;
    item.text[FileItem::RealName] = e.name.isEmpty() ? e.path : e.name;
    item.text[FileItem::SortName] = u' ' + item.text[FileItem::Name];
    const int index = m_model->add(item);
    m_lastAddedItem = QPersistentModelIndex(m_model->index(index - 1, 0));
    qint32 reported = index;
    emit afterAddItem(reported);
    return index;
}

int FileView::addDriveItem(const shellfs::Volume &volume)
{
    if (raiseBeforeAddItem(volume.rootPath))
        return 0;
    FileItem item;
    item.text[FileItem::Name] = driveDisplayName(volume);
    QString key = driveTypeName(volume);
    if (!m_image16.contains(key))
        loadItemImage(volume.rootPath, key);
    item.smallIcon = key;
    item.icon = key;
    item.text[FileItem::RealName] = volume.rootPath;
    return finishAdd(item);
}

int FileView::addPathItem(const QString &path)
{
    const QFileInfo fi(path);
    if ((fi.exists() || fi.isSymLink()) && !(fi.isDir() && !fi.isSymLink()))
        return addFileItem(path);
    return addFolderItem(path);
}

void FileView::setFileItemIcon(FileItem &item, const QString &path)
{
    QString key = extensionOf(path);
    if (!isPerFileKey(key)) {
        if (!m_image16.contains(key))
            loadItemImage(path, key);
    } else {
        loadItemImage(path, key);
    }
    item.smallIcon = key;
    item.icon = key;
}

void FileView::loadItemImage(const QString &path, QString &key)
{
    const bool isFile = QFileInfo(path).isFile();
    for (ImageList *list : {&m_image16, &m_image32}) {
        QPixmap pm;
        QString type;
        if (!loadShellIcon(path, list == &m_image32, pm, type, false))
            continue;
        key = type;
        if (isFile && isPerFileKey(key)) {
            key = QFileInfo(path).fileName();
            list->add(key, pm, ExeTag);
        } else {
            list->add(key, pm);
        }
    }
    m_model->imagesChanged();
}

void FileView::purgeFileImages()
{
    const bool a = m_image16.removeTagged(ExeTag);
    const bool b = m_image32.removeTagged(ExeTag);
    if (a || b)
        m_model->imagesChanged();
}

void FileView::sortColumn(int index)
{
    if (index < 1 || index > FileItem::ColumnCount)
        return;
    for (int c = 0; c < FileItem::ColumnCount; ++c)
        m_model->setHeaderIcon(c, {});
    const QString tag = QString::fromLatin1(HeaderTags[index - 1]);
    const int number = tag.isEmpty() ? index : tag.toInt();
    bool descending = false;
    if (number == m_model->sortKey() + 1) {
        descending = !m_model->descending();
        m_model->setHeaderIcon(index - 1, descending ? QStringLiteral("SortUp") : QStringLiteral("SortDown"));
    } else {
        m_model->setHeaderIcon(index - 1, QStringLiteral("SortDown"));
    }
    m_model->sortBy(number - 1, descending);
}

// ---- painting and navigation --------------------------------------------------

void FileView::setPathRoot(const QString &root)
{
    m_pathRoot = root;
    notify(QStringLiteral("PathRoot"));
    m_path = root;
    paintList();
}

void FileView::setLimitToRoot(bool on)
{
    m_limitToRoot = on;
    notify(QStringLiteral("LimitToRoot"));
}

void FileView::setShowFolders(bool on)
{
    m_showFolders = on;
    notify(QStringLiteral("ShowFolders"));
    paintList();
}

void FileView::clearList()
{
    m_selection->clear();
    m_model->clear();
}

void FileView::paintList()
{
    if (designMode()) {
        clearList();
        showMessage(objectName() + QStringLiteral(": PathRoot set to '") + m_pathRoot + u'\'');
        return;
    }
    bool cancel = false;
    emit changedFolder(cancel);
    if (cancel)
        return;
    emit beforePaint(cancel);
    if (cancel)
        return;
    const int generation = ++m_generation; // stops a listing or search still yielding
    const QPointer<FileView> self(this);
    clearList();
    purgeFileImages();
    if (sameName(m_path, myDocuments())) {
        m_path = m_myDocumentsPath;
        listFolder(generation);
    } else if (sameName(m_path, myComputer())) {
        listMyComputer();
    } else if (sameName(m_path, myFolders())) {
        listMyFolders();
    } else if (m_path.isEmpty()) {
        return;
    } else {
        listFolder(generation);
    }
    if (self && !stale(generation))
        finishPaint();
}

void FileView::listFolder(int generation)
{
    m_listing = true;
    showMessage({});
    if (!shellfs::isRealFolder(m_path) || !QDir::isAbsolutePath(m_path)) {
        showMessage(QStringLiteral("Folder '") + m_path + QStringLiteral("' does not exist."));
        return;
    }
    const QString folder = m_path;
    const shellfs::Volumes::Snapshot volumes;
    QPointer<FileView> self(this);
    // Every long step lets the window paint; a newer listing stops this one.
    CollectClock clock;
    const auto going = [this, self, generation, &clock] {
        clock.doEvents();
        return self && !stale(generation);
    };
    const QList<shellfs::FileEntry> entries = shellfs::folderEntries(folder, going);
    if (!self || stale(generation))
        return;
    m_totalSize = shellfs::folderSize(folder, entries, going);
    if (!self || stale(generation))
        return;
    // Folders first, then files, then links to folders (shown, never followed):
    // each entry in exactly one pass.
    const auto isFolderLink = [](const shellfs::FileEntry &e) { return e.isLink && !e.isFile && !e.isFolder; };
    const auto pass = [&](const std::function<bool(const shellfs::FileEntry &)> &takes, bool folders) {
        for (const shellfs::FileEntry &e : entries) {
            if (!takes(e) || !matchesFilter(e.name, m_filter))
                continue;
            if (folders) {
                if (!raiseBeforeAddItem(e.path))
                    addFolderEntry(e);
            } else {
                addFileEntry(e, e.path);
            }
            if (!going())
                return false;
        }
        return true;
    };
    if (m_showFolders && !pass([](const shellfs::FileEntry &e) { return e.isFolder; }, true))
        return;
    if (!pass([&](const shellfs::FileEntry &e) { return !e.isFolder && !isFolderLink(e); }, false))
        return;
    if (m_showFolders && !pass(isFolderLink, false))
        return;
    m_listing = false;
}

void FileView::listMyFolders()
{
    if (m_myFoldersList.isEmpty())
        emit needMyFolders(m_myFoldersList);
    qint64 total = 0;
    m_myFoldersEntry.clear();
    m_myFoldersShown = true;
    clearList();
    for (const QString &entry : std::as_const(m_myFoldersList)) {
        if (entry.isEmpty())
            continue;
        if (shellfs::isRealFolder(entry) && QDir::isAbsolutePath(entry)) {
            total += shellfs::folderSize(entry);
            addFolderItem(entry);
        } else {
            FileItem item;
            item.text[FileItem::Name] = entry + QStringLiteral(" (Unavailable)");
            item.icon = item.smallIcon = QStringLiteral("FolderUnavailable");
            item.text[FileItem::SortName] = u' ' + entry;
            m_model->add(item);
        }
    }
    m_totalSize = total;
}

void FileView::listMyComputer()
{
    for (const shellfs::Volume &v : shellfs::Volumes::list())
        addDriveItem(v);
}

void FileView::finishPaint()
{
    if (m_model->count() == 0) {
        m_itemIndex = 0;
        if (m_message->text().isEmpty())
            showMessage(QStringLiteral("There are no items to show in this folder."));
    } else {
        m_itemIndex = 1;
        showMessage({});
    }
    emit afterPaint();
}

void FileView::showMessage(const QString &message)
{
    if (message.isEmpty()) {
        m_message->clear();
        m_message->hide();
        return;
    }
    QAbstractItemView *list = currentView();
    m_message->setFont(m_listFiles->font());
    QPalette p = m_message->palette();
    p.setColor(QPalette::Base, list->palette().color(QPalette::Base));
    p.setColor(QPalette::Text, list->palette().color(QPalette::Text));
    m_message->setPalette(p);
    m_message->setText(message);
    const int pointSize = m_listFiles->font().pointSize() > 0 ? m_listFiles->font().pointSize() : 9;
    const int top = m_view == 3 ? gui::twipsToPixels(180 + 30 * pointSize) : gui::twipsToPixels(120);
    m_message->setGeometry(gui::twipsToPixels(120), top, std::max(0, m_listFiles->width() - gui::twipsToPixels(240)),
                           m_message->sizeHint().height());
    m_message->show();
    m_message->raise();
}

QVariant FileView::goUp()
{
    QString parent;
    bool go = true;
    // Real paths compare exactly; only the root names ignore case.
    if (m_path != m_myFoldersEntry) {
        parent = isVirtualRoot(m_path) ? QString() : shellfs::parentPath(m_path);
        if (parent.isEmpty())
            parent = m_pathRoot;
    } else {
        parent = myFolders();
    }
    if (!sameName(m_pathRoot, myComputer()) && !sameName(m_pathRoot, myFolders())) {
        if (sameName(m_pathRoot, myDocuments())) {
            if (m_path == m_myDocumentsPath)
                go = false;
        } else if (m_limitToRoot) {
            // Whole components: /data is not inside /dat.
            const QString rootPath = QDir::cleanPath(m_pathRoot);
            const QString within = rootPath.endsWith(u'/') ? rootPath : rootPath + u'/';
            if (parent != rootPath && !parent.startsWith(within))
                go = false;
        }
    }
    if (go) {
        m_path = parent;
        paintList();
    }
    return {};
}

// ---- change check ----------------------------------------------------------------

void FileView::refresh()
{
    if (sameName(m_pathRoot, myFolders())) {
        m_myFoldersList.clear(); // the host is asked again
        listMyFolders();
    } else if (!sameName(m_pathRoot, myComputer())) {
        checkForChanges();
    }
}

void FileView::refreshTick()
{
    if (designMode())
        return;
    if (!sameName(m_pathRoot, myFolders()) && !sameName(m_pathRoot, myComputer()))
        checkForChanges();
}

void FileView::checkForChanges()
{
    if (m_listing || m_path.isEmpty() || isVirtualRoot(m_path))
        return;
    const int generation = m_generation;
    const qint32 remembered = m_itemIndex;
    m_foundChanges = false;
    if (m_model->count() == 0) {
        // An empty list still learns of new entries (a paste into an empty folder).
        if (!shellfs::isRealFolder(m_path))
            return;
        const QPointer<FileView> self(this);
        addNewItems(generation);
        if (!self || stale(generation) || m_model->count() == 0)
            return;
        m_totalSize = shellfs::folderSize(m_path, [this, generation] { return !stale(generation); });
        finishPaint();
        m_itemIndex = remembered;
        return;
    }
    QAbstractItemView *view = currentView();
    const QRect area = view->viewport()->rect();
    // Positions are plain ints: no 16-bit limit on the first visible item.
    int start = 1;
    for (int i = 1; i <= m_model->count(); ++i) {
        const QRect r = view->visualRect(m_model->index(i - 1, 0));
        if (r.isValid() && r.bottom() >= area.top()) {
            start = i;
            break;
        }
    }
    int i = start;
    int marked = 0;
    bool reachedEnd = true;
    for (;;) {
        const QString full = shellfs::joinPath(m_path, m_model->item(i).text[FileItem::RealName]);
        const QFileInfo fi(full);
        if ((fi.exists() || fi.isSymLink()) && !(fi.isDir() && !fi.isSymLink())) {
            refreshFileItem(i);
        } else if (fi.isDir()) {
            refreshFolderItem(i);
        } else if (shellfs::Volumes::find(full)) {
            // a drive: left alone
        } else {
            ++marked;
            m_model->setText(i, FileItem::Refresh, RemoveThis);
        }
        ++i;
        if (i > m_model->count())
            break;
        const QRect r = view->visualRect(m_model->index(i - 1, 0));
        if (area.height() + r.height() * marked < r.top()) {
            reachedEnd = false;
            break;
        }
    }
    const int last = std::min(i, m_model->count());
    for (int j = last; j >= start; --j) {
        if (sameName(m_model->item(j).text[FileItem::Refresh], RemoveThis)) {
            m_model->remove(j);
            m_foundChanges = true;
        }
    }
    const QPointer<FileView> self(this);
    if (m_model->count() < 100 || reachedEnd)
        addNewItems(generation);
    if (!self || stale(generation))
        return;
    m_totalSize = shellfs::folderSize(m_path, [this, generation] { return !stale(generation); });
    finishPaint();
    m_itemIndex = remembered;
    if (m_foundChanges)
        emit refreshFoundChanges();
}

QSet<QString> FileView::listedNames() const
{
    // File names compare exactly: a.txt and A.txt are two files here.
    const QString folder = QDir::cleanPath(m_path);
    QSet<QString> names;
    for (int i = 1; i <= m_model->count(); ++i) {
        const FileItem &item = m_model->item(i);
        if (item.text[FileItem::Folder] == folder)
            names.insert(item.text[FileItem::RealName]);
    }
    return names;
}

void FileView::addNewItems(int generation)
{
    const QString folder = m_path;
    if (!shellfs::isRealFolder(folder))
        return;
    const QDir::Filters entries = QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    QPointer<FileView> self(this);
    const QSet<QString> listed = listedNames();
    collectSetInterval(30);
    if (m_showFolders) {
        QDirIterator it(folder, QDir::Dirs | entries);
        while (it.hasNext()) {
            it.next();
            if (!it.fileInfo().isSymLink() && matchesFilter(it.fileName(), m_filter) && !listed.contains(it.fileName()))
                addFolderItem(it.filePath());
            collectDoEvents();
            if (!self || stale(generation))
                return;
        }
    }
    collectSetInterval(100);
    QDirIterator files(folder, QDir::Files | QDir::Dirs | entries);
    while (files.hasNext()) {
        files.next();
        const QFileInfo fi = files.fileInfo();
        if (fi.isDir() && !(fi.isSymLink() && m_showFolders))
            continue;
        if (matchesFilter(files.fileName(), m_filter)) {
            if (!listed.contains(files.fileName()))
                addFileItem(files.filePath());
            collectDoEvents();
            if (!self || stale(generation))
                return;
        }
    }
}

void FileView::updateColumn(int index, int column, const QString &text)
{
    if (sameName(m_model->item(index).text[column], text))
        return;
    m_foundChanges = true;
    m_itemChanged = true;
    m_model->setText(index, column, text);
}

bool FileView::refreshFileItem(int index)
{
    m_itemChanged = false;
    const QString full = shellfs::joinPath(m_path, m_model->item(index).text[FileItem::RealName]);
    const shellfs::FileEntry e = shellfs::FileEntry::of(full);
    if (!e.exists)
        return false;
    const FileItem now = fileItemOf(e);
    for (int c : {FileItem::Size, FileItem::Type, FileItem::Modified, FileItem::Created, FileItem::Changed, FileItem::Folder,
                  FileItem::SortedSize, FileItem::SortedModified, FileItem::SortedCreated, FileItem::RealName})
        updateColumn(index, c, now.text[c]);
    updateColumn(index, FileItem::SortName, m_model->item(index).text[FileItem::Name]);
    m_model->setGhosted(index, e.attributes & shellfs::attr::Hidden);
    m_model->setText(index, FileItem::Refresh, {});
    return m_itemChanged;
}

bool FileView::refreshFolderItem(int index)
{
    m_itemChanged = false;
    const QString full = shellfs::joinPath(m_path, m_model->item(index).text[FileItem::RealName]);
    const shellfs::FileEntry e = shellfs::FileEntry::of(full);
    if (!e.exists)
        return false;
    if (m_showFolderDetails) {
        const int files = shellfs::folderCounts(e.path).files;
        updateColumn(index, FileItem::Size, QString::number(files));
        updateColumn(index, FileItem::Modified, generalDate(e.modified));
        updateColumn(index, FileItem::Created, generalDate(e.created));
        updateColumn(index, FileItem::Changed, changedText(e.modified, e.created));
        updateColumn(index, FileItem::SortedSize, padded(files));
        updateColumn(index, FileItem::SortedModified, sortableDate(e.modified));
        updateColumn(index, FileItem::SortedCreated, sortableDate(e.created));
    }
    updateColumn(index, FileItem::Folder, e.parent);
    updateColumn(index, FileItem::RealName, e.name.isEmpty() ? e.path : e.name);
    updateColumn(index, FileItem::SortName, u' ' + m_model->item(index).text[FileItem::Name]);
    m_model->setGhosted(index, e.attributes & shellfs::attr::Hidden);
    m_model->setText(index, FileItem::Refresh, {});
    return m_itemChanged;
}

// ---- commands ----------------------------------------------------------------------

QStringList FileView::selectedFilePaths() const
{
    QStringList paths;
    for (int i = m_model->count(); i >= 1; --i)
        if (m_selection->isRowSelected(i - 1, {}))
            paths << itemFullPath(i);
    return paths;
}

void FileView::removeSelectedItems()
{
    for (int i = m_model->count(); i >= 1; --i)
        if (m_selection->isRowSelected(i - 1, {}))
            m_model->remove(i);
}

int FileView::selectedCount() const
{
    int n = 0;
    for (int i = 0; i < m_model->count(); ++i)
        if (m_selection->isRowSelected(i, {}))
            ++n;
    return n;
}

void FileView::deselectAll()
{
    m_selection->clearSelection();
}

void FileView::selectItem(int index, bool on)
{
    if (!m_model->isValid(index))
        return;
    const QModelIndex i = m_model->index(index - 1, 0);
    if (on) {
        const auto flags = m_multiSelect ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect;
        m_selection->setCurrentIndex(i, flags | QItemSelectionModel::Rows);
    } else {
        m_selection->select(i, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
}

QVariant FileView::cut()
{
    m_cutPending = true;
    const QStringList paths = selectedFilePaths();
    clipboardSetFiles(paths);
    return paths;
}

QVariant FileView::copy()
{
    m_cutPending = false;
    const QStringList paths = selectedFilePaths();
    clipboardSetFiles(paths);
    return paths;
}

QVariant FileView::paste()
{
    QVariant result;
    // Only a real folder takes files; a root name or an empty path is none.
    if (!isRealDestination(m_path)) {
        QStringList files;
        result = clipboardGetFiles(files) ? QVariant(QString()) : QVariant();
    } else {
        result = pasteFiles(currentView(), m_path, !m_cutPending);
    }
    refresh();
    return result;
}

QVariant FileView::deleteItems(bool permanent)
{
    QVariant fileList = selectedFilePaths();
    bool cancel = false;
    emit beforeDelete(cancel, fileList);
    if (cancel)
        return QString();
    const QString failure = deleteFiles(currentView(), fileListOf(fileList), permanent);
    if (failure.isEmpty())
        removeSelectedItems();
    else if (failure != OperationCancelled) // "No" to the confirmation is an answer, not an error
        gui::Desktop::message(QStringLiteral("Error deleting files: ") + failure, gui::Buttons::Ok, gui::Icon::None,
                              QStringLiteral("HVcontrols4"), this);
    emit afterDelete(fileList);
    return fileList;
}

QVariant FileView::openItems()
{
    m_openSelectionCount = selectedCount();
    const int n = m_model->count();
    for (int i = 1; i <= n && i <= m_model->count(); ++i) {
        if (m_selection->isRowSelected(i - 1, {})) {
            QString path = itemFullPath(i);
            openItem(path, false);
        }
    }
    return {};
}

QVariant FileView::printItems()
{
    m_openSelectionCount = selectedCount();
    const int n = m_model->count();
    for (int i = 1; i <= n && i <= m_model->count(); ++i) {
        if (m_selection->isRowSelected(i - 1, {})) {
            QString path = itemFullPath(i);
            openItem(path, true);
        }
    }
    return {};
}

void FileView::openItem(QString &path, bool print)
{
    const QFileInfo fi(path);
    if (fi.isFile()) {
        bool cancel = false;
        emit beforeOpenItem(cancel, path);
        if (cancel)
            return;
        if (print)
            printFile(currentView(), path);
        else
            openFile(currentView(), path);
        emit afterOpenItem(path);
    } else if (fi.isDir() && !print && m_openSelectionCount == 1) {
        if (m_myFoldersShown) {
            m_myFoldersEntry = path;
            m_myFoldersShown = false;
        }
        m_path = path;
        paintList();
    }
}

QVariant FileView::properties()
{
    QModelIndex current = m_selection->currentIndex();
    if (!current.isValid() || !m_selection->isRowSelected(current.row(), {})) {
        const QModelIndexList rows = m_selection->selectedRows();
        current = rows.isEmpty() ? QModelIndex() : rows.first();
    }
    if (!current.isValid())
        raiseError(errnum::ObjectNotSet);
    const int index = current.row() + 1;
    PropertiesDialog::showFile(itemFullPath(index), m_model->item(index).text[FileItem::Name], this);
    return {};
}

qint32 FileView::addNewFolder(const QString &newFolderName)
{
    if (m_path.isEmpty() || isVirtualRoot(m_path) || !isRealDestination(m_path))
        return 0;
    // A given name is made in the listed folder unless it is a whole path.
    const QString path = newFolderName.isEmpty() ? uniqueFolderName(m_path, {})
                         : QDir::isAbsolutePath(newFolderName) ? newFolderName
                                                               : shellfs::joinPath(m_path, newFolderName);
    if (!shellfs::makeFolder(path).isEmpty())
        return 0;
    const int index = addFolderItem(path);
    if (newFolderName.isEmpty() && m_lastAddedItem.isValid()) {
        deselectAll();
        selectItem(m_lastAddedItem.row() + 1, true);
        m_itemIndex = m_lastAddedItem.row() + 1;
        currentView()->edit(m_lastAddedItem);
    }
    qint32 reported = index;
    emit afterAddItem(reported);
    return index;
}

bool FileView::renameItem(QString &newName, bool fromUser)
{
    bool cancel = true;
    const QString trimmed = newName.trimmed();
    if (trimmed.isEmpty())
        return true;
    if (!m_model->isValid(m_itemIndex))
        raiseError(errnum::InvalidProcedureCall);
    // Names compare exactly: a.txt to A.txt is a rename.
    if (newName == m_model->item(m_itemIndex).text[FileItem::RealName])
        return true;
    const QString full = itemFullPath(m_itemIndex);
    const QString refused = shellfs::checkNewName(trimmed);
    if (!refused.isEmpty()) {
        if (!fromUser)
            raiseError(52, refused);
        showInvalidNameCharacters(this);
        clearMouseState();
        return true;
    }
    bool go = true;
    if (extensionOf(full).compare(extensionOf(trimmed), Qt::CaseInsensitive) != 0)
        go = confirmExtensionChange(this) == gui::Answer::Yes;
    if (go) {
        const QString failure = shellfs::renameEntry(full, trimmed);
        if (!failure.isEmpty()) {
            clearMouseState();
            if (!fromUser)
                raiseError(58, failure);
            gui::Desktop::message(failure, gui::Buttons::Ok, gui::Icon::Critical, QStringLiteral("Rename"), this);
            return true;
        }
        m_model->setText(m_itemIndex, FileItem::RealName, trimmed);
        cancel = false;
    }
    clearMouseState();
    return cancel;
}

// ---- interaction --------------------------------------------------------------------

int FileView::indexAt(QAbstractItemView *view, const QPoint &pos) const
{
    const QModelIndex i = view->indexAt(pos);
    return i.isValid() ? i.row() + 1 : 0;
}

bool FileView::eventFilter(QObject *watched, QEvent *event)
{
    QAbstractItemView *view = nullptr;
    bool onViewport = false;
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(m_details), static_cast<QAbstractItemView *>(m_icons)}) {
        if (watched == v)
            view = v;
        else if (watched == v->viewport()) {
            view = v;
            onViewport = true;
        }
    }
    if (!view)
        return Control::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::KeyPress: {
        if (onViewport)
            break;
        m_ignoreEnterUp = false;
        auto *ke = static_cast<QKeyEvent *>(event);
        qint16 code = virtualKeyOf(ke->key());
        qint16 shift = shiftOf(ke->modifiers());
        emit keyDown(code, shift);
        if (code == 0)
            return true;
        if (!ke->text().isEmpty() && ke->text()[0].unicode() >= 32) {
            qint16 ascii = qint16(ke->text()[0].unicode());
            emit keyPress(ascii);
            if (ascii == 0)
                return true;
        }
        // The list's own Enter and F2 would edit or activate: the key-up handler decides.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter || ke->key() == Qt::Key_F2)
            return true;
        break;
    }
    case QEvent::KeyRelease: {
        if (onViewport)
            break;
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->isAutoRepeat())
            break;
        qint16 code = virtualKeyOf(ke->key());
        qint16 shift = shiftOf(ke->modifiers());
        emit keyUp(code, shift);
        if (code == 13 && m_ignoreEnterUp) {
            m_ignoreEnterUp = false;
            return true;
        }
        try {
            handleListKey(code, shift);
        } catch (const RaisedError &) {
        }
        return true;
    }
    case QEvent::MouseButtonPress:
        if (onViewport) {
            auto *me = static_cast<QMouseEvent *>(event);
            qint16 button = buttonOf(me->button());
            qint16 shift = shiftOf(me->modifiers());
            float x = twipsOf(me->position().x()), y = twipsOf(me->position().y());
            emit mouseDown(button, shift, x, y);
            mousePressed(view, me);
            if (me->button() == Qt::RightButton)
                return true;
        }
        break;
    case QEvent::MouseMove:
        if (onViewport) {
            auto *me = static_cast<QMouseEvent *>(event);
            qint16 button = buttonOf(me->buttons());
            qint16 shift = shiftOf(me->modifiers());
            float x = twipsOf(me->position().x()), y = twipsOf(me->position().y());
            emit mouseMove(button, shift, x, y);
            mouseMoved(view, me);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (onViewport) {
            auto *me = static_cast<QMouseEvent *>(event);
            clearMouseState();
            qint16 button = buttonOf(me->button());
            qint16 shift = shiftOf(me->modifiers());
            float x = twipsOf(me->position().x()), y = twipsOf(me->position().y());
            emit mouseUp(button, shift, x, y);
            if (view->viewport()->rect().contains(me->position().toPoint()))
                emit click();
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (onViewport) {
            emit dblClick();
            if (indexAt(view, static_cast<QMouseEvent *>(event)->position().toPoint()) > 0)
                openItems();
            return true;
        }
        break;
    case QEvent::DragEnter:
        if (onViewport) {
            auto *de = static_cast<QDragEnterEvent *>(event);
            de->acceptProposedAction();
            dragOver(view, de);
            return true;
        }
        break;
    case QEvent::DragMove:
        if (onViewport) {
            dragOver(view, static_cast<QDragMoveEvent *>(event));
            return true;
        }
        break;
    case QEvent::Drop:
        if (onViewport) {
            dragDrop(view, static_cast<QDropEvent *>(event));
            return true;
        }
        break;
    default:
        break;
    }
    return Control::eventFilter(watched, event);
}

void FileView::handleListKey(qint16 keyCode, qint16 shift)
{
    switch (keyCode) {
    case 13:
        if (!m_labelEditing)
            openItems();
        m_labelEditing = false;
        break;
    case 46:
        deleteItems(shift == 1);
        break;
    case 67:
        if (shift == 2)
            copy();
        break;
    case 86:
        if (shift == 2)
            paste();
        break;
    case 88:
        if (shift == 2)
            cut();
        break;
    case 113:
        startRename();
        break;
    case 116:
        refresh();
        break;
    default:
        break;
    }
}

void FileView::startRename()
{
    if (!m_allowLabelEdit)
        return;
    QModelIndex current = m_selection->currentIndex();
    if (!current.isValid() || !m_selection->isRowSelected(current.row(), {})) {
        const QModelIndexList rows = m_selection->selectedRows();
        if (rows.isEmpty())
            return;
        current = rows.first();
    }
    currentView()->edit(current.sibling(current.row(), 0));
}

bool FileView::labelEditStarting()
{
    if (m_labelEditSkipCount > 0) {
        --m_labelEditSkipCount;
        return false;
    }
    m_dragBlockCount = 2;
    const QModelIndex current = m_selection->currentIndex();
    if (current.isValid())
        m_itemIndex = current.row() + 1;
    if (shellfs::Volumes::find(itemFullPath(m_itemIndex)))
        return false;
    bool cancel = false;
    emit beforeLabelEdit(cancel);
    if (cancel)
        return false;
    m_labelEditing = true;
    return true;
}

bool FileView::labelEditFinished(int index, QString &text)
{
    bool cancel = false;
    emit afterLabelEdit(cancel, text);
    m_dragBlockCount = 2;
    m_labelEditing = false;
    m_ignoreEnterUp = true;
    if (cancel)
        return false;
    m_itemIndex = index;
    bool refused = true;
    try {
        refused = renameItem(text, true);
    } catch (const RaisedError &) {
        refused = true;
    }
    return !refused;
}

void FileView::labelEditClosed()
{
    m_dragBlockCount = 2;
    m_labelEditing = false;
    m_ignoreEnterUp = true;
}

void FileView::mousePressed(QAbstractItemView *view, QMouseEvent *event)
{
    if (event->button() != Qt::RightButton) {
        m_mouseIsDown = true;
        if (m_dragBlockCount > 0)
            --m_dragBlockCount;
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    const int index = indexAt(view, event->position().toPoint());
    if (index > 0) {
        if (!m_selection->isRowSelected(index - 1, {}))
            deselectAll();
        selectItem(index, true);
        m_itemIndex = index;
        bool cancel = false;
        QString fileName = itemFullPath(index);
        emit beforePopup(cancel, fileName);
        if (cancel)
            return;
        if (shellfs::Volumes::find(itemFullPath(index))) {
            m_popOnDrive->popup(global);
        } else {
            m_popOnFile->setDefaultAction(m_popOnFile->actions().value(0));
            m_popOnFile->popup(global);
        }
    } else if (!m_path.isEmpty()) {
        bool cancel = false;
        QString fileName;
        emit beforePopup(cancel, fileName);
        if (!cancel)
            m_popOnBack->popup(global);
    }
}

void FileView::mouseMoved(QAbstractItemView *view, QMouseEvent *event)
{
    if (m_mouseIsDown && (event->buttons() & ~Qt::RightButton) && indexAt(view, event->position().toPoint()) > 0
        && m_oleDragMode == 1 && m_dragBlockCount == 0 && !m_isDragging) {
        m_isDragging = true;
        startDrag();
    }
}

void FileView::popupFile(int index)
{
    switch (index) {
    case 0:
        openItems();
        break;
    case 1:
        printItems();
        break;
    case 3:
        cut();
        break;
    case 4:
        copy();
        break;
    case 7:
        deleteItems(false);
        break;
    case 8:
        startRename();
        break;
    case 10:
        properties();
        break;
    default:
        break;
    }
}

void FileView::popupBack(int index)
{
    switch (index) {
    case 2:
        paintList();
        break;
    case 4:
        paste();
        break;
    case 8:
        addNewFolder();
        break;
    case 10:
        PropertiesDialog::showFile(m_path, {}, this);
        break;
    default:
        break;
    }
}

void FileView::popupView(int index)
{
    setView(qint16(index));
}

void FileView::fillDragData(QMimeData *data)
{
    data->clear();
    fillFileListData(data, selectedFilePaths());
}

// ---- drag and drop ---------------------------------------------------------------------

void FileView::oleDrag()
{
    startDrag();
}

void FileView::setOleDragMode(qint32 mode)
{
    m_oleDragMode = mode;
    notify(QStringLiteral("OLEDragMode"));
}

void FileView::setOleDropMode(qint32 mode)
{
    m_oleDropMode = mode;
    notify(QStringLiteral("OLEDropMode"));
}

void FileView::startDrag()
{
    auto *data = new QMimeData;
    qint32 allowed = 3;
    if (m_oleDragMode == 0) {
        emit oleStartDrag(data, allowed);
    } else {
        fillDragData(data);
        allowed = 3;
    }
    // The target's answer as the pointer moves: the host hears it in manual mode.
    const Qt::DropAction done = runDrag(currentView(), this, data, dropActionsOf(allowed), m_dragRunner, [this](qint32 effect) {
        if (m_oleDragMode == 0) {
            bool defaultCursors = true;
            emit oleGiveFeedback(effect, defaultCursors);
        }
        m_dragEffect = effect;
    });
    qint32 effect = effectOf(done);
    m_dragEffect = effect;
    if (m_oleDragMode == 0) {
        emit oleCompleteDrag(effect);
    } else {
        clearMouseState();
        if (m_dragEffect == 2)
            refresh();
    }
    m_labelEditSkipCount = 2;
}

void FileView::dragOver(QAbstractItemView *view, QDropEvent *event)
{
    m_dropTargetPath.clear();
    qint32 effect = effectsOf(event->possibleActions());
    if (m_oleDropMode == 0) {
        effect = 0;
    } else if (m_oleDropMode == 1) {
        qint16 button = buttonOf(event->buttons());
        qint16 shift = shiftOf(event->modifiers());
        float x = twipsOf(event->position().x()), y = twipsOf(event->position().y());
        qint16 state = 2;
        emit oleDragOver(event->mimeData(), effect, button, shift, x, y, state);
    } else if (m_path.isEmpty()) {
        effect = 0;
    } else {
        m_dropTargetPath = m_path;
        effect &= (event->modifiers() & Qt::ControlModifier) ? 1 : 2;
        const int index = indexAt(view, event->position().toPoint());
        if (index > 0) {
            view->setFocus();
            deselectAll();
            const QString full = itemFullPath(index);
            if (shellfs::isRealFolder(full)) {
                selectItem(index, true);
                m_dropTargetPath = full;
            }
        }
        // Only a real folder takes files: a root name is none.
        if (!isRealDestination(m_dropTargetPath))
            effect = 0;
    }
    answerDrop(event, effect);
}

void FileView::dragDrop(QAbstractItemView *view, QDropEvent *event)
{
    qint32 effect = effectsOf(event->possibleActions());
    if (m_oleDropMode == 0) {
        effect = 0;
    } else if (m_oleDropMode == 1) {
        qint16 button = buttonOf(event->buttons());
        qint16 shift = shiftOf(event->modifiers());
        float x = twipsOf(event->position().x()), y = twipsOf(event->position().y());
        emit oleDragDrop(event->mimeData(), effect, button, shift, x, y);
    } else if (m_path.isEmpty() || !isRealDestination(m_dropTargetPath)) {
        effect = 0;
    } else if (hasFileList(event->mimeData())) {
        const QStringList files = dropFileList(event->mimeData());
        if (event->modifiers() & Qt::ControlModifier) {
            effect &= 1;
            copyFiles(view, files, m_dropTargetPath);
        } else {
            effect &= 2;
            moveFiles(view, files, m_dropTargetPath);
        }
        refresh();
    }
    answerDrop(event, effect);
}

// ---- display settings --------------------------------------------------------------------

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

// ---- items -----------------------------------------------------------------------------------

void FileView::setItemIndex(qint32 index)
{
    requireRunMode();
    if (!m_model->isValid(index))
        return;
    m_itemIndex = index;
    notify(QStringLiteral("ItemIndex"));
}

namespace {

[[noreturn]] void readOnly(bool design)
{
    raiseError(design ? errnum::SetNotPermitted : errnum::SetNotSupportedAtRunTime);
}

} // namespace

void FileView::setItemCount(qint32)
{
    readOnly(designMode());
}

QString FileView::itemDisplayName() const
{
    return m_model->isValid(m_itemIndex) ? m_model->item(m_itemIndex).text[FileItem::Name] : QString();
}

void FileView::setItemDisplayName(const QString &name)
{
    requireRunMode();
    if (!m_model->isValid(m_itemIndex))
        return;
    m_model->setText(m_itemIndex, FileItem::Name, name);
    notify(QStringLiteral("ItemDisplayName"));
}

QString FileView::itemName() const
{
    return m_model->isValid(m_itemIndex) ? m_model->item(m_itemIndex).text[FileItem::RealName] : QString();
}

void FileView::setItemName(const QString &name)
{
    requireRunMode();
    if (!m_model->isValid(m_itemIndex))
        return;
    const int index = m_itemIndex;
    const QString shown = m_model->item(index).text[FileItem::Name];
    m_model->setText(index, FileItem::Name, name);
    QString newName = name;
    try {
        renameItem(newName, false);
    } catch (const RaisedError &) {
        // The file kept its name: so does the item on screen.
        m_model->setText(index, FileItem::Name, shown);
        throw;
    }
    notify(QStringLiteral("ItemName"));
}

QString FileView::itemPath() const
{
    return m_model->isValid(m_itemIndex) ? shellfs::joinPath(m_path, m_model->item(m_itemIndex).text[FileItem::RealName]) : QString();
}

void FileView::setItemPath(const QString &)
{
    readOnly(designMode());
}

qint32 FileView::itemSize() const
{
    if (!m_model->isValid(m_itemIndex))
        return 0;
    bool ok = false;
    const qint64 n = m_model->item(m_itemIndex).text[FileItem::SortedSize].toLongLong(&ok);
    return ok && n >= 0 && n <= std::numeric_limits<qint32>::max() ? qint32(n) : 0;
}

void FileView::setItemSize(qint32)
{
    readOnly(designMode());
}

QString FileView::itemType() const
{
    return m_model->isValid(m_itemIndex) ? m_model->item(m_itemIndex).text[FileItem::Type] : QString();
}

void FileView::setItemType(const QString &)
{
    readOnly(designMode());
}

QString FileView::itemIcon() const
{
    return m_model->isValid(m_itemIndex) ? m_model->item(m_itemIndex).icon : QString();
}

void FileView::setItemIcon(const QString &key)
{
    requireRunMode();
    if (!m_model->isValid(m_itemIndex) || !m_image32.contains(key))
        return;
    m_model->setIcons(m_itemIndex, key, m_model->item(m_itemIndex).smallIcon);
    m_itemIconStored = key;
    notify(QStringLiteral("ItemIcon"));
}

QString FileView::itemSmallIcon() const
{
    return m_model->isValid(m_itemIndex) ? m_model->item(m_itemIndex).smallIcon : QString();
}

void FileView::setItemSmallIcon(const QString &key)
{
    requireRunMode();
    if (!m_model->isValid(m_itemIndex) || !m_image16.contains(key))
        return;
    m_model->setIcons(m_itemIndex, m_model->item(m_itemIndex).icon, key);
    m_itemSmallIconStored = key;
    notify(QStringLiteral("ItemSmallIcon"));
}

bool FileView::itemSelected() const
{
    return m_model->isValid(m_itemIndex) && m_selection->isRowSelected(m_itemIndex - 1, {});
}

void FileView::setItemSelected(bool on)
{
    requireRunMode();
    if (!m_model->isValid(m_itemIndex))
        return;
    selectItem(m_itemIndex, on);
    notify(QStringLiteral("ItemSelected"));
}

QString FileView::itemTag() const
{
    return m_model->isValid(m_itemIndex) ? m_model->item(m_itemIndex).tag : QString();
}

void FileView::setItemTag(const QString &tag)
{
    requireRunMode();
    if (!m_model->isValid(m_itemIndex))
        return;
    m_model->setTag(m_itemIndex, tag);
    notify(QStringLiteral("ItemTag"));
}

void FileView::setItemBold(bool on)
{
    requireRunMode();
    m_itemBold = on;
    notify(QStringLiteral("ItemBold"));
}

qint32 FileView::selectedItem() const
{
    if (m_model->count() == 0)
        return 0;
    const QModelIndex current = m_selection->currentIndex();
    if (current.isValid() && m_selection->isRowSelected(current.row(), {}))
        return current.row() + 1;
    const QModelIndexList rows = m_selection->selectedRows();
    // None selected: 0, as for an empty list.
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

void FileView::setSelectedItem(qint32 index)
{
    requireRunMode();
    if (!m_model->isValid(index))
        return;
    selectItem(index, true);
    m_selectedItemStored = index;
    notify(QStringLiteral("SelectedItem"));
}

qint32 FileView::itemAddNew(const QString &fileName)
{
    return addPathItem(fileName);
}

qint32 FileView::itemRemove(const QVariant &index)
{
    const int i = index.isValid() ? qRound(index.toDouble()) : m_itemIndex;
    if (!m_model->isValid(i))
        raiseError(35600, QStringLiteral("Index out of bounds"));
    m_model->remove(i);
    return 0;
}

qint32 FileView::itemClear()
{
    clearList();
    purgeFileImages();
    return 0;
}

QString FileView::itemSetupIcon(qint32 index)
{
    if (!m_model->isValid(index))
        return {};
    const QString path = itemFullPath(index);
    const QFileInfo fi(path);
    // A folder or a vanished file keeps its images.
    if (!fi.isFile())
        return m_model->item(index).icon;
    FileItem item = m_model->item(index);
    setFileItemIcon(item, path);
    m_model->setIcons(index, item.icon, item.smallIcon);
    return item.icon;
}

// ---- images ------------------------------------------------------------------------------------

void FileView::setImageSmall(bool on)
{
    requireRunMode();
    m_imageSmall = on;
    notify(QStringLiteral("ImageSmall"));
}

void FileView::setImageIndex(qint32 index)
{
    requireRunMode();
    m_imageIndex = index;
    notify(QStringLiteral("ImageIndex"));
}

qint32 FileView::imageCount() const
{
    return m_imageSmall ? m_image16.count() : m_image32.count();
}

void FileView::setImageCount(qint32)
{
    readOnly(designMode());
}

QString FileView::imageKey() const
{
    const ImageList::Image *image = (m_imageSmall ? m_image16 : m_image32).at(m_imageIndex);
    return image ? image->key : QString();
}

void FileView::setImageKey(const QString &key)
{
    requireRunMode();
    ImageList &list = m_imageSmall ? m_image16 : m_image32;
    ImageList::Image *image = list.at(m_imageIndex);
    if (!image || (key != image->key && list.contains(key)))
        return;
    image->key = key;
    m_model->imagesChanged();
    notify(QStringLiteral("ImageKey"));
}

QString FileView::imageTag() const
{
    const ImageList::Image *image = (m_imageSmall ? m_image16 : m_image32).at(m_imageIndex);
    return image ? image->tag : QString();
}

void FileView::setImageTag(const QString &tag)
{
    requireRunMode();
    ImageList::Image *image = (m_imageSmall ? m_image16 : m_image32).at(m_imageIndex);
    if (!image)
        return;
    image->tag = tag;
    notify(QStringLiteral("ImageTag"));
}

qint32 FileView::imageAddNew(const QVariant &image, const QString &key)
{
    ImageList &list = m_imageSmall ? m_image16 : m_image32;
    QPixmap pm;
    if (image.canConvert<QPixmap>())
        pm = image.value<QPixmap>();
    const int failure = list.add(key, pm);
    if (failure)
        return failure;
    m_model->imagesChanged();
    return list.count();
}

QVariant FileView::imageRemove(const QVariant &keyOrIndex)
{
    const int failure = (m_imageSmall ? m_image16 : m_image32).remove(keyOrIndex);
    if (!failure)
        m_model->imagesChanged();
    return qint32(failure);
}

bool FileView::imageLoadFileType(const QString &extension)
{
    clearError();
    if (extension.isEmpty())
        return false;
    if (m_image16.contains(extension))
        return true;
    // No file is made: a name in a private temporary folder is enough for the
    // MIME type, and the icon comes from the type.
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    const QString path = dir.filePath(QStringLiteral("type.") + extension);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
    }
    QString key = extension;
    loadItemImage(path, key);
    QFile::remove(path);
    clearError();
    return m_image16.contains(extension);
}

// ---- listing settings ------------------------------------------------------------------------------

void FileView::setShowFolderDetails(bool on)
{
    m_showFolderDetails = on;
    notify(QStringLiteral("ShowFolderDetails"));
}

void FileView::setRefreshInterval(qint32 ms)
{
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
    m_filter = filter;
    notify(QStringLiteral("Filter"));
}

void FileView::setTotalSize(const QVariant &)
{
    readOnly(designMode());
}

void FileView::setAllowHiddenFiles(bool on)
{
    m_allowHidden = on;
    notify(QStringLiteral("AllowHiddenFiles"));
}

void FileView::setAllowSystemFiles(bool on)
{
    m_allowSystem = on;
    notify(QStringLiteral("AllowSystemFiles"));
}

void FileView::setAllowLabelEdit(bool on)
{
    m_allowLabelEdit = on;
    applyListSettings();
    notify(QStringLiteral("AllowLabelEdit"));
}

// ---- search ---------------------------------------------------------------------------------------------

QVariant FileView::search(const QString &searchFor, const QString &searchRoot, bool searchSubdirectories)
{
    const int generation = ++m_generation; // stops a listing or search still yielding
    const QPointer<FileView> self(this);
    m_path.clear();
    m_totalSize = qint64(0);
    clearList();
    purgeFileImages();
    m_addCancelled = false;
    if (sameName(searchRoot, myDocuments()))
        searchFolder(m_myDocumentsPath, searchSubdirectories, searchFor, generation);
    else if (sameName(searchRoot, myComputer()))
        searchMyComputer(searchSubdirectories, searchFor, generation);
    else if (sameName(searchRoot, myFolders()))
        searchMyFolders(searchSubdirectories, searchFor, generation);
    else
        searchFolder(searchRoot, searchSubdirectories, searchFor, generation);
    if (self && !stale(generation))
        finishPaint();
    return {};
}

void FileView::searchMyFolders(bool subfolders, const QString &searchFor, int generation)
{
    m_addCancelled = false;
    for (const QString &entry : QStringList(m_myFoldersList))
        if (shellfs::isRealFolder(entry) && QDir::isAbsolutePath(entry))
            searchFolder(entry, subfolders, searchFor, generation);
}

void FileView::searchMyComputer(bool subfolders, const QString &searchFor, int generation)
{
    m_addCancelled = false;
    for (const shellfs::Volume &v : shellfs::Volumes::list())
        if (v.ready)
            searchFolder(v.rootPath, subfolders, searchFor, generation);
}

void FileView::searchFolder(const QString &folder, bool subfolders, const QString &searchFor, int generation)
{
    m_listing = true;
    if (m_addCancelled || stale(generation))
        return;
    // Never into a link or a pseudo file system: the walk always ends.
    if (!QDir::isAbsolutePath(folder) || !shellfs::isRealFolder(folder) || shellfs::isPseudoFolder(folder))
        return;
    QPointer<FileView> self(this);
    auto yield = [&] {
        QCoreApplication::processEvents();
        return self && !stale(generation);
    };
    const QDir dir(folder);
    const auto files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &fi : files) {
        if (!matchesFilter(fi.fileName(), searchFor))
            continue;
        const int attributes = shellfs::attributesOf(fi.absoluteFilePath());
        if (!attributesAllowed(attributes))
            continue;
        addFileItem(fi.absoluteFilePath());
        if (!yield())
            return;
        m_totalSize = m_totalSize.toLongLong() + fi.size();
    }
    const auto folders = dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &fi : folders) {
        if (fi.isSymLink())
            continue;
        if (!attributesAllowed(shellfs::attributesOf(fi.absoluteFilePath())))
            continue;
        if (subfolders)
            searchFolder(fi.absoluteFilePath(), subfolders, searchFor, generation);
        if (!self || stale(generation))
            return;
        if (matchesFilter(fi.fileName(), searchFor)) {
            addFolderItem(fi.absoluteFilePath());
            if (!yield())
                return;
        }
    }
    if (!yield())
        return;
    m_listing = false;
}

} // namespace hv::controls::shell
