/*
 * Shows a ListLogic as a modal Qt dialog with a toolbar of four actions and a checkable
 * QListWidget. Each action and list signal is forwarded to the logic, and refresh redraws
 * everything from the logic's public state. The dialog registers itself as the logic's view in the
 * constructor and removes itself in the destructor, so later refresh calls from the logic never
 * reach a destroyed widget. m_refreshing keeps the signals raised by clear() and the rebuild from
 * being taken as the person's actions. In-place name edits go through ListItemDelegate, whose
 * closeEditor signal carries the typed text back to ListLogic::endEdit.
 */
#include "admin/listdialog.h"

#include "admin/adminlogic.h"

#include "platform/gui/desktop.h"
#include "platform/gui/icons.h"
#include "platform/gui/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QVBoxLayout>

namespace hv::admin {

// Keeps the editor of a name being edited, so that "Save" can complete it as Enter would.
class ListItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Remembers each editor it makes. The QPointer becomes null by itself once Qt destroys that
    // editor, so commit does nothing when no edit is open.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        m_editor = editor;
        return editor;
    }
    // The text in the open editor, or nothing when none is open.
    QPointer<QWidget> editor() const { return m_editor; }
    // Raises the same two signals Enter would: the text goes to the model, and SubmitModelCache
    // makes the dialog's closeEditor handler call endEdit with completed true.
    void commit()
    {
        if (QWidget *e = m_editor) {
            emit commitData(e);
            emit closeEditor(e, QAbstractItemDelegate::SubmitModelCache);
        }
    }

private:
    // Mutable because createEditor, which sets it, is const in the base class.
    mutable QPointer<QWidget> m_editor;
};

ListDialog::ListDialog(ListLogic &logic, QWidget *parent) : QDialog(parent), m_logic(logic)
{
    setObjectName(QStringLiteral("frmList"));
    // Only a title and a close button, with no minimize or maximize; the close button goes through
    // closeEvent.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setSizeGripEnabled(true);
    setMinimumSize(gui::twipsToPixels(QSizeF(3000, 3000)));
    // Registered before anything can make the logic call refresh, so every later refresh reaches
    // this dialog.
    m_logic.setView(this);

    auto *toolbar = new QToolBar;
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setIconSize(QSize(16, 16));
    // Each action's icon key, text and object name are the same string, e.g. "Save".
    const auto action = [&](const char *key, const char *tip, auto handler) {
        auto *a = toolbar->addAction(gui::Icons::icon(QString::fromLatin1(key)), QString::fromLatin1(key));
        a->setObjectName(QString::fromLatin1(key));
        a->setToolTip(QString::fromLatin1(tip));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    m_save = action("Save", "Save the changes to the list", [this] { m_logic.save(); });
    m_add = action("AddNew", "Add new list item", [this] { m_logic.addNew(); });
    m_delete = action("Delete", "Delete list item", [this] { m_logic.deleteSelected(); });
    m_undo = action("Undo", "Undo last change", [this] { m_logic.undo(); });

    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("lvList"));
    // No edit trigger, so a name opens for editing only when the logic calls startEdit (from click
    // or addNew).
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_delegate = new ListItemDelegate(m_list);
    m_list->setItemDelegate(m_delegate);
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (!m_refreshing)
            m_logic.click(m_list->row(item));
    });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_refreshing)
            m_logic.select(row);
    });
    // Reacts only to a changed tick. A rename also raises itemChanged but leaves the tick equal to
    // the logic's, so it passes nothing here; renames arrive through closeEditor.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (m_refreshing)
            return;
        const int row = m_list->row(item);
        if (row < 0 || row >= m_logic.items.size())
            return;
        const bool ticked = item->checkState() == Qt::Checked;
        if (ticked != m_logic.items[row].ticked)
            m_logic.setTicked(row, ticked);
    });
    // Any hint but RevertModelCache (Escape) counts as a completed edit. The text comes from the
    // QLineEdit the default delegate makes, or is empty for any other editor.
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
                auto *box = qobject_cast<QLineEdit *>(editor);
                m_logic.endEdit(box ? box->text() : QString(), hint != QAbstractItemDelegate::RevertModelCache);
            });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_list, 1);
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this,
            [] { gui::Desktop::current().help(QString::fromLatin1(AdminLogic::HelpPage)); });
    resize(gui::twipsToPixels(QSizeF(4200, 4800)));
    refresh();
}

ListDialog::~ListDialog()
{
    m_logic.setView(nullptr);
}

void ListDialog::refresh()
{
    setWindowTitle(m_logic.caption);
    m_save->setEnabled(m_logic.saveEnabled);
    m_add->setEnabled(m_logic.addEnabled);
    m_delete->setEnabled(m_logic.deleteEnabled);
    m_undo->setEnabled(m_logic.undoEnabled);
    // While a name is being edited the list is not rebuilt, because clear() would destroy the open
    // editor.
    if (!m_logic.inLabelEdit) {
        m_refreshing = true;
        m_list->clear();
        for (const ListLogic::Item &item : m_logic.items) {
            auto *row = new QListWidgetItem(item.text, m_list);
            row->setData(Qt::UserRole, item.key);
            row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
            row->setCheckState(item.ticked ? Qt::Checked : Qt::Unchecked);
        }
        // setCurrentRow raises currentRowChanged, and m_refreshing keeps that signal from calling
        // select again.
        if (m_logic.selected >= 0)
            m_list->setCurrentRow(m_logic.selected);
        m_refreshing = false;
    }
    // Once the logic marks itself hidden, as save does, the dialog ends its exec loop. The
    // isVisible check keeps done from running on a dialog that is not shown.
    if (m_logic.hidden && isVisible())
        done(QDialog::Accepted);
}

void ListDialog::startEdit(int index)
{
    if (QListWidgetItem *item = m_list->item(index)) {
        m_list->setCurrentItem(item);
        m_list->editItem(item);
    }
}

void ListDialog::commitEdit()
{
    m_delegate->commit();
}

void ListDialog::runModal()
{
    exec();
}

bool ListDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Backspace and Ctrl+Z become the character codes 8 and 26 that ListLogic::keyTyped expects.
    // While a name is being edited they are left to the line editor.
    if (watched == m_list && event->type() == QEvent::KeyPress && !m_logic.inLabelEdit) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Backspace) {
            m_logic.keyTyped(8);
            return true;
        }
        if (key->key() == Qt::Key_Z && key->modifiers() == Qt::ControlModifier) {
            m_logic.keyTyped(26);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ListDialog::closeEvent(QCloseEvent *event)
{
    // The logic is asked unless it has already hidden. closeRequested may ask about unsaved
    // changes, and a No keeps the dialog open.
    if (!m_logic.hidden && !m_logic.closeRequested()) {
        event->ignore();
        return;
    }
    event->accept();
    QDialog::closeEvent(event);
}

void ListDialog::reject()
{
    // Escape asks as the close button does.
    if (!m_logic.hidden && !m_logic.closeRequested())
        return;
    QDialog::reject();
}

} // namespace hv::admin
