/*
 * Holds the project list and shows it to views in a chosen column order without moving the stored
 * rows. ProjectListModel keeps the records, a hash that gives each project ID exactly one row, and
 * a per-row cache of column texts made on first use; it sends rowsAboutToBeUpdated before
 * overwriting rows in place. ProjectListSortModel is a proxy holding two inverse mappings, from
 * proxy row to source row and back. Short lists are sorted on the spot and long ones on a worker
 * thread that reads the source rows, so each signal that comes before a change to them first
 * cancels and joins that thread. A finished order comes back through a queued call and is applied
 * as a layout change that carries the views' persistent indexes along.
 */
#include "app/models/projectlistmodel.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <thread>

namespace hv::models {

ProjectListModel::ProjectListModel(QObject *parent) : QAbstractTableModel(parent)
{
}

int ProjectListModel::rowCount(const QModelIndex &parent) const
{
    // Row r is stored at m_projects[r + 1] in the array's own subscript, and the array's upper
    // bound is the row count.
    return parent.isValid() ? 0 : m_projects.upperBound();
}

int ProjectListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ProjectListColumns::Count;
}

const QString &ProjectListModel::text(int row, int column) const
{
    const auto c = static_cast<size_t>(column);
    // Each row has its own text block. It is made on first use and dropped whenever the row's
    // record is replaced, and m_texts must stay as long as the row count.
    auto &cache = m_texts[static_cast<size_t>(row)];
    if (!cache)
        cache = std::make_unique<Texts>();
    // One bit per column marks which texts already exist; column 13, for example, is bit 0x2000.
    // All 23 columns fit in the 32-bit mask.
    const std::uint32_t bit = 1u << c;
    if (!(cache->made & bit)) {
        cache->texts[c] = ProjectListColumns::text(project(row), column);
        cache->made |= bit;
    }
    // The reference stays valid until the row's block is reset, erased or cleared, and data()
    // copies it into its QVariant.
    return cache->texts[c];
}

QString ProjectListModel::sortKey(int row, int column) const
{
    // The text is built afresh rather than through the cached text(), so the worker thread only
    // reads records and never writes m_texts. Case folding makes "alpha" and "Alpha" equal keys.
    return ProjectListColumns::text(project(row), column).toCaseFolded();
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
    // Only top-level indexes of this model pass; any other index gets an empty QVariant for every
    // role.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ProjectSummaryRecord &row = project(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return text(index.row(), index.column());
    case Qt::DecorationRole:
        // Only the Name column carries the picture. iconFor gives an empty icon for any key
        // outside the six images.
        return index.column() == 0 ? QVariant(iconFor(ProjectListColumns::iconKey(row))) : QVariant();
    case Qt::TextAlignmentRole:
        return ProjectListColumns::rightAligned(index.column()) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                           : int(Qt::AlignLeft | Qt::AlignVCenter);
    // ImageKeyRole gives the key even where no icon exists, and ProjectIdRole gives the ID from
    // any column of the row.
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
    // Vertical headers and sections out of range go to the base class. The hidden sort columns
    // still have captions.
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
    // Going through setProjects makes the reset also empty the ID hash and the text cache.
    setProjects(RecordArray<ProjectSummaryRecord>());
}

void ProjectListModel::setProjects(std::vector<ProjectSummaryRecord> projects)
{
    RecordArray<ProjectSummaryRecord> array(static_cast<qint32>(projects.size()));
    // The array is sized to the vector first, and the records are then moved into its rows.
    std::move(projects.begin(), projects.end(), array.rows().begin());
    setProjects(std::move(array));
}

void ProjectListModel::setProjects(RecordArray<ProjectSummaryRecord> projects)
{
    beginResetModel();
    m_projects = std::move(projects);
    // Runs inside the reset, so views never see the duplicate or ID-less rows it drops.
    keepUniqueRows();
    endResetModel();
}

