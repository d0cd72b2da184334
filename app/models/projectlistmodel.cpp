#include "app/models/projectlistmodel.h"

namespace hv::models {

ProjectListModel::ProjectListModel(QObject *parent) : QAbstractTableModel(parent)
{
}

int ProjectListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_projects.upperBound();
}

int ProjectListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ProjectListColumns::Count;
}

const QString &ProjectListModel::text(int row, int column) const
{
    const auto c = static_cast<size_t>(column);
    Texts &cache = m_texts[static_cast<size_t>(row)];
    if (!cache.texts)
        cache.texts = std::make_unique<std::array<QString, ProjectListColumns::Count>>();
    const std::uint32_t bit = 1u << c;
    if (!(cache.made & bit)) {
        (*cache.texts)[c] = ProjectListColumns::text(project(row), column);
        cache.made |= bit;
    }
    return (*cache.texts)[c];
}

const QString &ProjectListModel::sortKey(int row, int column) const
{
    auto &keys = m_sortKeys[static_cast<size_t>(column)];
    const int rows = rowCount();
    if (keys.size() != static_cast<size_t>(rows)) {
        keys.clear();
        keys.reserve(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            // A text already made is reused; others are made for the key alone.
            const Texts &cache = m_texts[static_cast<size_t>(r)];
            const bool made = cache.made & (1u << column);
            keys.push_back((made ? (*cache.texts)[static_cast<size_t>(column)] : ProjectListColumns::text(project(r), column))
                               .toCaseFolded());
        }
    }
    return keys[static_cast<size_t>(row)];
}

QIcon ProjectListModel::iconFor(const QString &key) const
{
    // Only the six list images exist; any other status shows no icon.
    static const QStringList known = {"New", "Current", "On hold", "Finished", "Suspect", "Risky"};
    if (!known.contains(key))
        return {};
    return m_icons.icon(key);
}

QVariant ProjectListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ProjectSummaryRecord &row = project(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return text(index.row(), index.column());
    case Qt::DecorationRole:
        return index.column() == 0 ? QVariant(iconFor(ProjectListColumns::iconKey(row))) : QVariant();
    case Qt::TextAlignmentRole:
        return ProjectListColumns::rightAligned(index.column()) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                           : int(Qt::AlignLeft | Qt::AlignVCenter);
    case ImageKeyRole:
        return ProjectListColumns::iconKey(row);
    case ProjectIdRole:
        return row.ProjectID;
    default:
        return {};
    }
}

QVariant ProjectListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ProjectListColumns::Count)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(ProjectListColumns::captions[static_cast<size_t>(section)]);
    if (role == Qt::TextAlignmentRole)
        return ProjectListColumns::rightAligned(section) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                   : int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

void ProjectListModel::clear()
{
    setProjects(RecordArray<ProjectSummaryRecord>());
}

void ProjectListModel::setProjects(std::vector<ProjectSummaryRecord> projects)
{
    RecordArray<ProjectSummaryRecord> array(static_cast<qint32>(projects.size()));
    std::move(projects.begin(), projects.end(), array.rows().begin());
    setProjects(std::move(array));
}

void ProjectListModel::setProjects(RecordArray<ProjectSummaryRecord> projects)
{
    beginResetModel();
    m_projects = std::move(projects);
    keepUniqueRows();
    endResetModel();
}

void ProjectListModel::appendProjects(std::vector<std::vector<ProjectSummaryRecord>> batches)
{
    size_t more = 0;
    for (const auto &batch : batches)
        more += batch.size();
    if (more == 0)
        return;
    beginResetModel();
    m_projects.reserve(m_projects.rowCount() + static_cast<qint32>(more));
    for (auto &batch : batches) {
        for (ProjectSummaryRecord &p : batch)
            m_projects.append(std::move(p));
        batch = {};
    }
    keepUniqueRows();
    endResetModel();
}

