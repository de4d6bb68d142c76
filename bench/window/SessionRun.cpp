/*
 * Drives one session of the issue list per call to run(), and print() reports all of them. Each
 * run clicks a column header, makes eight fixed moves, then has the other copy change an issue on
 * screen. Every step follows the same timeline of pumping the window's events: a look for blank
 * rows at 200 ms, the other copy's bookkeeping at 1 s, and the close of the step at 2 s. Closing a
 * step records the longest event gap since m_gaps was restarted, plus the statements taken since
 * the last take. Results are kept per field in Order records, which print() turns into medians,
 * highest values and totals.
 */
#include "SessionRun.h"

#include "BrowseDriver.h"
#include "OtherCopy.h"
#include "ProcessStatements.h"
#include "RunningCopy.h"
#include "common/Median.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/BrowseListModel.h"
#include "listext/ui/XploreClass.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace tarvo::bench {

namespace {

// The timeline of each step from its start: the blank-row look at 200 ms, the other copy's
// bookkeeping at 1 s, the next move at 2 s.
constexpr auto kPause = std::chrono::milliseconds(2000);
constexpr auto kLook = std::chrono::milliseconds(200);
constexpr auto kBookkeeping = std::chrono::milliseconds(1000);
// The order of these labels matches the moves array in run() and indexes Order::moves.
const char *const kMoves[] = {"row click", "PageDown", "PageDown",  "Ctrl+End",
                              "PageUp",    "wheel",    "Ctrl+Home", "Down"};
constexpr int kMoveCount = int(sizeof kMoves / sizeof *kMoves);

double msBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace

SessionRun::SessionRun(BrowseDriver &window, RunningCopy &node, OtherCopy &copy,
                       ProcessStatements &statements)
    : m_window(window), m_node(node), m_copy(copy), m_statements(statements)
{
}

SessionRun::Order &SessionRun::order(const std::string &field)
{
    // A linear search by field; a new field gets an Order whose moves hold one Step for each entry
    // of kMoves.
    for (Order &o : m_orders)
        if (o.field == field)
            return o;
    Order &o = m_orders.emplace_back();
    o.field = field;
    o.moves.resize(kMoveCount);
    return o;
}

void SessionRun::pumpUntil(Clock::time_point until)
{
    while (Clock::now() < until) {
        // The wait never asks for less than 1 ms: with 0.4 ms left, the truncated count of 0
        // becomes 1.
        const int left = int(std::max<qint64>(
            1, std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count()));
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, left);
        // Objects queued for deferred deletion are also destroyed while pumping.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void SessionRun::close(Step &step, int blank)
{
    step.held.push_back(m_gaps.longest());
    step.blank.push_back(blank);
    // Everything counted since the previous take is charged to this step, so steps must close in
    // order with no other take between them.
    const ProcessStatements::Counts counts = m_statements.take();
    step.idReads.push_back(counts.idReads);
    step.idReadsOnWindow.push_back(counts.idReadsOnWindow);
    step.onWindow.push_back(counts.onWindow);
}

void SessionRun::run(const char *field)
{
    Order &o = order(field);
    const bool severity = o.field == "BUG:Severity";
    m_window.showAll();
    if (severity)
        m_window.showSeverity(true);
    listext::ui::BrowseList &list = m_window.browse()->issueList();
    QTableView *view = list.view();
    // After the two-second settle, the take throws away the setup's statements, so the header
    // click's step counts only its own.
    pumpUntil(Clock::now() + kPause);
    (void)m_statements.take();

    // The header click: its rows, then every id of the order on the worker where no index serves.
    m_gaps.restart();
    Clock::time_point begun = Clock::now();
    list.xplore().headerClicked(list.model().columnOf(QString::fromStdString(o.field)));
    m_window.waitForSort();
    o.sorted.push_back(msBetween(begun, Clock::now()));
    // The blank look waits for the later of 200 ms and the sort's end: after a 350 ms sort, the
    // rows are looked at right at 350 ms.
    pumpUntil(std::max(Clock::now(), begun + kLook));
    const int clickBlank = m_window.blankRows();
    // pumpUntil returns at once when its deadline has passed, so a step that runs long only pushes
    // its later marks back.
    pumpUntil(begun + kBookkeeping);
    m_copy.bookkeeping();
    pumpUntil(std::max(Clock::now(), begun + kPause));
    close(o.click, clickBlank);

    const auto key = [view](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, k, modifiers);
        QApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, k, modifiers);
        QApplication::sendEvent(view, &release);
    };
    const std::function<void()> moves[kMoveCount] = {
        [&] {
            // The fourth row on screen, in the middle of its Description.
            const int row = std::max(view->rowAt(0), 0) + 3;
            // rowAt(0) is -1 when no row is at the top, and that is clamped to 0; with row 40 at
            // the top, the click lands on row 43.
            const QRect cell = view->visualRect(
                list.model().index(row, list.model().columnOf(QStringLiteral("BUG:Description"))));
            const QPointF at = QRectF(cell).center();
            const QPointF global = QPointF(view->viewport()->mapToGlobal(at.toPoint()));
            QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &release);
        },
        [&] { key(Qt::Key_PageDown); },
        [&] { key(Qt::Key_PageDown); },
        [&] { key(Qt::Key_End, Qt::ControlModifier); },
        [&] { key(Qt::Key_PageUp); },
        [&] {
            // One notch of the wheel towards the end, over the middle of the rows.
            const QPointF at = QRectF(view->viewport()->rect()).center();
            const QPointF global = QPointF(view->viewport()->mapToGlobal(at.toPoint()));
            QWheelEvent wheel(at, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->viewport(), &wheel);
        },
        [&] { key(Qt::Key_Home, Qt::ControlModifier); },
        [&] { key(Qt::Key_Down); },
    };
    int bookkept = 0;
    // Each move runs on the same timeline as the header click, with its clock and gap record
    // started anew.
    for (int m = 0; m < kMoveCount; ++m) {
        m_gaps.restart();
        begun = Clock::now();
        moves[m]();
        pumpUntil(begun + kLook);
        const int blank = m_window.blankRows();
        pumpUntil(begun + kBookkeeping);
        m_copy.bookkeeping();
        pumpUntil(begun + kPause);
        close(o.moves[size_t(m)], blank);
        // Adds up the id reads of all eight moves into one figure per run.
        bookkept += o.moves[size_t(m)].idReads.back();
    }
    o.bookkeepingIdReads.push_back(bookkept);

    // The other copy changes the first issue on screen; its notice comes as the program's does.
    const int row = std::max(view->rowAt(0), 0);
    const qint64 rowId = list.model().rowKey(row);
    const int description = list.model().columnOf(QStringLiteral("BUG:Description"));
    // Unique across runs on the same folder: a text an earlier run left would show at once.
    const QString text = QStringLiteral("Changed by the other copy %1 at %2")
                             .arg(++m_changes)
                             .arg(QDateTime::currentMSecsSinceEpoch());
    // The notice count before the commit, so a higher count afterwards shows that a notice arrived
    // for this change.
    const int noticesBefore = m_node.noticesPosted();
    m_gaps.restart();
    const Clock::time_point committed = m_copy.change(rowId, QStringLiteral("BUG:Description"), text);
    int blank = 0;
    const auto shows = [&] {
        const int first = std::max(view->rowAt(0), 0);
        // Looks at up to 60 rows from the top row on screen, stopping at the model's last row.
        for (int r = first; r < first + 60 && r < list.model().rowCount(); ++r)
            if (list.model().data(list.model().index(r, description)).toString() == text)
                return true;
        return false;
    };
    bool shown = false;
    // Polls every 10 ms for at most 30 s after the commit, keeping the most blank rows seen on any
    // poll.
    while (!(shown = shows()) && Clock::now() < committed + std::chrono::seconds(30)) {
        blank = std::max(blank, m_window.blankRows());
        pumpUntil(Clock::now() + std::chrono::milliseconds(10));
    }
    const Clock::time_point at = Clock::now();
    if (shown)
        o.shownIn.push_back(msBetween(committed, at));
    else
        ++o.notShown;
    // The time recorded is that of the last notice, so it is taken only when a notice came after
    // noticesBefore was read.
    if (m_node.noticesPosted() > noticesBefore)
        o.noticeIn.push_back(msBetween(committed, m_node.lastNotice()));
    // One more second after the change shows, or after giving up, before the step's figures are
    // taken.
    pumpUntil(at + std::chrono::milliseconds(1000));
    close(o.change, std::max(blank, m_window.blankRows()));

    // Removes the run's sort and severity column and waits for the window to settle, leaving the
    // list unsorted for the next run's header click.
    list.xplore().removeSort(QString::fromStdString(o.field));
    if (severity)
        m_window.showSeverity(false);
    m_window.settle();
}

