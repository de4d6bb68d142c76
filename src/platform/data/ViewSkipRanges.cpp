#include "platform/data/ColumnLists.h"
#include "platform/data/FileManager.h"
#include "platform/data/TableSchema.h"
#include "platform/data/View.h"

#include <algorithm>

// A view's skip over a filter that holds a column to a list of numbers: one range of a key index
// per number, merged in the order.
namespace tarvo::data {

namespace {

// Each range costs a seek and, on SQLite, a step of the merge for every row passed (it merges two
// at a time); a longer list is left to the planner.
constexpr size_t kMaxRanges = 64;

} // namespace

QString View::mergedSkip(const Record *anchor, bool forward, bool orderAsWhole, QVariantList &params) const
{
    if (m_filter.isEmpty())
        return {};
    const RecordLayout &l = m_file->layout();
    std::vector<const Term *> ordered;
    bool byRowId = false;
    for (const Term &t : m_terms) {
        if (t.field >= 0)
            ordered.push_back(&t);
        else
            byRowId = true;
    }
    if (ordered.empty())
        return {};
    // A key whose index holds the column, then the order, and every other column the filter reads:
    // each value's range of it is read in the order, forwards or backwards, ties by row id (which a
    // key with duplicates ends in), without a table row. Where the filter reads a column it does
    // not hold, the planner's choice stays: another index may find the few rows such a filter
    // leaves faster than the ranges, which would read a table row for each row they pass.
    const auto keyFits = [&](int field, const SqlCondition &rest) {
        for (int k = 0; k < l.keyCount(); ++k) {
            const KeyDecl &key = l.key(k);
            if (key.dynamic || key.components.size() < 1 + ordered.size() ||
                l.fieldIndex(key.components.front().field) != field)
                continue;
            bool fits = true, same = true, opposite = true;
            for (size_t i = 0; i < ordered.size() && fits; ++i) {
                const KeyComponent &c = key.components[1 + i];
                const Term &t = *ordered[i];
                fits = l.fieldIndex(c.field) == t.field &&
                       TableSchema::orderTerm(l, t.field, key.caseInsensitive, false) == t.expression;
                same = same && c.descending == t.descending;
                opposite = opposite && c.descending != t.descending;
            }
            for (int f = 0; f < l.fieldCount() && fits; ++f)
                fits = !rest.sql.contains(l.column(f)) ||
                       std::any_of(key.components.begin(), key.components.end(),
                                   [&](const KeyComponent &c) { return l.fieldIndex(c.field) == f; });
            if (fits && (byRowId ? !key.unique && key.components.size() == 1 + ordered.size() && same
                                 : same || opposite))
                return true;
        }
        return false;
    };
    for (const ColumnList &list : ColumnList::of(m_filter)) {
        if (list.values.size() > kMaxRanges)
            continue;
        int field = -1;
        for (int f = 0; f < l.fieldCount() && field < 0; ++f)
            if (l.column(f) == list.column)
                field = f;
        if (field < 0 || l.isText(field) ||
            std::any_of(ordered.begin(), ordered.end(), [&](const Term *t) { return t->field == field; }) ||
            !keyFits(field, list.rest))
            continue;
        QStringList select{RecordLayout::rowIdColumn()};
        QStringList order;
        for (const Term &t : m_terms) {
            const bool desc = (t.descending != m_reversed) != !forward;
            const QString name =
                t.field < 0 ? RecordLayout::rowIdColumn() : QStringLiteral("\"k%1\"").arg(select.size());
            if (t.field >= 0)
                select << t.expression + QStringLiteral(" AS ") + name;
            order << name + (desc ? QStringLiteral(" DESC") : QString());
        }
        const QString table = RecordLayout::quote(l.table());
        QStringList arms;
        for (const ColumnList::Value &v : list.values) {
            QStringList where{list.column + QStringLiteral(" = ") + v.sql};
            params << v.params;
            if (const QString base = whereBase(params, &list.rest); !base.isEmpty())
                where << base;
            if (anchor)
                if (const QString keyset = keysetCondition(*anchor, forward, false, params);
                    !keyset.isEmpty())
                    where << keyset;
            const QString arm =
                QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                    .arg(select.join(QStringLiteral(", ")), table, where.join(QStringLiteral(" AND ")));
            arms << (orderAsWhole ? arm : QStringLiteral("(%1 ORDER BY %2)").arg(arm, orderBy(forward)));
        }
        // SQLite merges the arms of a compound statement ordered as a whole, each read in its
        // index's order; PostgreSQL merges ordered arms (Merge Append) under the ORDER BY of the
        // statement around them.
        const QString merged = arms.join(QStringLiteral(" UNION ALL "));
        const QString by = order.join(QStringLiteral(", "));
        return orderAsWhole ? QStringLiteral("SELECT %1 FROM (%2 ORDER BY %3 LIMIT 1 OFFSET ?) AS \"passed\"")
                                  .arg(RecordLayout::rowIdColumn(), merged, by)
                            : QStringLiteral("SELECT %1 FROM (%2) AS \"passed\" ORDER BY %3 LIMIT 1 OFFSET ?")
                                  .arg(RecordLayout::rowIdColumn(), merged, by);
    }
    return {};
}

} // namespace tarvo::data
