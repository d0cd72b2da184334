#pragma once

#include <QHash>
#include <QStackedWidget>

#include <functional>

class QAbstractItemModel;
class QAbstractItemView;
class QListView;
class QModelIndex;
class QStyledItemDelegate;
class QTreeView;

namespace hv::gui {

// A list of items in the four views of the program's lists (large icons,
// small icons, list, details) over one item model: an icon view named
// name + "Icons" and a details view named name + "Details" that share one
// selection. Column widths are kept in twips as the settings store them.
// Sorting is the window's: a header click comes out as headerClicked.
class ItemListView : public QStackedWidget
{
    Q_OBJECT
public:
    enum View { LargeIcons = 0, SmallIcons = 1, List = 2, Details = 3 };

    ItemListView(QAbstractItemModel *model, const QString &name, QWidget *parent = nullptr);

    // 0 large icons, 1 small icons, 2 list, 3 details; others show large icons.
    void setView(int view);
    int view() const { return m_view; }
    QListView *icons() const { return m_icons; }
    QTreeView *details() const { return m_details; }
    QAbstractItemView *currentView() const;

    void hideColumn(int column, bool hide = true);
    void setColumnWidth(int column, int pixels);
    // 0 for a hidden column.
    int columnWidth(int column) const;
    // A width from the settings: 0 on a shown column means the narrowest
    // column the list keeps (100 twips); a column left at the width it was
    // given reads back the same twips.
    void setColumnWidthTwips(int column, double twips);
    double columnWidthTwips(int column) const;
    static constexpr double NarrowestColumnTwips = 100;

    void setGridLines(bool on, const QString &lineColour = QStringLiteral("palette(mid)"));
    // The cell of the large-icon view.
    void setLargeIconCell(const QSize &cell);
    // The single-click option: the item under the pointer becomes current.
    void setHoverSelection(bool on);
    bool hoverSelection() const { return m_hover; }
    void setSortIndicator(int column, Qt::SortOrder order);
    // Makes the item current in both views (and shows it), or clears the selection.
    void setCurrent(const QModelIndex &index);

    // Whether a drag with (or without) local files may be dropped; without a
    // check the list takes no files (a model may still take them itself).
    void setDropCheck(std::function<bool(bool hasFiles)> accepts);

signals:
    void headerClicked(int column);
    void itemClicked(const QModelIndex &index);
    void itemDoubleClicked(const QModelIndex &index);
    void itemActivated(const QModelIndex &index);
    void currentChanged(const QModelIndex &current);
    void deletePressed();
    // Return or Enter on the current item.
    void returnPressed(const QModelIndex &current);
    // The single-click option made the item under the pointer current.
    void itemHovered(const QModelIndex &index);
    // Every drop while a drop check is set, with the local files it carried.
    void filesDropped(const QStringList &files);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrangeIcons();
    QSize nameCell() const;

    QListView *m_icons;
    QTreeView *m_details;
    int m_view = 0;
    bool m_hover = false;
    QSize m_largeCell{110, 72};
    std::function<bool(bool)> m_acceptsDrop;
    QHash<int, double> m_givenTwips; // widths as the settings gave them
    QStyledItemDelegate *m_cells = nullptr; // the icon views' items: one size, the cell's
};

} // namespace hv::gui
