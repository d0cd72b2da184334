#pragma once

#include "app/models/iconcache.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QStringList>

namespace hv::models {

// The items of the template list: one per template, keyed "K" + DocumentID,
// with the texts of the six columns and the image key of its status. Sorting
// compares the displayed texts and stays on once asked for, so items added
// later take their sorted place.
class TemplateListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NameColumn, StatusColumn, PhaseColumn, ComplexityColumn, DescriptionColumn, FileNameColumn, ColumnCount };
    enum Role { KeyRole = Qt::UserRole + 1, DocumentIdRole, ImageKeyRole };

    struct Item
    {
        qint32 documentId = 0;
        QStringList texts; // one per column
        QString imageKey;
    };

    explicit TemplateListModel(QObject *parent = nullptr);

    // The pictures of the status image keys.
    void setIconLookup(IconCache::Lookup lookup) { m_icons.setLookup(std::move(lookup)); }

    // The column captions in their order.
    static QStringList headers();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Brings the item of that key up to date, or appends it; its row.
    int showItem(const Item &item);
    void removeKey(qint32 documentId);
    void clear();
    // -1 when no item has that key.
    int rowOf(qint32 documentId) const;
    qint32 documentIdAt(int row) const { return m_items.at(row).documentId; }
    QString textAt(int row, int column) const;

    bool sorted() const { return m_sorted; }
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

private:
    void resort();

    QList<Item> m_items;
    IconCache m_icons;
    bool m_sorted = false;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace hv::models
