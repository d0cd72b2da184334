#include "controls/shell/folderview.h"

#include "controls/shell/collect.h"

#include "controls/shell/clipfile.h"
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

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

namespace hv::controls::shell {

namespace {

constexpr int KeyRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;
constexpr int SelectedImageRole = Qt::UserRole + 2;
constexpr int TagRole = Qt::UserRole + 3;
constexpr int UnavailableRole = Qt::UserRole + 4;

const QString Unavailable = QStringLiteral(" (Unavailable)");
const QString FolderUnavailable = QStringLiteral("FolderUnavailable");
// What the file layer calls every folder.
const QString FolderType = QStringLiteral("File Folder");

QPixmap drawnImage(const QString &themeName, QStyle::StandardPixmap fallback, bool cross = false)
{
    QIcon icon = QIcon::fromTheme(themeName);
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(fallback);
    QPixmap pm = icon.pixmap(16, 16);
    if (cross) {
        QPainter p(&pm);
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(8, 8, 14, 14);
        p.drawLine(14, 8, 8, 14);
    }
    return pm;
}

} // namespace

// The visible tree: asks the control before a label edit starts, and never
// drags or drops on its own.
class FolderTree : public QTreeWidget
{
public:
    FolderTree(FolderView *owner) : QTreeWidget(owner), m_owner(owner) {}

    // Opens a node's editor unless the control refuses; a refusal is quiet.
    bool startEdit(QTreeWidgetItem *node) { return edit(indexFromItem(node), AllEditTriggers, nullptr); }

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        if (state() == EditingState || !index.isValid() || trigger == NoEditTriggers)
            return QTreeWidget::edit(index, trigger, event);
        if (!m_owner->m_forceEdit) {
            if ((editTriggers() & trigger) == 0 && trigger != AllEditTriggers)
                return false;
            if (!m_owner->labelEditStarting())
                return false;
        }
        return QTreeWidget::edit(index, AllEditTriggers, event);
    }

private:
    FolderView *m_owner;
};

// Hands a finished label edit to the control, which renames the folder and
// decides whether the new text stays.
class FolderLabelDelegate : public QStyledItemDelegate
{
public:
    FolderLabelDelegate(FolderView *owner) : QStyledItemDelegate(owner), m_owner(owner) {}

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line)
            return;
        QString text = line->text();
        QTreeWidgetItem *node = m_owner->m_tree->itemFromIndex(index);
        if (node && m_owner->labelEditFinished(node, text))
            node->setText(0, text);
    }

private:
    FolderView *m_owner;
};

// ---- frame -----------------------------------------------------------------

FolderView::FolderView(QWidget *parent) : Control(parent)
{
    setObjectName(QStringLiteral("FolderView"));
    m_myDocumentsPath = shellfs::specialFolderPath(QStringLiteral("Personal"));

    m_image16.add(myComputer(), drawnImage(QStringLiteral("computer"), QStyle::SP_ComputerIcon));
    m_image16.add(myFolders(), drawnImage(QStringLiteral("folder-bookmark"), QStyle::SP_DirLinkIcon));
    m_image16.add(QStringLiteral("Drive Unavailable"), drawnImage(QStringLiteral("drive-harddisk"), QStyle::SP_DriveHDIcon, true));
    m_image16.add(FolderUnavailable, drawnImage(QStringLiteral("folder"), QStyle::SP_DirIcon, true));

    m_tree = new FolderTree(this);
    m_tree->setObjectName(QStringLiteral("TreeFolders"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setIconSize(QSize(16, 16));
    m_tree->setSortingEnabled(true);
    m_tree->sortByColumn(0, Qt::AscendingOrder);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setExpandsOnDoubleClick(true);
    m_tree->setDragEnabled(false);
    m_tree->setAcceptDrops(true);
    m_tree->viewport()->setAcceptDrops(true);
    m_tree->setDropIndicatorShown(false);
    m_tree->setContextMenuPolicy(Qt::NoContextMenu);
    m_tree->setItemDelegate(new FolderLabelDelegate(this));
    applyLabelEditMode();
    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        emit expand(node);
        fillExpandedNode(node);
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *node) { emit collapse(node); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        if (node)
            applyNodeIcon(node);
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *, QTreeWidgetItem *previous) {
        if (previous && m_live.contains(previous))
            applyNodeIcon(previous);
    });

    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName(QStringLiteral("RefreshTimer"));
    connect(m_refreshTimer, &QTimer::timeout, this, &FolderView::refreshTick);
    // The desktop reports a drag only when it moves: a resting drag is
    // reported on by this timer instead.
    m_hoverTimer = new QTimer(this);
    m_hoverTimer->setObjectName(QStringLiteral("HoverTimer"));
    m_hoverTimer->setInterval(25);
    connect(m_hoverTimer, &QTimer::timeout, this, &FolderView::hoverTick);

    buildMenus();
    setTreeFont(ambientFont());
}

FolderView::~FolderView()
{
    m_hoverTimer->stop();
    m_refreshTimer->stop();
    // An edit still open is dropped, not committed, as the control goes.
    m_closing = true;
    // The tree's last events (its focus leaving) must not reach this half-gone control.
    m_tree->removeEventFilter(this);
    m_tree->viewport()->removeEventFilter(this);
    disconnect(m_tree, nullptr, this, nullptr);
    delete m_tree;
}

QSize FolderView::sizeHint() const
{
    return {240, 320};
}

QTreeWidget *FolderView::tree() const
{
    return m_tree;
}

void FolderView::buildMenus()
{
    m_popOnFolder = makePopupMenu(this, QStringLiteral("popOnFolder"),
                                  {"Cu&t", "&Copy", "&Paste", "-", "&Delete", "Rena&me", "&New folder", "-", "P&roperties"},
                                  {0}, [this](int i) {
                                      switch (i) {
                                      case 0: cut(); break;
                                      case 1: copy(); break;
                                      case 2: paste(); break;
                                      case 4: deleteFolder(false); break;
                                      case 5: startRename(); break;
                                      case 6: createSubFolder({}); break;
                                      case 8: properties(); break;
                                      default: break;
                                      }
                                  });
    m_popOnDrive = makePopupMenu(this, QStringLiteral("popOnDrive"), {"&New folder", "P&roperties"}, {}, [this](int i) {
        if (i == 0)
            createSubFolder({});
        else
            properties();
    });
}

bool FolderView::treeEnabled() const
{
    return m_tree->isEnabled();
}

void FolderView::setTreeEnabled(bool on)
{
    m_tree->setEnabled(on);
    notify(QStringLiteral("Enabled"));
}

QFont FolderView::treeFont() const
{
    return m_tree->font();
}

void FolderView::setTreeFont(const QFont &font)
{
    m_tree->setFont(font);
    notify(QStringLiteral("Font"));
}

void FolderView::setBorderStyle(qint16 style)
{
    m_borderStyle = style;
    m_tree->setFrameShape(style == 0 ? QFrame::NoFrame : QFrame::StyledPanel);
    notify(QStringLiteral("BorderStyle"));
}

void FolderView::setAppearance(qint16 appearance)
{
    m_appearance = appearance;
    m_tree->setFrameShadow(appearance == 0 ? QFrame::Plain : QFrame::Sunken);
    notify(QStringLiteral("Appearance"));
}

void FolderView::setFullRowSelect(bool on)
{
    m_fullRowSelect = on;
    m_tree->setAllColumnsShowFocus(on);
    notify(QStringLiteral("FullRowSelect"));
}

void FolderView::setHotTracking(bool on)
{
    m_hotTracking = on;
    m_tree->setMouseTracking(true);
    m_tree->viewport()->setAttribute(Qt::WA_Hover, on);
    notify(QStringLiteral("HotTracking"));
}

