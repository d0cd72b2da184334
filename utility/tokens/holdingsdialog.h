#pragma once

#include "utility/tokens/holdingslogic.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QListView;

namespace hv::utility {

// "Manage Token Possession": shows a HoldingsLogic and hands the person's input to it.
class HoldingsDialog : public QDialog, public HoldingsView
{
    Q_OBJECT
public:
    explicit HoldingsDialog(HoldingsLogic &logic, QWidget *parent = nullptr);
    ~HoldingsDialog() override;

    void runModal() override;
    void closeModal() override;
    void refresh() override;

protected:
    void reject() override;

private:
    HoldingsLogic &m_logic;
    QLabel *m_heading = nullptr;
    QListView *m_list = nullptr;
    QCheckBox *m_displayOnly = nullptr;
    bool m_closing = false;
};

} // namespace hv::utility
