#pragma once

#include <QString>

#include <array>

namespace hv::reports {

struct AnalysesContext;

// The user's layout of the Boston matrix: six colours (stored 0x00BBGGRR
// values), four margins in pixels and the item-label choice, kept in the
// per-user settings of "HV Corvena", section "BostonGrid"; and the two axis
// labels, which are database options.
struct BostonLayout
{
    enum Colour { GridLines, GridBackground, ItemPoints, ItemLabels, AxisLabels, Border };
    enum Margin { Left, Right, Top, Bottom };
    static constexpr int colourCount = 6;
    static constexpr int marginCount = 4;
    static constexpr int marginMaximum = 200;

    std::array<qint64, colourCount> colours{0x808080, 0xC0C0C0, 0x0000FF, 0x000000, 0xFF0000, 0x000000};
    std::array<int, marginCount> margins{60, 20, 20, 60};
    int labelChoice = 0; // 0 name, 1 ID, 2 priority, -1 none
    QString xLabel = QStringLiteral("Value");
    QString yLabel = QStringLiteral("Complexity");

    static const char *colourKey(int colour);
    static const char *marginKey(int margin);
    static QString colourCaption(int colour);
    static QString marginCaption(int margin);
    static QString labelChoiceText(int choice);

    // Stored values over the present ones; a value that does not read as a
    // number (or a margin outside 0 to 200) leaves its item as it was, and a
    // label choice other than 0, 1 or 2 means none.
    void loadColours();
    void loadMargins();
    void loadLabelChoice();
    // The axis labels from the database options (stored with their defaults
    // when missing).
    void loadAxisLabels(const AnalysesContext &context);

    // Every value as decimal text; the label choice as -1 when none.
    bool save() const;
};

} // namespace hv::reports