void FolderView::setOleDropMode(qint32 mode)
{
    m_oleDropMode = mode;
    notify(QStringLiteral("OLEDropMode"));
}

void FolderView::setOleDragMode(qint32 mode)
{
    m_oleDragMode = mode;
    notify(QStringLiteral("OLEDragMode"));
}

void FolderView::setAllowLabelEdit(bool on)
{
    m_allowLabelEdit = on;
    m_labelEdit = on ? 0 : 1;
    applyLabelEditMode();
    notify(QStringLiteral("AllowLabelEdit"));
}

void FolderView::applyLabelEditMode()
{
    // Manual mode: a click opens no editor; the commands still may.
    m_tree->setEditTriggers(m_labelEdit == 0 ? QAbstractItemView::SelectedClicked : QAbstractItemView::NoEditTriggers);
}

void FolderView::applyForeColor()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, gui::colorFromStored(m_foreColor, p));
    setPalette(p);
}

void FolderView::readProperties(const PropertyBag &bag)
{
    m_tree->setEnabled(bag.read(QStringLiteral("Enabled"), true).toBool());
    m_tree->setFont(bag.read(QStringLiteral("Font"), ambientFont()).value<QFont>());
    m_borderStyle = qint16(bag.read(QStringLiteral("BorderStyle"), 0).toInt());
    m_appearance = qint16(bag.read(QStringLiteral("Appearance"), 1).toInt());
    m_fullRowSelect = bag.read(QStringLiteral("FullRowSelect"), false).toBool();
    m_hotTracking = bag.read(QStringLiteral("HotTracking"), false).toBool();
    m_labelEdit = qint16(bag.read(QStringLiteral("LabelEdit"), 0).toInt());
    m_oleDropMode = bag.read(QStringLiteral("OLEDropMode"), 2).toInt();
    m_oleDragMode = bag.read(QStringLiteral("OLEDragMode"), 1).toInt();
    m_allowLabelEdit = bag.read(QStringLiteral("AllowLabelEdit"), true).toBool();
    m_pathRoot = bag.read(QStringLiteral("PathRoot"), QString()).toString();
    m_allowHidden = bag.read(QStringLiteral("AllowHiddenFolders"), false).toBool();
    m_allowSystem = bag.read(QStringLiteral("AllowSystemFolders"), false).toBool();
    m_foreColor = bag.read(QStringLiteral("ForeColor"), 0x80000012u).toUInt();
    bag.read(QStringLiteral("ImageCount"), 0);
    m_imageIndex = bag.read(QStringLiteral("ImageIndex"), 0).toInt();
    m_imageTagStored = bag.read(QStringLiteral("ImageTag"), QString()).toString();
    m_imageKeyStored = bag.read(QStringLiteral("ImageKey"), QString()).toString();
    const int interval = bag.read(QStringLiteral("RefreshInterval"), 0).toInt();
    m_itemIndex = bag.read(QStringLiteral("ItemIndex"), 0).toInt();
    bag.read(QStringLiteral("ItemTag"), QString());
    bag.read(QStringLiteral("ItemExpanded"), false);
    bag.read(QStringLiteral("ItemIcon"), QString());
    bag.read(QStringLiteral("ItemCount"), 0);
    m_path = bag.read(QStringLiteral("Path"), QString()).toString();
    bag.read(QStringLiteral("ItemName"), QString());
    bag.read(QStringLiteral("ItemDisplayName"), QString());
    bag.read(QStringLiteral("ItemSelected"), false);
    bag.read(QStringLiteral("ItemPath"), QString());
    m_mousePointer = qint16(bag.read(QStringLiteral("MousePointer"), 0).toInt());
    m_mouseIcon = bag.read(QStringLiteral("MouseIcon"), QPixmap()).value<QPixmap>();
    bag.read(QStringLiteral("SelectedItem"), 0);
    m_autoFill = bag.read(QStringLiteral("AutoFillSubFolders"), false).toBool();
    m_tree->setFrameShape(m_borderStyle == 0 ? QFrame::NoFrame : QFrame::StyledPanel);
    m_tree->setFrameShadow(m_appearance == 0 ? QFrame::Plain : QFrame::Sunken);
    m_tree->setAllColumnsShowFocus(m_fullRowSelect);
    applyLabelEditMode();
    applyForeColor();
    m_refreshTimer->setInterval(interval);
    if (interval > 0)
        m_refreshTimer->start();
    else
        m_refreshTimer->stop();
}

void FolderView::writeProperties(PropertyBag &bag) const
{
    bag.write(QStringLiteral("Enabled"), m_tree->isEnabled(), true);
    bag.write(QStringLiteral("Font"), m_tree->font(), ambientFont());
    bag.write(QStringLiteral("BorderStyle"), m_borderStyle, 0);
    bag.write(QStringLiteral("Appearance"), m_appearance, 1);
    bag.write(QStringLiteral("FullRowSelect"), m_fullRowSelect, false);
    bag.write(QStringLiteral("HotTracking"), m_hotTracking, false);
    bag.write(QStringLiteral("LabelEdit"), m_labelEdit, 0);
    bag.write(QStringLiteral("OLEDropMode"), m_oleDropMode, 2);
    bag.write(QStringLiteral("OLEDragMode"), m_oleDragMode, 1);
    bag.write(QStringLiteral("AllowLabelEdit"), m_allowLabelEdit, true);
    bag.write(QStringLiteral("PathRoot"), m_pathRoot, QString());
    bag.write(QStringLiteral("AllowHiddenFolders"), m_allowHidden, false);
    bag.write(QStringLiteral("AllowSystemFolders"), m_allowSystem, false);
    bag.write(QStringLiteral("ForeColor"), m_foreColor, 0x80000012u);
    bag.write(QStringLiteral("ImageCount"), imageCount(), 0);
    bag.write(QStringLiteral("ImageIndex"), m_imageIndex, 0);
    bag.write(QStringLiteral("ImageTag"), m_imageTagStored, QString());
    bag.write(QStringLiteral("ImageKey"), m_imageKeyStored, QString());
    bag.write(QStringLiteral("RefreshInterval"), refreshInterval(), 0);
    bag.write(QStringLiteral("ItemIndex"), m_itemIndex, 0);
    bag.write(QStringLiteral("ItemTag"), itemTag(), QString());
    bag.write(QStringLiteral("ItemExpanded"), itemExpanded(), false);
    bag.write(QStringLiteral("ItemIcon"), itemIcon(), QString());
    bag.write(QStringLiteral("ItemCount"), itemCount(), 0);
    bag.write(QStringLiteral("Path"), m_path, QString());
    bag.write(QStringLiteral("ItemName"), itemName(), QString());
    bag.write(QStringLiteral("ItemDisplayName"), itemDisplayName(), QString());
    bag.write(QStringLiteral("ItemSelected"), itemSelected(), false);
    bag.write(QStringLiteral("ItemPath"), itemPath(), QString());
    bag.write(QStringLiteral("MousePointer"), m_mousePointer, 0);
    if (!m_mouseIcon.isNull())
        bag.write(QStringLiteral("MouseIcon"), m_mouseIcon, QVariant());
    bag.write(QStringLiteral("SelectedItem"), selectedItem(), 0);
    bag.write(QStringLiteral("AutoFillSubFolders"), m_autoFill, false);
}

void FolderView::resizeEvent(QResizeEvent *event)
{
    Control::resizeEvent(event);
    m_tree->resize(contentsRect().size());
}