// Adds batches of records in one insertion. New IDs go to the end in arrival order, known IDs
// overwrite their row, and IDs of zero or less are dropped. When room has at least the new row
// count, the current rows move into it. Example: listed IDs 7, 8, 9 and a batch 9, 10, 0, 10 give
// targets 2, 3, -1, 3. That is one added row and row 2 updated, and row 3 holds the later record
// of ID 10.
void ProjectListModel::appendProjects(std::vector<std::vector<ProjectSummaryRecord>> batches,
                                      RecordArray<ProjectSummaryRecord> room)
{
    // First where each project goes: a new row, or one already listed (or
    // new in these batches) that it updates.
    const int listed = rowCount();
    int added = 0;
    std::vector<int> targets;
    bool updatesListed = false;
    for (const auto &batch : batches)
        for (const ProjectSummaryRecord &p : batch) {
            int target = -1;
            if (p.ProjectID > 0) {
                const auto found = m_byId.constFind(p.ProjectID);
                if (found != m_byId.constEnd()) {
                    target = *found;
                    // An ID already seen in these batches maps to its new row, so only a target
                    // below listed changes a row that views already show.
                    updatesListed = updatesListed || target < listed;
                } else {
                    // Inserting now lets a repeat later in the batches find this row; the later
                    // record then overwrites the earlier one.
                    target = listed + added++;
                    m_byId.insert(p.ProjectID, target);
                }
            }
            targets.push_back(target);
        }
    // Sent before any record is written, so the proxy cancels a worker that may be reading these
    // rows. A pure append relies on rowsAboutToBeInserted instead.
    if (updatesListed)
        emit rowsAboutToBeUpdated();
    int firstUpdated = listed, lastUpdated = -1;
    // place walks the records in the same order that built targets, and frees each batch once its
    // records are placed.
    auto place = [&](auto &&take) {
        size_t i = 0;
        for (auto &batch : batches) {
            for (ProjectSummaryRecord &p : batch)
                take(targets[i++], p);
            batch = {};
        }
    };
    if (added > 0) {
        // Comes before the rows are moved or resized, because its about-to signal stops the sort
        // thread first.
        beginInsertRows({}, listed, listed + added - 1);
        // A room with enough rows takes over: the current rows move to its front, and the resize
        // below trims it to the new count. A smaller room is ignored.
        if (room.rowCount() >= listed + added) {
            auto rows = m_projects.rows();
            std::move(rows.begin(), rows.end(), room.rows().begin());
            m_projects = std::move(room);
        }
        m_projects.resize(listed + added);
        m_texts.resize(static_cast<size_t>(listed + added));
    }
    place([&](int target, ProjectSummaryRecord &p) {
        if (target < 0)
            return;
        if (target < listed) {
            firstUpdated = std::min(firstUpdated, target);
            lastUpdated = std::max(lastUpdated, target);
            // Only the updated listed rows lose their cached texts; the slots for new rows are
            // still empty from the resize.
            m_texts[static_cast<size_t>(target)].reset();
        }
        m_projects[target + 1] = std::move(p);
    });
    if (added > 0)
        endInsertRows();
    // Sends one signal for the span from the first to the last updated row, which can include
    // unchanged rows in between.
    if (lastUpdated >= 0)
        emit dataChanged(index(firstUpdated, 0), index(lastUpdated, ProjectListColumns::Count - 1));
}

// Compacts m_projects in place and rebuilds m_byId. A repeated ID overwrites the record at its
// first row, so the last record wins but the first position stays. IDs 5, 0, 6, 5 leave two rows:
// the fourth record at row 0 and ID 6 at row 1.
void ProjectListModel::keepUniqueRows()
{
    m_byId.clear();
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
        // Skips moving a record onto itself while no row has been dropped yet.
        if (&rows[static_cast<size_t>(kept)] != &p)
            rows[static_cast<size_t>(kept)] = std::move(p);
        ++kept;
    }
    m_projects.resize(kept);
    // clear and shrink_to_fit give back the old text blocks and the spare capacity before an
    // all-empty cache of the new size is made.
    m_texts.clear();
    m_texts.shrink_to_fit();
    m_texts.resize(static_cast<size_t>(kept));
}

// Returns the project's row: an existing ID is overwritten in place, a new one is appended, and an
// ID of zero or less gives -1 with nothing changed.
int ProjectListModel::showProject(const ProjectSummaryRecord &project)
{
    if (project.ProjectID <= 0)
        return -1;
    const int existing = rowOf(project.ProjectID);
    const int rows = rowCount();
    if (existing >= 0) {
        // Announced before the copy, so a sort thread reading the rows is stopped first.
        emit rowsAboutToBeUpdated();
        m_projects[existing + 1] = project;
        m_texts[static_cast<size_t>(existing)].reset();
        emit dataChanged(index(existing, 0), index(existing, ProjectListColumns::Count - 1));
        return existing;
    }
    beginInsertRows({}, rows, rows);
    m_projects.append(project);
    m_texts.emplace_back();
    // Filled before endInsertRows, so the row can be found by ID when rowsInserted reaches
    // listeners.
    m_byId.insert(project.ProjectID, rows);
    endInsertRows();
    return rows;
}

