#pragma once

#include "platform/runtime/Result.h"

#include <QString>

#include <optional>

namespace tarvo::data {

class Connection;

// Keeps the planner's statistics of a table near its size. Without them SQLite takes any index
// whose leading column a filter names as selective: the browse's program limit (30 of 50 programs)
// then walked the program index and sorted two thirds of the issues for every first page, where
// the order's own index gives them at once.
class TableStatistics final {
  public:
    // Analyses the table when the statistics are missing or stand for less than half or more than
    // twice the rows it holds now (`rows`, e.g. its highest row id; counted when that is off). Small tables
    // are left alone (any plan reads them quickly) unless their statistics still stand for many rows.
    // `analysed`, where the caller read it already: the rows the statistics stand for (-1: none).
    static Result<void> keepCurrent(Connection &connection, const QString &table, qint64 rows,
                                    std::optional<qint64> analysed = std::nullopt);
    // After this program added or removed `changedRows` rows of the table: keeps the statistics
    // current for the rows it holds now. Nothing while a transaction is open (the count would
    // hold the table) or when fewer than `MinimumRows` rows changed.
    static Result<void> keepCurrentAfterChanges(Connection &connection, const QString &table,
                                                qint64 changedRows);
    // Analyses the whole table now, after a change of many rows (conversions, imports).
    static Result<void> refresh(Connection &connection, const QString &table);

    static constexpr qint64 MinimumRows = 1000;
};

} // namespace tarvo::data
