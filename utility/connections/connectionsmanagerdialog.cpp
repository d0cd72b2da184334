/*
 * Builds the Qt widgets of the connections manager dialog and mirrors a ConnectionsManager's state
 * onto them. Button clicks go to command with the button's index, typing goes to setBoxText and
 * keyTypedInBox, and a new current row goes to selectRow. The manager answers by calling refresh,
 * which copies its fields back into the widgets. m_refreshing keeps the selection changes that
 * refresh makes from being sent back as clicks. m_closing keeps a close started by the close box
 * from reporting to the manager twice.
 */
#include "utility/connections/connectionsmanagerdialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace hv::utility {

namespace {
const QColor kFocusColor(255, 255, 192);
}

std::unique_ptr<ConnectionsManagerView> makeConnectionsManagerDialog(ConnectionsManager &manager)
{
    return std::make_unique<ConnectionsManagerDialog>(manager);
}

ConnectionsManagerDialog::ConnectionsManagerDialog(ConnectionsManager &manager, QWidget *parent)
    : QDialog(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("frmManageDB"));
    setWindowTitle(QStringLiteral("Database connection manager"));
    // The manager's view pointer is set here and cleared again in the destructor.
    manager.setView(this);

    auto *listFrame = new QGroupBox(QStringLiteral("List of defined connections"), this);
    m_list = new QListView(listFrame);
    m_list->setObjectName(QStringLiteral("lstConnections"));
    m_list->setToolTip(QStringLiteral("List of database applications"));
    // The view shows the manager's own list model, so view rows are the manager's rows.
    m_list->setModel(&manager.list());
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *listLayout = new QVBoxLayout(listFrame);
    listLayout->addWidget(m_list);

    // Array order is the Command numbering: row i is sent as command(i), so reordering rows
    // changes which command each button runs.
    const struct
    {
        const char *caption;
        const char *tip;
    } commands[6] = {
        {"OK", "Save the current list and return to logon using the selected entry"},
        {"Add new >", "Add an entry to the list"},
        {"Edit", ""},
        {"Remove", "Remove the selected entry from the list"},
        {"Update list", "Update the list with changes made"},
        {"Cancel update", "Cancel the changes  made to the entry"},
    };
    for (int i = 0; i < 6; ++i) {
        auto *button = new QPushButton(QString::fromUtf8(commands[i].caption), this);
        button->setObjectName(QStringLiteral("Commands_%1").arg(i));
        button->setToolTip(QString::fromUtf8(commands[i].tip));
        // No button becomes default by taking focus; only OK is made the default below, so Enter
        // means OK.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { m_manager.command(i); });
        m_commands[i] = button;
    }
    m_commands[0]->setDefault(true);

    auto *detailFrame = new QGroupBox(QStringLiteral("Connection details"), this);
    auto *grid = new QGridLayout(detailFrame);
    const char *labels[3] = {"Name", "DSN", "Server"};
    const char *tips[3] = {"Description of the database", "DSN of the database (ODBC)", "name of the remote server"};
    for (int i = 0; i < 3; ++i) {
        auto *box = new QLineEdit(detailFrame);
        box->setObjectName(QStringLiteral("txtDetail_%1").arg(i));
        box->setToolTip(QString::fromUtf8(tips[i]));
        box->setMinimumWidth(220);
        // The filter only recolours a box and selects its text as focus enters or leaves.
        box->installEventFilter(this);
        // textEdited fires for typing only, not for setText in refresh, so the boxes are never
        // echoed back to the manager in a loop.
        connect(box, &QLineEdit::textEdited, this, [this, i](const QString &text) {
            m_manager.setBoxText(i, text);
            m_manager.keyTypedInBox();
        });
        auto *label = new QLabel(QString::fromUtf8(labels[i]), detailFrame);
        label->setBuddy(box);
        grid->addWidget(label, i, 0);
        grid->addWidget(box, i, 1);
        m_boxes[i] = box;
    }
    auto *editButtons = new QHBoxLayout;
    editButtons->addStretch();
    editButtons->addWidget(m_commands[4]);
    editButtons->addWidget(m_commands[5]);
    grid->addLayout(editButtons, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);

    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(m_commands[1]);
    middle->addWidget(m_commands[2]);
    middle->addWidget(m_commands[3]);
    middle->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(listFrame, 1);
    top->addLayout(middle);
    top->addWidget(detailFrame, 2);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_commands[0]);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);

    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // Changes made by refresh itself are ignored, so only the person's choices reach
                // selectRow.
                if (!m_refreshing)
                    m_manager.selectRow(current.isValid() ? current.row() : -1);
            });
    resize(620, 300);
    refresh();
}