// Returns false for an unknown ID.
bool ProjectListModel::removeProject(qint32 projectId)
{
    const int row = rowOf(projectId);
    if (row < 0)
        return false;
    const int rows = rowCount();
    beginRemoveRows({}, row, row);
    auto shown = m_projects.rows();
    // The rows after the removed one shift down one place, so the ID of every later row must be
    // mapped again.
    std::move(shown.begin() + row + 1, shown.end(), shown.begin() + row);
    m_projects.resize(rows - 1);
    m_texts.erase(m_texts.begin() + row);
    // Rebuilds the whole hash, so one removal costs time in proportion to the list length.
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
    // Gives -1 for an unknown ID. IDs of zero or less are never stored, so they always give -1.
    return m_byId.value(projectId, -1);
}

qint32 ProjectListModel::projectId(int row) const
{
    // Rows outside the list give 0, and no listed project has that ID.
    return row >= 0 && row < rowCount() ? project(row).ProjectID : 0;
}

namespace {

// A sort given up because the rows are about to change.
struct SortCancelled
{
};

// The rows in the order of a column's keys; ties keep the order they have.
std::vector<int> sortedRows(const ProjectListModel &model, std::vector<int> rows, int column, Qt::SortOrder order,
                            const std::atomic<bool> *cancelled)
{
    // keys is indexed by source row and sized to the row list, so rows must be a permutation of 0
    // to n-1, as the proxy's mapping is.
    std::vector<QString> keys(rows.size());
    for (const int row : rows) {
        // While the keys are built, cancellation is checked once per key.
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            throw SortCancelled();
        keys[static_cast<size_t>(row)] = model.sortKey(row, column);
    }
    unsigned checks = 0;
    auto lessThan = [&](int a, int b) {
        // During the sort, cancellation is checked on every 4096th comparison, when the low 12
        // bits of the counter are zero. The throw unwinds out of std::stable_sort and is caught in
        // the job.
        if (cancelled && (++checks & 0xfff) == 0 && cancelled->load(std::memory_order_relaxed))
            throw SortCancelled();
        // Descending order swaps the operands instead of reversing the result, so equal keys keep
        // their current order in both directions.
        return order == Qt::AscendingOrder ? keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]
                                           : keys[static_cast<size_t>(b)] < keys[static_cast<size_t>(a)];
    };
    std::stable_sort(rows.begin(), rows.end(), lessThan);
    return rows;
}

} // namespace

// A sort on its own thread. The thread reads the model's rows, so it is
// cancelled and joined before they change.
struct ProjectListSortModel::Job
{
    // id tells this job's queued completion apart from the completion of a job cancelled earlier.
    quint64 id = 0;
    std::atomic<bool> cancelled{false};
    // Written only by the thread, and read by jobDone after the join.
    std::vector<int> result;
    std::thread thread;
};

ProjectListSortModel::ProjectListSortModel(QObject *parent) : QAbstractProxyModel(parent)
{
}

ProjectListSortModel::~ProjectListSortModel()
{
    // Joins a running sort before the proxy goes, since the thread holds this pointer and the
    // model pointer.
    cancelJob();
}

void ProjectListSortModel::setSourceModel(QAbstractItemModel *source)
{
    // The whole exchange happens inside one reset: the job is joined, the old connections are
    // dropped, and the mapping is taken afresh from the new source.
    beginResetModel();
    cancelJob();
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    QAbstractProxyModel::setSourceModel(source);
    // Stays null for a source that isn't a ProjectListModel. Its rows are then mapped but never
    // sorted, because sorting needs sortKey.
    m_model = qobject_cast<const ProjectListModel *>(source);
    if (source) {
        m_connections << connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
                                 &ProjectListSortModel::sourceAboutToBeReset)
                      << connect(source, &QAbstractItemModel::modelReset, this, &ProjectListSortModel::sourceReset)
                      // Qt's layout signals carry no mapping: the rows are taken again, unsorted.
                      << connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
                                 &ProjectListSortModel::sourceAboutToBeReset)
                      << connect(source, &QAbstractItemModel::layoutChanged, this, &ProjectListSortModel::sourceReset)
                      << connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                                 &ProjectListSortModel::cancelJob)
                      << connect(source, &QAbstractItemModel::rowsInserted, this,
                                 &ProjectListSortModel::sourceRowsInserted)
                      << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                 &ProjectListSortModel::sourceRowsAboutToBeRemoved)
                      << connect(source, &QAbstractItemModel::rowsRemoved, this,
                                 &ProjectListSortModel::sourceRowsRemoved)
                      << connect(source, &QAbstractItemModel::dataChanged, this,
                                 &ProjectListSortModel::sourceDataChanged)
                      << connect(source, &QAbstractItemModel::headerDataChanged, this,
                                 &QAbstractItemModel::headerDataChanged);
        // Only ProjectListModel sends rowsAboutToBeUpdated, and it stops the thread before rows
        // are overwritten in place.
        if (m_model)
            m_connections << connect(m_model, &ProjectListModel::rowsAboutToBeUpdated, this,
                                     &ProjectListSortModel::cancelJob);
    }
    takeSourceRows();
    endResetModel();
    // After the reset, starts the worker for a list too long to sort inside it.
    resort();
}

