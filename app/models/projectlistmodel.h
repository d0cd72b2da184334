#pragma once

#include "app/models/iconcache.h"
#include "app/models/projectlistcolumns.h"
#include "records/projectsummaryrecord.h"
#include "records/recordarray.h"

#include <QAbstractProxyModel>
#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace hv::models {

// The items of the project list: one row per shown project, keyed by its ID,
// with the 23 columns of the list (the last seven the hidden sort twins).
// Each project is held once, in the array the list window and its commands
// read (row r is element r + 1); texts are made when first asked for (and
// only rows that were shown hold any), so a long list fills quickly and stays
// small. Sort keys are made by the sort that needs them and go with it.
class ProjectListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The image key of a row (for tests and the icon lookup).
    static constexpr int ImageKeyRole = Qt::UserRole + 1;
    static constexpr int ProjectIdRole = Qt::UserRole + 2;

    explicit ProjectListModel(QObject *parent = nullptr);

    // The pictures of the six list images, by image key.
    void setIconLookup(IconCache::Lookup lookup) { m_icons.setLookup(std::move(lookup)); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void clear();
    // Several projects at once (a fill): one reset instead of a row each.
    // The array is taken as it is, less rows without an ID and repeated IDs
    // (a repeated ID updates the earlier row).
    void setProjects(RecordArray<ProjectSummaryRecord> projects);
    void setProjects(std::vector<ProjectSummaryRecord> projects);
    // More projects after those shown (the rest of a list read in batches),
    // inserted after the last row, so that what is shown and chosen stays;
    // each batch is released as soon as it is taken. A repeated ID updates
    // the earlier row.
    // Room, when given, is an array as long as the whole list made
    // elsewhere, which the rows move into instead of new memory.
    void appendProjects(std::vector<std::vector<ProjectSummaryRecord>> batches,
                        RecordArray<ProjectSummaryRecord> room = {});
    // The shown projects in row order, element 0 the empty record.
    const RecordArray<ProjectSummaryRecord> &projects() const { return m_projects; }
    // Adds the project's row or updates it; returns its row.
    int showProject(const ProjectSummaryRecord &project);
    // Removes the row of that project; false when it is not shown.
    bool removeProject(qint32 projectId);
    // -1 when the project is not shown.
    int rowOf(qint32 projectId) const;
    qint32 projectId(int row) const;
    const ProjectSummaryRecord &project(int row) const { return m_projects[row + 1]; }
    // The row's text of that column, case-folded: what the list sorts by.
    // It reads the row alone, so a sort on another thread may make it while
    // the rows stay as they are.
    QString sortKey(int row, int column) const;

signals:
    // Rows already listed are about to be overwritten in place (dataChanged
    // follows); resets, insertions and removals have Qt's own signals.
    void rowsAboutToBeUpdated();

private:
    // The texts a row has shown: none until it is shown.
    struct Texts
    {
        std::array<QString, ProjectListColumns::Count> texts;
        std::uint32_t made = 0; // one bit per column
    };
    const QString &text(int row, int column) const;
    QIcon iconFor(const QString &key) const;
    void reindex();
    // Inside a reset: rows without an ID go, a repeated ID updates its first row.
    void keepUniqueRows();

    RecordArray<ProjectSummaryRecord> m_projects;
    mutable std::vector<std::unique_ptr<Texts>> m_texts;
    QHash<qint32, int> m_byId;
    IconCache m_icons;
};

// The list's sorted view: its order is a permutation of the model's rows,
// made from keys that live only while the sort runs. A short list is sorted
// at once; a long one on a thread while the view shows the order it had, and
// the new order is swapped in when made, so that no sort of a long list holds
// the window. Rows added or changed later take their place in the order.
class ProjectListSortModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    // Lists up to this long are sorted at once.
    static constexpr int SortAtOnceRows = 10000;

    explicit ProjectListSortModel(QObject *parent = nullptr);
    ~ProjectListSortModel() override;

    // A ProjectListModel; any other model is shown unsorted.
    void setSourceModel(QAbstractItemModel *source) override;
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

    // Sorts now, however long the list; ties keep the order they had.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Sorts a short list now and a long one on a thread: sorted() says when
    // its order is in.
    void sortSoon(int column, Qt::SortOrder order);
    int sortColumn() const { return m_column; }
    Qt::SortOrder sortOrder() const { return m_order; }
    // A new order is being made on the thread.
    bool sorting() const { return m_job != nullptr; }

signals:
    // The order made on the thread is shown.
    void sorted();

private:
    struct Job;
    void cancelJob();
    // Sorts the rows now when the list is short, else starts the thread.
    void resort();
    void startJob();
    void jobDone(quint64 id);
    void applyOrder(std::vector<int> order);
    void rebuildProxyRows();
    // Inside a reset: the source's rows, sorted when the list is short.
    void takeSourceRows();
    // Where a source row goes among the sorted rows (those at proxy rows
    // 0..count-1, less the row itself).
    int placeFor(int sourceRow, int count) const;

    void sourceAboutToBeReset();
    void sourceReset();
    void sourceRowsInserted(const QModelIndex &parent, int first, int last);
    void sourceRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex &parent, int first, int last);
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);

    const ProjectListModel *m_model = nullptr;
    std::vector<int> m_toSource; // proxy row to source row
    std::vector<int> m_toProxy;  // source row to proxy row
    int m_column = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    bool m_ordered = true; // the rows stand in the order of m_column
    std::unique_ptr<Job> m_job;
    quint64 m_jobs = 0;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace hv::models