void ProjectListModel::keepUniqueRows()
{
    m_byId.clear();
    rowsChanged();
    // Kept in place: rows without an ID go, a repeated ID updates its first row.
    auto rows = m_projects.rows();
    qint32 kept = 0;
    m_byId.reserve(static_cast<qsizetype>(rows.size()));
    for (auto &p : rows) {
        if (p.ProjectID <= 0)
            continue;
        const auto found = m_byId.constFind(p.ProjectID);
        if (found != m_byId.constEnd()) {
            rows[static_cast<size_t>(*found)] = std::move(p);
            continue;
        }
        m_byId.insert(p.ProjectID, kept);
        if (&rows[static_cast<size_t>(kept)] != &p)
            rows[static_cast<size_t>(kept)] = std::move(p);
        ++kept;
    }
    m_projects.resize(kept);
    m_texts.clear();
    m_texts.shrink_to_fit();
    m_texts.resize(static_cast<size_t>(kept));
}

int ProjectListModel::showProject(const ProjectSummaryRecord &project)
{
    if (project.ProjectID <= 0)
        return -1;
    const int existing = rowOf(project.ProjectID);
    const int rows = rowCount();
    if (existing >= 0) {
        m_projects[existing + 1] = project;
        m_texts[static_cast<size_t>(existing)] = Texts();
        for (int c = 0; c < ProjectListColumns::Count; ++c)
            if (auto &keys = m_sortKeys[static_cast<size_t>(c)]; keys.size() == static_cast<size_t>(rows))
                keys[static_cast<size_t>(existing)] = ProjectListColumns::text(project, c).toCaseFolded();
        emit dataChanged(index(existing, 0), index(existing, ProjectListColumns::Count - 1));
        return existing;
    }
    beginInsertRows({}, rows, rows);
    m_projects.append(project);
    m_texts.emplace_back();
    m_byId.insert(project.ProjectID, rows);
    for (int c = 0; c < ProjectListColumns::Count; ++c)
        if (auto &keys = m_sortKeys[static_cast<size_t>(c)]; keys.size() == static_cast<size_t>(rows))
            keys.push_back(ProjectListColumns::text(project, c).toCaseFolded());
    endInsertRows();
    return rows;
}

bool ProjectListModel::removeProject(qint32 projectId)
{
    const int row = rowOf(projectId);
    if (row < 0)
        return false;
    const int rows = rowCount();
    beginRemoveRows({}, row, row);
    auto shown = m_projects.rows();
    std::move(shown.begin() + row + 1, shown.end(), shown.begin() + row);
    m_projects.resize(rows - 1);
    m_texts.erase(m_texts.begin() + row);
    for (auto &keys : m_sortKeys)
        if (keys.size() == static_cast<size_t>(rows))
            keys.erase(keys.begin() + row);
    reindex();
    endRemoveRows();
    return true;
}

void ProjectListModel::reindex()
{
    m_byId.clear();
    for (int i = 0; i < rowCount(); ++i)
        m_byId.insert(project(i).ProjectID, i);
}

int ProjectListModel::rowOf(qint32 projectId) const
{
    return m_byId.value(projectId, -1);
}

qint32 ProjectListModel::projectId(int row) const
{
    return row >= 0 && row < rowCount() ? project(row).ProjectID : 0;
}

ProjectListSortModel::ProjectListSortModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    setSortCaseSensitivity(Qt::CaseInsensitive);
    setSortLocaleAware(false);
}

bool ProjectListSortModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const auto *model = qobject_cast<const ProjectListModel *>(sourceModel());
    if (!model || sortRole() != Qt::DisplayRole || sortCaseSensitivity() != Qt::CaseInsensitive || isSortLocaleAware())
        return QSortFilterProxyModel::lessThan(left, right);
    // Folded keys compared code unit by code unit: the order of a
    // case-insensitive comparison of the texts.
    return QString::compare(model->sortKey(left.row(), left.column()), model->sortKey(right.row(), right.column()),
                            Qt::CaseSensitive)
           < 0;
}

} // namespace hv::models
