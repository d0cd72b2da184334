/*
 * Declares FileView, a Control-derived Qt widget that shows the file-list model through a stacked
 * widget holding a tree view and a list view, with pop-up menus, a refresh timer and replaceable
 * drag handling. Each property accessor either returns a stored member or reads m_logic.settings,
 * so the widget and the window-free FileViewLogic share one copy of the root, filter and
 * visibility rules. Listing and search helpers take the generation number they started with and
 * compare it with m_generation through stale(). Hosts watch and steer the work through signals
 * whose arguments are references, and tests can swap the drag behaviour through setDragRunner.
 */
#pragma once

#include "controls/lookup/control.h"
#include "controls/shell/dragdrop.h"
#include "controls/shell/fileitemtexts.h"
#include "controls/shell/filelistmodel.h"
#include "controls/shell/fileviewlogic.h"
#include "controls/shell/imagelist.h"
#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/volumes.h"

#include <QPersistentModelIndex>
#include <QPixmap>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <functional>

// The members below use these classes only through pointers and references, so forward
// declarations are enough and the Qt widget headers stay out of this header.
class QAbstractItemView;
class QDropEvent;
class QItemSelectionModel;
class QLineEdit;
class QListView;
class QMenu;
class QMimeData;
class QStackedWidget;
class QTimer;
class QTreeView;

