// FolderView: the frame, the tree and the stored properties.
#include "controls/shell/folderview.h"
#include "controls/shell/folderview_p.h"

#include "controls/shell/popupmenu.h"
#include "platform/gui/colors.h"
#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"
#include "platform/shellfs/specialfolders.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

namespace hv::controls::shell {

using namespace folderview_p;

namespace {

// Builds a 16-by-16 image for the image list: the desktop theme's icon of that name, or the
// style's standard icon when the theme has none. With cross set, two red strokes two pixels wide
// run from (8,8) to (14,14) and from (14,8) to (8,14), an X in the lower-right quarter marking the
// image as unavailable.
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

// Hands a finished label edit to the control, which renames the folder and
// decides whether the new text stays.
class FolderLabelDelegate : public QStyledItemDelegate
{
public:
    // Parented to the control, so Qt deletes the delegate with it; the owner pointer reaches the
    // tree and labelEditFinished.
    FolderLabelDelegate(FolderView *owner) : QStyledItemDelegate(owner), m_owner(owner) {}

    // Replaces the default write into the model: the editor's text goes to labelEditFinished,
    // which takes it by reference and may change it, and the node shows the text only when that
    // call returns true. An editor that is not a QLineEdit, or an index with no node, leaves the
    // label as it was.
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

// The images are registered before the tree is made, and the tree exists before
// applyLabelEditMode, the connections and setTreeFont reach it through m_tree.
FolderView::FolderView(QWidget *parent) : Control(parent)
{
    setObjectName(QStringLiteral("FolderView"));
    // Looked up once, when the control is made; myDocumentsPath returns this value.
    m_myDocumentsPath = shellfs::specialFolderPath(QStringLiteral("Personal"));

    // Images are keyed by name: the two virtual roots by their root names, so a root node's key
    // and image key agree, and the two crossed ones stand for a drive or folder that cannot be
    // reached.
    m_image16.add(myComputer(), drawnImage(QStringLiteral("computer"), QStyle::SP_ComputerIcon));
    m_image16.add(myFolders(), drawnImage(QStringLiteral("folder-bookmark"), QStyle::SP_DirLinkIcon));
    m_image16.add(QStringLiteral("Drive Unavailable"), drawnImage(QStringLiteral("drive-harddisk"), QStyle::SP_DriveHDIcon, true));
    m_image16.add(FolderUnavailable, drawnImage(QStringLiteral("folder"), QStyle::SP_DirIcon, true));

    m_tree = new FolderTree(this);
    m_tree->setObjectName(QStringLiteral("TreeFolders"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setIconSize(QSize(16, 16));
    // Sorted by label, ascending; SortPause turns this off while a batch of nodes is added.
    m_tree->setSortingEnabled(true);
    m_tree->sortByColumn(0, Qt::AscendingOrder);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setExpandsOnDoubleClick(true);
    m_tree->setDragEnabled(false);
    // Drops are accepted on the viewport as well, since a scroll area delivers mouse and drag
    // events to its viewport.
    m_tree->setAcceptDrops(true);
    m_tree->viewport()->setAcceptDrops(true);
    m_tree->setDropIndicatorShown(false);
    // Qt's own context menu is off; the popups made in buildMenus are shown by the control
    // instead.
    m_tree->setContextMenuPolicy(Qt::NoContextMenu);
    m_tree->setItemDelegate(new FolderLabelDelegate(this));
    applyLabelEditMode();
    // Both filters are needed: keys and focus reach the tree, while mouse and drag events reach
    // its viewport.
    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
    // expand is emitted before the node is filled, so a handler sees the node before its
    // subfolders are read.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        emit expand(node);
        fillExpandedNode(node);
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *node) { emit collapse(node); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        if (node)
            applyNodeIcon(node);
    });
    // The previous node is checked against m_live first, since it may already have been removed
    // from the control.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *, QTreeWidgetItem *previous) {
        if (previous && m_live.contains(previous))
            applyNodeIcon(previous);
    });

    // Its interval comes from readProperties; it is not started here, so no refresh pass runs
    // until an interval above zero is applied.
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName(QStringLiteral("RefreshTimer"));
    connect(m_refreshTimer, &QTimer::timeout, this, &FolderView::refreshTick);
    // The desktop reports a drag only when it moves: a resting drag is
    // reported on by this timer instead.
    m_hoverTimer = new QTimer(this);
    m_hoverTimer->setObjectName(QStringLiteral("HoverTimer"));
    // At 25 ms a tick, HoverExpandCount's 40 reports come to about one second of a drag resting on
    // one node, when all the reports come from this timer.
    m_hoverTimer->setInterval(25);
    connect(m_hoverTimer, &QTimer::timeout, this, &FolderView::hoverTick);