void FolderView::showEvent(QShowEvent *event)
{
    Control::showEvent(event);
    m_tree->resize(contentsRect().size());
    paintTree();
}

void FolderView::designModeChanged()
{
    paintTree();
}

void FolderView::resetDragState()
{
    m_mouseIsDown = false;
    m_dragMoveCountdown = 2;
}

// ---- engine ----------------------------------------------------------------

bool FolderView::sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool FolderView::isVirtualRootKey(const QString &key)
{
    return sameText(key, myComputer()) || sameText(key, myFolders()) || sameText(key, myDocuments());
}

QTreeWidgetItem *FolderView::node(int index) const
{
    return isValidItemIndex(index) ? nodes().at(index - 1) : nullptr;
}

int FolderView::indexOf(const QTreeWidgetItem *node) const
{
    if (!node)
        return 0;
    const QList<QTreeWidgetItem *> &all = nodes();
    if (!m_positionsValid) {
        m_positions.clear();
        m_positions.reserve(all.size());
        for (int i = 0; i < all.size(); ++i)
            m_positions.insert(all.at(i), i + 1);
        m_positionsValid = true;
    }
    return m_positions.value(const_cast<QTreeWidgetItem *>(node), 0);
}

const QList<QTreeWidgetItem *> &FolderView::nodes() const
{
    // Removed nodes leave in one sweep, not one search each.
    if (m_removedPending) {
        m_nodes.removeIf([this](QTreeWidgetItem *n) { return !m_live.contains(n); });
        m_removedPending = false;
        m_positionsValid = false;
    }
    return m_nodes;
}

int FolderView::itemCount() const
{
    return int(nodes().size());
}

QString FolderView::keyOf(const QTreeWidgetItem *node) const
{
    return node ? node->data(0, KeyRole).toString() : QString();
}

void FolderView::setKey(QTreeWidgetItem *node, const QString &key)
{
    const QString old = keyOf(node);
    if (!old.isEmpty() && m_byKey.value(old) == node)
        m_byKey.remove(old);
    node->setData(0, KeyRole, key);
    if (!key.isEmpty())
        m_byKey.insert(key, node);
}

QTreeWidgetItem *FolderView::addNode(QTreeWidgetItem *relative, const QString &key, const QString &text,
                                     const std::function<void(QTreeWidgetItem *)> &prepare)
{
    if (!key.isEmpty() && m_byKey.contains(key))
        return nullptr;
    auto *node = new QTreeWidgetItem;
    node->setText(0, text);
    node->setData(0, KeyRole, key);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    // What is set before the node joins the tree costs the view nothing.
    if (prepare)
        prepare(node);
    if (relative)
        relative->addChild(node);
    else
        m_tree->addTopLevelItem(node);
    nodes();
    m_nodes.append(node);
    if (m_positionsValid)
        m_positions.insert(node, int(m_nodes.size()));
    m_live.insert(node);
    if (!key.isEmpty())
        m_byKey.insert(key, node);
    return node;
}

void FolderView::removeNode(QTreeWidgetItem *node)
{
    if (!node || !m_live.contains(node))
        return;
    while (node->childCount() > 0)
        removeNode(node->child(0));
    m_live.remove(node);
    m_removedPending = true;
    const QString key = keyOf(node);
    if (m_byKey.value(key) == node)
        m_byKey.remove(key);
    if (m_popupNode == node)
        m_popupNode = nullptr;
    delete node;
}

void FolderView::clearNodes()
{
    m_tree->clear();
    m_nodes.clear();
    m_positions.clear();
    m_positionsValid = true;
    m_removedPending = false;
    m_live.clear();
    m_byKey.clear();
    m_popupNode = nullptr;
}

void FolderView::setImages(QTreeWidgetItem *node, const QString &image, const QString &selectedImage)
{
    node->setData(0, ImageRole, image);
    node->setData(0, SelectedImageRole, selectedImage);
    applyNodeIcon(node);
}

void FolderView::applyNodeIcon(QTreeWidgetItem *node)
{
    const QString selected = node->data(0, SelectedImageRole).toString();
    const QString key = node->isSelected() && m_image16.contains(selected) ? selected : node->data(0, ImageRole).toString();
    node->setIcon(0, m_image16.contains(key) ? QIcon(m_image16.pixmap(key)) : QIcon());
}

void FolderView::paintTree()
{
    const shellfs::Volumes::Snapshot volumes;
    bool cancel = false;
    emit beforePaint(cancel);
    if (cancel)
        return;
    clearNodes();
    fillTreeRoot();
    m_path = m_pathRoot;
    emit afterPaint();
    emit changedFolder();
}

void FolderView::fillTreeRoot()
{
    m_rootFolder.clear();
    if (designMode()) {
        clearNodes();
        if (!m_pathRoot.isEmpty()) {
            QTreeWidgetItem *placeholder = addNode(nullptr, {}, m_pathRoot);
            setImages(placeholder, myComputer(), {});
        }
        return;
    }
    if (sameText(m_pathRoot, myComputer())) {
        addMyComputerRoot();
    } else if (sameText(m_pathRoot, myFolders())) {
        addMyFoldersRoot();
    } else if (sameText(m_pathRoot, myDocuments())) {
        addMyDocumentsRoot();
    } else {
        const QString folder = m_pathRoot.isEmpty() ? QString() : QDir::cleanPath(m_pathRoot);
        if (folder.isEmpty() || !shellfs::isRealFolder(folder))
            return;
        m_rootFolder = folder;
        if (QTreeWidgetItem *root = node(addFolderNode(folder, nullptr))) {
            fillSubFolders(root, folder);
            root->setExpanded(true);
        }
    }
}

void FolderView::addMyComputerRoot()
{
    clearNodes();
    QTreeWidgetItem *root = addNode(nullptr, myComputer(), myComputer());
    setImages(root, myComputer(), {});
    for (const shellfs::Volume &volume : shellfs::Volumes::list()) {
        QTreeWidgetItem *drive = node(addDriveNode(volume, root));
        if (drive && volume.ready && shellfs::isRealFolder(volume.rootPath))
            fillSubFolders(drive, volume.rootPath);
    }
    root->setExpanded(true);
}

int FolderView::addDriveNode(const shellfs::Volume &volume, QTreeWidgetItem *relative)
{
    bool cancel = false;
    emit beforeAddItem(cancel);
    if (cancel)
        return 0;
    QTreeWidgetItem *drive = addNode(relative, volume.rootPath, driveDisplayName(volume));
    if (!drive)
        return 0;
    setDriveImages(drive, volume);
    qint32 index = indexOf(drive);
    emit afterAddItem(index);
    return indexOf(drive);
}

void FolderView::addMyFoldersRoot()
{
    clearNodes();
    m_myFoldersList = QStringList{QString()};
    QTreeWidgetItem *root = addNode(nullptr, myFolders(), myFolders());
    setImages(root, myFolders(), {});
    selectNode(root);
    m_itemIndex = indexOf(root);
}

void FolderView::addMyDocumentsRoot()
{
    clearNodes();
    QTreeWidgetItem *root = addNode(nullptr, myDocuments(), myDocuments());
    setKey(root, m_myDocumentsPath);
    if (!m_myDocumentsPath.isEmpty() && shellfs::isRealFolder(m_myDocumentsPath)) {
        setFolderImages(root, m_myDocumentsPath);
        fillSubFolders(root, m_myDocumentsPath);
        root->setExpanded(true);
    }
}

bool FolderView::isFolderShown(const shellfs::FileEntry &folder) const
{
    if (shellfs::Volumes::find(folder.path) || folder.path == QStringLiteral("/"))
        return true;
    if ((folder.attributes & shellfs::attr::Hidden) && !m_allowHidden)
        return false;
    if ((folder.attributes & shellfs::attr::System) && !m_allowSystem)
        return false;
    return true;
}

