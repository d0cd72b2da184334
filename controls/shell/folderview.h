/*
 * Declares the folder tree control, a Control that owns a QTreeWidget subclass (FolderTree) and
 * keeps its look and listing settings as stored properties, read and written through a
 * PropertyBag. The engine methods build nodes from volumes and subfolders, while m_nodes,
 * m_positions and m_byKey map among a node's 1-based index, its key and its tree item. Two timers
 * drive the work no user action starts: one calls refreshTick at the stored interval, the other
 * hoverTick while a drag rests. The commands and the drag handling act on nodes and report through
 * signals, whose reference arguments let handlers cancel or change what the control does next.
 */
#pragma once

#include "controls/lookup/control.h"
#include "controls/shell/dragdrop.h"
#include "controls/shell/imagelist.h"
#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/volumes.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <functional>

// Declared only by name, since this header uses them only through pointers and references.
class QDropEvent;
class QMenu;
class QMimeData;
class QMouseEvent;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace hv::controls::shell {

class FolderTree;
class ThrottleClock;

// The folder tree control: one root ("My Computer" with the mounted volumes,
// "My Folders" filled by the host, "My Documents", or a folder) and the
// folders below it, read one level at a time. It creates, renames, cuts,
// copies, pastes, deletes and drags folders, and a refresh pass keeps the
// nodes in step with the disk.
//
// Nodes are addressed by 1-based index in the order they were added; a node's
// key is its folder's path (a volume's mount point for a drive) or the name
// of a virtual root. Events carry their arguments by reference.
class FolderView : public Control
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ treeEnabled WRITE setTreeEnabled)
    Q_PROPERTY(QFont Font READ treeFont WRITE setTreeFont)
    Q_PROPERTY(qint16 BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(qint16 Appearance READ appearance WRITE setAppearance)
    Q_PROPERTY(bool FullRowSelect READ fullRowSelect WRITE setFullRowSelect)
    Q_PROPERTY(bool HotTracking READ hotTracking WRITE setHotTracking)
    Q_PROPERTY(qint32 OLEDropMode READ oleDropMode WRITE setOleDropMode)
    Q_PROPERTY(qint32 OLEDragMode READ oleDragMode WRITE setOleDragMode)
    Q_PROPERTY(bool AllowLabelEdit READ allowLabelEdit WRITE setAllowLabelEdit)
    Q_PROPERTY(QString PathRoot READ pathRoot WRITE setPathRoot)
    Q_PROPERTY(QString Path READ path WRITE setPath)
    Q_PROPERTY(bool AllowHiddenFolders READ allowHiddenFolders WRITE setAllowHiddenFolders)
    Q_PROPERTY(bool AllowSystemFolders READ allowSystemFolders WRITE setAllowSystemFolders)
    Q_PROPERTY(bool AutoFillSubFolders READ autoFillSubFolders WRITE setAutoFillSubFolders)
    Q_PROPERTY(qint32 RefreshInterval READ refreshInterval WRITE setRefreshInterval)
    Q_PROPERTY(qint32 ItemIndex READ itemIndex WRITE setItemIndex)
    Q_PROPERTY(qint32 ItemCount READ itemCount WRITE setItemCount)

public:
    explicit FolderView(QWidget *parent = nullptr);
    ~FolderView() override;

    QSize sizeHint() const override;

    // The same three virtual-root names FileViewLogic uses; each is the key of its root node, and
    // the first two also key root images in m_image16.
    static QString myComputer() { return QStringLiteral("My Computer"); }
    static QString myFolders() { return QStringLiteral("My Folders"); }
    static QString myDocuments() { return QStringLiteral("My Documents"); }

    // Frame: standard properties held by the tree.
    bool treeEnabled() const;
    void setTreeEnabled(bool on);
    QFont treeFont() const;
    void setTreeFont(const QFont &font);
    qint16 borderStyle() const { return m_borderStyle; }
    void setBorderStyle(qint16 style);
    qint16 appearance() const { return m_appearance; }
    void setAppearance(qint16 appearance);
    bool fullRowSelect() const { return m_fullRowSelect; }
    void setFullRowSelect(bool on);
    bool hotTracking() const { return m_hotTracking; }
    void setHotTracking(bool on);
    // Drag 0 manual, 1 automatic; drop 0 none, 1 manual, 2 automatic.
    void oleDrag();
    qint32 oleDropMode() const { return m_oleDropMode; }
    void setOleDropMode(qint32 mode);
    qint32 oleDragMode() const { return m_oleDragMode; }
    void setOleDragMode(qint32 mode);
    bool allowLabelEdit() const { return m_allowLabelEdit; }
    void setAllowLabelEdit(bool on);
    // 0 automatic, 1 manual (no in-place editing).
    qint16 labelEditMode() const { return m_labelEdit; }

    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

    // Engine.
    QString pathRoot() const { return m_pathRoot; }
    void setPathRoot(const QString &root);
    void refresh();

    // Members.
    bool allowHiddenFolders() const { return m_allowHidden; }
    void setAllowHiddenFolders(bool on);
    bool allowSystemFolders() const { return m_allowSystem; }
    void setAllowSystemFolders(bool on);
    bool autoFillSubFolders() const { return m_autoFill; }
    void setAutoFillSubFolders(bool on);
    quint32 backColor() const { return m_backColor; }
    void setBackColor(quint32);
    quint32 foreColor() const { return m_foreColor; }
    void setForeColor(quint32 color);
    // Counts the images in m_image16, which holds the constructor's four from the start.
    qint32 imageCount() const { return m_image16.count(); }
    void setImageCount(qint32);
    qint32 imageIndex() const { return m_imageIndex; }
    void setImageIndex(qint32 index);
    QString imageTag() const;
    void setImageTag(const QString &tag);
    QString imageKey() const;
    void setImageKey(const QString &key);
    qint32 imageAddNew(const QVariant &image, const QString &key);
    QVariant imageRemove(const QVariant &keyOrIndex);
    qint32 refreshInterval() const;
    void setRefreshInterval(qint32 ms);
    qint32 goUp();
    qint32 itemIndex() const { return m_itemIndex; }
    void setItemIndex(qint32 index);
    QString itemTag() const;
    void setItemTag(const QString &tag);
    bool itemExpanded() const;
    void setItemExpanded(bool on);
    QString itemIcon() const;
    void setItemIcon(const QString &key);
    qint32 itemCount() const;
    void setItemCount(qint32);
    QString itemName() const;
    void setItemName(const QString &name);
    QString itemDisplayName() const;
    void setItemDisplayName(const QString &name);
    bool itemSelected() const;
    void setItemSelected(bool on);
    QString itemPath() const;
    void setItemPath(const QString &);
    QString path() const { return m_path; }
    void setPath(const QString &path);
    // Returns a copy of m_myFoldersList.
    QStringList getMyFolders() const { return m_myFoldersList; }
    qint16 mousePointer() const { return m_mousePointer; }
    void setMousePointer(qint16 pointer);
    QPixmap mouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QPixmap &icon);
    qint32 addNewFolder(const QString &newFolderName = {});
    qint32 selectedItem() const;
    void setSelectedItem(qint32 index);
    QVariant cut();
    QVariant copy();
    QVariant paste();
    QVariant deleteFolder(bool permanent = false);
    QVariant properties();

    // For hosts' tests: the tree, a node's index and key, and what a drag out
    // does (by default the desktop's drag; a test answers with the effect).
    QTreeWidget *tree() const;
    // node takes the 1-based index in order of addition; nodeByKey gives null for a key no node
    // has, as QHash::value returns a default-constructed pointer.
    QTreeWidgetItem *node(int index) const;
    int indexOf(const QTreeWidgetItem *node) const;
    QString keyOf(const QTreeWidgetItem *node) const;
    QTreeWidgetItem *nodeByKey(const QString &key) const { return m_byKey.value(key); }
    const ImageList &images16() const { return m_image16; }
    QString myDocumentsPath() const { return m_myDocumentsPath; }
    using DragRunner = shell::DragRunner;
    // The runner is taken by value and moved into m_dragRunner.
    void setDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }
    // The drag-over reports on one node that open it.
    static constexpr int HoverExpandCount = 40;

