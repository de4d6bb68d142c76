#pragma once

#include "platform/data/Connection.h"

#include <functional>

namespace tarvo::data {

// A transaction (or, nested, a savepoint) that rolls back unless committed: whatever writes
// several records does it inside one, so nothing is ever left half-written.
class Transaction final {
  public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // The error of BEGIN, when it failed.
    const Result<void> &started() const { return m_started; }
    Result<void> commit();

    // Runs `work` and commits it in one transaction. When the server ends it for a collision with
    // another (a deadlock, a failed serialization) it has rolled all of it back, so it runs again,
    // a few times, and the user never sees that. Inside an enclosing transaction it runs once: only
    // the outermost one can start over.
    static Result<void> run(Connection &connection, const std::function<Result<void>()> &work);

  private:
    Connection &m_connection;
    Result<void> m_started;
    bool m_open = false;
};

} // namespace tarvo::data
