#pragma once

#include "platform/report/renderedreport.h"

class QFont;
class QPainter;
class QPagedPaintDevice;

namespace hv::report {

// Draws laid-out pages: on a printer, a PDF writer or a preview.
class ReportPainter
{
public:
    // The painter works in twips from the paper's corner.
    static void paintPage(QPainter &painter, const RenderedPage &page);
    // Sets the device's paper to the report's, without margins, and paints
    // every page. False when the device cannot be painted on.
    static bool paint(const RenderedReport &report, QPagedPaintDevice &device);
    // The font of an item, sized in twips; layout measures with the same one.
    static QFont fontOf(const FontSpec &font);
};

} // namespace hv::report