signals:
    // Signals with non-const reference arguments expect handlers to write answers into them, such
    // as setting cancel or changing the effect; only a direct connection lets the control read the
    // changed value back after the emit.
    void afterDelete(QString &fileName);
    void beforeDelete(bool &cancel, QString &fileName);
    void beforeLabelEdit(bool &cancel);
    void afterLabelEdit(bool &cancel, QString &newString);
    void oleCompleteDrag(qint32 &effect);
    void oleDragDrop(const QMimeData *data, qint32 &effect, qint16 &button, qint16 &shift, float &x, float &y);
    void oleDragOver(const QMimeData *data, qint32 &effect, qint16 &button, qint16 &shift, float &x, float &y, qint16 &state);
    void oleGiveFeedback(qint32 &effect, bool &defaultCursors);
    void oleSetData(QMimeData *data, qint16 &dataFormat);
    void oleStartDrag(QMimeData *data, qint32 &allowedEffects);
    void collapse(QTreeWidgetItem *node);
    void expand(QTreeWidgetItem *node);
    void nodeClick(QTreeWidgetItem *node);
    void beforePaint(bool &cancel);
    void afterPaint();
    void afterAddItem(qint32 &index);
    void beforeAddItem(bool &cancel);
    void changedFolder();
    void beforePopup(bool &cancel, QString &fileName);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void designModeChanged() override;

