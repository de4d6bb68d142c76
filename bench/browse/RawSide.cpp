/*
 * Two raw sides, chosen by forFolder: PostgreSQL through PgDb when the folder's Database.ini names
 * a server, otherwise SQLite on the data layer's database file. Each answers the issue count and
 * the rankings select needs with its own SQL, and builds pagers on its own connection.
 */
#include "RawSide.h"

#include "common/PgDb.h"
#include "common/RawDb.h"
#include "common/RawStatement.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tarvo::bench {

namespace {
class SqliteSide final : public RawSide {
  public:
    explicit SqliteSide(const QString &path) : m_db(path.toStdString()) {}

    const char *name() const override { return "raw SQLite"; }
    data::expr::Dialect dialect() const override { return data::expr::Dialect::Sqlite; }

    qint64 issues() override
    {
        RawStatement total(m_db.handle(), "SELECT COUNT(*) FROM Bugs");
        // Zero when the statement yields no row.
        return total.step() ? total.integer(0) : 0;
    }

    std::vector<qint64> programsByIssues() override
    {
        std::vector<qint64> out;
        // Programs with equal counts come in whatever order SQLite groups them; the PostgreSQL
        // query breaks such ties by PrgID.
        RawStatement programs(m_db.handle(), "SELECT PrgID FROM Bugs GROUP BY PrgID ORDER BY COUNT(*) DESC");
        while (programs.step())
            out.push_back(programs.integer(0));
        return out;
    }

    QString mostUsed(const char *column, qint64 program) override
    {
        // The column name is spliced into the text while the program is bound as a parameter;
        // blanks are excluded, and LIMIT 1 keeps the most frequent value.
        RawStatement st(m_db.handle(), std::string("SELECT ") + column + " FROM Bugs WHERE PrgID = ? AND " +
                                           column + " <> '' GROUP BY 1 ORDER BY COUNT(*) DESC LIMIT 1");
        st.bind(1, std::int64_t(program));
        return st.step() ? QString::fromStdString(st.text(0)) : QString();
    }

    std::unique_ptr<RawSidePager> pager(const QString &selectList,
                                        const std::vector<std::pair<QString, bool>> &keyColumns,
                                        const BrowseOrder &order, const BrowseSelection &selection) override
    {
        return std::make_unique<RawPager>(m_db, selectList, keyColumns, order, selection);
    }

  private:
    RawDb m_db;
};

class PostgresSide final : public RawSide {
  public:
    explicit PostgresSide(std::unique_ptr<PgDb> db) : m_db(std::move(db)) {}

    const char *name() const override { return "raw PostgreSQL"; }
    data::expr::Dialect dialect() const override { return data::expr::Dialect::PostgreSql; }

    // Names are quoted on PostgreSQL because it folds unquoted identifiers to lower case, and
    // these tables keep mixed-case names.
    qint64 issues() override { return number("SELECT COUNT(*) FROM \"Bugs\""); }

    std::vector<qint64> programsByIssues() override
    {
        std::vector<qint64> out;
        for (const auto &row :
             m_db->query("SELECT \"PrgID\" FROM \"Bugs\" GROUP BY \"PrgID\" ORDER BY COUNT(*) DESC, 1"))
            out.push_back(std::stoll(row.front()));
        return out;
    }

    QString mostUsed(const char *column, qint64 program) override
    {
        const std::string c = std::string("\"") + column + "\"";
        const auto rows =
            m_db->query("SELECT " + c + " FROM \"Bugs\" WHERE \"PrgID\" = " + std::to_string(program) +
                        " AND " + c + " <> '' GROUP BY 1 ORDER BY COUNT(*) DESC, 1 LIMIT 1");
        return rows.empty() ? QString() : QString::fromStdString(rows.front().front());
    }

    std::unique_ptr<RawSidePager> pager(const QString &selectList,
                                        const std::vector<std::pair<QString, bool>> &keyColumns,
                                        const BrowseOrder &order, const BrowseSelection &selection) override
    {
        // PgDb cannot be copied, so the pager is handed this side's connection itself.
        return std::make_unique<PgPager>(*m_db, selectList, keyColumns, order, selection);
    }

  private:
    qint64 number(const std::string &sql)
    {
        const auto rows = m_db->query(sql);
        // Zero when the query answers no rows.
        return rows.empty() ? 0 : std::stoll(rows.front().front());
    }

    std::unique_ptr<PgDb> m_db;
};
} // namespace

std::unique_ptr<RawSide> RawSide::forFolder(const QString &folder, const QString &databasePath)
{
    // Null means the folder has no PostgreSQL section; a refused connection throws instead of
    // falling back to SQLite.
    if (auto pg = PgDb::forFolder(folder))
        return std::make_unique<PostgresSide>(std::move(pg));
    return std::make_unique<SqliteSide>(databasePath);
}

} // namespace tarvo::bench
