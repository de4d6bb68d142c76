#pragma once

#include "platform/runtime/Result.h"

#include <QString>

namespace tarvo::data {

class Connection;

// The write mark of each data table: a number that the table's triggers move in the transaction
// of each write to it, whoever writes (the file manager, a statement of its own, another copy or
// another program), and that nothing else moves: not a write to another table, not the store's
// own bookkeeping (holds, change notices, the running copies' heartbeats), not another database
// on the same server. A list that keeps the ids of its rows keeps its table's mark with them and
// reads them again only when the mark moved.
//
// The marks table holds (table, slot, number); a table's mark is one more than the sum of its
// numbers, read through the table's key. SQLite has one writer at a time: one slot per table,
// moved by each row written. On PostgreSQL each connection that writes takes a slot of its own for
// as long as it lives (the lowest number no other connection holds, by an advisory lock of its
// session) and moves its own row once per transaction and table, by its first row written: no
// two transactions ever write the same row of marks, so the marks make no writer wait for
// another and take no part in a deadlock.
//
// Read before the ids it labels, a mark never stands for a write that the ids miss: a statement
// sees at least what an earlier one on the same connection saw (read committed, and SQLite's
// snapshot per statement), and a write shows in the mark at the same commit as in the rows. A
// write committed in between makes the next reading differ, as the sum only grows.
class TableMarks final {
  public:
    // Makes the store's marks table, and what its triggers call, when the stored layout of the
    // marks is older than `version`: in one transaction, which another copy doing the same at once
    // waits for and then finds done.
    static Result<void> setUp(Connection &connection, int version);
    // Gives the table its triggers where it has none yet, in one transaction (a savepoint of the
    // connection's open one); whether it has them then. False, not an error, where this user may
    // not make them.
    static Result<bool> ensure(Connection &connection, const QString &table);
    // The table's mark as this connection sees it: the writes committed when the statement began,
    // in one statement on the marks table's key. A table that has no triggers, and any table
    // inside a transaction of the connection (whose own writes may yet be rolled back), tells a
    // mark that no other reading tells, so that nothing read with it stands.
    static Result<qint64> read(Connection &connection, const QString &table);

    static const QString Table;
};

} // namespace tarvo::data
