/*
 * Turns a file's layout, an order, a range, a filter and a predicate into SQL that reads the file
 * a page at a time. build() resolves the order into terms, with the row id last unless the order
 * is unique, and chooseFields() picks the columns to select. whereBase() adds the range and
 * filter, keysetCondition() the position past an anchor, and batchSql() the ORDER BY and LIMIT.
 * fetch(), readValues() and the counts call opened() first. count() stores the rows counted, which
 * indexedBy() weighs against the list index lookUpWalk() found; setRange() and setFilter() forget
 * that count.
 */
#include "platform/data/View.h"

#include "platform/data/Connection.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/OrderIndex.h"
#include "platform/data/RecordReader.h"
#include "platform/data/Session.h"
#include "platform/data/SqliteStatements.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "platform/data/ValueSets.h"

#include <QSqlQuery>

#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>
#include <unordered_map>

namespace tarvo::data {

// An unknown key leaves the view invalid with no order or terms, so fetch() fails with
// InvalidRecordDeclaration.
View::View(FileManager &file, const QString &keyName) : m_file(&file)
{
    const RecordLayout &l = file.layout();
    const int k = l.keyIndex(keyName);
    if (k < 0) {
        m_valid = false;
        return;
    }
    setOrder(l.key(k).components, l.key(k).caseInsensitive);
}

View::View(FileManager &file, std::vector<KeyComponent> order, bool caseInsensitive) : m_file(&file)
{
    setOrder(std::move(order), caseInsensitive);
}

// The terms hold the layout's field indices and expressions, hence the assertion. The copy keeps
// m_setsMadeOn, so opened() makes the sets again only when this manager's connection differs.
View::View(const View &view, FileManager &file) : View(view)
{
    Q_ASSERT(file.layoutPtr() == view.file().layoutPtr());
    m_file = &file;
}

void View::setOrder(std::vector<KeyComponent> order, bool caseInsensitive)
{
    m_order = std::move(order);
    m_caseInsensitive = caseInsensitive;
    build();
}

bool View::setColumns(const QStringList &fieldNames)
{
    const RecordLayout &l = m_file->layout();
    std::vector<int> columns;
    for (const QString &name : fieldNames) {
        const int f = l.fieldIndex(name);
        if (f < 0)
            return false;
        columns.push_back(f);
    }
    m_columns = std::move(columns);
    chooseFields();
    return true;
}

// Example: five fields, columns {3}, order on field 1 with the row id last gives m_read {1, 3};
// the row-id term (field -1) adds nothing, and reading all five clears m_read to mean every field.
void View::chooseFields()
{
    m_read.clear();
    if (m_columns.empty())
        return;
    // A page's last row is the next page's position, so the order's fields are always read.
    std::vector<bool> read(size_t(m_file->layout().fieldCount()), false);
    for (const int f : m_columns)
        read[size_t(f)] = true;
    for (const Term &t : m_terms)
        if (t.field >= 0)
            read[size_t(t.field)] = true;
    for (size_t f = 0; f < read.size(); ++f)
        if (read[f])
            m_read.push_back(int(f));
    if (m_read.size() == read.size())
        m_read.clear();
}

// Example: a unique case-sensitive key on a text field, with a case-insensitive order, is not
// enough, since "ab" and "AB" then sort as equal; the same key under a case-sensitive order makes
// the view unique and drops the row-id term.
bool View::orderIsUnique() const
{
    // Rows that differ in a unique key's fields under its collation also differ under the
    // order's, unless the order ignores letter case where the key does not.
    const RecordLayout &l = m_file->layout();
    auto inOrder = [&](const QString &field) {
        return std::any_of(m_order.begin(), m_order.end(), [&](const KeyComponent &c) {
            return l.fieldIndex(c.field) >= 0 && l.fieldIndex(c.field) == l.fieldIndex(field);
        });
    };
    for (int k = 0; k < l.keyCount(); ++k) {
        const KeyDecl &key = l.key(k);
        if (!key.unique || key.dynamic || key.components.empty())
            continue;
        bool covered = true;
        bool text = false;
        for (const KeyComponent &c : key.components) {
            covered = covered && inOrder(c.field);
            const int f = l.fieldIndex(c.field);
            text = text || (f >= 0 && l.isText(f));
        }
        if (covered && (!text || key.caseInsensitive || !m_caseInsensitive))
            return true;
    }
    return false;
}

void View::setReversed(bool reversed)
{
    m_reversed = reversed;
}

// A new range changes which rows count, so the last count no longer applies; the value sets stay,
// since the filter is unchanged.
void View::setRange(const QVariantList &equal, const QVariant &low, const QVariant &high)
{
    m_rangeEqual = equal;
    m_rangeLow = low;
    m_rangeHigh = high;
    m_counted = -1;
}

// Clearing m_setsMadeOn makes opened() create this filter's sets on the next read.
void View::setFilter(const SqlCondition &filter)
{
    m_filter = filter;
    m_setsMadeOn = nullptr;
    m_counted = -1;
}

// The flag is set before any lookup, so a failed or empty lookup is not tried again until build()
// clears it for a new order.
Result<void> View::lookUpWalk()
{
    if (m_walkLooked)
        return {};
    m_walkLooked = true;
    std::vector<std::pair<int, bool>> order;
    for (const Term &t : m_terms)
        if (t.field >= 0)
            order.push_back({t.field, t.descending});
    const QString index = OrderIndex::listIndexFor(m_file->layout(), order, m_caseInsensitive);
    if (index.isEmpty())
        return {};
    auto conn = m_file->connection();
    if (!conn)
        return conn.error();
    auto walk = OrderIndex::lookUp(**conn, m_file->layout().table(), index);
    if (!walk)
        return walk.error();
    m_walkIndex = walk->index;
    m_tableRows = walk->tableRows;
    return {};
}

// A failed lookup answers true; otherwise a count is wanted only while a walk index exists and the
// rows have not been counted since the range or filter changed.
bool View::pageWantsCount()
{
    if (m_predicate)
        return false;
    if (auto w = lookUpWalk(); !w)
        return true;
    return !m_walkIndex.isEmpty() && m_counted < 0;
}

QString View::indexedBy(int n) const
{
    if (m_walkIndex.isEmpty() || m_counted < 0 || !OrderIndex::walkIsCheaper(m_counted, m_tableRows, n))
        return {};
    return QStringLiteral(" INDEXED BY ") + RecordLayout::quote(m_walkIndex);
}

// The pointer comparison is the only check: after setFilter() clears it, or when a copy reads
// through another connection, ValueSets::make() runs, and it skips tables that connection already
// holds.
Result<void> View::opened()
{
    if (auto o = m_file->open(); !o)
        return o;
    if (m_filter.sets.empty())
        return {};
    auto connection = m_file->connection();
    if (!connection)
        return connection.error();
    // A copy of the view read on another thread makes them on that thread's connection.
    if (m_setsMadeOn == *connection)
        return {};
    if (auto r = ValueSets::make(**connection, m_filter); !r)
        return r;
    m_setsMadeOn = *connection;
    return {};
}

void View::setPredicate(std::function<bool(const Record &)> predicate)
{
    m_predicate = std::move(predicate);
}

// Example: order (Name) where no unique key is covered gives terms Name and row id; an empty order
// gives the row id alone. An unknown component stops with m_valid false and the terms built so
// far.
void View::build()
{
    const RecordLayout &l = m_file->layout();
    m_terms.clear();
    m_valid = true;
    for (const KeyComponent &c : m_order) {
        const int f = l.fieldIndex(c.field);
        if (f < 0) {
            m_valid = false;
            return;
        }
        m_terms.push_back({f, TableSchema::orderTerm(l, f, m_caseInsensitive, false), c.descending});
    }
    m_unique = orderIsUnique();
    if (!m_unique || m_terms.empty())
        m_terms.push_back({-1, RecordLayout::rowIdColumn(), false});
    chooseFields();
    // The rows counted stay the same in any order.
    m_walkLooked = false;
    m_walkIndex.clear();
}

// Example: terms (A, B descending, row id), equal [5], low 10, high 2 give "A = ? AND B <= ? AND B
// >= ?" with params 5, 10, 2. Equal values stop at the row-id term, and each value is normalised
// to its field before binding.
QString View::whereBase(QVariantList &params, const SqlCondition *filter) const
{
    const RecordLayout &l = m_file->layout();
    QStringList terms;
    int i = 0;
    for (; i < m_rangeEqual.size() && i < int(m_terms.size()) && m_terms[size_t(i)].field >= 0; ++i) {
        terms << m_terms[size_t(i)].expression + QStringLiteral(" = ?");
        params << Record::normalised(l.field(m_terms[size_t(i)].field), m_rangeEqual.at(i));
    }
    if (i < int(m_terms.size()) && m_terms[size_t(i)].field >= 0) {
        const Term &t = m_terms[size_t(i)];
        // The bounds are given in the key's order: a descending component runs from high to low.
        if (m_rangeLow.isValid()) {
            terms << t.expression + (t.descending ? QStringLiteral(" <= ?") : QStringLiteral(" >= ?"));
            params << Record::normalised(l.field(t.field), m_rangeLow);
        }
        if (m_rangeHigh.isValid()) {
            terms << t.expression + (t.descending ? QStringLiteral(" >= ?") : QStringLiteral(" <= ?"));
            params << Record::normalised(l.field(t.field), m_rangeHigh);
        }
    }
    const SqlCondition &f = filter ? *filter : m_filter;
    if (!f.isEmpty()) {
        terms << QLatin1Char('(') + f.sql + QLatin1Char(')');
        params << f.params;
    }
    return terms.join(QStringLiteral(" AND "));
}

// Example: terms (A, B, row id) with equal [x] give 1; if the filter also fixes B's column, still
// 2 at most, since the row-id term, or the first term neither holds, ends the prefix.
int View::fixedPrefix() const
{
    // Components that the range or the filter hold to one value are equal on every row and add
    // nothing to the position; leaving them out lets the database seek straight to it. The last
    // term always stays, so that a position still moves past its own row.
    const RecordLayout &l = m_file->layout();
    const int last = int(m_terms.size()) - 1;
    int fixed = 0;
    while (fixed < last) {
        const Term &t = m_terms[size_t(fixed)];
        if (t.field < 0)
            break;
        if (fixed >= int(m_rangeEqual.size()) && !m_filter.fixedColumns.contains(l.column(t.field)))
            break;
        ++fixed;
    }
    return fixed;
}

// Example, ascending and forward, terms (A, B, row id) past anchor (a, b, r): "A >= ? AND ((A > ?)
// OR (A = ? AND B > ?) OR (A = ? AND B = ? AND row id > ?))"; inclusive adds the alternative where
// all three are equal. Params go to `out` in placeholder order, after what it already holds.
QString View::keysetCondition(const Record &anchor, bool forward, bool inclusive, QVariantList &out,
                              int anchorTerms) const
{
    QVariantList params;
    const int fixed = fixedPrefix();
    std::vector<const Term *> terms;
    for (int i = fixed; i < int(m_terms.size()); ++i)
        if (m_terms[size_t(i)].field >= 0 || anchor.rowId() != 0)
            terms.push_back(&m_terms[size_t(i)]);
    if (anchorTerms >= 0 && size_t(anchorTerms) < terms.size())
        terms.resize(size_t(anchorTerms));
    if (anchor.rowId() == 0)
        inclusive = true;
    // Empty when no term is left, such as an anchor with row id 0 over an order of the row id
    // alone; the caller then adds no position.
    if (terms.empty())
        return QString();
    auto value = [&](const Term *t) {
        return t->field < 0 ? QVariant(anchor.rowId()) : anchor.value(t->field);
    };
    // Descending in the order this fetch reads (the key's order, reversed, read backwards).
    auto effDesc = [&](const Term *t) { return (t->descending != m_reversed) != !forward; };
    QStringList alternatives;
    for (size_t i = 0; i < terms.size(); ++i) {
        QStringList all;
        for (size_t j = 0; j < i; ++j) {
            all << terms[j]->expression + QStringLiteral(" = ?");
            params << value(terms[j]);
        }
        all << terms[i]->expression + (effDesc(terms[i]) ? QStringLiteral(" < ?") : QStringLiteral(" > ?"));
        params << value(terms[i]);
        alternatives << QLatin1Char('(') + all.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    if (inclusive) {
        QStringList all;
        for (const Term *t : terms) {
            all << t->expression + QStringLiteral(" = ?");
            params << value(t);
        }
        alternatives << QLatin1Char('(') + all.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    // The leading bound alone lets the database seek into the index instead of scanning to it.
    const Term *lead = terms.front();
    QString seek = lead->expression + (effDesc(lead) ? QStringLiteral(" <= ?") : QStringLiteral(" >= ?"));
    out << value(lead) << params;
    return seek + QStringLiteral(" AND (") + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// A term sorts descending when an odd number of these hold: declared descending, view reversed,
// read backward; a descending term read backward in an unreversed view sorts ascending.
QString View::orderBy(bool forward) const
{
    QStringList parts;
    for (const Term &t : m_terms) {
        const bool desc = (t.descending != m_reversed) != !forward;
        parts << t.expression + (desc ? QStringLiteral(" DESC") : QString());
    }
    return parts.join(QStringLiteral(", "));
}

QString View::pageSql(int n) const
{
    QVariantList params;
    return batchSql(true, nullptr, false, n, params);
}

// whereBase() runs before keysetCondition() because both append to params in the order their
// placeholders appear in the WHERE.
QString View::batchSql(bool forward, const Record *anchor, bool inclusive, int n, QVariantList &params,
                       int anchorTerms) const
{
    QStringList where;
    const QString base = whereBase(params);
    if (!base.isEmpty())
        where << base;
    if (anchor) {
        const QString keyset = keysetCondition(*anchor, forward, inclusive, params, anchorTerms);
        if (!keyset.isEmpty())
            where << keyset;
    }
    // n < 0: every row in the order the store reads them, from whichever index it picks.
    const QString rows =
        QStringLiteral("SELECT %1 FROM %2%3")
            .arg(RecordReader::selectList(m_file->layout(), m_read),
                 RecordLayout::quote(m_file->layout().table()) + (n < 0 ? QString() : indexedBy(n)),
                 where.isEmpty() ? QString()
                                 : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
    return n < 0 ? rows : rows + QStringLiteral(" ORDER BY %1 LIMIT %2").arg(orderBy(forward)).arg(n);
}

Result<std::vector<Record>> View::fetchBatch(bool forward, const Record *anchor, bool inclusive, int n,
                                             int anchorTerms)
{
    QVariantList params;
    const QString sql = batchSql(forward, anchor, inclusive, n, params, anchorTerms);
    std::vector<Record> rows;
    rows.reserve(size_t(n));
    if (auto r = m_file->select(sql, params, rows, m_read); !r)
        return r.error();
    return rows;
}

// With a predicate, rows are read in batches of at least 64, each after the last row of the one
// before and exclusive after the first, until n rows pass or a short batch shows the view has
// ended. Only the first batch may use the caller's anchorTerms: later positions are real rows with
// row ids.
Result<std::vector<Record>> View::fetch(bool forward, const Record *anchor, bool inclusive, int n,
                                        int anchorTerms)
{
    if (!m_valid)
        return makeError(ErrorCode::InvalidRecordDeclaration, QStringLiteral("Invalid view order"));
    if (auto o = opened(); !o)
        return o.error();
    if (n <= 0)
        return std::vector<Record>{};
    if (!m_predicate)
        return fetchBatch(forward, anchor, inclusive, n, anchorTerms);
    std::vector<Record> result;
    const int batch = std::max(n, 64);
    std::optional<Record> position;
    if (anchor)
        position = *anchor;
    for (;;) {
        auto rows = fetchBatch(forward, position ? &*position : nullptr, inclusive, batch,
                               position && position->rowId() != 0 ? -1 : anchorTerms);
        if (!rows)
            return rows.error();
        for (const Record &r : rows.value())
            if (m_predicate(r)) {
                result.push_back(r);
                if (int(result.size()) == n)
                    return result;
            }
        if (int(rows->size()) < batch)
            return result;
        position = rows->back();
        inclusive = false;
    }
}

Result<std::vector<Record>> View::rowsAfter(const Record *anchor, int n, bool inclusive)
{
    return fetch(true, anchor, inclusive, n);
}

Result<qint64> View::valuesAfter(const Record *anchor, int n, const RecordReader::RowValues &row,
                                 bool inclusive)
{
    return readValues(true, anchor, inclusive, n, row);
}

Result<qint64> View::valuesBefore(const Record *anchor, int n, const RecordReader::RowValues &row)
{
    return readValues(false, anchor, false, n, row);
}

// n < 0 reads every row: with a predicate it becomes the largest int for fetch(), without one
// batchSql() drops ORDER BY and LIMIT.
Result<qint64> View::readValues(bool forward, const Record *anchor, bool inclusive, int n,
                                const RecordReader::RowValues &row)
{
    if (m_predicate) {
        // The predicate needs records: hand on the values of each one it keeps.
        auto records = fetch(forward, anchor, inclusive, n < 0 ? std::numeric_limits<int>::max() : n);
        if (!records)
            return records.error();
        std::vector<QVariant> values;
        for (const Record &r : *records) {
            values.clear();
            if (m_read.empty())
                for (int f = 0; f < r.layout().fieldCount(); ++f)
                    values.push_back(r.value(f));
            else
                for (const int f : m_read)
                    values.push_back(r.value(f));
            row(values, r.rowId());
        }
        return qint64(records->size());
    }
    if (!m_valid)
        return makeError(ErrorCode::InvalidRecordDeclaration, QStringLiteral("Invalid view order"));
    if (auto o = opened(); !o)
        return o.error();
    if (n == 0)
        return qint64(0);
    auto conn = m_file->connection();
    if (!conn)
        return conn.error();
    QVariantList params;
    const QString sql = batchSql(forward, anchor, inclusive, n, params);
    qint64 count = 0;
    auto r = RecordReader::readValues(**conn, m_file->layoutPtr(), sql, params, m_read,
                                      [&](std::vector<QVariant> &values, qint64 rowId) {
                                          ++count;
                                          row(values, rowId);
                                      });
    if (!r)
        return r.error();
    return count;
}

Result<qint64> View::valuesInAnyOrder(const RecordReader::RowValues &row)
{
    return readValues(true, nullptr, false, -1, row);
}

// Example: terms (A, B, C, row id) with the range equal on A give fixed 1, so leading [x] fills B;
// with anchorTerms 1 and row id 0 the keyset reads "B >= ? AND ((B > ?) OR (B = ?))". More values
// than key terms after the prefix is an error.
Result<std::vector<Record>> View::rowsFrom(const QVariantList &leading, int n)
{
    if (leading.isEmpty())
        return rowsAfter(nullptr, n);
    // A record that holds only the leading values stands just before every row that has them.
    Record place = m_file->newRecord();
    const int fixed = fixedPrefix();
    for (int i = 0; i < leading.size(); ++i) {
        const size_t t = size_t(fixed + i);
        if (t >= m_terms.size() || m_terms[t].field < 0)
            return makeError(ErrorCode::InvalidRecordDeclaration,
                             QStringLiteral("The order has fewer components than the values to locate."));
        place.setValue(m_terms[t].field, leading.at(i));
    }
    place.setRowId(0);
    return fetch(true, &place, true, n, int(leading.size()));
}

// The rows are read backward, nearest the anchor first, then reversed into view order; an error is
// passed on unchanged.
Result<std::vector<Record>> View::rowsBefore(const Record *anchor, int n, bool inclusive)
{
    auto rows = fetch(false, anchor, inclusive, n);
    if (rows)
        std::reverse(rows.value().begin(), rows.value().end());
    return rows;
}

Result<std::optional<Record>> View::first()
{
    auto rows = rowsAfter(nullptr, 1);
    if (!rows)
        return rows.error();
    return rows->empty() ? std::optional<Record>() : std::optional<Record>(rows->front());
}

Result<std::optional<Record>> View::last()
{
    auto rows = rowsBefore(nullptr, 1);
    if (!rows)
        return rows.error();
    return rows->empty() ? std::optional<Record>() : std::optional<Record>(rows->back());
}

// A failed index lookup returns its error and leaves m_counted as it was, although the count
// itself succeeded.
Result<qint64> View::count()
{
    if (auto o = opened(); !o)
        return o.error();
    if (m_predicate)
        return countMatching(nullptr);
    QVariantList params;
    auto n = countWhere(whereBase(params), params);
    if (!n)
        return n;
    // The count tells how soon a walk of the order's index fills a page.
    if (auto w = lookUpWalk(); !w)
        return w.error();
    m_counted = *n;
    return n;
}

// Reading backward and exclusive from the anchor selects exactly the rows before its place, so the
// first row's position is 0.
Result<qint64> View::countBefore(const Record &anchor)
{
    if (auto o = opened(); !o)
        return o.error();
    if (m_predicate)
        return countMatching(&anchor);
    QVariantList params;
    QStringList where;
    if (const QString base = whereBase(params); !base.isEmpty())
        where << base;
    if (const QString keyset = keysetCondition(anchor, false, false, params); !keyset.isEmpty())
        where << keyset;
    return countWhere(where.join(QStringLiteral(" AND ")), params);
}

// Without a place the whole view is walked forward; with one, backward from it and exclusive, so
// the anchor is not counted. Example: 1 200 rows give batches of 500, 500 and 200, the short one
// ending the walk.
Result<qint64> View::countMatching(const Record *before)
{
    // Rows only the predicate can choose are counted in batches, without keeping them.
    qint64 total = 0;
    std::optional<Record> position;
    if (before)
        position = *before;
    const int batch = 500;
    for (;;) {
        auto rows = fetchBatch(before == nullptr, position ? &*position : nullptr, false, batch);
        if (!rows)
            return rows.error();
        for (const Record &r : *rows)
            total += m_predicate(r) ? 1 : 0;
        if (int(rows->size()) < batch)
            return total;
        position = rows->back();
    }
}

Result<qint64> View::countWhere(const QString &where, const QVariantList &params)
{
    auto conn = m_file->connection();
    if (!conn)
        return conn.error();
    std::vector<qint64> counts;
    auto r =
        RecordReader::readIntegers(**conn,
                                   QStringLiteral("SELECT COUNT(*) FROM %1%2")
                                       .arg(RecordLayout::quote(m_file->layout().table()),
                                            where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                                   params, counts);
    if (!r)
        return r.error();
    return counts.empty() ? qint64(0) : counts.front();
}

// The key is [ORDER BY text, WHERE text, its params...]: whereBase() fills the params first, then
// the two texts go in front. The columns read and the predicate are not part of it.
QVariantList View::selectionKey() const
{
    QVariantList key;
    const QString where = whereBase(key);
    key.prepend(where);
    key.prepend(orderBy(true));
    return key;
}

} // namespace tarvo::data