namespace hv::controls::shell {

// The file list control: the files and folders of one folder, the mounted
// volumes ("My Computer"), the host's folders ("My Folders") or the user's
// documents ("My Documents"), in four views, with the file commands, label
// edits, pop-up menus, drag and drop, a periodic change check and search.
//
// Items are addressed by 1-based index; events carry their arguments by
// reference, so a host's handler may change them. A listing or search yields
// to the event loop; a new one stops the one it replaces.
class FileView : public Control
{
    Q_OBJECT
    Q_PROPERTY(quint32 BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(quint32 ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(bool Enabled READ listEnabled WRITE setListEnabled)
    Q_PROPERTY(QFont Font READ listFont WRITE setListFont)
    Q_PROPERTY(qint16 BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(QString Path READ path WRITE setPath)
    Q_PROPERTY(QString PathRoot READ pathRoot WRITE setPathRoot)
    Q_PROPERTY(bool LimitToRoot READ limitToRoot WRITE setLimitToRoot)
    Q_PROPERTY(bool ShowFolders READ showFolders WRITE setShowFolders)
    Q_PROPERTY(qint16 View READ view WRITE setView)
    Q_PROPERTY(qint32 ItemIndex READ itemIndex WRITE setItemIndex)
    Q_PROPERTY(qint32 ItemCount READ itemCount)
    Q_PROPERTY(QString Filter READ filter WRITE setFilter)
    Q_PROPERTY(qint32 RefreshInterval READ refreshInterval WRITE setRefreshInterval)
    Q_PROPERTY(bool AllowHiddenFiles READ allowHiddenFiles WRITE setAllowHiddenFiles)
    Q_PROPERTY(bool AllowSystemFiles READ allowSystemFiles WRITE setAllowSystemFiles)
    Q_PROPERTY(bool AllowLabelEdit READ allowLabelEdit WRITE setAllowLabelEdit)
    Q_PROPERTY(bool ShowFolderDetails READ showFolderDetails WRITE setShowFolderDetails)
    Q_PROPERTY(qint32 OLEDragMode READ oleDragMode WRITE setOleDragMode)
    Q_PROPERTY(qint32 OLEDropMode READ oleDropMode WRITE setOleDropMode)
    Q_PROPERTY(QVariant TotalSize READ totalSize)

public:
    explicit FileView(QWidget *parent = nullptr);
    ~FileView() override;

    QSize sizeHint() const override;

    // The names of the virtual roots come from FileViewLogic, so these accessors and isVirtualRoot
    // always agree on the same strings.
    static QString myComputer() { return FileViewLogic::myComputer(); }
    static QString myFolders() { return FileViewLogic::myFolders(); }
    static QString myDocuments() { return FileViewLogic::myDocuments(); }

    // Frame.
    quint32 backColor() const { return m_backColor; }
    void setBackColor(quint32 color);
    quint32 foreColor() const { return m_foreColor; }
    void setForeColor(quint32 color);
    bool listEnabled() const;
    void setListEnabled(bool on);
    QFont listFont() const;
    void setListFont(const QFont &font);
    qint16 borderStyle() const { return m_borderStyle; }
    void setBorderStyle(qint16 style);
    QString path() const { return m_path; }
    // Stores the path only; the next paint, refresh or timer tick works from it.
    void setPath(const QString &path);

    // These override Control's persistence hooks and move the stored properties to and from a
    // PropertyBag.
    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

    // Painting and navigation.
    QString pathRoot() const { return m_logic.settings.pathRoot; }
    // The getters for the root, the root limit and folder display read m_logic.settings directly,
    // so the FileViewLogic decisions use exactly the values last set here.
    void setPathRoot(const QString &root);
    bool limitToRoot() const { return m_logic.settings.limitToRoot; }
    void setLimitToRoot(bool on);
    bool showFolders() const { return m_logic.settings.showFolders; }
    void setShowFolders(bool on);
    QVariant goUp();
    void paintList();

    // Change check.
    void refresh();

    // Commands.
    QVariant cut();
    QVariant copy();
    QVariant paste();
    QVariant deleteItems(bool permanent = false);
    QVariant openItems();
    QVariant printItems();
    QVariant properties();
    qint32 addNewFolder(const QString &newFolderName = {});

    // Display settings of the list.
    qint16 mousePointer() const { return m_mousePointer; }
    // These display settings are not declared with Q_PROPERTY, unlike BackColor or View, so the
    // meta-object system cannot see them; each getter returns its stored member unchanged.
    void setMousePointer(qint16 pointer);
    QPixmap mouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QPixmap &icon);
    QPixmap picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);
    qint16 pictureAlignment() const { return m_pictureAlignment; }
    void setPictureAlignment(qint16 alignment);
    qint16 arrange() const { return m_arrange; }
    void setArrange(qint16 arrange);
    qint16 appearance() const { return m_appearance; }
    void setAppearance(qint16 appearance);
    bool hideColumnHeaders() const { return m_hideColumnHeaders; }
    void setHideColumnHeaders(bool on);
    bool hideSelection() const { return m_hideSelection; }
    void setHideSelection(bool on);
    bool multiSelect() const { return m_multiSelect; }
    void setMultiSelect(bool on);
    bool allowColumnReorder() const { return m_allowColumnReorder; }
    void setAllowColumnReorder(bool on);
    bool flatScrollBar() const { return m_flatScrollBar; }
    void setFlatScrollBar(bool on);
    bool fullRowSelect() const { return m_fullRowSelect; }
    void setFullRowSelect(bool on);
    bool gridLines() const { return m_gridLines; }
    void setGridLines(bool on);
    bool hotTracking() const { return m_hotTracking; }
    void setHotTracking(bool on);
    bool hoverSelection() const { return m_hoverSelection; }
    void setHoverSelection(bool on);
    bool labelWrap() const { return m_labelWrap; }
    void setLabelWrap(bool on);
    // 0 large icons, 1 small icons, 2 list, 3 details.
    qint16 view() const { return m_view; }
    void setView(qint16 view);

    // Items.
    qint32 itemIndex() const { return m_itemIndex; }
    void setItemIndex(qint32 index);
    // The model counts the items on each call, and no copy is stored, so additions and removals
    // show up at once; m_model must be set before this is called.
    qint32 itemCount() const { return m_model->count(); }
    void setItemCount(qint32);
    QString itemDisplayName() const;
    void setItemDisplayName(const QString &name);
    QString itemName() const;
    void setItemName(const QString &name);
    QString itemPath() const;
    void setItemPath(const QString &);
    qint32 itemSize() const;
    void setItemSize(qint32);
    QString itemType() const;
    void setItemType(const QString &);
    QString itemIcon() const;
    void setItemIcon(const QString &key);
    QString itemSmallIcon() const;
    void setItemSmallIcon(const QString &key);
    bool itemSelected() const;
    void setItemSelected(bool on);
    QString itemTag() const;
    void setItemTag(const QString &tag);
    bool itemBold() const { return m_itemBold; }
    void setItemBold(bool on);
    qint32 selectedItem() const;
    void setSelectedItem(qint32 index);
    qint32 itemAddNew(const QString &fileName);
    qint32 itemRemove(const QVariant &index = {});
    qint32 itemClear();
    QString itemSetupIcon(qint32 index);

    // Images.
    bool imageSmall() const { return m_imageSmall; }
    void setImageSmall(bool on);
    qint32 imageIndex() const { return m_imageIndex; }
    void setImageIndex(qint32 index);
    qint32 imageCount() const;
    void setImageCount(qint32);
    QString imageKey() const;
    void setImageKey(const QString &key);
    QString imageTag() const;
    void setImageTag(const QString &tag);
    qint32 imageAddNew(const QVariant &image, const QString &key);
    QVariant imageRemove(const QVariant &keyOrIndex);
    bool imageLoadFileType(const QString &extension);
    const ImageList &images16() const { return m_image16; }
    const ImageList &images32() const { return m_image32; }

    // Listing settings.
    bool showFolderDetails() const { return m_showFolderDetails; }
    void setShowFolderDetails(bool on);
    qint32 refreshInterval() const { return m_refreshInterval; }
    void setRefreshInterval(qint32 ms);
    QString filter() const { return m_logic.settings.filter; }
    // The filter is stored in m_logic.settings, and its pattern test ignores case; for example,
    // "*.TXT" matches "notes.txt".
    void setFilter(const QString &filter);
    QVariant totalSize() const { return m_totalSize; }
    void setTotalSize(const QVariant &);
    bool allowHiddenFiles() const { return m_logic.settings.allowHidden; }
    void setAllowHiddenFiles(bool on);
    bool allowSystemFiles() const { return m_logic.settings.allowSystem; }
    void setAllowSystemFiles(bool on);
    bool allowLabelEdit() const { return m_allowLabelEdit; }
    void setAllowLabelEdit(bool on);

    // Drag and drop: 0 manual, 1 automatic; drop 0 none, 1 manual, 2 automatic.
    void oleDrag();
    qint32 oleDragMode() const { return m_oleDragMode; }
    void setOleDragMode(qint32 mode);
    qint32 oleDropMode() const { return m_oleDropMode; }
    void setOleDropMode(qint32 mode);

    // Search.
    QVariant search(const QString &searchFor, const QString &searchRoot, bool searchSubdirectories);

    // The pattern test of filters and searches: ? * # [list] [!list], ignoring case.
    static bool matchesFilter(const QString &name, const QString &filter) { return FileViewLogic::matchesFilter(name, filter); }
    // The decisions that need no window.
    const FileViewLogic &logic() const { return m_logic; }

    // For hosts' tests: the model, the views and what a drag out does (by
    // default the desktop's drag; a test answers with the effect).
    const FileListModel &model() const { return *m_model; }
    QAbstractItemView *currentView() const;
    QString itemFullPath(int index) const;
    using DragRunner = shell::DragRunner;
    void setDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }
    QString myDocumentsPath() const { return m_myDocumentsPath; }
    QString messageText() const;

signals:
    // Each before/after signal passes its cancel flag and its names or lists by reference. A
    // handler can change them only when it runs inside the emit, through a direct connection,
    // because a queued connection would work on copies.
    void afterAddItem(qint32 &index);
    void beforeAddItem(bool &cancel, QString &fileName);
    void afterPaint();
    void beforePaint(bool &cancel);
    void afterDelete(QVariant &fileList);
    void beforeDelete(bool &cancel, QVariant &fileList);
    void afterOpenItem(QString &fileName);
    void beforeOpenItem(bool &cancel, QString &fileName);
    void afterLabelEdit(bool &cancel, QString &newString);
    void beforeLabelEdit(bool &cancel);
    void needMyFolders(QStringList &myFolders);
    void itemClick(qint32 &index);
    void refreshFoundChanges();
    void changedFolder(bool &cancel);
    void oleStartDrag(QMimeData *data, qint32 &allowedEffects);
    void oleSetData(QMimeData *data, qint16 &dataFormat);
    void oleGiveFeedback(qint32 &effect, bool &defaultCursors);
    void oleDragOver(const QMimeData *data, qint32 &effect, qint16 &button, qint16 &shift, float &x, float &y, qint16 &state);
    void oleDragDrop(const QMimeData *data, qint32 &effect, qint16 &button, qint16 &shift, float &x, float &y);
    void oleCompleteDrag(qint32 &effect);
    void beforePopup(bool &cancel, QString &fileName);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void designModeChanged() override;

private:
    // These two classes are friends, so they can call the private handlers, such as the mouse,
    // drag and label-edit members, directly.
    friend class FileListTree;
    friend class FileListIcons;

