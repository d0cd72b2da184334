#pragma once

#include "records/projectsummaryrecord.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>

#include <array>
#include <vector>

namespace hv::shell {

// The items of the project list: one row per shown project, keyed by its ID,
// with the 23 columns of the list (the last seven the hidden sort twins).
// Texts are made when first asked for, so a long list fills quickly.
class ProjectListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The image key of a row (for tests and the icon lookup).
    static constexpr int ImageKeyRole = Qt::UserRole + 1;
    static constexpr int ProjectIdRole = Qt::UserRole + 2;

    explicit ProjectListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void clear();
    // Several projects at once (a fill): one reset instead of a row each.
    void setProjects(std::vector<ProjectSummaryRecord> projects);
    // Adds the project's row or updates it; returns its row.
    int showProject(const ProjectSummaryRecord &project);
    // Removes the row of that project; false when it is not shown.
    bool removeProject(qint32 projectId);
    // -1 when the project is not shown.
    int rowOf(qint32 projectId) const;
    qint32 projectId(int row) const;
    const ProjectSummaryRecord &project(int row) const { return m_rows[static_cast<size_t>(row)].project; }

private:
    struct Row
    {
        ProjectSummaryRecord project;
        mutable std::array<QString, 23> texts;
        mutable std::array<bool, 23> made{};
    };
    const QString &text(const Row &row, int column) const;
    QIcon iconFor(const QString &key) const;

    std::vector<Row> m_rows;
    QHash<qint32, int> m_byId;
    mutable QHash<QString, QIcon> m_icons;
};

} // namespace hv::shell