QModelIndex ProjectListSortModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex ProjectListSortModel::parent(const QModelIndex &) const
{
    return {};
}

QModelIndex ProjectListSortModel::sibling(int row, int column, const QModelIndex &index) const
{
    return index.isValid() ? this->index(row, column) : QModelIndex();
}

int ProjectListSortModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_toSource.size());
}

int ProjectListSortModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

bool ProjectListSortModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && rowCount() > 0 && columnCount() > 0;
}

QVariant ProjectListSortModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel())
        return {};
    // Columns are the source's own; a row's header is its source row's.
    if (orientation == Qt::Vertical && section >= 0 && section < rowCount())
        section = m_toSource[static_cast<size_t>(section)];
    return sourceModel()->headerData(section, orientation, role);
}

QModelIndex ProjectListSortModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.model() != this)
        return {};
    // The proxy row indexes m_toSource directly; this relies on index() having refused rows
    // outside it.
    return sourceModel()->index(m_toSource[static_cast<size_t>(proxyIndex.row())], proxyIndex.column());
}

QModelIndex ProjectListSortModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel() || sourceIndex.parent().isValid())
        return {};
    const auto row = static_cast<size_t>(sourceIndex.row());
    // A source row beyond m_toProxy, as between a source insert and rebuildProxyRows, maps to an
    // invalid index.
    if (row >= m_toProxy.size())
        return {};
    return index(m_toProxy[row], sourceIndex.column());
}

void ProjectListSortModel::rebuildProxyRows()
{
    // Makes the inverse of m_toSource: 2, 0, 1 gives 1, 2, 0.
    m_toProxy.assign(m_toSource.size(), 0);
    for (size_t p = 0; p < m_toSource.size(); ++p)
        m_toProxy[static_cast<size_t>(m_toSource[p])] = static_cast<int>(p);
}

// Sorts on the calling thread whatever the row count. A negative column keeps the current order
// and only marks it final.
void ProjectListSortModel::sort(int column, Qt::SortOrder order)
{
    cancelJob();
    m_column = column;
    m_order = order;
    if (column < 0 || !m_model) {
        m_ordered = true;
        return;
    }
    applyOrder(sortedRows(*m_model, m_toSource, column, order, nullptr));
    m_ordered = true;
}

// Lists of up to SortAtOnceRows rows are sorted at once and longer ones on the worker. Asking
// again for the order already shown, or already on its way, does nothing.
void ProjectListSortModel::sortSoon(int column, Qt::SortOrder order)
{
    if (column == m_column && order == m_order && (m_ordered || m_job))
        return; // that order is shown or on its way
    cancelJob();
    m_column = column;
    m_order = order;
    // The list counts as unordered until the sort or job lands; with no sort column, the current
    // order is final at once.
    m_ordered = column < 0;
    if (rowCount() <= SortAtOnceRows)
        sort(column, order);
    else
        startJob();
}

// Brings the rows back into the kept column and order after a change left them unordered.
void ProjectListSortModel::resort()
{
    if (m_ordered || !m_model || m_column < 0) {
        m_ordered = true;
        return;
    }
    if (rowCount() <= SortAtOnceRows) {
        applyOrder(sortedRows(*m_model, m_toSource, m_column, m_order, nullptr));
        m_ordered = true;
    } else {
        startJob();
    }
}

