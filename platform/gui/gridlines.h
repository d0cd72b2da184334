#pragma once

#include <QString>

class QAbstractItemView;

namespace hv::gui {

// Draws grid lines between the cells of a list in details view, or removes
// them. The style sheet that draws the lines makes the items style-sheet
// painted, which would drop the style's selection colours and leave the
// selected row's text unreadable, so the selection is restated with the
// palette's highlight pair.
void setGridLines(QAbstractItemView *view, bool on, const QString &lineColour = QStringLiteral("palette(mid)"));

} // namespace hv::gui
