#include "admin/adminreader.h"

#include "admin/adminlogic.h"
#include "admin/adminstate.h"
#include "app/session/session.h"

#include <QMetaObject>

#include <utility>

namespace hv::admin {

namespace {

// Rows per batch: small enough that the first rows show at once, large
// enough that handing them over costs nothing next to reading them.
constexpr size_t kBatchRows = 100;

bool deleted(Recordset &rs)
{
    bool gone = false;
    session::trapped([&] { gone = rs.status() == adRecDeleted; });
    return gone;
}

} // namespace

AdminReader::AdminReader(const QString &server, const QString &database, const Date &today, QObject *parent)
    : QObject(parent)
{
    m_thread = std::thread([this, server, database, today] { run(server, database, today); });
}

AdminReader::~AdminReader()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_thread.join();
}

QString AdminReader::tableOf(int list)
{
    switch (list) {
    case AdminLogic::Users:
        return QStringLiteral("Users");
    case AdminLogic::Options:
        return QStringLiteral("Options");
    case AdminLogic::Events:
        return QStringLiteral("Events");
    default:
        return QStringLiteral("AdministerTables");
    }
}

std::deque<AdminReader::Batch> AdminReader::take()
{
    std::lock_guard lock(m_mutex);
    m_announced = false;
    return std::exchange(m_batches, {});
}

qint32 AdminReader::corrected() const
{
    std::lock_guard lock(m_mutex);
    return m_corrected;
}

void AdminReader::hand(Batch &&batch)
{
    bool announce = false;
    {
        std::lock_guard lock(m_mutex);
        m_batches.push_back(std::move(batch));
        announce = !m_announced;
        m_announced = true;
    }
    if (announce)
        QMetaObject::invokeMethod(this, &AdminReader::rowsRead, Qt::QueuedConnection);
}

void AdminReader::run(const QString &server, const QString &database, const Date &today)
{
    const auto stopped = [this] {
        std::lock_guard lock(m_mutex);
        return m_stop;
    };
    // The object and its working state belong to this thread.
    session::Session own;
    own.createLogonObject(server);

    // The repair first, so that the events it logs are in the list read after it.
    const qint32 corrected = AdminState::correctCounters(own, database);
    {
        std::lock_guard lock(m_mutex);
        m_corrected = corrected;
    }
    QMetaObject::invokeMethod(this, &AdminReader::countersRepaired, Qt::QueuedConnection);

    for (int list = 0; list < ListCount && !stopped(); ++list) {
        std::shared_ptr<Recordset> rs = AdminState::readTable(own, database, tableOf(list));
        Batch batch;
        batch.list = list;
        bool more = rs->isOpen() && !session::trapped([&] { rs->moveFirst(); }).failed();
        while (more && !rs->eof()) {
            if (!deleted(*rs)) {
                ShownRow row = AdminLogic::shownRow(AdminLogic::List(list), *rs, today);
                if (!row.key.isEmpty())
                    batch.rows.push_back(std::move(row));
            }
            if (batch.rows.size() >= kBatchRows) {
                if (stopped())
                    return;
                hand(std::move(batch));
                batch = Batch();
                batch.list = list;
            }
            more = !session::trapped([&] { rs->moveNext(); }).failed();
        }
        // The window takes the recordset only after this thread is done with it.
        batch.last = true;
        batch.table = std::move(rs);
        hand(std::move(batch));
    }
}

} // namespace hv::admin
