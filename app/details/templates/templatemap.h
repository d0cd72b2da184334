#pragma once

#include "records/documentrecord.h"

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace hv::templates {

// The map of templates by phase (columns, left to right) and complexity
// (rows, from the bottom up): its axes, where each template's label stands,
// the selected label, the dragged label and the framed cell. All measures
// are twips in the map's own coordinates; it knows no widget.
//
// The columns are the usable phases in the order the code list returns them
// and the rows the usable complexities likewise; a template stands in the
// column whose phase has its PhaseID and the row whose complexity has its
// ComplexityID. A template whose phase or complexity is not on the axes has
// a label that is never placed (it stays hidden).
class TemplateMap
{
public:
    struct Axis
    {
        QString name;
        qint32 id = 0;
    };

    // One label and the template it shows (index 0 is never used).
    struct Item
    {
        qint32 phaseId = 0;
        qint32 complexityId = 0;
        qint32 documentId = 0; // 0 once the label was removed
        QString caption;
        QPointF position;      // top-left corner
        bool exists = false;   // false once removed
        bool visible = false;  // placed in a cell
    };

    static constexpr double ItemMargin = 15;   // left offset of a label in its column
    static constexpr double ItemHeight = 255;  // label height and stacking step
    static constexpr double CellInset = 30;    // the cell frame's inset
    static constexpr double CaptionWidth = 855;
    static constexpr double CaptionHeight = 255;
    static constexpr double LeftMargin = 900;  // room for the complexity captions
    static constexpr double BottomMargin = 300; // room for the phase captions

    // The axes, fixed when the window loads.
    void CreateAxisLabels(const QList<Axis> &phases, const QList<Axis> &complexities);
    const QList<Axis> &phases() const { return m_phases; }
    const QList<Axis> &complexities() const { return m_complexities; }
    int NumPhases() const { return int(m_phases.size()); }
    int NumComplexities() const { return int(m_complexities.size()); }
    // The column of a phase and the row (from the bottom) of a complexity; -1 when not on the axes.
    int column(qint32 phaseId) const;
    int row(qint32 complexityId) const;

    // The map's inner size; sets the label width. Then ArrangeMap.
    void DrawMapGrid(double width, double height);
    double width() const { return m_width; }
    double height() const { return m_height; }
    double ItemWidth() const { return m_itemWidth; }
    QList<QLineF> gridLines() const;

    // Where the axis captions go, in the window's coordinates, given the
    // map's outer rectangle there: phase k (from 0) and complexity k (from
    // the bottom row).
    QRectF phaseCaptionRect(int k, const QRectF &outer) const;
    QRectF complexityCaptionRect(int k, const QRectF &outer) const;

    // Every label placed afresh, cell by cell in index order.
    void ArrangeMap();
    void ClearCellCounts();
    // Places label i under the labels already in its cell; false (label
    // hidden) when its cell is not on the map.
    bool PlaceMapItem(int index);
    // Restacks the labels of one cell from the cell's top, in index order.
    void RestackCell(qint32 phaseId, qint32 complexityId);
    int cellCount(int column, int row) const;

    // A new label for the template, placed; its index.
    int AddMapItem(const DocumentRecord &document);
    // The template's labels take its name and, when it moved, its cell.
    void UpdateMapItem(const DocumentRecord &document);
    // The template's label goes; the others keep their places until the next arrangement.
    void RemoveMapItem(qint32 documentId);
    // The lowest index of a label that shows the template; 0 when none.
    int FindMapItem(qint32 documentId) const;
    void SelectMapItem(int index);
    int SelectedMapIndex() const { return m_selected; }

    int highestIndex() const { return int(m_items.size()) - 1; }
    const Item &item(int index) const { return m_items.at(index); }
    bool isLabel(int index) const { return index > 0 && index < m_items.size() && m_items.at(index).exists; }
    void moveItem(int index, const QPointF &position);
    // The label's template now belongs to another cell (not restacked here).
    void setCell(int index, qint32 phaseId, qint32 complexityId);

    // The cell under a point, clamped to the edge cells; false when an axis is empty.
    bool CellFromPoint(double x, double y, qint32 &phaseId, qint32 &complexityId) const;
    // The frame of a cell: the cell inset on each side; empty when the cell is not on the map.
    QRectF cellBox(qint32 phaseId, qint32 complexityId) const;

    // Frames the cell under a point, or takes the frame away.
    void HighlightCell(double x, double y, bool clear);
    bool HighlightShown() const { return m_highlightShown; }
    qint32 HighlightPhaseID() const { return m_highlightPhase; }
    qint32 HighlightComplexityID() const { return m_highlightComplexity; }
    // The frame being drawn; empty when none.
    QRectF highlightBox() const;

    // Dragging a label: the press inside the label, each move with the
    // pointer inside the label, and the release.
    void beginDrag(int index, double x, double y);
    // True when the label's position changed.
    bool dragTo(double x, double y);
    int DragIndex() const { return m_dragIndex; }
    bool DragMoved() const { return m_dragMoved; }
    void endDrag();

private:
    QList<Axis> m_phases;
    QList<Axis> m_complexities;
    QList<Item> m_items{Item{}};
    QList<int> m_cellCounts;
    double m_width = 0;
    double m_height = 0;
    double m_itemWidth = 0;
    int m_selected = 0;
    int m_dragIndex = 0;
    int m_dragX = 0;
    int m_dragY = 0;
    bool m_dragMoved = false;
    qint32 m_highlightPhase = 0;
    qint32 m_highlightComplexity = 0;
    bool m_highlightShown = false;
};

} // namespace hv::templates