    // Items and columns.
    int addFileItem(const QString &path);
    int addFolderItem(const QString &path);
    int addDriveItem(const shellfs::Volume &volume);
    int addPathItem(const QString &path);
    bool attributesAllowed(int attributes) const { return m_logic.attributesAllowed(attributes); }
    void setFileItemIcon(FileItem &item, const QString &path);
    void loadItemImage(const QString &path, QString &key);
    void purgeFileImages();
    void sortColumn(int index);
    // The items a listing holds back reach the views in steps that double.
    void showListingStep();
    bool raiseBeforeAddItem(const QString &path);
    int finishAdd(FileItem item);
    FileItem fileItemOf(const shellfs::FileEntry &entry) const;
    int addFileEntry(const shellfs::FileEntry &entry, const QString &path);
    int addFolderEntry(const shellfs::FileEntry &entry);

    // Painting.
    void listFolder(int generation);
    void listMyFolders();
    void listMyComputer();
    void finishPaint();
    void showMessage(const QString &message);
    void clearList();
    // This returns true as soon as m_generation differs from the value the work started with. For
    // example, a listing started at 4 is stale once m_generation becomes 5.
    bool stale(int generation) const { return generation != m_generation; }

    // Change check.
    void checkForChanges();
    void addNewItems(int generation);
    bool refreshFileItem(int index);
    bool refreshFolderItem(int index);
    void updateColumn(int index, int column, const QString &text);
    // The names are returned as a set, so testing whether a name is already listed is a hash
    // lookup, not a scan of the model.
    QSet<QString> listedNames() const;
    void refreshTick();