QSet<QString> FolderView::childNames(const QTreeWidgetItem *relative)
{
    QSet<QString> names;
    names.reserve(relative->childCount());
    for (int i = 0; i < relative->childCount(); ++i)
        names.insert(relative->child(i)->text(0).toCaseFolded());
    return names;
}

int FolderView::addFolderNode(const QString &folder, QTreeWidgetItem *relative)
{
    const shellfs::Volumes::Snapshot volumes;
    QSet<QString> siblings = relative ? childNames(relative) : QSet<QString>();
    return addFolderNode(shellfs::FileEntry::of(folder), relative, siblings);
}

int FolderView::addFolderNode(const shellfs::FileEntry &folder, QTreeWidgetItem *relative, QSet<QString> &siblings)
{
    if (!isFolderShown(folder))
        return 0;
    const QString display = folderDisplayName(folder.path);
    const QString folded = display.toCaseFolded();
    if (relative && siblings.contains(folded))
        return 0;
    bool cancel = false;
    emit beforeAddItem(cancel);
    if (cancel)
        return 0;
    QTreeWidgetItem *added = addNode(relative, folder.path, display, [&](QTreeWidgetItem *node) {
        setFolderImages(node, folder.path, folder.attributes);
    });
    if (!added)
        return 0;
    siblings.insert(folded);
    qint32 index = indexOf(added);
    emit afterAddItem(index);
    return indexOf(added);
}

QList<shellfs::FileEntry> FolderView::subFolders(const QString &folder) const
{
    QList<shellfs::FileEntry> out;
    // Links to folders are never entered, so a loop of links ends here.
    if (!shellfs::isRealFolder(folder) || shellfs::isPseudoFolder(folder))
        return out;
    const bool underMyComputer = sameText(m_pathRoot, myComputer());
    for (const shellfs::FileEntry &e : shellfs::folderEntries(folder)) {
        // Under My Computer a mount point is its own drive node, not a folder of another.
        if (e.isFolder && !(underMyComputer && shellfs::Volumes::find(e.path)))
            out << e;
    }
    return out;
}

void FolderView::fillSubFolders(QTreeWidgetItem *relative, const QString &folder)
{
    const shellfs::Volumes::Snapshot volumes;
    const QPointer<FolderView> self(this);
    const QList<shellfs::FileEntry> subs = subFolders(folder);
    if (!self || !m_live.contains(relative))
        return;
    // The tree sorts once when the fill ends, not as each node arrives; the
    // window paints meanwhile.
    const SortPause pause(this);
    QSet<QString> siblings = childNames(relative);
    CollectClock clock;
    for (const shellfs::FileEntry &sub : subs) {
        addFolderNode(sub, relative, siblings);
        clock.doEvents();
        if (!self || !m_live.contains(relative))
            return;
    }
    removeVanishedChildren(relative);
}

FolderView::SortPause::SortPause(FolderView *view) : m_view(view)
{
    if (m_view->m_sortPauses++ == 0)
        m_view->m_tree->setSortingEnabled(false);
}

FolderView::SortPause::~SortPause()
{
    if (m_view && --m_view->m_sortPauses == 0)
        m_view->m_tree->setSortingEnabled(true);
}

void FolderView::removeVanishedChildren(QTreeWidgetItem *relative)
{
    QList<QTreeWidgetItem *> gone;
    for (int i = 0; i < relative->childCount(); ++i)
        if (!shellfs::isRealFolder(keyOf(relative->child(i))))
            gone << relative->child(i);
    for (QTreeWidgetItem *child : gone)
        removeNode(child);
}

bool FolderView::isNodeAvailable(const QTreeWidgetItem *node) const
{
    const QString key = keyOf(node);
    return sameText(key, myComputer()) || sameText(key, myFolders()) || shellfs::isRealFolder(key)
           || shellfs::Volumes::find(key);
}

void FolderView::fillExpandedNode(QTreeWidgetItem *node)
{
    const shellfs::Volumes::Snapshot volumes;
    if (!node || !m_live.contains(node))
        return;
    const QString key = keyOf(node);
    if (sameText(key, myComputer()) || sameText(key, myFolders()))
        return;
    if (!isNodeAvailable(node)) {
        showFolderNotAccessible(key, this);
        removeNode(node);
        return;
    }
    fillSubFolders(node, key);
    if (m_autoFill && m_live.contains(node)) {
        const int n = node->childCount();
        QList<QTreeWidgetItem *> children;
        for (int i = 0; i < n; ++i)
            children << node->child(i);
        for (QTreeWidgetItem *child : children)
            if (m_live.contains(child))
                fillSubFolders(child, keyOf(child));
    }
}

void FolderView::nodeClicked(QTreeWidgetItem *node)
{
    if (!node || !m_live.contains(node))
        return;
    m_itemIndex = indexOf(node);
    const QString key = keyOf(node);
    // A virtual root's children are drives and host entries, kept by the
    // refresh pass: only a folder's children are checked against the disk.
    if (shellfs::isRealFolder(key))
        fillSubFolders(node, key);
    if (m_live.contains(node))
        setPathFromNode(node);
}

void FolderView::setPathFromNode(QTreeWidgetItem *node)
{
    if (!node || !m_live.contains(node))
        return;
    const QString key = keyOf(node);
    if (key.isEmpty() || sameText(key, m_path))
        return;
    if (isVirtualRootKey(key) || shellfs::isRealFolder(key) || shellfs::Volumes::find(key)) {
        m_path = key;
        emit changedFolder();
        return;
    }
    showFolderNotAccessible(node->text(0), this);
    removeNode(node);
    resetDragState();
}

void FolderView::setDriveImages(QTreeWidgetItem *node, const shellfs::Volume &volume)
{
    QString key = driveTypeName(volume);
    if (!m_image16.contains(key))
        loadShellImages(volume.rootPath, key);
    setImages(node, key, QStringLiteral("OPEN_") + key);
}

void FolderView::setFolderImages(QTreeWidgetItem *node, const QString &folder)
{
    setFolderImages(node, folder, shellfs::attributesOf(folder));
}

void FolderView::setFolderImages(QTreeWidgetItem *node, const QString &folder, int attributes)
{
    // Every real folder is of the one folder type.
    QString key = (attributes & shellfs::attr::Directory) ? FolderType : shellfs::typeName(folder);
    if (!m_image16.contains(key))
        loadShellImages(folder, key);
    if (!shellfs::Volumes::find(folder) && (attributes & shellfs::attr::Hidden))
        setHiddenImages(node, key);
    else
        setImages(node, key, QStringLiteral("OPEN_") + key);
}

void FolderView::setHiddenImages(QTreeWidgetItem *node, const QString &key)
{
    const QColor keep = Qt::transparent;
    for (const auto &[source, hidden] : {std::pair{key, QStringLiteral("HIDDEN_") + key},
                                         std::pair{QStringLiteral("OPEN_") + key, QStringLiteral("HIDDEN_OPEN_") + key}}) {
        if (!m_image16.contains(hidden) && m_image16.contains(source)) {
            QImage picture = m_image16.pixmap(source).toImage().convertToFormat(QImage::Format_ARGB32);
            ghostPicture(picture, keep);
            m_image16.add(hidden, QPixmap::fromImage(picture));
        }
    }
    setImages(node, QStringLiteral("HIDDEN_") + key, QStringLiteral("HIDDEN_OPEN_") + key);
}

