#include "Moves.h"

#include "common/PgDb.h"
#include "common/RawDb.h"
#include "common/StatementLog.h"

namespace tarvo::bench {

std::string rawPage(const Move &m, bool pg)
{
    std::string order = m.rawOrder;
    if (m.compared == Shown::Last) {
        // Each key of the order the other way round.
        std::string reversed;
        size_t from = 0;
        while (from <= order.size()) {
            size_t comma = order.find(", ", from);
            std::string key =
                order.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            if (key.size() > 5 && key.compare(key.size() - 5, 5, " DESC") == 0)
                key.resize(key.size() - 5);
            else
                key += " DESC";
            reversed += (reversed.empty() ? "" : ", ") + key;
            if (comma == std::string::npos)
                break;
            from = comma + 2;
        }
        order = reversed;
    }
    const std::string index = pg ? std::string() : m.rawIndex;
    // Rows in the middle of the list: their row ids from the order's covering index, past the rows
    // before them, then the rows themselves. The ranges of each program merged in one statement:
    // PostgreSQL merges ordered arms under the ORDER BY around them (Merge Append), SQLite the arms
    // of a compound statement ordered as a whole.
    if (m.compared == Shown::OnScreen && !m.passedArms.empty()) {
        std::string merged;
        for (const std::string &arm : m.passedArms)
            merged +=
                (merged.empty() ? "" : " UNION ALL ") + (pg ? "(" + arm + " ORDER BY " + order + ")" : arm);
        const std::string passed = pg ? "SELECT \"_rid\" FROM (" + merged + ") passed ORDER BY " + order +
                                            " LIMIT 100 OFFSET " + std::to_string(m.offset)
                                      : "SELECT \"_rid\" FROM (" + merged + " ORDER BY " + order +
                                            " LIMIT 100 OFFSET " + std::to_string(m.offset) + ") passed";
        return "SELECT \"ID\", * FROM \"Bugs\" WHERE \"_rid\" IN (" + passed + ") ORDER BY " + order;
    }
    if (m.compared == Shown::OnScreen)
        return "SELECT \"ID\", * FROM \"Bugs\" WHERE \"_rid\" IN (SELECT \"_rid\" FROM \"Bugs\"" + index +
               " WHERE " + m.rawWhere + " ORDER BY " + order + " LIMIT 100 OFFSET " +
               std::to_string(m.offset) + ") ORDER BY " + order;
    return "SELECT \"ID\", * FROM \"Bugs\"" + index + " WHERE " + m.rawWhere + " ORDER BY " + order +
           " LIMIT 100";
}

std::string planReport(std::vector<Move> &moves, const QSqlDatabase &db, PgDb *pg, RawDb *raw,
                       const std::function<void()> &waitForCount, const std::function<void()> &close)
{
    // The select list of a page is left out.
    const auto brief = [](std::string sql) {
        const size_t from = sql.find(" FROM ");
        if (sql.rfind("SELECT ", 0) == 0 && from != std::string::npos && from > 60)
            sql = "SELECT ..." + sql.substr(from);
        return sql;
    };
    const auto rawPlan = [&](const std::string &sql) {
        if (!pg)
            return raw->queryPlan(sql);
        std::string plan;
        for (const auto &row : pg->query("EXPLAIN " + sql))
            plan += "    " + row.at(0) + "\n";
        return plan;
    };
    std::string out = "\nThe count and the first page of each move, one more run: the window's plan, then "
                      "the raw side's:\n";
    StatementLog log(db);
    for (Move &m : moves) {
        if (m.rawWhere == "0 = 1")
            continue;
        if (m.prepare)
            m.prepare();
        log.clear();
        m.act();
        // As in the timed runs, the next move comes once the count is in.
        waitForCount();
        out += std::string("  ") + m.label + ":\n";
        // The statements of the move on the window's connection (the count's thread has its own).
        std::map<std::string, int> texts;
        for (const StatementLog::Entry &e : log.entries())
            ++texts[brief(e.sql).substr(0, 160)];
        out += "   window statements: " + std::to_string(log.entries().size()) + "\n";
        for (const auto &[text, n] : texts)
            out += "    " + std::to_string(n) + " x " + text + "\n";
        const StatementLog::Entry count = log.last("SELECT COUNT(*) FROM \"Bugs\"");
        out += "   window count: " + brief(count.sql) + "\n" + log.plan(count);
        const std::string rawCount = "SELECT COUNT(*) FROM \"Bugs\" WHERE " + m.rawWhere;
        out += "   raw count:    " + rawCount + "\n" + rawPlan(rawCount);
        // A jump into the list reads its first row on screen past the rows before it, then the page.
        const StatementLog::Entry page =
            m.compared == Shown::OnScreen ? log.last("SELECT", " OFFSET ") : log.last("SELECT", " LIMIT 100");
        out += "   window page:  " + brief(page.sql) + "\n" + log.plan(page);
        const std::string rawSql = rawPage(m, pg != nullptr);
        out += "   raw page:     " + rawSql + "\n" + rawPlan(rawSql);
    }
    close();
    return out;
}

} // namespace tarvo::bench
