/*
 * Paints a tree view with its second row selected, once with grid lines and once without. It then
 * measures the contrast between that row's background and its text with the WCAG contrast ratio,
 * which must be at least 3. It also checks that the view's gridLines property follows the switch.
 */
#include "platform/gui/gridlines.h"

#include <QApplication>
#include <QImage>
#include <QStandardItemModel>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

double luminance(QRgb c)
{
    // Each channel is scaled to 0..1 and linearised, then weighted: white gives 1 and black 0.
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

} // namespace

// Guards against the grid-line style sheet turning the selected row into light
// text on a light background (style-sheet painting drops the style's selection).
TEST(GridLines, SelectedRowStaysReadable)
{
    QStandardItemModel model;
    for (const char *name : {"Bridge repair", "Canal dredging", "Road works"})
        model.appendRow(new QStandardItem(QString::fromLatin1(name)));
    for (bool on : {true, false}) {
        QTreeView view;
        view.setModel(&model);
        view.resize(300, 120);
        hv::gui::setGridLines(&view, on);
        view.selectionModel()->select(model.index(1, 0), QItemSelectionModel::ClearAndSelect);
        view.setFocus();
        view.show();
        QApplication::processEvents();
        // Inset by 2 pixels so the row's frame and edges do not count among its colours.
        const QRect row = view.visualRect(model.index(1, 0)).adjusted(2, 2, -2, -2);
        const QImage image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The row's background is its most common colour; its text the colour farthest from it.
        QMap<QRgb, int> counts;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                ++counts[image.pixel(x, y)];
        ASSERT_FALSE(counts.isEmpty());
        // Each colour's pixel count is compared against the best so far; on a tie the earlier,
        // lower key stays.
        QRgb background = counts.firstKey();
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(background))
                background = it.key();
        // 1 is the ratio of a colour with itself, so a row of one flat colour fails the 3.0 check;
        // black on white gives 1.05 / 0.05 = 21.
        double best = 1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            // The 0.05 added to each luminance keeps a black background from dividing by zero.
            const double a = luminance(it.key()) + 0.05, b = luminance(background) + 0.05;
            best = std::max(best, std::max(a, b) / std::min(a, b));
        }
        EXPECT_GE(best, 3.0) << "grid lines " << on << ": selected text contrast " << best;
        EXPECT_EQ(view.property("gridLines").toBool(), on);
    }
}
