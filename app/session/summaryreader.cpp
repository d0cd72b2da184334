#include "app/session/summaryreader.h"

#include "business/interface/projectbusiness.h"
#include "platform/component/componentregistry.h"
#include "records/projectsummaryreceiver.h"

#include <QMetaObject>
#include <QSet>

#include <chrono>
#include <iterator>

namespace hv::session {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kProgressEvery = std::chrono::milliseconds(150);
// What the window shows before the rest: a screen or two of any view. A list
// shorter than this comes whole, so that a short list never arrives late.
constexpr size_t kFirstScreenRows = 1000;

// The texts that repeat from project to project: the names of its lookup
// rows and its people. A long list holds each of them once.
constexpr QString ProjectSummaryRecord::*kRepeatedNames[] = {
    &ProjectSummaryRecord::ProgrammeName, &ProjectSummaryRecord::GroupName, &ProjectSummaryRecord::UnitName,
    &ProjectSummaryRecord::StatusName,    &ProjectSummaryRecord::PhaseName, &ProjectSummaryRecord::Manager,
    &ProjectSummaryRecord::Owner,         &ProjectSummaryRecord::Sponsor,   &ProjectSummaryRecord::Editors};

// One text for equal names, so that each is stored once however many rows
// show it. Past its bound it only shares what it holds: names that do not
// repeat cost nothing more.
class SharedNames
{
public:
    void share(QString &name)
    {
        if (name.isEmpty())
            return;
        const auto found = m_names.constFind(name);
        if (found != m_names.constEnd())
            name = *found;
        else if (m_names.size() < kMostNames)
            m_names.insert(name);
    }

private:
    static constexpr qsizetype kMostNames = 20000;
    QSet<QString> m_names;
};

} // namespace

// Takes the batches of one read; refuses more once another read is wanted.
class SummaryReader::Receiver final : public ProjectSummaryReceiver
{
public:
    Receiver(SummaryReader &reader, quint64 generation) : m_reader(reader), m_generation(generation) {}

    bool projectsRead(std::vector<ProjectSummaryRecord> &&projects) override
    {
        for (ProjectSummaryRecord &p : projects)
            for (QString ProjectSummaryRecord::*name : kRepeatedNames)
                m_names.share(p.*name);
        qint32 count = 0;
        bool firstNow = false;
        const auto arrived = qint32(projects.size());
        {
            std::lock_guard lock(m_reader.m_mutex);
            if (m_reader.m_generation != m_generation || m_reader.m_quit)
                return false;
            if (!m_reader.m_firstHanded) {
                if (m_reader.m_first.empty())
                    m_reader.m_first = std::move(projects);
                else
                    m_reader.m_first.insert(m_reader.m_first.end(), std::make_move_iterator(projects.begin()),
                                            std::make_move_iterator(projects.end()));
                m_reader.m_firstHanded = m_reader.m_first.size() >= kFirstScreenRows;
                firstNow = m_reader.m_firstHanded;
            } else {
                m_reader.m_rest.push_back(std::move(projects));
            }
            m_reader.m_count += arrived;
            count = m_reader.m_count;
        }
        m_reader.m_changed.notify_all();
        if (firstNow)
            m_reader.notifyFirstScreen(m_generation);
        if (Clock::now() - m_lastProgress >= kProgressEvery) {
            m_lastProgress = Clock::now();
            m_reader.notifyProgress(m_generation, count);
        }
        return true;
    }

    void startOver() override
    {
        std::lock_guard lock(m_reader.m_mutex);
        if (m_reader.m_generation != m_generation)
            return;
        // What the window already shows is void too once the rest arrives;
        // a first screen not yet taken is made again.
        if (m_reader.m_firstTaken)
            m_reader.m_replaces = true;
        else
            m_reader.m_firstHanded = false;
        m_reader.m_first.clear();
        m_reader.m_rest.clear();
        m_reader.m_count = 0;
    }

private:
    SummaryReader &m_reader;
    const quint64 m_generation;
    Clock::time_point m_lastProgress = Clock::now();
    SharedNames m_names;
};

SummaryReader::SummaryReader(Source source, QObject *parent) : QObject(parent), m_source(std::move(source))
{
    m_thread = std::thread([this] { run(); });
}

SummaryReader::~SummaryReader()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        ++m_generation;
    }
    m_changed.notify_all();
    m_thread.join();
}

void SummaryReader::start(const SearchCriteria &criteria)
{
    {
        std::lock_guard lock(m_mutex);
        m_requested = ++m_generation;
        m_criteria = criteria;
        m_firstHanded = false;
        m_firstTaken = false;
        m_done = false;
        m_replaces = false;
        m_first.clear();
        m_rest.clear();
        m_room = {};
        m_count = 0;
        m_outcome = {};
    }
    m_changed.notify_all();
    m_reading = true;
}