void FolderView::loadShellImages(const QString &path, QString &key)
{
    QPixmap picture;
    QString type;
    if (loadShellIcon(path, false, picture, type)) {
        key = type;
        if (m_image16.add(key, picture) != 0)
            return;
    }
    QPixmap open;
    QString openType;
    if (loadShellIcon(path, false, open, openType, true))
        m_image16.add(QStringLiteral("OPEN_") + openType, open);
}

bool FolderView::isMyFoldersEntry(const QTreeWidgetItem *node) const
{
    return node && node->parent() && keyOf(node->parent()) == myFolders();
}

void FolderView::refreshTick()
{
    if (!designMode())
        refresh();
}

void FolderView::refresh()
{
    const shellfs::Volumes::Snapshot volumes;
    const QList<QTreeWidgetItem *> present = nodes();
    for (QTreeWidgetItem *n : present)
        if (m_live.contains(n))
            refreshNodeState(n);
    const QList<QTreeWidgetItem *> now = nodes();
    for (QTreeWidgetItem *n : now) {
        if (!m_live.contains(n))
            continue;
        bool visible = true;
        for (QTreeWidgetItem *p = n->parent(); p; p = p->parent())
            visible = visible && p->isExpanded();
        if (visible)
            addMissingSubFolders(n);
    }
}

void FolderView::refreshNodeState(QTreeWidgetItem *node)
{
    const QString key = keyOf(node);
    if (key.isEmpty() || isVirtualRootKey(key))
        return;
    shellfs::Volume volume;
    if (isMyFoldersEntry(node)) {
        const bool exists = shellfs::isRealFolder(key);
        const bool marked = node->data(0, UnavailableRole).toBool();
        if (exists && marked) {
            setFolderImages(node, key);
            node->setText(0, folderDisplayName(key));
            node->setData(0, UnavailableRole, false);
        } else if (!exists && !marked) {
            node->setText(0, key + Unavailable);
            node->setData(0, UnavailableRole, true);
        }
    } else if (shellfs::Volumes::find(key, &volume)) {
        node->setText(0, driveDisplayName(volume));
        setDriveImages(node, volume);
    } else if (!shellfs::isRealFolder(key)) {
        removeNode(node);
    }
}

void FolderView::addMissingSubFolders(QTreeWidgetItem *node)
{
    const QString key = keyOf(node);
    if (isVirtualRootKey(key) && key != m_myDocumentsPath)
        return;
    QSet<QString> siblings;
    bool named = false;
    for (const shellfs::FileEntry &sub : subFolders(key)) {
        if (!m_live.contains(node))
            return;
        if (m_byKey.contains(sub.path))
            continue;
        if (!named) {
            siblings = childNames(node);
            named = true;
        }
        addFolderNode(sub, node, siblings);
    }
}

void FolderView::setPathRoot(const QString &root)
{
    m_pathRoot = root;
    paintTree();
    notify(QStringLiteral("PathRoot"));
}

// ---- members -----------------------------------------------------------------------

void FolderView::requireReadOnly() const
{
    raiseError(designMode() ? errnum::SetNotPermitted : errnum::SetNotSupportedAtRunTime);
}

void FolderView::setAllowHiddenFolders(bool on)
{
    m_allowHidden = on;
    notify(QStringLiteral("AllowHiddenFolders"));
}

void FolderView::setAllowSystemFolders(bool on)
{
    m_allowSystem = on;
    notify(QStringLiteral("AllowSystemFolders"));
}

void FolderView::setAutoFillSubFolders(bool on)
{
    m_autoFill = on;
    notify(QStringLiteral("AutoFillSubFolders"));
}

void FolderView::setBackColor(quint32)
{
    requireReadOnly();
}

void FolderView::setForeColor(quint32 color)
{
    m_foreColor = color;
    applyForeColor();
    notify(QStringLiteral("ForeColor"));
}

void FolderView::setImageCount(qint32)
{
    requireReadOnly();
}

void FolderView::setImageIndex(qint32 index)
{
    requireRunMode();
    m_imageIndex = index;
    notify(QStringLiteral("ImageIndex"));
}

QString FolderView::imageTag() const
{
    return isValidImageIndex(m_imageIndex) ? m_image16.at(m_imageIndex)->tag : QString();
}

void FolderView::setImageTag(const QString &tag)
{
    requireRunMode();
    if (!isValidImageIndex(m_imageIndex))
        return;
    m_image16.at(m_imageIndex)->tag = tag;
    m_imageTagStored = tag;
    notify(QStringLiteral("ImageTag"));
}

QString FolderView::imageKey() const
{
    return isValidImageIndex(m_imageIndex) ? m_image16.at(m_imageIndex)->key : QString();
}

void FolderView::setImageKey(const QString &key)
{
    requireRunMode();
    if (!isValidImageIndex(m_imageIndex))
        return;
    // Keys stay unique: a key another image holds is refused.
    const int holder = m_image16.indexOf(key);
    if (key.isEmpty() || (holder > 0 && holder != m_imageIndex))
        raiseError(ImageList::KeyNotUnique, QStringLiteral("Key is not unique in collection"));
    m_image16.at(m_imageIndex)->key = key;
    m_imageKeyStored = key;
    notify(QStringLiteral("ImageKey"));
}

