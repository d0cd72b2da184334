#pragma once

#include "platform/values/variant.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace hv::reports {

// The net present value calculator's decisions: a discount rate per period,
// 1 to 10 periods after the project start, and for the start and each
// period what the project costs and returns, as the person typed it.
class NetPresentValue
{
public:
    static constexpr qint32 minimumPeriods = 1;
    static constexpr qint32 maximumPeriods = 10;

    // The caller's values as numbers: the rate in single precision, the
    // periods as a whole number held to 1 .. 10. Raises 13 (or 6) for a
    // value that is no number.
    NetPresentValue(const Variant &discountRate, const Variant &periods);

    float rate() const { return m_rate; }
    qint32 periods() const { return m_periods; }
    QString rateText() const;    // "Percent": 15.00%
    QString periodsText() const; // plain

    // Rows 0 (the start) to periods(); every box starts with "0".
    QString costs(qint32 row) const { return m_costs.at(row); }
    QString returns(qint32 row) const { return m_returns.at(row); }
    void setCosts(qint32 row, const QString &text);
    void setReturns(qint32 row, const QString &text);

    // Recomputes from the boxes: the start undiscounted, period i discounted
    // over i periods; a period whose box is no number counts as 0. A rate of
    // -1 has no value (its discount factor is zero).
    void calculate();
    // The last result: 0 until the first calculation; none with a rate of -1.
    std::optional<double> value() const { return m_value; }
    // In the regional currency form, or empty when there is no value.
    QString valueText() const;
    // Save hands a value on only when there is one.
    bool canSave() const { return m_value.has_value(); }

    // The net of one row (return minus costs), 0 when a box is no number.
    double net(qint32 row) const;

private:
    float m_rate = 0;
    qint32 m_periods = 1;
    QStringList m_costs;
    QStringList m_returns;
    std::optional<double> m_value;
};

} // namespace hv::reports
