#pragma once

#include "platform/recordset/recordset.h"
#include "platform/values/dates.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace hv::admin {

// One row of a list as it is shown: its key ("K" and the ID), the texts of
// its columns and the key of its image.
struct ShownRow
{
    QString key;
    QStringList cells;
    QString image;
};

// Reads what the administration window opens with on a thread of its own,
// through a logon object of its own made there: the counters repaired, then
// the four tables one after the other, each handed over as rows ready to
// show, in batches, and last its recordset. The window's thread never waits
// for the database and takes the rows as they come.
class AdminReader : public QObject
{
    Q_OBJECT
public:
    // The four lists, in the order the window's tabs have them.
    static constexpr int ListCount = 4;

    struct Batch
    {
        int list = 0;
        std::vector<ShownRow> rows;
        // The list's last batch carries its recordset (closed when the table could not be read).
        bool last = false;
        std::shared_ptr<Recordset> table;
    };

    // Starts at once; today is the date that decides which users are shown as expired.
    AdminReader(const QString &server, const QString &database, const Date &today, QObject *parent = nullptr);
    ~AdminReader() override;

    // What has been read and not yet taken, without waiting.
    std::deque<Batch> take();
    // The number of records the counter repair corrected, once it ran (-1 before).
    qint32 corrected() const;

    // The table each list shows.
    static QString tableOf(int list);

signals:
    // The counter repair ran; corrected() says how many it corrected.
    void countersRepaired();
    // Rows can be taken (once until take() is called).
    void rowsRead();

private:
    void run(const QString &server, const QString &database, const Date &today);
    void hand(Batch &&batch);

    mutable std::mutex m_mutex;
    std::deque<Batch> m_batches;
    bool m_announced = false;
    qint32 m_corrected = -1;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace hv::admin