    // Commands.
    QStringList selectedFilePaths() const;
    // Indexes of the rows whose every column is selected, ascending; `partly`
    // tells whether some other row has only some columns selected.
    QList<int> selectedIndexes(bool *partly = nullptr) const;
    void removeSelectedItems();
    int selectedCount() const;
    void deselectAll();
    void selectItem(int index, bool on);
    void openItem(QString &path, bool print);
    bool renameItem(QString &newName, bool fromUser);

    // Interaction.
    void handleListKey(qint16 keyCode, qint16 shift);
    void startRename();
    void fillDragData(QMimeData *data);
    bool labelEditStarting();
    bool labelEditFinished(int index, QString &text);
    void labelEditClosed();
    void mousePressed(QAbstractItemView *view, QMouseEvent *event);
    void mouseMoved(QAbstractItemView *view, QMouseEvent *event);
    void popupFile(int index);
    void popupBack(int index);
    void popupView(int index);
    void clearMouseState();
    void buildMenus();

    // Drag and drop.
    void startDrag();
    void dragOver(QAbstractItemView *view, QDropEvent *event);
    void dragDrop(QAbstractItemView *view, QDropEvent *event);

    // Search.
    void searchFolder(const QString &folder, bool subfolders, const QString &searchFor, int generation);
    void searchMyFolders(bool subfolders, const QString &searchFor, int generation);
    void searchMyComputer(bool subfolders, const QString &searchFor, int generation);

