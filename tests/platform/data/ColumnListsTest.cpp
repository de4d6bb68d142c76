/*
 * Checks ColumnList::of. It takes a SQL condition with its positional parameters and picks out
 * each column that is ANDed at the top level against whole-number values. For each such column it
 * gives the column, its numbers with the SQL that yields each, and the rest of the condition with
 * the rest's own parameters. listsOf flattens each result into one string so that a table of cases
 * can compare it directly, and an empty expected vector means no list is found.
 */
#include "platform/data/ColumnLists.h"

#include <gtest/gtest.h>

using namespace tarvo::data;

namespace {

// Each list found, as "column: numbers | rest | the rest's parameters".
std::vector<std::string> listsOf(const char *sql, const QVariantList &params)
{
    std::vector<std::string> out;
    // For example, "(\"PrgID\" IN (?, ?, ?))" with 3, 1, 3 gives the single string "\"PrgID\":
    // 3=?,1=? |  | ". The repeated 3 appears once, and the rest and its parameters are empty.
    for (const ColumnList &l : ColumnList::of(SqlCondition{QString::fromUtf8(sql), params})) {
        QStringList numbers, restParams;
        for (const ColumnList::Value &v : l.values)
            numbers << QString::number(v.number) + QLatin1Char('=') + v.sql;
        for (const QVariant &p : l.rest.params)
            restParams << p.toString();
        out.push_back(QString(l.column + QStringLiteral(": ") + numbers.join(u',') + QStringLiteral(" | ") +
                              l.rest.sql + QStringLiteral(" | ") + restParams.join(u','))
                          .toStdString());
    }
    return out;
}

TEST(ColumnLists, FindsTheListsAndedAtTheTopAndKeepsTheRest)
{
    struct Case {
        const char *what;
        const char *sql;
        QVariantList params;
        std::vector<std::string> lists;
    };
    // In the second case both columns qualify, so each is reported once, with the other comparison
    // as its rest and that comparison's parameter. An OR, a NOT, a BETWEEN, a text or fractional
    // value, a subquery, a NOT IN or >= on the column, a parameter count that does not match, or
    // unpaired parentheses leave no list at all.
    const std::vector<Case> cases{
        {"a list of parameters, each number once",
         "(\"PrgID\" IN (?, ?, ?))",
         {3, 1, 3},
         {"\"PrgID\": 3=?,1=? |  | "}},
        {"cast parameters and written numbers",
         "((\"A\" = CAST(? AS BIGINT)) AND ((\"PrgID\" IN (CAST(? AS INTEGER), -4, 12))))",
         {qlonglong(5), 7},
         {"\"A\": 5=CAST(? AS BIGINT) | (\"PrgID\" IN (CAST(? AS INTEGER), -4, 12)) | 7",
          "\"PrgID\": 7=CAST(? AS INTEGER),-4=-4,12=12 | (\"A\" = CAST(? AS BIGINT)) | 5"}},
        {"the rest keeps its parameters in order",
         "\"B\" > ? AND ? = \"A\" AND \"C\" < ?",
         {10, 2, 30},
         {"\"A\": 2=? | (\"B\" > ?) AND (\"C\" < ?) | 10,30"}},
        {"a list under OR is none", "\"A\" IN (?, ?) OR \"B\" = ?", {1, 2, 3}, {}},
        {"nor one under NOT", "NOT (\"A\" IN (?)) AND \"B\" > ?", {1, 2}, {}},
        {"a BETWEEN at the top keeps the condition whole",
         "\"A\" = ? AND \"B\" BETWEEN ? AND ?",
         {1, 2, 3},
         {}},
        {"texts are no numbers", "\"A\" IN (?, ?)", {QStringLiteral("x"), QStringLiteral("y")}, {}},
        {"nor fractions", "\"A\" IN (?, 2.5)", {1}, {}},
        {"a value set is read otherwise", "(\"A\" IN (SELECT \"v\" FROM temp.\"s\"))", {}, {}},
        {"another comparison", "\"A\" >= ? AND \"A\" NOT IN (?)", {1, 2}, {}},
        {"a string that looks like SQL",
         "\"A\" = ? AND \"B\" = 'x'' AND \"C\" = 1'",
         {1},
         {"\"A\": 1=? | (\"B\" = 'x'' AND \"C\" = 1') | "}},
        {"parameters that do not add up", "\"A\" = ?", {}, {}},
        {"unpaired parentheses", "(\"A\" = ?", {1}, {}},
    };
    for (const Case &c : cases) {
        // Labels any failure with the case's description so the failing row of the table can be
        // told apart.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listsOf(c.sql, c.params), c.lists);
    }
}

} // namespace