qint32 FolderView::imageAddNew(const QVariant &image, const QString &key)
{
    const QPixmap picture = image.value<QPixmap>();
    const int failure = m_image16.add(key, picture.isNull() ? QPixmap() : picture.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return failure != 0 ? failure : m_image16.count();
}

QVariant FolderView::imageRemove(const QVariant &keyOrIndex)
{
    return m_image16.remove(keyOrIndex);
}

qint32 FolderView::refreshInterval() const
{
    return m_refreshTimer->interval();
}

void FolderView::setRefreshInterval(qint32 ms)
{
    m_refreshTimer->setInterval(qMax(0, ms));
    if (ms > 0)
        m_refreshTimer->start();
    else
        m_refreshTimer->stop();
    notify(QStringLiteral("RefreshInterval"));
}

qint32 FolderView::goUp()
{
    QTreeWidgetItem *selected = selectedNode();
    QTreeWidgetItem *parent = selected ? selected->parent() : nullptr;
    if (!parent)
        return 0;
    selectNode(parent);
    setPathFromNode(parent);
    return indexOf(parent);
}

void FolderView::setItemIndex(qint32 index)
{
    requireRunMode();
    m_itemIndex = isValidItemIndex(index) ? index : 0;
    notify(QStringLiteral("ItemIndex"));
}

QString FolderView::itemTag() const
{
    QTreeWidgetItem *n = node(m_itemIndex);
    return n ? n->data(0, TagRole).toString() : QString();
}

void FolderView::setItemTag(const QString &tag)
{
    requireRunMode();
    if (QTreeWidgetItem *n = node(m_itemIndex)) {
        n->setData(0, TagRole, tag);
        notify(QStringLiteral("ItemTag"));
    }
}

bool FolderView::itemExpanded() const
{
    QTreeWidgetItem *n = node(m_itemIndex);
    return n && n->isExpanded();
}

void FolderView::setItemExpanded(bool on)
{
    requireRunMode();
    if (QTreeWidgetItem *n = node(m_itemIndex)) {
        n->setExpanded(on);
        notify(QStringLiteral("ItemExpanded"));
    }
}

QString FolderView::itemIcon() const
{
    QTreeWidgetItem *n = node(m_itemIndex);
    return n ? n->data(0, ImageRole).toString() : QString();
}

void FolderView::setItemIcon(const QString &key)
{
    requireRunMode();
    if (QTreeWidgetItem *n = node(m_itemIndex)) {
        n->setData(0, ImageRole, key);
        applyNodeIcon(n);
        notify(QStringLiteral("ItemIcon"));
    }
}

void FolderView::setItemCount(qint32)
{
    requireReadOnly();
}

QString FolderView::itemName() const
{
    const QString key = keyOf(node(m_itemIndex));
    if (!shellfs::isRealFolder(key))
        return {};
    return shellfs::Volumes::find(key) ? QString() : QFileInfo(key).fileName();
}

void FolderView::setItemName(const QString &name)
{
    requireRunMode();
    QTreeWidgetItem *n = node(m_itemIndex);
    const QString key = keyOf(n);
    if (!n || !shellfs::isRealFolder(key))
        return;
    // A drive's mount point is not renamed.
    if (shellfs::Volumes::find(key))
        raiseError(errnum::InvalidProcedureCall);
    const QString refused = shellfs::checkNewName(name);
    if (!refused.isEmpty())
        raiseError(52, refused);
    const QString failure = shellfs::renameEntry(key, name);
    if (!failure.isEmpty())
        raiseError(58, failure);
    n->setText(0, name);
    setKey(n, shellfs::joinPath(shellfs::parentPath(key), name));
    notify(QStringLiteral("ItemName"));
}

QString FolderView::itemDisplayName() const
{
    QTreeWidgetItem *n = node(m_itemIndex);
    return n ? n->text(0) : QString();
}

void FolderView::setItemDisplayName(const QString &name)
{
    requireRunMode();
    if (QTreeWidgetItem *n = node(m_itemIndex)) {
        n->setText(0, name);
        notify(QStringLiteral("ItemDisplayName"));
    }
}

bool FolderView::itemSelected() const
{
    QTreeWidgetItem *n = node(m_itemIndex);
    return n && n->isSelected();
}

void FolderView::setItemSelected(bool on)
{
    requireRunMode();
    if (QTreeWidgetItem *n = node(m_itemIndex)) {
        if (on)
            selectNode(n);
        else
            n->setSelected(false);
        notify(QStringLiteral("ItemSelected"));
    }
}

QString FolderView::itemPath() const
{
    return keyOf(node(m_itemIndex));
}

void FolderView::setItemPath(const QString &)
{
    requireReadOnly();
}

void FolderView::setPath(const QString &path)
{
    requireRunMode();
    if (sameText(path, m_path))
        return;
    if (QTreeWidgetItem *n = m_byKey.value(path))
        selectNode(n);
    else
        m_tree->clearSelection();
    m_path = path;
    notify(QStringLiteral("Path"));
}

void FolderView::setMousePointer(qint16 pointer)
{
    m_mousePointer = pointer;
    static const QHash<int, Qt::CursorShape> shapes = {
        {1, Qt::ArrowCursor},     {2, Qt::CrossCursor},     {3, Qt::IBeamCursor},    {5, Qt::SizeAllCursor},
        {6, Qt::SizeBDiagCursor}, {7, Qt::SizeVerCursor},   {8, Qt::SizeFDiagCursor}, {9, Qt::SizeHorCursor},
        {10, Qt::UpArrowCursor},  {11, Qt::WaitCursor},     {12, Qt::ForbiddenCursor}, {13, Qt::BusyCursor},
        {14, Qt::WhatsThisCursor}, {15, Qt::SizeAllCursor}};
    if (pointer == 99 && !m_mouseIcon.isNull())
        m_tree->viewport()->setCursor(QCursor(m_mouseIcon));
    else if (shapes.contains(pointer))
        m_tree->viewport()->setCursor(shapes.value(pointer));
    else
        m_tree->viewport()->unsetCursor();
    notify(QStringLiteral("MousePointer"));
}

void FolderView::setMouseIcon(const QPixmap &icon)
{
    m_mouseIcon = icon;
    if (m_mousePointer == 99 && !icon.isNull())
        m_tree->viewport()->setCursor(QCursor(icon));
    notify(QStringLiteral("MouseIcon"));
}

QTreeWidgetItem *FolderView::selectedNode() const
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void FolderView::selectNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    m_tree->setCurrentItem(node);
    node->setSelected(true);
    applyNodeIcon(node);
}

qint32 FolderView::selectedItem() const
{
    return indexOf(selectedNode());
}

void FolderView::setSelectedItem(qint32 index)
{
    if (QTreeWidgetItem *n = node(index)) {
        selectNode(n);
        notify(QStringLiteral("SelectedItem"));
    }
}

qint32 FolderView::addNewFolder(const QString &newFolderName)
{
    const QString key = keyOf(node(m_itemIndex));
    if (sameText(key, myFolders()))
        return addMyFolder(newFolderName);
    if (key.isEmpty() || sameText(key, myComputer()))
        return 0;
    return createSubFolder(newFolderName);
}

int FolderView::addMyFolder(const QString &path)
{
    QTreeWidgetItem *root = m_byKey.value(myFolders());
    if (!root || path.isEmpty())
        return 0;
    const QString folder = QDir::cleanPath(path);
    int index = 0;
    if (shellfs::isRealFolder(folder)) {
        index = addFolderNode(folder, root);
        if (QTreeWidgetItem *added = node(index))
            fillSubFolders(added, folder);
        index = indexOf(node(index));
    } else if (!m_byKey.contains(folder)) {
        QTreeWidgetItem *entry = addNode(root, folder, folder + Unavailable);
        setImages(entry, FolderUnavailable, {});
        entry->setData(0, UnavailableRole, true);
        index = indexOf(entry);
    }
    m_myFoldersList << folder;
    root->setExpanded(true);
    return index;
}

int FolderView::createSubFolder(const QString &name)
{
    QTreeWidgetItem *parent = selectedNode();
    const QString parentPath = keyOf(parent);
    if (parentPath.isEmpty() || !shellfs::isRealFolder(parentPath))
        return 0;
    QString path;
    if (name.isEmpty()) {
        path = uniqueFolderName(parentPath, {});
    } else {
        // A name, not a path: it may not climb out of the parent.
        if (!shellfs::checkNewName(name).isEmpty())
            return 0;
        path = shellfs::joinPath(parentPath, name);
    }
    if (!shellfs::makeFolder(path).isEmpty())
        return 0;
    const int index = addFolderNode(path, parent);
    QTreeWidgetItem *added = node(index);
    if (!added)
        return 0;
    qint32 reported = index;
    emit afterAddItem(reported);
    if (name.isEmpty() && m_live.contains(added)) {
        parent->setExpanded(true);
        selectNode(added);
        m_itemIndex = indexOf(added);
        m_forceEdit = true;
        m_tree->editItem(added, 0);
        m_forceEdit = false;
    }
    return indexOf(added);
}

QVariant FolderView::cut()
{
    m_cutPending = true;
    const QString path = nodePath(selectedNode());
    return !path.isEmpty() && !isVirtualRootKey(path) && clipboardSetFiles({path});
}

QVariant FolderView::copy()
{
    m_cutPending = false;
    const QString path = nodePath(selectedNode());
    return !path.isEmpty() && !isVirtualRootKey(path) && clipboardSetFiles({path});
}

QVariant FolderView::paste()
{
    QVariant result;
    if (!shellfs::isRealFolder(m_path)) {
        // A root name or a vanished folder takes nothing.
        QStringList files;
        result = clipboardGetFiles(files) ? QVariant(QString()) : QVariant();
    } else {
        // The file layer refuses a folder pasted into itself or below itself.
        result = pasteFiles(m_tree, m_path, !m_cutPending);
    }
    m_cutPending = false;
    refresh();
    return result;
}

