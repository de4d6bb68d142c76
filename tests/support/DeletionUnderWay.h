#pragma once

#include <QSemaphore>
#include <QString>

#include <thread>

namespace tarvo::data {
class Store;
}

namespace tarvo::test {

// Another user's deletion under way: on a connection of its own, in a thread of its own, runs
// `sql` in a transaction and keeps it open until a writer of the store waits for it (on
// PostgreSQL, a lock that is not granted; on SQLite, whose writers wait for the whole file, a
// short while), then commits. The constructor returns once the statement ran.
class DeletionUnderWay final {
  public:
    DeletionUnderWay(data::Store &store, const QString &sql);
    ~DeletionUnderWay();
    DeletionUnderWay(const DeletionUnderWay &) = delete;
    DeletionUnderWay &operator=(const DeletionUnderWay &) = delete;

    // Waits for the commit; false when the statement, the wait or the commit failed.
    bool committed();
    // After committed(): whether a writer was seen waiting before the commit.
    bool waitedFor() const { return m_waitedFor; }

  private:
    void run(data::Store &store, const QString &sql);

    // Before the thread: it writes them.
    QSemaphore m_ran;
    bool m_ok = false;
    bool m_waitedFor = false;
    std::thread m_thread;
};

} // namespace tarvo::test
