#pragma once

#include "app/models/iconcache.h"
#include "records/documentrecord.h"

#include <QAbstractTableModel>
#include <QList>

#include <functional>

namespace hv::models {

// One list of the report window: an item per report record with the columns
// "Name", "Status", "Description", "Filename", keyed "K" + DocumentID.
class ReportListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NameColumn, StatusColumn, DescriptionColumn, FileNameColumn, ColumnCount };
    enum Role { KeyRole = Qt::UserRole + 1, DocumentIdRole, IconKeyRole };

    // statusName gives the name of a DocumentStatusID (empty when unknown).
    explicit ReportListModel(std::function<QString(qint32)> statusName = {}, QObject *parent = nullptr);

    // The pictures of the image keys.
    void setIconLookup(IconCache::Lookup lookup) { m_icons.setLookup(std::move(lookup)); }

    static QStringList headers();
    // "DocDoesNotExist" for status 1, "Report" for 2 to 4, else "DocEmpty".
    static QString iconKey(qint32 documentStatusId);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Sorts by the items' texts; the order stays until the next sort.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    void clear();
    // Adds the record's item or brings it up to date; returns its row.
    int showRecord(const DocumentRecord &record);
    void removeKey(qint32 documentId);
    int rowOf(qint32 documentId) const;
    const DocumentRecord &recordAt(int row) const { return m_rows.at(row); }
    QString textAt(int row, int column) const;

    // Whether files may be dropped on this list, and what to do with them.
    std::function<bool()> acceptsDrops;
    std::function<void(const QStringList &files)> filesDropped;

private:
    std::function<QString(qint32)> m_statusName;
    QList<DocumentRecord> m_rows;
    IconCache m_icons;
};

} // namespace hv::models