SummaryReader::FirstScreen SummaryReader::takeFirst()
{
    FirstScreen first;
    std::lock_guard lock(m_mutex);
    if (!m_reading || m_firstTaken || !(m_firstHanded || m_done))
        return first;
    first.ready = true;
    first.projects = std::move(m_first);
    m_first.clear();
    m_firstTaken = true;
    // A read that ended before the window came for its first screen may
    // hold more: finish() takes that as the read's end is announced.
    first.complete = m_done && m_rest.empty();
    m_reading = !first.complete;
    return first;
}

SummaryReader::Rest SummaryReader::finish()
{
    Rest rest;
    std::unique_lock lock(m_mutex);
    const quint64 generation = m_generation;
    m_changed.wait(lock, [&] { return m_done || m_generation != generation; });
    if (m_generation == generation) {
        if (!m_firstTaken) {
            // The window shows nothing of this read yet: all of it follows.
            m_firstTaken = true;
            rest.replacesFirst = true;
            if (!m_first.empty())
                rest.batches.push_back(std::move(m_first));
            m_first.clear();
            rest.batches.insert(rest.batches.end(), std::make_move_iterator(m_rest.begin()),
                                std::make_move_iterator(m_rest.end()));
        } else {
            rest.batches = std::move(m_rest);
            rest.replacesFirst = m_replaces;
        }
        m_rest.clear();
        rest.room = std::move(m_room);
        m_room = {};
    }
    m_reading = false;
    return rest;
}

void SummaryReader::stop()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_generation;
        m_first.clear();
        m_rest.clear();
    }
    m_changed.notify_all();
    m_reading = false;
}

void SummaryReader::notifyProgress(quint64 generation, qint32 count)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation, count] {
            std::unique_lock lock(m_mutex);
            const bool current = m_generation == generation && !m_done;
            lock.unlock();
            if (current && m_reading)
                emit progress(count);
        },
        Qt::QueuedConnection);
}

void SummaryReader::notifyFirstScreen(quint64 generation)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            bool current = false;
            {
                std::lock_guard lock(m_mutex);
                current = m_generation == generation && !m_firstTaken;
            }
            if (current && m_reading)
                emit firstScreen();
        },
        Qt::QueuedConnection);
}

void SummaryReader::run()
{
    std::unique_lock lock(m_mutex);
    quint64 served = 0;
    for (;;) {
        m_changed.wait(lock, [&] { return m_quit || (m_requested > served && m_requested == m_generation); });
        if (m_quit)
            break;
        served = m_requested;
        const SearchCriteria criteria = m_criteria;
        lock.unlock();
        readOnce(served, criteria);
        lock.lock();
    }
    lock.unlock();
    // The object and its thread state go on the thread that made them.
    m_business.reset();
}

void SummaryReader::readOnce(quint64 generation, const SearchCriteria &criteria)
{
    if (!m_triedCreate) {
        m_triedCreate = true;
        m_created = trapped([&] {
            m_business = std::dynamic_pointer_cast<business::ProjectBusiness>(
                createObject(QString::fromLatin1(business::ProjectBusiness::progId), m_source.server));
            if (!m_business)
                raiseError(errnum::CannotCreateObject);
        });
        if (m_business)
            trapped([&] { m_business->Init(m_source.database, m_source.userName); });
    }
    Receiver receiver(*this, generation);
    Result<Done> outcome = m_created;
    if (m_business) {
        outcome = trapped([&] { m_business->GetProjectSummary(m_source.database, criteria, receiver); });
    } else {
        outcome.raised = true;
    }
    // The whole list's room, made here: touching that much new memory is
    // slow work the window's thread need not do.
    qint32 total = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_generation == generation && !outcome.failed())
            total = m_count;
    }
    RecordArray<ProjectSummaryRecord> room(total > qint32(kFirstScreenRows) ? total : 0);
    bool current = false;
    {
        std::lock_guard lock(m_mutex);
        current = m_generation == generation;
        if (current) {
            m_done = true;
            m_room = std::move(room);
            m_outcome = outcome;
            // A failed read lists nothing, as one that never opened.
            if (outcome.failed()) {
                m_replaces = m_replaces || m_firstTaken;
                m_first.clear();
                m_rest.clear();
            }
        }
    }
    m_changed.notify_all();
    // A list shorter than a screen, or one that failed, comes whole now.
    if (current)
        notifyFirstScreen(generation);
    if (current)
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                bool ended = false;
                {
                    std::lock_guard lock(m_mutex);
                    ended = m_generation == generation && m_done;
                }
                if (ended && m_reading)
                    emit finished();
            },
            Qt::QueuedConnection);
}

} // namespace hv::session
