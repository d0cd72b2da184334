// What the files of FolderView share: the roles of a node's data and the
// tree that asks the control before a label edit.
#pragma once

#include "controls/shell/folderview.h"

#include <QTreeWidget>

namespace hv::controls::shell::folderview_p {

inline constexpr int KeyRole = Qt::UserRole;
inline constexpr int ImageRole = Qt::UserRole + 1;
inline constexpr int SelectedImageRole = Qt::UserRole + 2;
inline constexpr int TagRole = Qt::UserRole + 3;
inline constexpr int UnavailableRole = Qt::UserRole + 4;

inline const QString Unavailable = QStringLiteral(" (Unavailable)");
inline const QString FolderUnavailable = QStringLiteral("FolderUnavailable");

} // namespace hv::controls::shell::folderview_p

namespace hv::controls::shell {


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

} // namespace hv::controls::shell
