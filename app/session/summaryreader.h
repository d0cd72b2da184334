#pragma once

#include "app/session/result.h"
#include "records/projectsummaryrecord.h"
#include "records/recordarray.h"
#include "records/searchcriteria.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace hv::business {
class ProjectBusiness;
}

namespace hv::session {

// Reads the project list on a thread of its own, through a business object
// of its own made there by ProgID (the component keeps its working state per
// thread), so that a long list shows its first projects at once and the
// window stays responsive while the rest arrive.
class SummaryReader : public QObject
{
    Q_OBJECT
public:
    // Where the program's own business object was made, and for whom.
    struct Source
    {
        QString server;
        QString database;
        QString userName;
        bool operator==(const Source &) const = default;
    };

    struct FirstScreen
    {
        std::vector<ProjectSummaryRecord> projects;
        bool ready = false;    // read and not taken before: the window shows these
        bool complete = false; // the whole list: nothing follows
    };
    struct Rest
    {
        std::vector<std::vector<ProjectSummaryRecord>> batches; // as read, not joined into one array
        bool replacesFirst = false; // the read began again: these are the whole list
        // Room for the whole list, made (and its memory touched) on the
        // reading thread, so that the window's thread only moves rows into it.
        RecordArray<ProjectSummaryRecord> room;
    };

    explicit SummaryReader(Source source, QObject *parent = nullptr);
    ~SummaryReader() override;

    const Source &source() const { return m_source; }

    // Starts a read (one still running is stopped, its rows dropped) and
    // returns at once; firstScreen() says when its first thousand projects,
    // or the whole of a shorter list, can be taken.
    void start(const SearchCriteria &criteria);
    // The first screen of the read, without waiting: not ready before
    // firstScreen(), nor once taken.
    FirstScreen takeFirst();
    // A read whose rest has not been taken yet.
    bool reading() const { return m_reading; }
    // Waits for the read to end and takes what the window has not taken:
    // what followed the first screen, or the whole list (replacesFirst) when
    // the first screen was never taken.
    Rest finish();
    // Stops the read; what it read is dropped.
    void stop();

signals:
    // The first screen of the read can be taken (once per read).
    void firstScreen();
    // How many projects the read has handed so far (at most a few times a second).
    void progress(qint32 projectsRead);
    // The read ended: finish() takes the rest without waiting.
    void finished();

private:
    class Receiver;
    void run();
    void readOnce(quint64 generation, const SearchCriteria &criteria);
    void notifyProgress(quint64 generation, qint32 count);
    void notifyFirstScreen(quint64 generation);

    const Source m_source;
    bool m_reading = false; // GUI side

    // Shared with the reading thread, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    quint64 m_generation = 0;    // the read wanted now
    quint64 m_requested = 0;     // the last read asked for
    SearchCriteria m_criteria;
    bool m_quit = false;
    bool m_firstHanded = false; // the first screen is read
    bool m_firstTaken = false;  // and the window has it
    bool m_done = true;
    bool m_replaces = false;
    std::vector<ProjectSummaryRecord> m_first;
    std::vector<std::vector<ProjectSummaryRecord>> m_rest;
    RecordArray<ProjectSummaryRecord> m_room;
    Result<Done> m_outcome;
    qint32 m_count = 0;

    // The reading thread's own.
    std::shared_ptr<business::ProjectBusiness> m_business;
    Result<Done> m_created;
    bool m_triedCreate = false;
    std::thread m_thread;
};

} // namespace hv::session
