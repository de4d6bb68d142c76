#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

namespace tarvo::data {

// A large list of values a condition tests membership in, held by the database as a temporary
// table of the connection (see ValueSets), so that each row is one lookup in an index rather than
// a search through the list's text.
struct ValueSet final {
    enum class Kind { Integer, Real, Text };
    QString table;   // the table's name, the same for the same values
    QByteArray json; // the values as a JSON array; of arrays for a set of tuples (Real and Text)
    // The values of an Integer set, `width` per member, each member once: written into the table
    // as they are, not as one parameter; shared by every copy of the condition.
    std::shared_ptr<const std::vector<qint64>> numbers;
    Kind kind = Kind::Integer;
    int width = 1; // the values of one member: more than one for tuples of numbers
};

// A condition on one table as SQL text with positional "?" parameters; columns are written as
// quoted column names of that table ("Status"). Filter expressions compile to this.
struct SqlCondition final {
    QString sql;
    QVariantList params;
    // Quoted columns that hold one and the same value on every row the condition selects (its
    // top-level AND-ed "column = value" terms). A view pages by the remaining key components, so
    // a database does not have to seek past them. Empty is always safe; naming a column that
    // is not fixed is not.
    QStringList fixedColumns{};
    // The sets the SQL reads; each must be made on the connection before the SQL runs there.
    std::vector<ValueSet> sets{};

    bool isEmpty() const { return sql.trimmed().isEmpty(); }
};

} // namespace tarvo::data
