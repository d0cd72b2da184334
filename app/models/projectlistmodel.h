#pragma once

#include "app/models/iconcache.h"
#include "app/models/projectlistcolumns.h"
#include "records/projectsummaryrecord.h"
#include "records/recordarray.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QSortFilterProxyModel>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace hv::models {

// The items of the project list: one row per shown project, keyed by its ID,
// with the 23 columns of the list (the last seven the hidden sort twins).
// Each project is held once, in the array the list window and its commands
// read (row r is element r + 1); texts are made when first asked for (and
// only rows that were shown hold any), so a long list fills quickly and stays
// small. A column's sort keys are made once, for all rows, on its first sort.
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
    // also one reset; each batch is released as soon as it is taken.
    void appendProjects(std::vector<std::vector<ProjectSummaryRecord>> batches);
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
    // Made for every row of the column at once and kept until the rows change.
    const QString &sortKey(int row, int column) const;

private:
    // The texts a row has shown: none until it is shown.
    struct Texts
    {
        std::unique_ptr<std::array<QString, ProjectListColumns::Count>> texts;
        std::uint32_t made = 0; // one bit per column
    };
    const QString &text(int row, int column) const;
    QIcon iconFor(const QString &key) const;
    void rowsChanged() { m_sortKeys = {}; }
    void reindex();
    // Inside a reset: rows without an ID go, a repeated ID updates its first row.
    void keepUniqueRows();

    RecordArray<ProjectSummaryRecord> m_projects;
    mutable std::vector<Texts> m_texts;
    QHash<qint32, int> m_byId;
    IconCache m_icons;
    mutable std::array<std::vector<QString>, ProjectListColumns::Count> m_sortKeys;
};

// The list's sorted view: compares the keys the model made once instead of
// making and comparing two texts for each comparison.
class ProjectListSortModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit ProjectListSortModel(QObject *parent = nullptr);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};

} // namespace hv::models
