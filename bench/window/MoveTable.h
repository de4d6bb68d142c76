#pragma once

#include "Moves.h"

#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

namespace tarvo::bench {

class BenchFolder;
class BrowseDriver;
class RawSide;

// The rows of the generated folder the moves go to, found on the raw side before the window opens.
struct MoveTargets {
    QString limit;                  // the programs the user may see, as the user's limit holds them
    std::string in;                 // the same, as an SQL list
    qint64 first = 0;               // the program the window opens on: the first of the tree the user may see
    qint64 largest = 0, second = 0; // the two programs with the most issues
    // The column filter the user sets from the last row in Status order: its reporter.
    std::string lastReporter;
    // The rows that hold "freeze" as the user's search finds them, written by hand for each store.
    std::string hitsWhere;
    // The best query by hand for the IDs of every hit in the programs the user may see, which the
    // search must read before it shows any.
    std::string hitsBest;

    static MoveTargets find(BenchFolder &folder, const RawSide &raw);
};

// The user's moves in the order each run makes them, the open first, each with the raw side's
// rows for it.
std::vector<Move> issueMoves(BrowseDriver &window, const MoveTargets &targets);

} // namespace tarvo::bench
