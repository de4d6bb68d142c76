#pragma once

#include "Moves.h"

#include <vector>

namespace tarvo::bench {

// Prints the moves' figures, medians of the runs: the window against the raw side's page and
// count, the paint and the thread's time, the best queries by hand, the raw side's statements,
// whether both sides read the same rows, and (`statementsCounted`) the window's statements.
// Answers how many moves' rows differ between the sides.
int printMoves(const std::vector<Move> &moves, bool pg, bool statementsCounted, int repetitions);

} // namespace tarvo::bench
