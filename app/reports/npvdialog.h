#pragma once

#include "app/reports/netpresentvalue.h"

#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;

namespace hv::reports {

// The net present value calculator (frmNPV): a modal window where the person types
// what the project costs and returns at its start and in each period, and
// sees the net present value as they type.
class NpvDialog : public QDialog
{
    Q_OBJECT
public:
    NpvDialog(const Variant &DiscountRate, const Variant &Periods, QWidget *parent = nullptr);

    // Shows a fresh window; true only when the person left with Save, and
    // then NPvalue receives the value. A rate or number of periods that is no
    // number raises (13).
    static bool GetNPV(const Variant &DiscountRate, const Variant &Periods, Variant &NPvalue, QWidget *parent = nullptr);

    const NetPresentValue &calculator() const { return m_npv; }
    bool accepted() const { return m_accepted; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void recalculate();

    NetPresentValue m_npv;
    bool m_accepted = false;
    bool m_shown = false;
    QLineEdit *m_npvValue = nullptr;
    QPushButton *m_save = nullptr;
    QList<QLineEdit *> m_costs;
    QList<QLineEdit *> m_returns;
};

} // namespace hv::reports
