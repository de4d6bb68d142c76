#pragma once

#include "platform/runtime/Result.h"

#include <QString>

#include <utility>
#include <vector>

namespace tarvo::data {

class Connection;
class RecordLayout;

// SQLite's planner weighs an `ORDER BY ... LIMIT` by the rows the filter's index finds and their
// sort, not by how soon a walk of the order's own index fills a page: a header sort over most of
// a million issues read and sorted 180 000 rows (0.9 s) where the list index gives the page in a
// third of a millisecond. A view names the list index itself where its walk is the cheaper read.
class OrderIndex final {
  public:
    // The list index (FileDecl::listIndexes) whose order is this one or its reverse: the first
    // field without regard to case, then the primary key. `order` holds (field, descending) of
    // each term, the row id left out. Empty when no list index has that order.
    static QString listIndexFor(const RecordLayout &layout, const std::vector<std::pair<int, bool>> &order,
                                bool caseInsensitive);
    // Whether walking the order's index to fill a page of n rows, `rows` of the table's `tableRows`
    // passing the filter, reads less than the planner's way of reading all of `rows` and sorting
    // them: a walk passes about n * tableRows / rows entries, each checked within the index.
    static bool walkIsCheaper(qint64 rows, qint64 tableRows, int n);
    // On SQLite, the index when the table holds it (a file opened only for reading may lack the
    // list indexes) and the table's highest row id; nothing elsewhere.
    struct Walk {
        QString index;
        qint64 tableRows = 0;
    };
    static Result<Walk> lookUp(Connection &connection, const QString &table, const QString &index);
    // The table's highest row id (about its rows, as the store numbers them in turn), read once for
    // each change of the database on SQLite, and on other stores each time.
    static Result<qint64> tableRows(Connection &connection, const QString &table);
};

} // namespace tarvo::data
