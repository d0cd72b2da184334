/*
 * Qt dialog that acts as the view for a HoldingsLogic. It registers itself with the logic, shows
 * the logic's list model directly, and forwards checkbox and button clicks to the logic. The logic
 * calls back into refresh and closeModal. m_closing separates a close the logic asked for from one
 * made with the close box or Escape, so the logic hears about the second kind only once.
 */
#include "utility/tokens/holdingsdialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace hv::utility {

std::unique_ptr<HoldingsView> makeHoldingsDialog(HoldingsLogic &logic)
{
    return std::make_unique<HoldingsDialog>(logic);
}

HoldingsDialog::HoldingsDialog(HoldingsLogic &logic, QWidget *parent) : QDialog(parent), m_logic(logic)
{
    setObjectName(QStringLiteral("frmManagePermission"));
    setWindowTitle(QStringLiteral("Manage Token Possession"));
    // The dialog becomes the logic's view before its widgets exist; refresh at the end of the
    // constructor then copies the logic's heading and flag into them.
    logic.setView(this);

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("labHeldBy"));
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("listTokens"));
    m_list->setModel(&logic.list());
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_displayOnly = new QCheckBox(QStringLiteral("Display only the selected tokens"), this);
    m_displayOnly->setObjectName(QStringLiteral("chkDisplayOnly"));
    // The handler is on clicked, not toggled, so setChecked in refresh does not send the logic's
    // own flag back to it.
    connect(m_displayOnly, &QCheckBox::clicked, this, [this](bool on) { m_logic.setDisplayOnly(on); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const char *captions[2] = {"OK", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        auto *button = new QPushButton(QString::fromUtf8(captions[i]), this);
        button->setObjectName(QStringLiteral("Commands_%1").arg(i));
        button->setAutoDefault(i == 0);
        // The button index is the command: 0 matches OK and 1 matches Cancel.
        connect(button, &QPushButton::clicked, this, [this, i] { m_logic.command(i); });
        buttons->addWidget(button);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_displayOnly);
    layout->addLayout(buttons);
    resize(320, 360);
    refresh();
}

HoldingsDialog::~HoldingsDialog()
{
    // Unregistering keeps the logic from calling back into a deleted window.
    m_logic.setView(nullptr);
}

void HoldingsDialog::runModal()
{
    m_closing = false;
    exec();
}

void HoldingsDialog::closeModal()
{
    m_closing = true;
    // The answer is kept in the logic's accepted field, so the dialog's result code carries no
    // meaning.
    done(QDialog::Accepted);
}

void HoldingsDialog::reject()
{
    // A close the logic started has already set m_closing, so only the close box or Escape reports
    // to the logic, and only once.
    if (!m_closing) {
        m_closing = true;
        m_logic.closedWithCloseBox();
    }
    QDialog::reject();
}

void HoldingsDialog::refresh()
{
    m_heading->setText(m_logic.heading);
    m_displayOnly->setChecked(m_logic.displayOnly);
}

} // namespace hv::utility
