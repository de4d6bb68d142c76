/*
 * Turns a filter expression into what a data::View filters by. setViewFilter replaces the view's
 * filter with SQL when the expression has an SQL form, and otherwise with an in-memory predicate;
 * its result says which was used (true: in memory). narrowViewFilter ANDs another expression onto
 * the SQL filter the view already has, and fails where that expression has no SQL form.
 */
#include "listext/ViewFilter.h"

#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "platform/data/View.h"
#include "platform/data/expr/Expression.h"
#include "platform/data/expr/NameTable.h"

#include <memory>

namespace tarvo::listext {

namespace {

data::expr::Dialect dialectOf(const data::View &view)
{
    return view.file().session().store().dialect().expressions();
}

} // namespace

Result<bool> setViewFilter(data::View &view, const QString &expression, data::expr::NameTable &names)
{
    // The predicate is cleared first, so an old in-memory filter never stays beside a new SQL
    // filter or an empty one.
    view.setPredicate({});
    if (expression.trimmed().isEmpty()) {
        view.setFilter({});
        return false;
    }
    auto parsed = data::expr::Expression::parse(expression, names);
    if (!parsed)
        return parsed.error();
    auto sql = parsed->toSql(dialectOf(view), names);
    if (sql) {
        view.setFilter(*sql);
        return false;
    }
    // Only the lack of an SQL form falls back to memory; any other conversion error is returned as
    // it is.
    if (sql.error().code != data::expr::NoSqlForm)
        return sql.error();
    // Only the in-memory evaluator can run this filter.
    view.setFilter({});
    auto compiled = std::make_shared<data::expr::Expression>(std::move(parsed.value()));
    // The predicate holds a plain pointer to the name table, so the table must outlive the view's
    // use of it; before each match, every field of the record overwrites its column value in that
    // one shared table.
    data::expr::NameTable *values = &names;
    view.setColumns({});
    view.setPredicate([compiled, values](const data::Record &record) {
        for (int i = 0; i < record.layout().fieldCount(); ++i)
            values->setColumnValue(record.layout().fullFieldName(i), record.value(i));
        return compiled->matches(*values);
    });
    return true;
}

Result<void> narrowViewFilter(data::View &view, const QString &expression, const data::expr::NameTable &names)
{
    auto parsed = data::expr::Expression::parse(expression, names);
    if (!parsed)
        return parsed.error();
    auto sql = parsed->toSql(dialectOf(view), names);
    if (!sql)
        return sql.error();
    data::SqlCondition extra = std::move(sql).value();
    data::SqlCondition joined = view.filter();
    if (joined.isEmpty()) {
        view.setFilter(extra);
        return {};
    }
    // Each part is bracketed so that an OR inside it keeps its scope: "a OR b" narrowed by "c"
    // becomes "(a OR b) AND (c)". The extra parameters follow the existing ones, in the same order
    // as their text.
    joined.sql = QLatin1Char('(') + joined.sql + QStringLiteral(") AND (") + extra.sql + QLatin1Char(')');
    joined.params += extra.params;
    // Columns either part holds to one value are held by both together.
    joined.fixedColumns += extra.fixedColumns;
    for (data::ValueSet &set : extra.sets)
        joined.sets.push_back(std::move(set));
    view.setFilter(joined);
    return {};
}

} // namespace tarvo::listext
