#pragma once

#include <QStringList>

#include <functional>

namespace tarvo::data {
class Connection;
}

namespace tarvo::test {

// The texts of the statements SQLite runs on the connection while `work` runs, in their order. On
// PostgreSQL `work` runs and the list is empty: its statements are not traced.
QStringList sqliteStatementsOf(data::Connection &connection, const std::function<void()> &work);

// The statements the test's PostgreSQL server runs for the connections opened while `work` runs
// (every statement of a connection opened before it goes unseen), in their order: each simple
// query and each run of a prepared statement as the server logs it.
QStringList postgresStatementsOf(const std::function<void()> &work);

// The texts of the statements the test's PostgreSQL server runs on this connection (of the calling
// thread, open before) while `work` runs, in their order; those of other connections go unseen.
QStringList postgresStatementsOn(data::Connection &connection, const std::function<void()> &work);

// The statements run on the connection while `work` runs, on either store.
QStringList statementsOn(data::Connection &connection, const std::function<void()> &work);

} // namespace tarvo::test