    buildMenus();
    setTreeFont(ambientFont());
}

// The timers stop first, so no tick runs on a control being torn down.
FolderView::~FolderView()
{
    m_hoverTimer->stop();
    m_refreshTimer->stop();
    // An edit still open is dropped, not committed, as the control goes.
    m_closing = true;
    // The tree's last events (its focus leaving) must not reach this half-gone control.
    m_tree->removeEventFilter(this);
    m_tree->viewport()->removeEventFilter(this);
    // Also cuts the currentItemChanged handlers, which would otherwise call applyNodeIcon while
    // the tree empties itself.
    disconnect(m_tree, nullptr, this, nullptr);
    // Deleted here, while this object is still a FolderView; left to QObject's child cleanup it
    // would go only after the FolderView part had been destroyed.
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
    // The indexes count the separators: with entries 0 to 8 and "-" at 3 and 7, Delete is 4,
    // Rename 5, New folder 6 and Properties 8, so the cases must move with any change to the list.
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
    // Any index other than 0 opens the properties.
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
    // Only 0 means no frame; every other value gives the styled panel, just as setAppearance below
    // maps only 0 to a plain frame.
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
    // Mouse tracking is turned on whatever the flag; only the viewport's hover attribute follows
    // it.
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
    // The two properties are tied: true sets automatic mode (0), false manual (1), overwriting
    // whatever LabelEdit held.
    m_labelEdit = on ? 0 : 1;
    applyLabelEditMode();
    notify(QStringLiteral("AllowLabelEdit"));
}

// Only mode 0 lets a click on the already selected node open the editor; any other value sets no
// trigger at all.
void FolderView::applyLabelEditMode()
{
    // Manual mode: a click opens no editor; the commands still may.
    m_tree->setEditTriggers(m_labelEdit == 0 ? QAbstractItemView::SelectedClicked : QAbstractItemView::NoEditTriggers);
}

void FolderView::applyForeColor()
{
    // The stored number is turned into a color against the current palette before it becomes the
    // window-text color.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, gui::colorFromStored(m_foreColor, p));
    setPalette(p);
}

// Reads the keys in the order writeProperties writes them, each with the same default, so a value
// saved at its default reads back unchanged. Values go into fields first and reach the tree at the
// end; Enabled and Font are set on the tree directly, without notify.
void FolderView::readProperties(const PropertyBag &bag)
{
    m_tree->setEnabled(bag.read(QStringLiteral("Enabled"), true).toBool());
    m_tree->setFont(bag.read(QStringLiteral("Font"), ambientFont()).value<QFont>());
    m_borderStyle = qint16(bag.read(QStringLiteral("BorderStyle"), 0).toInt());
    m_appearance = qint16(bag.read(QStringLiteral("Appearance"), 1).toInt());
    m_fullRowSelect = bag.read(QStringLiteral("FullRowSelect"), false).toBool();
    m_hotTracking = bag.read(QStringLiteral("HotTracking"), false).toBool();
    // LabelEdit is taken as stored and AllowLabelEdit does not recompute it here, unlike
    // setAllowLabelEdit, so the two can disagree after a read.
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
    // Kept in a local and applied at the end: above zero starts the refresh timer, zero or less
    // stops it.
    const int interval = bag.read(QStringLiteral("RefreshInterval"), 0).toInt();
    m_itemIndex = bag.read(QStringLiteral("ItemIndex"), 0).toInt();
    bag.read(QStringLiteral("ItemTag"), QString());
    bag.read(QStringLiteral("ItemExpanded"), false);
    bag.read(QStringLiteral("ItemIcon"), QString());
    bag.read(QStringLiteral("ItemCount"), 0);
    // Only stored; the tree is not moved to this path here.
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

// Each write passes the default readProperties uses for that key. The counts and item values come
// from their getters, so they describe the control as it is now, not what was last read.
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
    // The mouse icon is written only when one is set.
    if (!m_mouseIcon.isNull())
        bag.write(QStringLiteral("MouseIcon"), m_mouseIcon, QVariant());
    bag.write(QStringLiteral("SelectedItem"), selectedItem(), 0);
    bag.write(QStringLiteral("AutoFillSubFolders"), m_autoFill, false);
}

// The tree has no layout: it is sized to the contents rect here and again on show, so it fills the
// control inside its frame.
void FolderView::resizeEvent(QResizeEvent *event)
{
    Control::resizeEvent(event);
    m_tree->resize(contentsRect().size());
}

void FolderView::showEvent(QShowEvent *event)
{
    Control::showEvent(event);
    m_tree->resize(contentsRect().size());
    // The tree is painted again on each show and on every change of design mode.
    paintTree();
}

void FolderView::designModeChanged()
{
    paintTree();
}

void FolderView::resetDragState()
{
    // Back to the values the fields start with: no button held and a countdown of 2.
    m_mouseIsDown = false;
    m_dragMoveCountdown = 2;
}

} // namespace hv::controls::shell
