#include "CancelMove.h"

#include "common/Median.h"
#include "common/PgDb.h"
#include "common/RawDb.h"
#include "issues/ui/BrowseBugs.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/BrowseListModel.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdexcept>
#include <thread>

namespace tarvo::bench {

namespace {

using CancelClock = std::chrono::steady_clock;

double msSince(CancelClock::time_point since)
{
    return std::chrono::duration<double, std::milli>(CancelClock::now() - since).count();
}

// The window takes its events, waiting for the next one, until `done`; false when it took too long.
bool pumpUntil(const std::function<bool()> &done, int withinMs = 120000)
{
    const QDeadlineTimer deadline(withinMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// The search's progress window, once it shows.
QProgressDialog *shownProgress()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QProgressDialog *>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// A click of the left mouse button in the middle of the button, as the user gives it. Answers the
// moment of the release, when the button takes the click.
CancelClock::time_point click(QPushButton &button)
{
    const QPointF at = QRectF(button.rect()).center();
    const QPointF global = QPointF(button.mapToGlobal(at.toPoint()));
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    const CancelClock::time_point clicked = CancelClock::now();
    QApplication::sendEvent(&button, &release);
    return clicked;
}

constexpr listext::LoadingStates kListBusy = listext::Loading::Searching | listext::Loading::Sorting |
                                             listext::Loading::Placing | listext::Loading::RowsAwaited;

} // namespace

CancelMove::CancelMove(const QString &folder, PgDb *pg, RawDb *raw, std::string scan)
    : m_pg(pg), m_raw(raw), m_watch(pg ? PgDb::forFolder(folder) : nullptr), m_scan(std::move(scan))
{
}

CancelMove::~CancelMove() = default;

int CancelMove::activeStatements() const
{
    if (!m_watch)
        return -1;
    // The scan compares the texts with strpos(); parallel workers carry their leader's statement.
    const auto rows =
        m_watch->query("SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND pid <> "
                       "pg_backend_pid() AND datname = current_database() AND query LIKE "
                       "'%strpos(%'");
    return std::stoi(rows.at(0).at(0));
}

std::function<void()> CancelMove::watchServer(CancelClock::time_point since, std::vector<double> &gone) const
{
    if (!m_watch)
        return [] {};
    auto noted = std::make_shared<double>(-1);
    auto thread = std::make_shared<std::thread>([this, since, noted] {
        while (msSince(since) < 30000) {
            if (activeStatements() == 0) {
                *noted = msSince(since);
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    return [thread, noted, &gone] {
        thread->join();
        gone.push_back(*noted);
    };
}

const char *CancelMove::word() const
{
    // On SQLite the common word's search mostly ends before its progress window shows: there the
    // user's Cancel comes in the search of a part of it, which reads every record.
    return m_pg ? "freeze" : "ze";
}

void CancelMove::run(int repetition, issues::ui::BrowseBugs &browse, const std::function<void()> &prepare)
{
    for (int side = 0; side < 2; ++side) {
        if ((side == 0) == (repetition % 2 == 0))
            window(browse, prepare);
        else
            raw();
    }
}

void CancelMove::window(issues::ui::BrowseBugs &browse, const std::function<void()> &prepare)
{
    prepare();
    const listext::ui::BrowseListModel &model = browse.issueList().model();
    const listext::ListLoader &loader = model.loader();
    const CancelClock::time_point begun = CancelClock::now();
    browse.searchText(QString::fromLatin1(word()), false);
    QPointer<QProgressDialog> progress;
    // A text too short for the index shows its progress window at once; its Cancel comes as late as
    // a word's does, which shows after half a second.
    pumpUntil([&] {
        return ((progress = shownProgress()) && msSince(begun) >= 480) ||
               !(loader.state() & listext::Loading::Searching);
    });
    QPushButton *cancel = progress ? progress->findChild<QPushButton *>() : nullptr;
    if (!cancel || !(loader.state() & listext::Loading::Searching)) {
        ++m_window.early;
        pumpUntil([&] { return !(loader.state() & kListBusy) && !model.countPending(); });
        return;
    }
    m_window.cancelAt.push_back(msSince(begun));
    if (activeStatements() > 0)
        ++m_window.active;
    // When the search's answer is on the window's thread: the list is no longer searching.
    double answered = -1;
    CancelClock::time_point clicked{};
    const QMetaObject::Connection lowered =
        QObject::connect(&loader, &listext::ListLoader::stateChanged, [&](listext::LoadingStates state) {
            if (answered < 0 && !(state & listext::Loading::Searching))
                answered = msSince(clicked);
        });
    clicked = click(*cancel);
    const std::function<void()> watched = watchServer(clicked, m_window.gone);
    // The list is the user's again once no progress window is on the screen, none holds the window
    // modal, and it reads nothing: it shows the rows it holds, whether or not the stopped search
    // has answered yet.
    pumpUntil([&] {
        return (!progress || !progress->isVisible()) && !QApplication::activeModalWidget() &&
               !(loader.state() & (kListBusy & ~listext::LoadingStates(listext::Loading::Searching)));
    });
    m_window.back.push_back(msSince(clicked));
    if (!pumpUntil([&] { return !progress && !(loader.state() & listext::Loading::Searching); }))
        throw std::runtime_error("the search did not end after its Cancel");
    m_window.ended.push_back(msSince(clicked));
    QObject::disconnect(lowered);
    m_window.answered.push_back(answered);
    pumpUntil([&] { return !(loader.state() & kListBusy); });
    m_window.shown.push_back(msSince(clicked));
    watched();
    // The count of the rows found comes after; the next move waits for it, untimed.
    pumpUntil([&] { return !model.countPending(); });
}

void CancelMove::raw()
{
    // Cancelled as long after it began as the window's Cancel came (its progress window shows after
    // half a second).
    const auto delay = std::chrono::microseconds(
        qint64((m_window.cancelAt.empty() ? 500.0 : median(m_window.cancelAt)) * 1000.0));
    std::atomic<bool> returned{false};
    CancelClock::time_point endedAt{};
    std::thread run;
    PGcancel *cancel = m_pg ? PQgetCancel(m_pg->handle()) : nullptr;
    const CancelClock::time_point begun = CancelClock::now();
    if (m_pg) {
        run = std::thread([&] {
            PQclear(PQexec(m_pg->handle(), m_scan.c_str()));
            endedAt = CancelClock::now();
            returned = true;
        });
    } else {
        run = std::thread([&] {
            sqlite3_stmt *statement = nullptr;
            if (sqlite3_prepare_v2(m_raw->handle(), m_scan.c_str(), -1, &statement, nullptr) == SQLITE_OK)
                while (sqlite3_step(statement) == SQLITE_ROW)
                    (void)sqlite3_column_int64(statement, 0);
            endedAt = CancelClock::now();
            sqlite3_finalize(statement);
            returned = true;
        });
    }
    std::this_thread::sleep_until(begun + delay);
    if (returned) {
        ++m_rawSide.early;
        run.join();
        PQfreeCancel(cancel);
        return;
    }
    m_rawSide.cancelAt.push_back(msSince(begun));
    if (activeStatements() > 0)
        ++m_rawSide.active;
    const CancelClock::time_point cancelled = CancelClock::now();
    if (cancel) {
        char error[256];
        if (!PQcancel(cancel, error, sizeof error))
            std::fprintf(stderr, "tarvo-bench-window: the raw side's cancel failed: %s\n", error);
    } else {
        sqlite3_interrupt(m_raw->handle());
    }
    const std::function<void()> watched = watchServer(cancelled, m_rawSide.gone);
    run.join();
    m_rawSide.ended.push_back(std::chrono::duration<double, std::milli>(endedAt - cancelled).count());
    watched();
    PQfreeCancel(cancel);
}

void CancelMove::print() const
{
    // Runs that never got there (-1) are counted apart.
    const auto figure = [](std::vector<double> v) {
        std::erase(v, -1.0);
        char text[48] = "-";
        if (!v.empty())
            std::snprintf(text, sizeof text, "%7.1f ms (%7.1f)", median(v),
                          *std::max_element(v.begin(), v.end()));
        return std::string(text);
    };
    std::printf(
        "\nThe search's Cancel (the search for \"%s\"), pressed once its progress window shows (window: its "
        "Cancel button "
        "clicked; raw: the same scan by hand cancelled as long after it began), median (highest) of "
        "the runs, from the Cancel on (list back: no progress window on the screen or modal, and the list "
        "reading nothing, its rows shown; answer in: the search's answer on the window's thread; ended: the "
        "progress window gone too, or the raw statement returned; list shown: the list's rows read "
        "again):\n",
        word());
    std::printf("  %-7s | %21s | %21s | %21s | %21s | %21s | %24s | %s\n", "side", "cancel after start",
                "list back", "answer in", "ended", "list shown", "server's statements gone",
                "active at the Cancel");
    for (const auto &[name, s] : {std::pair{"window", &m_window}, std::pair{"raw", &m_rawSide}}) {
        char active[48] = "-";
        if (m_watch)
            std::snprintf(active, sizeof active, "%d of %zu runs", s->active, s->ended.size());
        std::printf("  %-7s | %21s | %21s | %21s | %21s | %21s | %24s | %s\n", name,
                    figure(s->cancelAt).c_str(), figure(s->back).c_str(), figure(s->answered).c_str(),
                    figure(s->ended).c_str(), figure(s->shown).c_str(), figure(s->gone).c_str(), active);
        if (const auto left = std::count(s->gone.begin(), s->gone.end(), -1.0); left > 0)
            std::printf("  %-7s   %d runs left a statement running 30 s after their Cancel\n", name,
                        int(left));
        if (s->early > 0)
            std::printf("  %-7s   %d runs ended before their Cancel and are left out\n", name, s->early);
    }
    if (!m_rawSide.ended.empty())
        std::printf("  window / raw (ended): %.2fx; the raw side's scan: %s\n",
                    median(m_window.ended) / median(m_rawSide.ended), m_scan.c_str());
}

} // namespace tarvo::bench