void ProjectListSortModel::startJob()
{
    cancelJob();
    auto job = std::make_unique<Job>();
    job->id = ++m_jobs;
    Job *running = job.get();
    const quint64 id = job->id;
    // The thread gets its own copies of the mapping, column and order, so later changes to the
    // proxy's fields don't reach it. Only the source rows are shared, which is why each source
    // change cancels it first.
    job->thread = std::thread([this, running, id, rows = m_toSource, model = m_model, column = m_column,
                               order = m_order]() mutable {
        try {
            running->result = sortedRows(*model, std::move(rows), column, order, &running->cancelled);
        } catch (const SortCancelled &) {
            // A cancelled job posts nothing, and cancelJob has already taken it away.
            return;
        }
        // The proxy joins this thread before it goes, so it is there to take the call.
        QMetaObject::invokeMethod(this, [this, id] { jobDone(id); }, Qt::QueuedConnection);
    });
    m_job = std::move(job);
}

void ProjectListSortModel::cancelJob()
{
    if (!m_job)
        return;
    // The thread sees the flag at its next key or 4096th comparison, and join blocks until it has
    // returned.
    m_job->cancelled = true;
    m_job->thread.join();
    m_job.reset();
}

void ProjectListSortModel::jobDone(quint64 id)
{
    if (!m_job || m_job->id != id)
        return; // given up meanwhile
    // The thread posted this call as its last step, so the join ends with the thread.
    m_job->thread.join();
    std::vector<int> order = std::move(m_job->result);
    m_job.reset();
    applyOrder(std::move(order));
    m_ordered = true;
    emit sorted();
}

void ProjectListSortModel::applyOrder(std::vector<int> order)
{
    // An unchanged order sends no layout signals.
    if (order == m_toSource)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // What the views keep (the current item, the selection) follows its project.
    const QModelIndexList before = persistentIndexList();
    // The source row under each persistent index is taken before m_toSource is replaced. Its new
    // proxy row is then found through the rebuilt m_toProxy, and the column is kept.
    std::vector<int> sources;
    sources.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex &i : before)
        sources.push_back(m_toSource[static_cast<size_t>(i.row())]);
    m_toSource = std::move(order);
    rebuildProxyRows();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(m_toProxy[static_cast<size_t>(sources[static_cast<size_t>(i)])], before[i].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Binary search over the first count proxy rows for the first key after this row's: ascending keys
// a, b, b, c and a new b give 3. Each probe builds its key afresh. Callers check m_model and
// m_column first.
int ProjectListSortModel::placeFor(int sourceRow, int count) const
{
    // After its equals, as a sort that met it last would leave it.
    const QString key = m_model->sortKey(sourceRow, m_column);
    int low = 0, high = count;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        const QString other = m_model->sortKey(m_toSource[static_cast<size_t>(mid)], m_column);
        const bool before = m_order == Qt::AscendingOrder ? key < other : other < key;
        if (before)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

void ProjectListSortModel::sourceAboutToBeReset()
{
    // Cancelled before the reset begins, as the source's rows are about to be replaced under the
    // thread.
    cancelJob();
    beginResetModel();
}

void ProjectListSortModel::takeSourceRows()
{
    // Starts from the source's own order; with no source the mapping is empty.
    m_toSource.resize(sourceModel() ? static_cast<size_t>(sourceModel()->rowCount()) : 0);
    std::iota(m_toSource.begin(), m_toSource.end(), 0);
    m_ordered = m_column < 0;
    // Sorted before the views see the rows, or later on the thread for a long list.
    if (!m_ordered && m_model && rowCount() <= SortAtOnceRows) {
        m_toSource = sortedRows(*m_model, std::move(m_toSource), m_column, m_order, nullptr);
        m_ordered = true;
    }
    rebuildProxyRows();
}

void ProjectListSortModel::sourceReset()
{
    takeSourceRows();
    endResetModel();
    // Starts the worker when takeSourceRows left a long list unsorted.
    resort();
}

void ProjectListSortModel::sourceRowsInserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    // Source rows at or after first move down by count, so the mapping keeps pointing at the same
    // records before the new ones join it.
    const int count = last - first + 1;
    for (int &s : m_toSource)
        if (s >= first)
            s += count;
    // A few rows go to their places; more are sorted in with the rest.
    constexpr int kPlacedOneByOne = 16;
    // Placing rows one by one needs a finished order. If a job was cancelled at
    // rowsAboutToBeInserted, m_ordered is false and the rows go to the end.
    if (m_ordered && m_model && m_column >= 0 && count <= kPlacedOneByOne) {
        for (int s = first; s <= last; ++s) {
            // rowCount grows with each insertion, so each new row is also placed among the new
            // rows inserted before it.
            const int at = placeFor(s, rowCount());
            beginInsertRows({}, at, at);
            m_toSource.insert(m_toSource.begin() + at, s);
            endInsertRows();
        }
        // m_toProxy is rebuilt only after the loop, because placeFor reads m_toSource alone.
        rebuildProxyRows();
        return;
    }
    const int shown = rowCount();
    beginInsertRows({}, shown, shown + count - 1);
    for (int s = first; s <= last; ++s)
        m_toSource.push_back(s);
    rebuildProxyRows();
    endInsertRows();
    // Appended rows break the order only when a sort column is set. With none, resort marks the
    // list ordered with them at the end.
    if (m_column >= 0)
        m_ordered = false;
    resort();
}

void ProjectListSortModel::sourceRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    cancelJob();
    if (parent.isValid())
        return;
    // The removed rows' places, last first, in runs.
    std::vector<int> places;
    // The places are looked up while m_toProxy still matches the source's numbering.
    for (int s = first; s <= last; ++s)
        places.push_back(m_toProxy[static_cast<size_t>(s)]);
    // Sorted from the last place down, so removing one run leaves the places of the runs still to
    // come unchanged. Places 7, 6, 3 give two removals: proxy rows 6 to 7, then row 3.
    std::sort(places.begin(), places.end(), std::greater<>());
    size_t i = 0;
    while (i < places.size()) {
        size_t j = i;
        while (j + 1 < places.size() && places[j + 1] == places[j] - 1)
            ++j;
        beginRemoveRows({}, places[j], places[i]);
        m_toSource.erase(m_toSource.begin() + places[j], m_toSource.begin() + places[i] + 1);
        endRemoveRows();
        i = j + 1;
    }
    // The source still numbers its rows as before: m_toProxy is made again once they are gone.
}