void SessionRun::print() const
{
    // An empty vector yields 0 instead of dereferencing an empty range.
    const auto highest = [](const auto &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); };
    const auto total = [](const std::vector<int> &v) {
        int n = 0;
        for (int x : v)
            n += x;
        return n;
    };
    std::printf(
        "\nThe list as the program runs it (peer directory on, the other copy writing its bookkeeping a "
        "second after each move), every issue, moves two seconds apart; per move over the runs: held: the "
        "longest the window's thread went without taking its events until the next move, median "
        "(highest); blank: visible rows without an issue 200 ms after the move, highest (runs with any); "
        "ids read: reads of every id of the list until the next move, all runs together (of them on the "
        "window's thread); window stmts: statements on the window's thread, median:\n");
    for (const Order &o : m_orders) {
        // Each run closes exactly one header-click step, so the length of its held vector is the
        // number of runs.
        const size_t runs = o.click.held.size();
        std::printf("  order of %s, %zu runs; the header click's ids all in after %.1f ms (median)\n",
                    o.field.c_str(), runs, median(o.sorted));
        const auto line = [&](const char *label, const Step &s) {
            std::vector<double> onWindow(s.onWindow.begin(), s.onWindow.end());
            // Counts the runs whose blank figure is above zero, printed against the total number
            // of runs.
            const int withBlank =
                int(std::count_if(s.blank.begin(), s.blank.end(), [](int b) { return b > 0; }));
            std::printf(
                "    %-12s | held %7.1f ms (%7.1f) | blank %3d (%d of %zu) | ids read %2d (%d) | window "
                "stmts %5.1f\n",
                label, median(s.held), highest(s.held), highest(s.blank), withBlank, s.blank.size(),
                total(s.idReads), total(s.idReadsOnWindow), median(onWindow));
        };
        line("header click", o.click);
        for (int m = 0; m < kMoveCount; ++m)
            line(kMoves[m], o.moves[size_t(m)]);
        std::printf("    every id read during the eight moves (bookkeeping only written): %d in %zu runs\n",
                    total(o.bookkeepingIdReads), o.bookkeepingIdReads.size());
        line("real change", o.change);
        // A dash stands for a figure with no samples; 48 bytes hold the two formatted times.
        char notice[48] = "-", shown[48] = "-";
        if (!o.noticeIn.empty())
            std::snprintf(notice, sizeof notice, "%.1f ms (%.1f)", median(o.noticeIn), highest(o.noticeIn));
        if (!o.shownIn.empty())
            std::snprintf(shown, sizeof shown, "%.1f ms (%.1f)", median(o.shownIn), highest(o.shownIn));
        std::printf("    the other copy's change from its commit: notice posted after %s, shown after %s; "
                    "not shown within 30 s: %d\n",
                    notice, shown, o.notShown);
    }
}

} // namespace tarvo::bench