    void applyListSettings();
    void applyColors();
    int indexAt(QAbstractItemView *view, const QPoint &pos) const;
    static bool isVirtualRoot(const QString &path) { return FileViewLogic::isVirtualRoot(path); }
    bool isRealDestination(const QString &path) const;

    // The two image lists are held by value, built with pixel sizes 16 and 32, and exposed
    // read-only through images16 and images32.
    ImageList m_image16{16};
    ImageList m_image32{32};
    // model() and itemCount() dereference this pointer without a check, so it must never be null
    // while either can be called.
    FileListModel *m_model;
    QItemSelectionModel *m_selection;
    // The stack holds the list's widgets. m_details and m_icons are the two item views that share
    // m_model, and m_selection is the selection model over the items.
    QStackedWidget *m_listFiles;
    QTreeView *m_details;
    QListView *m_icons;
    QLineEdit *m_message;
    QTimer *m_refreshTimer;
    QMenu *m_popOnFile;
    QMenu *m_popOnBack;
    QMenu *m_popView;
    QMenu *m_popOnDrive;

    // Stored properties.
    quint32 m_backColor = 0x80000005u;
    quint32 m_foreColor = 0x80000008u;
    qint16 m_borderStyle = 1;
    QString m_path;
    qint16 m_mousePointer = 0;
    QPixmap m_mouseIcon;
    FileViewLogic m_logic;
    QPixmap m_picture;
    qint16 m_pictureAlignment = 0;
    qint16 m_arrange = 0;
    qint16 m_appearance = 1;
    bool m_hideColumnHeaders = false;
    bool m_hideSelection = false;
    bool m_multiSelect = false;
    bool m_allowColumnReorder = false;
    bool m_flatScrollBar = false;
    bool m_fullRowSelect = false;
    bool m_gridLines = false;
    bool m_hotTracking = false;
    bool m_hoverSelection = false;
    bool m_labelWrap = true;
    // The view starts at 3, the details view, in the 0–3 codes listed with view().
    qint16 m_view = 3;
    // The item index starts at 0, which names no item because items count from 1.
    qint32 m_itemIndex = 0;
    QString m_itemIconStored;
    QString m_itemSmallIconStored;
    bool m_itemBold = false;
    qint32 m_selectedItemStored = 0;
    bool m_imageSmall = false;
    qint32 m_imageIndex = 0;
    bool m_showFolderDetails = false;
    // Drag and drop start at 1 and 2, which are automatic drag and automatic drop in the codes
    // listed with oleDrag.
    qint32 m_oleDragMode = 1;
    qint32 m_oleDropMode = 2;
    qint32 m_refreshInterval = 0;
    // The total starts as a qint64 zero, so the QVariant holds a 64-bit integer even before
    // anything has been counted.
    QVariant m_totalSize = qint64(0);
    bool m_allowLabelEdit = true;

    // Engine state.
    mutable FileItemTexts m_texts; // shared texts of the listing under way
    QStringList m_myFoldersList;
    QString m_myDocumentsPath;
    QString m_myFoldersEntry;
    bool m_myFoldersShown = false;
    // A persistent index follows its row when rows are inserted or removed above it, and it
    // becomes invalid if that row itself is removed, so it must be checked with isValid() before
    // use.
    QPersistentModelIndex m_lastAddedItem;
    bool m_foundChanges = false;
    bool m_itemChanged = false;
    bool m_addCancelled = false;
    bool m_listing = false;
    // This is the generation that stale() compares against; any change to it marks every listing
    // or search started under an older value as stale.
    int m_generation = 0;
    bool m_mouseIsDown = false;
    bool m_isDragging = false;
    bool m_cutPending = false;
    int m_dragBlockCount = 0;
    int m_labelEditSkipCount = 0;
    bool m_labelEditing = false;
    bool m_ignoreEnterUp = false;
    qint32 m_dragEffect = 0;
    QString m_dropTargetPath;
    int m_openSelectionCount = 0;
    DragRunner m_dragRunner;
};

} // namespace hv::controls::shell