private:
    // The delegate reads m_tree and calls labelEditFinished, both private, which is what these
    // friendships allow.
    friend class FolderTree;
    friend class FolderLabelDelegate;

    // Engine.
    void paintTree();
    void fillTreeRoot();
    void addMyComputerRoot();
    void addMyFoldersRoot();
    void addMyDocumentsRoot();
    int addDriveNode(const shellfs::Volume &volume, QTreeWidgetItem *relative);
    int addFolderNode(const QString &folder, QTreeWidgetItem *relative);
    // The sibling names are taken by reference, so the caller sees the set as this call leaves it;
    // childNames builds such a set from the nodes already under relative.
    int addFolderNode(const shellfs::FileEntry &folder, QTreeWidgetItem *relative, QSet<QString> &siblings);
    static QSet<QString> childNames(const QTreeWidgetItem *relative);
    const QList<QTreeWidgetItem *> &nodes() const;
    QTreeWidgetItem *addNode(QTreeWidgetItem *relative, const QString &key, const QString &text,
                             const std::function<void(QTreeWidgetItem *)> &prepare = {});
    void removeNode(QTreeWidgetItem *node);
    void clearNodes();
    void setKey(QTreeWidgetItem *node, const QString &key);
    void setImages(QTreeWidgetItem *node, const QString &image, const QString &selectedImage);
    void applyNodeIcon(QTreeWidgetItem *node);
    void fillSubFolders(QTreeWidgetItem *relative, const QString &folder);
    void fillSubFolders(QTreeWidgetItem *relative, const QString &folder, ThrottleClock &clock);
    void removeVanishedChildren(QTreeWidgetItem *relative, const QSet<QString> &seen);
    void fillExpandedNode(QTreeWidgetItem *node);
    void nodeClicked(QTreeWidgetItem *node);
    void setPathFromNode(QTreeWidgetItem *node);
    bool isNodeAvailable(const QTreeWidgetItem *node) const;
    bool isFolderShown(const shellfs::FileEntry &folder) const;
    void setDriveImages(QTreeWidgetItem *node, const shellfs::Volume &volume);
    void setFolderImages(QTreeWidgetItem *node, const QString &folder);
    void setFolderImages(QTreeWidgetItem *node, const QString &folder, int attributes);
    void setHiddenImages(QTreeWidgetItem *node, const QString &key);
    void refreshNodeState(QTreeWidgetItem *node);
    void addMissingSubFolders(QTreeWidgetItem *node);
    void loadShellImages(const QString &path, QString &key);
    void refreshTick();
    bool isMyFoldersEntry(const QTreeWidgetItem *node) const;
    // tick is optional: an empty function is the default.
    QList<shellfs::FileEntry> subFolders(const QString &folder, const std::function<bool()> &tick = {}) const;

    // Members and commands.
    bool isValidItemIndex(int index) const { return index >= 1 && index <= itemCount(); }
    bool isValidImageIndex(int index) const { return index >= 1 && index <= m_image16.count(); }
    void requireReadOnly() const;
    QTreeWidgetItem *selectedNode() const;
    void selectNode(QTreeWidgetItem *node);
    // A null node gives an empty string; otherwise the key, which for a drive is its mount point
    // and for a virtual root is the root's name rather than a path.
    QString nodePath(const QTreeWidgetItem *node) const { return node ? keyOf(node) : QString(); }
    void setDragData(QMimeData *data);
    void startRename();
    bool renameSelected(const QString &newName);
    int addMyFolder(const QString &path);
    int createSubFolder(const QString &name);
    bool labelEditStarting();
    bool labelEditFinished(QTreeWidgetItem *node, QString &text);

    // Interaction.
    void processShortcutKey(qint16 keyCode, qint16 shift);
    void showNodePopup(QTreeWidgetItem *node);
    void buildMenus();
    void resetDragState();
    void applyLabelEditMode();
    void applyForeColor();
    void mousePressed(QMouseEvent *event);
    void mouseMoved(QMouseEvent *event);

    // Drag and drop.
    void startDrag();
    void dragOver(QDropEvent *event, qint16 state);
    void dragLeave();
    void dragDrop(QDropEvent *event);
    void hoverTick();

    static bool isVirtualRootKey(const QString &key);
    static bool sameText(const QString &a, const QString &b);

    // Holds the tree's sorting off while nodes arrive; the last one to go sorts once.
    class SortPause
    {
    public:
        // The QPointer turns null if the view is destroyed first, so a pause that outlives its
        // view finds no view to restore.
        explicit SortPause(FolderView *view);
        ~SortPause();

    private:
        QPointer<FolderView> m_view;
    };
    // How many SortPause objects are alive; nested pauses only move this count.
    int m_sortPauses = 0;

    // A child of the control, deleted explicitly by the destructor before the base part goes.
    FolderTree *m_tree;
    // The 16-pixel images, keyed by name; imageCount reports its size.
    ImageList m_image16{16};
    QTimer *m_refreshTimer;
    QTimer *m_hoverTimer;
    QMenu *m_popOnFolder;
    QMenu *m_popOnDrive;
    // In the order added (index - 1); removed nodes leave it at the next read.
    mutable QList<QTreeWidgetItem *> m_nodes;
    // m_positions is trusted only while m_positionsValid holds, and m_removedPending says removed
    // nodes still sit in m_nodes; all four are mutable so const readers such as indexOf and nodes
    // can compact and rebuild them.
    mutable QHash<QTreeWidgetItem *, int> m_positions; // node to index, while valid
    mutable bool m_positionsValid = true;
    mutable bool m_removedPending = false;
    // The constructor's selection handler checks a node against this set before touching it.
    QSet<QTreeWidgetItem *> m_live; // the nodes not yet removed
    // One node per key; nodeByKey reads it.
    QHash<QString, QTreeWidgetItem *> m_byKey;

    // Stored properties.
    qint16 m_borderStyle = 0;
    qint16 m_appearance = 1;
    bool m_fullRowSelect = false;
    bool m_hotTracking = false;
    qint16 m_labelEdit = 0;
    qint32 m_oleDropMode = 2;
    qint32 m_oleDragMode = 1;
    bool m_allowLabelEdit = true;
    QString m_pathRoot;
    bool m_allowHidden = false;
    bool m_allowSystem = false;
    quint32 m_foreColor = 0x80000012u;
    quint32 m_backColor = 0x8000000Fu;
    qint32 m_imageIndex = 0;
    QString m_imageTagStored;
    QString m_imageKeyStored;
    qint32 m_itemIndex = 0;
    QString m_path;
    qint16 m_mousePointer = 0;
    QPixmap m_mouseIcon;
    bool m_autoFill = false;

    // Engine and interaction state.
    QString m_myDocumentsPath;
    // Starts holding one empty string rather than no entries.
    QStringList m_myFoldersList{QString()};
    QString m_rootFolder;
    bool m_cutPending = false;
    bool m_mouseIsDown = false;
    // resetDragState sets this back to 2, together with m_mouseIsDown.
    int m_dragMoveCountdown = 2;
    float m_lastMouseX = 0;
    float m_lastMouseY = 0;
    bool m_forceEdit = false;
    bool m_closing = false;
    qint32 m_dragEffect = 0;
    QString m_dropRestoreKey;
    int m_hoverIndex = 0;
    int m_hoverCount = 0;
    QPoint m_hoverPos;
    Qt::KeyboardModifiers m_hoverModifiers;
    QTreeWidgetItem *m_popupNode = nullptr;
    DragRunner m_dragRunner;
};

} // namespace hv::controls::shell
