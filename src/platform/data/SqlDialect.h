#pragma once

#include "platform/data/SqlCondition.h"
#include "platform/data/expr/ExprTypes.h"

#include <QString>

namespace tarvo::data {

enum class StoreKind { Sqlite, Postgres };

// Where the SQL of the two kinds of store differs, each difference stated once: the code that
// builds a statement asks its store's dialect for the spelling or the behaviour it needs.
class SqlDialect {
  public:
    virtual ~SqlDialect() = default;
    SqlDialect(const SqlDialect &) = delete;
    SqlDialect &operator=(const SqlDialect &) = delete;

    // The dialect of a kind of store: the one place that maps the one to the other.
    static const SqlDialect &of(StoreKind kind);

    // The dialect a filter expression is compiled for.
    virtual expr::Dialect expressions() const = 0;
    // The schema prefix of the connection's temporary tables ("temp.", "pg_temp.").
    virtual QString temporarySchema() const = 0;
    // The query that gives a row when the connection has the temporary table its one parameter names.
    virtual QString temporaryTableExists() const = 0;
    // The query of the names of the connection's temporary tables LIKE `pattern` (a backslash
    // escapes), the newest first.
    virtual QString temporaryTablesNewestFirst(const QString &pattern) const = 0;
    // The statements that make the temporary table of a value set: `create` makes it, `fill`
    // fills it from the set's JSON array bound as its one parameter (empty for a set of whole
    // numbers, which the connection writes in as they are: Connection::fillSet), `after` (when not
    // empty) runs once it is filled.
    struct ValueSetStatements {
        QString create, fill, after;
    };
    virtual ValueSetStatements valueSet(const ValueSet &set) const = 0;
    // Appended to the SELECT of a row about to be changed, so that no other transaction changes it
    // first; empty where a write transaction already holds the whole store.
    virtual QString lockForUpdate() const = 0;
    // Appended to the SELECT of a parent row, so that it is not deleted before the child is written.
    virtual QString lockKeyShare() const = 0;
    // Whether a text holding a NUL character can be stored.
    virtual bool keepsNulInText() const = 0;
    // Whether BEGIN, COMMIT and the savepoint statements can be prepared.
    virtual bool preparesTransactionControl() const = 0;
    // Whether an insert tells the new row id as its result (RETURNING), not through the driver.
    virtual bool insertReturnsRowId() const = 0;
    // Whether a failed statement spoils its whole transaction, so that a statement that may fail
    // needs a savepoint of its own to go on after it.
    virtual bool failedStatementSpoilsTransaction() const = 0;
    // Whether a list read in an index's order is steered onto that index by its row count.
    virtual bool walksOrderIndex() const = 0;
    // Whether LIKE ignores the case of ASCII letters (and of nothing else).
    virtual bool likeIgnoresAsciiCase() const = 0;
    // The condition that the text of `column` holds the text of the one parameter, case counting.
    virtual QString holdsText(const QString &column) const = 0;
    // Whether the planner's guess of a count is worth reading while the count runs: counts on the
    // server can take long, SQLite's are quick enough to wait for.
    virtual bool estimatesRows() const = 0;
    // Whether a running statement is stopped by a request to the server (which waits for its
    // answer) rather than at once.
    virtual bool cancelsOnServer() const = 0;
    // Whether a statement may name the index it reads (INDEXED BY).
    virtual bool namesIndexToRead() const = 0;
    // Whether a compound statement ordered as a whole is read arm by arm, each in its index's
    // order; else each arm is ordered itself and the ordered arms merged under the statement
    // around them.
    virtual bool ordersCompoundAsWhole() const = 0;
    // Whether a file's text index is a full-text table of its own that triggers fill (SQLite's
    // FTS5 with trigrams), rather than an index on the file's table (PostgreSQL's trigram index).
    virtual bool textIndexIsTable() const = 0;
    // Whether the parts of one scan run faster side by side on connections of their own than one
    // after another on one.
    virtual bool scansPartsSideBySide() const = 0;

  protected:
    SqlDialect() = default;
};

} // namespace tarvo::data