QVariant FolderView::deleteFolder(bool permanent)
{
    if (nodes().isEmpty())
        return QString();
    QTreeWidgetItem *selected = selectedNode();
    QString path = nodePath(selected);
    if (!selected || shellfs::Volumes::find(path) || !shellfs::isRealFolder(path))
        return QString();
    bool cancel = false;
    emit beforeDelete(cancel, path);
    if (cancel)
        return QString();
    const QString failure = deleteFiles(m_tree, {path}, permanent);
    // "No" to the confirmation is the person's answer, not an error to report.
    if (failure == OperationCancelled)
        return QString();
    if (!failure.isEmpty()) {
        gui::Desktop::message(QStringLiteral("Error deleting folder: ") + failure, gui::Buttons::Ok, gui::Icon::None,
                              QStringLiteral("HVcontrols4"), this);
        return QString();
    }
    removeNode(selected);
    QString deleted = path;
    emit afterDelete(deleted);
    m_path = nodePath(selectedNode() ? selectedNode() : m_tree->currentItem());
    emit changedFolder();
    return path;
}

QVariant FolderView::properties()
{
    // A root name or a vanished folder has no properties to show.
    if (!shellfs::isRealFolder(m_path))
        return {};
    PropertiesDialog::showFile(m_path, QFileInfo(m_path).fileName(), this);
    return {};
}

void FolderView::setDragData(QMimeData *data)
{
    if (nodes().isEmpty())
        return;
    data->clear();
    const QString path = nodePath(selectedNode());
    // A virtual root names no file.
    fillFileListData(data, isVirtualRootKey(path) || path.isEmpty() ? QStringList() : QStringList{path});
}

void FolderView::startRename()
{
    if (!m_allowLabelEdit)
        return;
    if (QTreeWidgetItem *selected = selectedNode())
        m_tree->startEdit(selected);
}

bool FolderView::labelEditStarting()
{
    m_dragMoveCountdown = 2;
    if (shellfs::Volumes::find(nodePath(selectedNode())))
        return false;
    bool cancel = false;
    emit beforeLabelEdit(cancel);
    return !cancel;
}

bool FolderView::labelEditFinished(QTreeWidgetItem *node, QString &text)
{
    if (m_closing)
        return false;
    bool cancel = false;
    emit afterLabelEdit(cancel, text);
    m_dragMoveCountdown = 2;
    if (cancel || !m_live.contains(node))
        return false;
    m_itemIndex = indexOf(node);
    return !renameSelected(text);
}

bool FolderView::renameSelected(const QString &newName)
{
    QTreeWidgetItem *n = node(m_itemIndex);
    const QString key = keyOf(n);
    if (!n || shellfs::Volumes::find(key) || !shellfs::isRealFolder(key))
        return false;
    if (newName == QFileInfo(key).fileName())
        return false;
    const QString name = newName.trimmed();
    if (!shellfs::checkNewName(name).isEmpty() || !shellfs::renameEntry(key, name).isEmpty()) {
        showInvalidNameCharacters(this);
        return true;
    }
    const QString renamed = shellfs::joinPath(shellfs::parentPath(key), name);
    // The keys below move with the folder.
    const QString prefix = key + u'/';
    for (QTreeWidgetItem *each : QList<QTreeWidgetItem *>(nodes())) {
        const QString k = keyOf(each);
        if (k.startsWith(prefix))
            setKey(each, renamed + k.mid(key.size()));
    }
    setKey(n, renamed);
    if (sameText(m_path, key) || m_path.startsWith(prefix))
        m_path = renamed + m_path.mid(key.size());
    return false;
}

// ---- interaction ------------------------------------------------------------------

bool FolderView::eventFilter(QObject *watched, QEvent *event)
{
    const bool onTree = watched == m_tree;
    const bool onViewport = watched == m_tree->viewport();
    if (!onTree && !onViewport)
        return Control::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::KeyPress: {
        if (!onTree)
            break;
        auto *ke = static_cast<QKeyEvent *>(event);
        qint16 code = virtualKeyOf(ke->key());
        qint16 shift = shiftStateOf(ke->modifiers());
        emit keyDown(code, shift);
        if (code == 0)
            return true;
        qint16 ascii = ke->text().isEmpty() ? 0 : qint16(ke->text()[0].unicode());
        // Ctrl with a letter types its control code (Ctrl+C is 3).
        if ((ke->modifiers() & Qt::ControlModifier) && ke->key() >= Qt::Key_A && ke->key() <= Qt::Key_Z)
            ascii = qint16(ke->key() - Qt::Key_A + 1);
        if (ascii != 0) {
            emit keyPress(ascii);
            // Ctrl+C, Ctrl+V and Ctrl+X are the key-up handler's.
            if (ascii == 0 || ascii == 3 || ascii == 22 || ascii == 24)
                return true;
        }
        if (ke->modifiers() & Qt::ControlModifier && (ke->key() == Qt::Key_C || ke->key() == Qt::Key_V || ke->key() == Qt::Key_X))
            return true;
        // F2 is the key-up handler's too.
        if (ke->key() == Qt::Key_F2)
            return true;
        break;
    }
    case QEvent::KeyRelease: {
        if (!onTree)
            break;
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->isAutoRepeat())
            break;
        qint16 code = virtualKeyOf(ke->key());
        qint16 shift = shiftStateOf(ke->modifiers());
        emit keyUp(code, shift);
        try {
            processShortcutKey(code, shift);
        } catch (const RaisedError &) {
        }
        return true;
    }
    case QEvent::MouseButtonPress:
        if (onViewport) {
            auto *me = static_cast<QMouseEvent *>(event);
            mousePressed(me);
            if (me->button() == Qt::RightButton)
                return true;
        }
        break;
    case QEvent::MouseMove:
        if (onViewport)
            mouseMoved(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseButtonRelease:
        if (onViewport) {
            auto *me = static_cast<QMouseEvent *>(event);
            qint16 button = buttonOf(me->button());
            qint16 shift = shiftStateOf(me->modifiers());
            float x = twipsOf(me->position().x()), y = twipsOf(me->position().y());
            const bool left = me->button() == Qt::LeftButton;
            QTreeWidgetItem *under = m_tree->itemAt(me->position().toPoint());
            emit mouseUp(button, shift, x, y);
            resetDragState();
            if (m_tree->viewport()->rect().contains(me->position().toPoint()))
                emit click();
            if (left && under && m_live.contains(under)) {
                emit nodeClick(under);
                nodeClicked(under);
            }
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (onViewport)
            emit dblClick();
        break;
    case QEvent::DragEnter:
        if (onViewport) {
            auto *de = static_cast<QDragEnterEvent *>(event);
            dragOver(de, 0);
            if (de->isAccepted()) {
                dragOver(de, 2);
                // Later moves arrive only when the entry was taken.
                de->accept();
            }
            return true;
        }
        break;
    case QEvent::DragMove:
        if (onViewport) {
            dragOver(static_cast<QDragMoveEvent *>(event), 2);
            return true;
        }
        break;
    case QEvent::DragLeave:
        if (onViewport) {
            dragLeave();
            return true;
        }
        break;
    case QEvent::Drop:
        if (onViewport) {
            dragDrop(static_cast<QDropEvent *>(event));
            return true;
        }
        break;
    default:
        break;
    }
    return Control::eventFilter(watched, event);
}