ConnectionsManagerDialog::~ConnectionsManagerDialog()
{
    m_manager.setView(nullptr);
}

void ConnectionsManagerDialog::runModal()
{
    // Reset for each run so that the close box is reported again when the dialog is reused.
    m_closing = false;
    exec();
}

void ConnectionsManagerDialog::closeModal()
{
    m_closing = true;
    done(QDialog::Accepted);
}

void ConnectionsManagerDialog::reject()
{
    // The close box (or Escape): no saving, the connection handed in stays.
    if (!m_closing) {
        // Set before calling the manager, because closedWithCloseBox calls closeModal back on this
        // dialog; with the flag set, that call does not report again.
        m_closing = true;
        m_manager.closedWithCloseBox();
    }
    QDialog::reject();
}

void ConnectionsManagerDialog::refresh()
{
    m_refreshing = true;
    const int row = m_manager.selectedRow();
    if (row >= 0)
        m_list->setCurrentIndex(m_manager.list().index(row));
    else
        m_list->clearSelection();
    m_list->setEnabled(m_manager.listEnabled);
    for (int i = 0; i < 3; ++i) {
        QLineEdit *box = m_boxes[i];
        // Text is set only when it differs, because setText would move the cursor of a box being
        // typed in.
        if (box->text() != m_manager.boxes[i])
            box->setText(m_manager.boxes[i]);
        box->setReadOnly(!m_manager.editMode);
        // Outside edit mode the boxes take no focus and no typing, and are painted in the button
        // colour.
        box->setFocusPolicy(m_manager.editMode ? Qt::StrongFocus : Qt::NoFocus);
        QPalette palette = box->palette();
        const QColor base = box->hasFocus() && m_manager.editMode
                                ? kFocusColor
                                : QWidget::palette().color(m_manager.editMode ? QPalette::Base : QPalette::Button);
        palette.setColor(QPalette::Base, base);
        box->setPalette(palette);
    }
    m_commands[1]->setEnabled(m_manager.addEnabled);
    m_commands[2]->setEnabled(m_manager.editEnabled);
    m_commands[3]->setEnabled(m_manager.removeEnabled);
    m_commands[4]->setEnabled(m_manager.updateEnabled);
    m_commands[5]->setEnabled(m_manager.cancelEnabled);
    // A requested box gets focus once; -2 marks the request as taken so later refreshes leave
    // focus where the person put it. A value of -1 asks for the list instead.
    if (m_manager.focusBox >= 0 && m_manager.editMode) {
        m_boxes[m_manager.focusBox]->setFocus();
        m_manager.focusBox = -2; // taken
    } else if (m_manager.focusBox == -1 && m_list->isEnabled()) {
        m_list->setFocus();
    }
    m_refreshing = false;
}

bool ConnectionsManagerDialog::eventFilter(QObject *watched, QEvent *event)
{
    for (QLineEdit *box : m_boxes) {
        if (watched != box)
            continue;
        if (event->type() == QEvent::FocusIn && m_manager.editMode) {
            // Selecting all on entering a box lets typing replace the old text.
            box->selectAll();
            QPalette palette = box->palette();
            palette.setColor(QPalette::Base, kFocusColor);
            box->setPalette(palette);
        } else if (event->type() == QEvent::FocusOut) {
            QPalette palette = box->palette();
            palette.setColor(QPalette::Base,
                             QWidget::palette().color(m_manager.editMode ? QPalette::Base : QPalette::Button));
            box->setPalette(palette);
        }
    }
    // Events are always passed on, so the boxes still handle their own focus.
    return QDialog::eventFilter(watched, event);
}

} // namespace hv::utility
