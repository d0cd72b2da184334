// FileView: the file commands on the selected items.
#include "controls/shell/fileview.h"
#include "controls/shell/fileview_p.h"

#include "controls/shell/clipfile.h"
#include "controls/shell/commonfile.h"
#include "controls/shell/fileicon.h"
#include "controls/shell/filesys.h"
#include "controls/shell/propertiesdialog.h"
#include "platform/gui/desktop.h"
#include "platform/shellfs/fileentry.h"
#include "platform/shellfs/fileoperations.h"
#include "platform/values/error.h"

#include <QAbstractItemView>
#include <QDir>
#include <QItemSelectionModel>

namespace hv::controls::shell {

using namespace fileview_p;

// Returns the 1-based indexes, in ascending order, of the shown rows whose every column is
// selected. If asked, it also reports whether some row has only part of its columns selected. Each
// row holds one bit per column.
QList<int> FileView::selectedIndexes(bool *partly) const
{
    // From the selection's ranges at once: asking row by row costs the whole
    // selection for every row.
    const int rows = m_model->rowCount();
    // Example: with 4 columns the whole row is binary 1111.
    const quint32 whole = (1u << FileItem::ColumnCount) - 1;
    std::vector<quint32> columns(rows);
    for (const QItemSelectionRange &range : m_selection->selection()) {
        const int left = std::max(range.left(), 0), right = std::min(range.right(), FileItem::ColumnCount - 1);
        if (left > right)
            continue;
        // Keeps bits left to right. Example: with 4 columns, left 1 and right 2 gives 1111 >> 1 =
        // 0111, masked by ~0001, which is 0110.
        const quint32 bits = (whole >> (FileItem::ColumnCount - 1 - right)) & ~((1u << left) - 1);
        // Rows are clamped to the shown rows. Items held back from the views are never in the
        // selection.
        for (int row = std::max(range.top(), 0); row <= std::min(range.bottom(), rows - 1); ++row)
            columns[row] |= bits;
    }
    QList<int> out;
    bool some = false;
    for (int row = 0; row < rows; ++row) {
        if (columns[row] == whole)
            out.append(row + 1);
        else if (columns[row] != 0)
            some = true;
    }
    if (partly)
        *partly = some;
    return out;
}

QStringList FileView::selectedFilePaths() const
{
    const QList<int> indexes = selectedIndexes();
    QStringList paths;
    paths.reserve(indexes.size());
    // The paths come out in descending index order.
    for (auto i = indexes.crbegin(); i != indexes.crend(); ++i)
        paths << itemFullPath(*i);
    return paths;
}

// Removes only rows that are wholly selected.
void FileView::removeSelectedItems()
{
    bool partly = false;
    const QList<int> indexes = selectedIndexes(&partly);
    if (indexes.isEmpty())
        return;
    // The selection goes first, in one change: a selection that shrinks with
    // every removed run has the view lay out the whole list each time.
    if (!partly) {
        m_selection->clearSelection();
    } else {
        QItemSelection removed;
        for (const int i : indexes)
            removed.select(m_model->index(i - 1, 0), m_model->index(i - 1, FileItem::ColumnCount - 1));
        m_selection->select(removed, QItemSelectionModel::Deselect);
    }
    m_model->removeIndexes(indexes);
}

int FileView::selectedCount() const
{
    return int(selectedIndexes().size());
}

void FileView::deselectAll()
{
    m_selection->clearSelection();
}

// Takes a 1-based index and ignores one that is not valid. With multi-select the row is added to
// the selection; otherwise it replaces the selection. Either way the row becomes current.
void FileView::selectItem(int index, bool on)
{
    if (!m_model->isValid(index))
        return;
    // The row must exist in the views before it can be selected.
    if (index > m_model->rowCount())
        m_model->showHeld(); // an item a listing still holds back from the views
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
    // Marks the next paste as a move. paste passes !m_cutPending as its copy flag.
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

// Outside a real folder the clipboard is still read: the result is an empty string if it held
// files and a null variant if not. The list is refreshed in both cases.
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

// beforeDelete can cancel, which returns an empty string, or change the list to delete.
// afterDelete is raised whether or not the delete succeeded.
QVariant FileView::deleteItems(bool permanent)
{
    QVariant fileList = selectedFilePaths();
    bool cancel = false;
    emit beforeDelete(cancel, fileList);
    if (cancel)
        return QString();
    // An empty failure text means success. Only then are the selected rows taken out of the list.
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
    // Recorded so that openItem enters a folder only when exactly one item is selected.
    m_openSelectionCount = selectedCount();
    const int n = m_model->count();
    // Bounded by the live count as well: opening a folder repaints the list, which can shrink it
    // during the loop.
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

// The path is passed by reference, so a beforeOpenItem handler can change it. Printing never
// enters a folder.
void FileView::openItem(QString &path, bool print)
{
    if (shellfs::reachesFile(path)) {
        bool cancel = false;
        emit beforeOpenItem(cancel, path);
        if (cancel)
            return;
        if (print)
            printFile(currentView(), path);
        else
            openFile(currentView(), path);
        emit afterOpenItem(path);
    } else if (!print && m_openSelectionCount == 1 && shellfs::reachesFolder(path)) {
        // Entering a folder from the My Folders list records which entry was taken and leaves that
        // mode.
        if (m_myFoldersShown) {
            m_myFoldersEntry = path;
            m_myFoldersShown = false;
        }
        m_path = path;
        paintList();
    }
}

// Uses the current row if it is selected, otherwise the first selected row. With no selected row,
// it raises ObjectNotSet.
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

// Returns 0 when the current path cannot take a folder or when makeFolder reports an error text.
// Otherwise it returns the new item's index.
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
    // With no name given, the new folder gets a unique name and is selected and opened for
    // editing, so the user can name it at once.
    if (newFolderName.isEmpty() && m_lastAddedItem.isValid()) {
        deselectAll();
        selectItem(m_lastAddedItem.row() + 1, true);
        m_itemIndex = m_lastAddedItem.row() + 1;
        currentView()->edit(m_lastAddedItem);
    }
    // The signal gets a copy, so a handler's change does not alter the returned index.
    qint32 reported = index;
    emit afterAddItem(reported);
    return index;
}

// Returns true when nothing was renamed: an empty name, the same name, a refused name, a declined
// extension change or a failed rename. It returns false once the entry is renamed. Calls that do
// not come from the user raise errors 52 or 58 instead of showing a message.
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
    // Extensions compare without case, so a change from TXT to txt does not ask for confirmation.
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
        // Only the real name is stored here. The change check brings the other columns up to date.
        m_model->setText(m_itemIndex, FileItem::RealName, trimmed);
        cancel = false;
    }
    clearMouseState();
    return cancel;
}

} // namespace hv::controls::shell