void FolderView::processShortcutKey(qint16 keyCode, qint16 shift)
{
    switch (keyCode) {
    case 46:
        deleteFolder(shift == 1);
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

void FolderView::mousePressed(QMouseEvent *event)
{
    qint16 button = buttonOf(event->button());
    qint16 shift = shiftStateOf(event->modifiers());
    float x = twipsOf(event->position().x()), y = twipsOf(event->position().y());
    emit mouseDown(button, shift, x, y);
    QTreeWidgetItem *under = m_tree->itemAt(event->position().toPoint());
    if (event->button() != Qt::RightButton) {
        m_mouseIsDown = true;
        if (under) {
            emit nodeClick(under);
            nodeClicked(under);
        }
    } else if (under) {
        selectNode(under);
        emit nodeClick(under);
        nodeClicked(under);
        if (m_live.contains(under)) {
            bool cancel = false;
            QString key = keyOf(under);
            emit beforePopup(cancel, key);
            if (!cancel && m_live.contains(under))
                showNodePopup(under);
        }
    }
    m_dragMoveCountdown = 2;
}

void FolderView::mouseMoved(QMouseEvent *event)
{
    float x = twipsOf(event->position().x()), y = twipsOf(event->position().y());
    if (x == m_lastMouseX && y == m_lastMouseY)
        return;
    m_lastMouseX = x;
    m_lastMouseY = y;
    qint16 button = buttonOf(event->buttons());
    qint16 shift = shiftStateOf(event->modifiers());
    emit mouseMove(button, shift, x, y);
    if (!m_mouseIsDown)
        return;
    QTreeWidgetItem *under = m_tree->itemAt(event->position().toPoint());
    if (!under)
        return;
    selectNode(under);
    setPathFromNode(under);
    if (m_oleDragMode == 1 && m_live.contains(under)) {
        if (m_dragMoveCountdown != 0)
            --m_dragMoveCountdown;
        else
            startDrag();
    }
}

void FolderView::showNodePopup(QTreeWidgetItem *node)
{
    const QString key = keyOf(node);
    if (isVirtualRootKey(key) || (key == m_myDocumentsPath && node->parent() == nullptr && sameText(m_pathRoot, myDocuments())))
        return;
    m_popupNode = node;
    if (shellfs::Volumes::find(key))
        m_popOnDrive->popup(QCursor::pos());
    else if (shellfs::isRealFolder(key))
        m_popOnFolder->popup(QCursor::pos());
}

// ---- drag and drop --------------------------------------------------------------------

void FolderView::oleDrag()
{
    startDrag();
}

void FolderView::startDrag()
{
    auto *data = new QMimeData;
    qint32 allowed = 3;
    if (m_oleDragMode == 0)
        emit oleStartDrag(data, allowed);
    else
        setDragData(data);
    if (m_oleDragMode == 0) {
        qint16 format = 15;
        emit oleSetData(data, format);
    }
    QPointer<FolderView> alive(this);
    const Qt::DropAction done = runDrag(m_tree, this, data, dropActionsOf(allowed), m_dragRunner, [this](qint32 effect) {
        if (m_oleDragMode == 0) {
            bool defaultCursors = true;
            emit oleGiveFeedback(effect, defaultCursors);
        }
        m_dragEffect = effect;
    });
    if (!alive)
        return;
    qint32 effect = effectOf(done);
    m_dragEffect = effect;
    if (m_oleDragMode == 0) {
        emit oleCompleteDrag(effect);
    } else {
        m_mouseIsDown = false;
        QTreeWidgetItem *selected = selectedNode();
        if (m_dragEffect == 2 && selected && !isNodeAvailable(selected))
            removeNode(selected);
    }
    resetDragState();
    setPathFromNode(selectedNode());
}

void FolderView::dragOver(QDropEvent *event, qint16 state)
{
    qint32 effect = effectsOf(event->possibleActions());
    if (m_oleDropMode == 0) {
        effect = 0;
    } else if (m_oleDropMode == 1) {
        qint16 button = buttonOf(event->buttons());
        qint16 shift = shiftStateOf(event->modifiers());
        float x = twipsOf(event->position().x()), y = twipsOf(event->position().y());
        emit oleDragOver(event->mimeData(), effect, button, shift, x, y, state);
    } else if (m_oleDropMode == 2) {
        if (m_path.isEmpty() || !hasFileList(event->mimeData())) {
            effect = 0;
        } else {
            effect &= (event->modifiers() & Qt::ControlModifier) ? 1 : 2;
            if (state == 0) {
                m_dropRestoreKey = keyOf(selectedNode());
                m_tree->setFocus();
                m_hoverIndex = 0;
                m_hoverCount = 0;
                m_hoverTimer->start();
            } else if (state == 2) {
                m_hoverPos = event->position().toPoint();
                m_hoverModifiers = event->modifiers();
                QTreeWidgetItem *under = m_tree->itemAt(m_hoverPos);
                if (under) {
                    const int index = indexOf(under);
                    if (index != m_hoverIndex) {
                        m_hoverIndex = index;
                        m_hoverCount = 0;
                        selectNode(under);
                    } else {
                        hoverTick();
                    }
                    // Only a real folder outside the dragged ones takes files.
                    const QString target = keyOf(under);
                    if (!shellfs::isRealFolder(target))
                        effect = 0;
                    for (const QString &f : dropFileList(event->mimeData()))
                        if (target == f || target.startsWith(QDir::cleanPath(f) + u'/'))
                            effect = 0;
                } else {
                    effect = 0;
                }
            }
        }
    }
    answerDrop(event, effect);
}

void FolderView::hoverTick()
{
    QTreeWidgetItem *under = node(m_hoverIndex);
    if (!under) {
        m_hoverTimer->stop();
        return;
    }
    if (++m_hoverCount >= HoverExpandCount) {
        m_hoverCount = 0;
        if (!under->isExpanded()) {
            fillExpandedNode(under);
            if (m_live.contains(under))
                under->setExpanded(true);
        }
    }
}

void FolderView::dragLeave()
{
    m_hoverTimer->stop();
    if (m_oleDropMode == 1) {
        qint32 effect = 0;
        qint16 button = 0, shift = 0, state = 1;
        float x = 0, y = 0;
        emit oleDragOver(nullptr, effect, button, shift, x, y, state);
        return;
    }
    if (m_oleDropMode != 2)
        return;
    if (QTreeWidgetItem *restore = m_byKey.value(m_dropRestoreKey))
        selectNode(restore);
    m_dropRestoreKey.clear();
    setPathFromNode(selectedNode());
}

void FolderView::dragDrop(QDropEvent *event)
{
    m_hoverTimer->stop();
    qint32 effect = effectsOf(event->possibleActions());
    if (m_oleDropMode == 0) {
        effect = 0;
    } else if (m_oleDropMode == 1) {
        qint16 button = buttonOf(event->buttons());
        qint16 shift = shiftStateOf(event->modifiers());
        float x = twipsOf(event->position().x()), y = twipsOf(event->position().y());
        emit oleDragDrop(event->mimeData(), effect, button, shift, x, y);
    } else if (m_oleDropMode == 2) {
        QTreeWidgetItem *target = selectedNode();
        const QString destination = keyOf(target);
        if (m_path.isEmpty() || !hasFileList(event->mimeData()) || !shellfs::isRealFolder(destination)) {
            effect = 0;
        } else {
            const bool copying = event->modifiers() & Qt::ControlModifier;
            effect &= copying ? 1 : 2;
            const QStringList files = dropFileList(event->mimeData());
            // The file layer refuses a folder dropped into itself.
            if (effect == 0) {
            } else if (copying) {
                copyFiles(m_tree, files, destination);
            } else {
                moveFiles(m_tree, files, destination);
            }
            if (m_live.contains(target))
                fillExpandedNode(target);
        }
        if (QTreeWidgetItem *restore = m_byKey.value(m_dropRestoreKey))
            selectNode(restore);
        m_dropRestoreKey.clear();
    }
    answerDrop(event, effect);
}

} // namespace hv::controls::shell
