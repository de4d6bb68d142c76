#include "MoveTable.h"

#include "BrowseDriver.h"
#include "RawSide.h"
#include "common/BenchFolder.h"
#include "common/Catalogue.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/BrowseListModel.h"
#include "listext/ui/XploreClass.h"

#include <QScrollBar>
#include <QStringList>
#include <QTableView>
#include <QTreeView>

#include <stdexcept>

namespace tarvo::bench {

MoveTargets MoveTargets::find(BenchFolder &folder, const RawSide &raw)
{
    MoveTargets targets;
    targets.limit = Catalogue().programLimit(30);
    targets.in =
        targets.limit.split(QLatin1Char('|'), Qt::SkipEmptyParts).join(QLatin1Char(',')).toStdString();
    const std::string &in = targets.in;
    {
        const std::vector<std::string> biggest =
            raw.column("SELECT \"PrgID\" FROM \"Bugs\" WHERE \"PrgID\" IN (" + in +
                       ") GROUP BY \"PrgID\" ORDER BY COUNT(*) DESC LIMIT 2");
        if (biggest.size() == 2) {
            targets.largest = std::stoll(biggest[0]);
            targets.second = std::stoll(biggest[1]);
        }
    }

    // The window opens on the first program of the tree the user may see.
    targets.first = raw.number("SELECT \"ID\" FROM \"Programs\" WHERE \"P\" = 0 AND \"ID\" IN (" + in +
                               ") ORDER BY \"Sort\", \"_rid\" LIMIT 1");

    {
        const std::vector<std::string> last = raw.column(
            "SELECT \"ReportedBy\" FROM \"Bugs\" WHERE \"Gray\" = 0 AND \"Category\" = 1 AND \"PrgID\" IN (" +
            in + ") ORDER BY \"Status\" COLLATE tarvo_ci DESC, \"ID\" LIMIT 1");
        // The list compares without regard to case, as the column filter does.
        if (!last.empty())
            targets.lastReporter = " AND UPPER(\"ReportedBy\") = '" +
                                   QString::fromStdString(last.front()).toUpper().toStdString() + "'";
    }

    // The search's rows: SQLite's trigram index asked for the word as a phrase of its trigrams (the
    // index keeps their case), PostgreSQL's trigram index over the folded texts narrowing the rows
    // that each text field is then compared in. The best query by hand for every hit: on
    // PostgreSQL each text field compared with `strpos`, which the server scans in parallel (the
    // text index's route, narrowed by the program key, takes four times as long for a common word);
    // on SQLite the trigram index asked for the word as a phrase.
    const data::RecordLayout &layout = folder.file(QStringLiteral("Bugs")).layout();
    QStringList exact;
    for (int f = 0; f < layout.fieldCount(); ++f)
        if (layout.isText(f))
            exact << QStringLiteral("strpos(%1, 'freeze') > 0").arg(layout.column(f));
    std::string best;
    if (raw.pg()) {
        const std::vector<std::string> folded = raw.column(
            "SELECT pg_get_expr(i.indexprs, i.indrelid) FROM pg_index i JOIN pg_class c ON c.oid = "
            "i.indexrelid WHERE c.relname = 'bugs_text'");
        if (folded.empty())
            throw std::runtime_error("the folder's issues have no text index");
        targets.hitsWhere = "(" + folded.front() + ") LIKE '%freeze%' AND (" +
                            exact.join(QStringLiteral(" OR ")).toStdString() + ")";
        best = "(" + exact.join(QStringLiteral(" OR ")).toStdString() + ")";
    } else {
        targets.hitsWhere =
            "\"_rid\" IN (SELECT rowid FROM \"Bugs_text\" WHERE \"Bugs_text\" MATCH '\"freeze\"')";
        best = targets.hitsWhere;
    }
    targets.hitsBest = "SELECT \"ID\" FROM \"Bugs\" WHERE " + best + " AND \"PrgID\" IN (" + in + ")";
    return targets;
}

std::vector<Move> issueMoves(BrowseDriver &window, const MoveTargets &targets)
{
    const std::string programs = " AND \"PrgID\" IN (" + targets.in + ")";
    const auto program = [](qint64 id) { return "\"PrgID\" = " + std::to_string(id); };
    const std::string tab1 = "\"Gray\" = 0 AND \"Category\" = 1";
    // A new user sees the fixed issues too ("Display fixed records" is on until he turns it off).
    const std::string withFixed1 = "\"Category\" = 1";
    const std::string byKey = "\"PrgID\", \"Category\", \"ID\" DESC";
    // A header click sorts without regard to case, ties newest first (the list's own key).
    const std::string byStatus = "\"Status\" COLLATE tarvo_ci, \"ID\" DESC";
    // The best page of that order walks the Status index: SQLite's planner, weighing the rows the
    // program index finds against a sort, reads and sorts the whole range instead.
    const std::string byStatusIndex = " INDEXED BY \"Bugs_ListStatus\"";
    // No index holds Severity: both sides read the range and keep its first rows (a top-N sort).
    const std::string bySeverity = "\"Severity\" COLLATE tarvo_ci, \"ID\" DESC";
    // The all-issues order, newest first: its last page walks the primary key's index. A jump into
    // its middle is best passed on the program's index with the ID, which holds all the filter needs:
    // walking the primary key's index reads each row passed from the table for its program (twice as
    // long at 100 000 issues).
    const std::string allIndex = " INDEXED BY \"Bugs_KeyID\"";
    std::vector<Move> moves = {
        {"open (on the first program, tab 1)", program(targets.first) + " AND " + withFixed1, byKey,
         [&window, first = targets.first] { window.open(first); }},
        {"select the largest program", program(targets.largest) + " AND " + withFixed1, byKey,
         [&window, largest = targets.largest] {
             window.browse()->selectTreeRow(largest);
             window.settle();
         }},
        {"switch category tab (2)", program(targets.largest) + " AND \"Category\" = 2", byKey,
         [&window] {
             window.browse()->selectCategory(2);
             window.settle();
         }},
        {"switch program", program(targets.second) + " AND \"Category\" = 2", byKey,
         [&window, second = targets.second] {
             window.browse()->selectTreeRow(second);
             window.settle();
         }},
        // The user's clicks one by one, each its own move against its own page: the tree's
        // "Programs" row (no program; the tab and the fixed issues as they were), the tab "all",
        // the fixed issues hidden and shown again.
        {"no program (the tree's first row)", "\"Category\" = 2" + programs, "\"Category\", \"ID\" DESC",
         [&window] {
             QTreeView *tree = window.browse()->programTreeView();
             tree->setCurrentIndex(tree->model()->index(0, 0));
             window.settle();
         }},
        {"tab \"all\"", "1 = 1" + programs, "\"ID\" DESC",
         [&window] {
             window.browse()->selectCategory(5);
             window.settle();
         }},
        {"hide fixed (tab \"all\")", "\"Gray\" = 0" + programs, "\"Gray\", \"ID\" DESC",
         [&window] {
             window.browse()->setShowFixed(false);
             window.settle();
         }},
        {"show fixed (tab \"all\")", "1 = 1" + programs, "\"ID\" DESC",
         [&window] {
             window.browse()->setShowFixed(true);
             window.settle();
         }},
        {"jump to the middle (scroll bar to 50 %)", "1 = 1" + programs, "\"ID\" DESC",
         [&window] {
             QScrollBar *bar = window.browse()->issueList().view()->verticalScrollBar();
             bar->setValue(bar->maximum() / 2);
             window.settle();
         },
         "", Shown::OnScreen, false},
        {"Ctrl+End (all issues, newest first)", "1 = 1" + programs, "\"ID\" DESC",
         [&window] { window.ctrlEnd(); }, allIndex, Shown::Last, false},
        {"tab 1 (fixed shown)", withFixed1 + programs, "\"Category\", \"ID\" DESC",
         [&window] {
             window.browse()->selectCategory(1);
             window.settle();
         }},
        {"hide fixed (tab 1)", tab1 + programs, "\"Gray\", \"Category\", \"ID\" DESC",
         [&window] {
             window.browse()->setShowFixed(false);
             window.settle();
         }},
        {"header click on Severity (no index)", tab1 + programs, bySeverity,
         [&window] {
             window.headerClick("BUG:Severity");
             window.waitForRows(true);
         },
         "", Shown::First, true, [&window] { window.showSeverity(true); }},
        // The list sorted on Severity read anew, as after a change another copy reported: its
        // issue stays current.
        {"refresh of the Severity-sorted list", tab1 + programs, bySeverity,
         [&window] {
             (void)window.browse()->issueList().refresh();
             window.waitForRows(true);
         },
         "", Shown::First, false, [&window] { window.waitForSort(); }},
        // Its last row asked for before the ids of every row are in: the Severity sort made again
        // (removed first, with the header's popup), then at once the last row.
        {"Ctrl+End right after the Severity click", tab1 + programs, bySeverity,
         [&window] {
             window.headerClick("BUG:Severity");
             window.ctrlEnd();
             window.waitForRows(false);
         },
         "", Shown::Last, false,
         [&window] {
             window.waitForSort();
             window.browse()->issueList().xplore().removeSort(QStringLiteral("BUG:Severity"));
             window.settle();
         }},
        // The list sorts by several columns: the Severity sort is removed first (the header's popup).
        {"header click on Status", tab1 + programs, byStatus, [&window] { window.headerClick("BUG:Status"); },
         byStatusIndex, Shown::First, true,
         [&window] {
             window.waitForSort();
             window.browse()->issueList().xplore().removeSort(QStringLiteral("BUG:Severity"));
             window.showSeverity(false);
         }},
        {"Ctrl+End", tab1 + programs, byStatus, [&window] { window.ctrlEnd(); }, byStatusIndex, Shown::Last,
         false},
        {"filter change (Reported by = the last row's)", tab1 + programs + targets.lastReporter, byStatus,
         [&window] {
             listext::ui::BrowseList &issues = window.browse()->issueList();
             listext::ui::BrowseListModel &model = issues.model();
             issues.xplore().prepareCell(
                 model.index(model.rowCount() - 1, model.columnOf(QStringLiteral("BUG:ReportedBy"))));
             issues.xplore().takeEvent(listext::ui::XploreEvent::FilterEqual);
             window.settle();
         }},
        // The text search for a common word over every program the user may see, every tab and
        // the fixed issues: its hits tagged, and only they shown, newest first. The raw side is the
        // search by hand: the hits' first page in that order, and their count.
        {"search \"freeze\" + tag + only tagged", targets.hitsWhere + programs, "\"ID\" DESC",
         [&window] {
             window.browse()->searchText(QStringLiteral("freeze"), false);
             window.waitForSearch();
         },
         "", Shown::First, true, [&window] { window.readySearch(); }},
        // The same search, and its last rows asked for as soon as its first page shows, while the
        // ids of every hit are still read on the worker. The raw side reads that last page alone.
        {"Ctrl+End right after the search", targets.hitsWhere + programs, "\"ID\" DESC",
         [&window] { window.ctrlEnd(); }, "", Shown::Last, false,
         [&window] {
             window.readySearch();
             window.browse()->searchText(QStringLiteral("freeze"), false);
             window.waitForSearch();
         }},
        // What waiting for the window to be idle costs when it has nothing to do.
        {"nothing (the wait for idle alone)", "0 = 1", "\"ID\"", [&window] { window.settle(); }},
    };

    for (Move &m : moves) {
        if (std::string(m.label).rfind("search", 0) == 0)
            m.rawBest = targets.hitsBest;
        m.countsBlank = m.compared == Shown::Last;
    }

    // Both planners walk the primary key's index for the jump, reading each row passed from the
    // table for its program, and know no skip over the program index's ranges: the best statement
    // merges each program's range of that index, newest first, read from the index alone.
    for (Move &m : moves) {
        if (m.compared != Shown::OnScreen)
            continue;
        for (const QString &id : targets.limit.split(QLatin1Char('|'), Qt::SkipEmptyParts))
            m.passedArms.push_back("SELECT \"_rid\", \"ID\" FROM \"Bugs\" WHERE \"PrgID\" = " +
                                   id.toStdString());
    }
    return moves;
}

} // namespace tarvo::bench
