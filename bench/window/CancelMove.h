#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvo::issues::ui {
class BrowseBugs;
}

namespace tarvo::bench {

class PgDb;
class RawDb;

// The search's Cancel, pressed in its progress window once that window shows, as the user presses
// it: timed until the window is usable again (the progress window gone, the list no longer
// searching) and, on PostgreSQL, until no statement of the search is active on the server. The raw
// side runs the same scan by hand on its own connection and cancels it as long after it began
// (PQcancel, sqlite3_interrupt), timed until the statement returned.
class CancelMove final {
  public:
    static constexpr const char *label = "cancel of the text search";

    // `scan`: the raw side's statement. On PostgreSQL `pg` is the raw side's connection (the
    // server is watched from one of the move's own), on SQLite `raw`.
    CancelMove(const QString &folder, PgDb *pg, RawDb *raw, std::string scan);
    ~CancelMove();
    CancelMove(const CancelMove &) = delete;
    CancelMove &operator=(const CancelMove &) = delete;

    // One run of both sides, the window's first in even runs. `prepare` readies the window as the
    // search button does, before the search starts (not timed).
    void run(int repetition, issues::ui::BrowseBugs &browse, const std::function<void()> &prepare);
    void print() const;

  private:
    void window(issues::ui::BrowseBugs &browse, const std::function<void()> &prepare);
    void raw();
    // The text searched: the common word, on SQLite a part of it.
    const char *word() const;
    struct Side {
        std::vector<double> cancelAt; // from the start until the Cancel
        std::vector<double> answered; // from the Cancel until the search's answer is on the window's thread
        std::vector<double> ended;    // from the Cancel until the window is usable / the statement returned
        std::vector<double> back;     // from the Cancel until the list is the user's again (window)
        std::vector<double> shown;    // from the Cancel until the list shows its rows again (window)
        std::vector<double> gone;     // from the Cancel until none of its statements is active (server)
        int active = 0;               // runs whose statement was active on the server at the Cancel
        int early = 0;                // runs that ended before the Cancel could come
    };
    // How many statements of the search are active on the server; -1 on SQLite.
    int activeStatements() const;
    // Watches the server on a thread of its own; `gone` is noted, from `since`, when none of the
    // search's statements is active (-1 when one still is after 30 s). Answers the wait for it.
    std::function<void()> watchServer(std::chrono::steady_clock::time_point since,
                                      std::vector<double> &gone) const;

    PgDb *m_pg;
    RawDb *m_raw;
    std::unique_ptr<PgDb> m_watch;
    std::string m_scan;
    Side m_window, m_rawSide;
};

} // namespace tarvo::bench
