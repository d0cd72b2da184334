#include "app/reports/npvdialog.h"

#include "platform/values/format.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace hv;
using hv::reports::NpvDialog;

namespace {

QLineEdit *box(NpvDialog &w, const QString &name)
{
    auto *found = w.findChild<QLineEdit *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

QString shown(NpvDialog &w)
{
    return box(w, "txtNPV")->text();
}

} // namespace

// Guards against a window whose rows, captions or starting texts differ
// from the rate and periods it was given.
TEST(NpvDialog, SetsUpOneRowPerPeriod)
{
    NpvDialog w(Variant(0.15), Variant(3));
    EXPECT_EQ(w.windowTitle(), "Net Present Value (NPV)");
    EXPECT_EQ(box(w, "txtDiscountRate")->text(), "15.00%");
    EXPECT_EQ(box(w, "txtPeriods")->text(), "3");
    EXPECT_EQ(shown(w), "0");
    for (int i = 0; i <= 3; ++i) {
        EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("labPeriod%1").arg(i))->text(), QStringLiteral("Period %1").arg(i));
        EXPECT_EQ(box(w, QStringLiteral("txtCosts%1").arg(i))->text(), "0");
        EXPECT_EQ(box(w, QStringLiteral("txtReturn%1").arg(i))->text(), "0");
    }
    EXPECT_EQ(w.findChild<QLineEdit *>("txtCosts4"), nullptr);
    EXPECT_EQ(NpvDialog(Variant(0.1), Variant(0)).findChildren<QLineEdit *>(QRegularExpression("^txtCosts")).size(), 2);
    EXPECT_EQ(NpvDialog(Variant(0.1), Variant(25)).findChildren<QLineEdit *>(QRegularExpression("^txtCosts")).size(), 11);
}

// Guards against a value that lags the typing or discounts wrongly.
TEST(NpvDialog, ShowsTheValueWhileThePersonTypes)
{
    NpvDialog w(Variant(0.1), Variant(3));
    w.show();
    QLineEdit *start = box(w, "txtCosts0");
    start->selectAll();
    QTest::keyClicks(start, "1");
    EXPECT_EQ(shown(w), format(Variant(-1.0), "Currency"));
    QTest::keyClicks(start, "00");
    EXPECT_EQ(shown(w), format(Variant(-100.0), "Currency"));
    QTest::keyClicks(start, "0");
    for (int i = 1; i <= 3; ++i) {
        QLineEdit *income = box(w, QStringLiteral("txtReturn%1").arg(i));
        income->selectAll();
        QTest::keyClicks(income, "400");
    }
    EXPECT_EQ(shown(w), "($5.26)");
    box(w, "txtCosts2")->clear();
    QTest::keyClicks(box(w, "txtCosts2"), "x");
    EXPECT_EQ(shown(w), format(Variant(-1000 + 400 / 1.1 + 400 / std::pow(1.1, 3)), "Currency"));
    w.findChild<QPushButton *>("Commands0")->click();
    EXPECT_TRUE(w.accepted());
}

// Guards against Save and Cancel handing back the wrong value or none.
TEST(NpvDialog, GetNPVHandsBackTheValueOnlyOnSave)
{
    Variant value(7.0);
    QTimer::singleShot(0, [] {
        auto *w = qobject_cast<NpvDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->findChild<QPushButton *>("Commands1")->click();
    });
    EXPECT_FALSE(NpvDialog::GetNPV(Variant(0.15), Variant(3), value));
    EXPECT_EQ(value.toDouble(), 7.0);

    QTimer::singleShot(0, [] {
        auto *w = qobject_cast<NpvDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->findChild<QLineEdit *>("txtNPV")->text(), "0"); // a fresh window
        w->findChild<QPushButton *>("Commands0")->click();
    });
    EXPECT_TRUE(NpvDialog::GetNPV(Variant(0.15), Variant(3), value));
    EXPECT_EQ(value.toDouble(), 0.0);
}

// Guards against a value shown or saved for a rate of -1, whose discount
// factor is zero.
TEST(NpvDialog, RateMinusOneShowsNoValue)
{
    NpvDialog w(Variant(-1), Variant(2));
    w.show();
    EXPECT_EQ(shown(w), "");
    QTest::keyClicks(box(w, "txtReturn1"), "5");
    EXPECT_EQ(shown(w), "");
    EXPECT_FALSE(w.findChild<QPushButton *>("Commands0")->isEnabled());
}

// Guards against the window ending the program, or offering Save, when the
// boxes add up beyond the range of a double.
TEST(NpvDialog, ValuesBeyondTheDoubleRangeShowNoValue)
{
    NpvDialog w(Variant(0.1), Variant(2));
    w.show();
    for (const char *name : {"txtReturn0", "txtReturn1"}) {
        box(w, name)->selectAll();
        QTest::keyClicks(box(w, name), "1e308");
    }
    EXPECT_EQ(shown(w), "");
    EXPECT_FALSE(w.findChild<QPushButton *>("Commands0")->isEnabled());
    w.findChild<QPushButton *>("Commands0")->click();
    EXPECT_FALSE(w.accepted());
}