void ProjectListSortModel::sourceRowsRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    // Source rows after the removed ones move up by count, since the removed rows are no longer in
    // m_toSource.
    const int count = last - first + 1;
    for (int &s : m_toSource)
        if (s > last)
            s -= count;
    rebuildProxyRows();
    // A removal keeps a finished order, so this only acts if a job cancelled at
    // rowsAboutToBeRemoved left the list unordered.
    resort();
}

void ProjectListSortModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                             const QList<int> &roles)
{
    if (!topLeft.isValid() || topLeft.parent().isValid())
        return;
    const int first = topLeft.row(), last = bottomRight.row();
    // The key can only have changed when the sort column is in range and the display text is among
    // the roles; an empty role list means all roles.
    const bool keyChanged = m_column >= topLeft.column() && m_column <= bottomRight.column()
                            && (roles.isEmpty() || roles.contains(Qt::DisplayRole));
    // A single changed row in a finished order moves by itself. Several rows, or an order still
    // pending, mark the list unordered for resort.
    if (keyChanged && m_ordered && m_model && last == first) {
        // The row moves to its new place.
        const int from = m_toProxy[static_cast<size_t>(first)];
        // The row is taken out so that placeFor searches only the other rows, and it is put back
        // at from until the move is announced. to is its place in the list without it.
        m_toSource.erase(m_toSource.begin() + from);
        const int to = placeFor(first, rowCount() - 1);
        m_toSource.insert(m_toSource.begin() + from, first);
        if (to != from) {
            // Qt's destination counts rows before the move, so a move down names the row after its
            // target: from 2 to 5 passes 6.
            beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
            m_toSource.erase(m_toSource.begin() + from);
            m_toSource.insert(m_toSource.begin() + to, first);
            rebuildProxyRows();
            endMoveRows();
        }
    } else if (keyChanged && m_column >= 0) {
        m_ordered = false;
    }
    // The changed rows, wherever they stand now.
    int top = rowCount(), bottom = -1;
    for (int s = first; s <= last; ++s) {
        top = std::min(top, m_toProxy[static_cast<size_t>(s)]);
        bottom = std::max(bottom, m_toProxy[static_cast<size_t>(s)]);
    }
    // Covers the span from the lowest to the highest proxy row, with any unchanged rows between.
    if (bottom >= 0)
        emit dataChanged(index(top, topLeft.column()), index(bottom, bottomRight.column()), roles);
    // Restarts a sort left unfinished by the key change or by a job cancelled at
    // rowsAboutToBeUpdated.
    if (!m_ordered)
        resort();
}

} // namespace hv::models
