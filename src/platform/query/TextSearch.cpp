#include "platform/query/TextSearch.h"

#include "platform/data/Connection.h"
#include "platform/data/FileManager.h"
#include "platform/data/RecordReader.h"
#include "platform/data/StatementStop.h"
#include "platform/data/Store.h"
#include "platform/data/TextIndex.h"
#include "platform/runtime/Worker.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

namespace tarvo::query {

namespace {

constexpr int kPageRows = 500;

// The index found few rows when they are at most one in this many of the file's: then they are
// looked up by row id, else the list is read in order and the found rows kept.
constexpr qint64 kFewShare = 16;

// Connections that read the rows the index found beside the one reading the list.
constexpr qint64 kReaders = 2;

// Reads beside the search's own, each on a connection and so on a worker of its own: several at
// once are the point, which one worker's order would undo. A worker's end closes the connection
// its read opened there; join() waits for them all.
class SideBySide final {
  public:
    SideBySide() = default;
    SideBySide(const SideBySide &) = delete;
    SideBySide &operator=(const SideBySide &) = delete;
    ~SideBySide() { join(); }

    // `connection` opens the reader's connection on its thread; while the read runs, the stop that
    // covers the search's own statement (on the thread that starts the readers) stops the
    // reader's statement too, inside a part, not only between parts.
    void start(const std::function<Result<data::Connection *>()> &connection, std::function<void()> read)
    {
        m_readers.push_back(std::make_unique<Worker>(QStringLiteral("TextSearchReader")));
        m_readers.back()->post(
            [stops = data::StatementStop::current(), connection, read = std::move(read)](WorkerStop &) {
                std::optional<data::StatementStop::Cover> covered;
                if (auto conn = stops ? connection() : Result<data::Connection *>(nullptr); conn && *conn)
                    covered.emplace(stops->cover(**conn));
                read();
            });
    }
    void join()
    {
        for (const auto &reader : m_readers)
            reader->finish();
        m_readers.clear();
    }

  private:
    std::vector<std::unique_ptr<Worker>> m_readers;
};

QString clipped(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

QString folded(const QString &text, bool ignoreCase)
{
    return ignoreCase ? text.toCaseFolded() : text;
}

// Beyond this many rows named by the index, reading the rows in order costs less than fetching
// them one by one.
constexpr int kMaxCandidates = 20000;

// Beyond this many spellings of a search without regard to case, a scan in SQL compares each
// field too often: the rows are read and compared here instead.
constexpr qsizetype kMaxScanSpellings = 16;

Result<std::vector<qint64>> candidateRows(data::Connection &connection, const data::RecordLayout &layout,
                                          const data::SqlCondition &condition)
{
    auto q = connection.exec(QStringLiteral("SELECT \"_rid\" FROM %1 WHERE %2 LIMIT %3")
                                 .arg(data::RecordLayout::quote(layout.table()), condition.sql)
                                 .arg(kMaxCandidates + 1),
                             condition.params);
    if (!q)
        return q.error();
    std::vector<qint64> rows;
    while (q.value()->next())
        rows.push_back(q.value()->value(0).toLongLong());
    return rows;
}

// A search that reads every record reads it in this many parts (by row id), so that it can tell
// how far it is and stop between them.
constexpr qint64 kScanParts = 100;

// Connections that read those parts side by side where the store runs them at once.
constexpr qint64 kScanReaders = 4;

} // namespace

bool TextSearch::readsEveryRecord(const QString &text)
{
    const qsizetype length = clipped(text).size();
    return length > 0 && length < data::TextIndex::MinimumLength;
}

Result<std::vector<TextSearch::Key>> TextSearch::searchRows(data::View &view,
                                                            const data::SqlCondition &listFilter,
                                                            const std::vector<qint64> &rows,
                                                            const QString &wanted, bool ignoreCase,
                                                            const Progress &progress) const
{
    std::vector<Key> found;
    for (size_t start = 0; start < rows.size(); start += size_t(kPageRows)) {
        const size_t end = std::min(rows.size(), start + size_t(kPageRows));
        QStringList marks;
        QVariantList ids;
        for (size_t i = start; i < end; ++i) {
            marks << QStringLiteral("?");
            ids << rows[i];
        }
        view.setFilter(narrowed(listFilter, {QStringLiteral("\"_rid\" IN (%1)").arg(marks.join(u',')), ids}));
        auto page = view.rowsAfter(nullptr, kPageRows);
        // A read stopped on the search's stop ends it with what it found.
        if (!page && progress && !progress(qint64(start)))
            break;
        if (!page)
            return page.error();
        for (const data::Record &r : *page)
            if (holds(r, wanted, ignoreCase, false))
                found.push_back(keyOf(r));
        if (progress && !progress(qint64(end)))
            break;
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<data::SqlCondition> TextSearch::scanCondition(const data::SqlDialect &dialect,
                                                            const QString &wanted, bool ignoreCase) const
{
    // Every spelling the comparison takes as the text, each looked for by the store itself.
    QStringList spellings{QString()};
    bool likeServes = dialect.likeIgnoresAsciiCase() && ignoreCase;
    for (uint c : wanted.toUcs4()) {
        const QList<uint> alike = ignoreCase ? data::TextIndex::sameFolded(c) : QList<uint>{c};
        // SQLite's LIKE folds ASCII letters and nothing else: it serves where every character
        // folds alike with its ASCII other case only.
        likeServes =
            likeServes && c < 128 && std::all_of(alike.begin(), alike.end(), [](uint a) { return a < 128; });
        QStringList longer;
        for (const QString &s : spellings)
            for (uint a : alike)
                longer << s + QString::fromUcs4(reinterpret_cast<const char32_t *>(&a), 1);
        if (longer.size() > kMaxScanSpellings)
            return std::nullopt;
        spellings = longer;
    }
    const data::RecordLayout &layout = m_file.layout();
    QStringList terms;
    QVariantList params;
    if (likeServes) {
        for (int f : m_texts) {
            terms << QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(layout.column(f));
            params << data::TextIndex::containsPattern(wanted);
        }
    } else {
        for (int f : m_texts)
            for (const QString &s : spellings) {
                terms << dialect.holdsText(layout.column(f));
                params << s;
            }
    }
    return data::SqlCondition{u'(' + terms.join(QStringLiteral(" OR ")) + u')', params};
}

Result<std::vector<TextSearch::Key>>
TextSearch::idsWhere(data::View &view, const data::SqlCondition &listFilter, const data::SqlCondition &rows,
                     const Progress &progress, const std::function<bool(qint64 rowId)> &keep) const
{
    view.setColumns(keyFieldNames());
    view.setFilter(narrowed(listFilter, rows));
    const std::vector<int> &read = view.readFields();
    std::vector<size_t> columns;
    for (int field : m_keyFields) {
        const auto at = std::find(read.begin(), read.end(), field);
        columns.push_back(read.empty() ? size_t(field) : size_t(at - read.begin()));
    }
    std::vector<Key> found;
    const auto take = [&](std::vector<QVariant> &values, qint64 rowId) {
        if (keep && !keep(rowId))
            return;
        Key key{};
        for (size_t k = 0; k < columns.size(); ++k)
            key[k] = values[columns[k]].toLongLong();
        found.push_back(key);
    };
    auto r = m_anyOrder ? view.valuesInAnyOrder(take)
                        : view.valuesAfter(nullptr, std::numeric_limits<int>::max(), take);
    if (!r)
        return r.error();
    if (progress)
        progress(*r);
    return found;
}

Result<qint64> TextSearch::progressTotal(const data::View &view)
{
    if (view.countedRows() >= 0)
        return view.countedRows();
    auto conn = view.file().connection();
    if (!conn)
        return conn.error();
    return data::TextIndex::lastRowId(**conn, view.file().layout());
}

data::SqlCondition TextSearch::narrowed(const data::SqlCondition &filter, const data::SqlCondition &rows)
{
    if (filter.isEmpty())
        return rows;
    data::SqlCondition both = filter;
    if (!rows.isEmpty()) {
        both.sql = u'(' + filter.sql + QStringLiteral(") AND ") + rows.sql;
        both.params << rows.params;
    }
    return both;
}

data::SqlCondition TextSearch::rowIdsIn(qint64 from, qint64 to)
{
    return {QStringLiteral("\"_rid\" > ? AND \"_rid\" <= ?"), {from, to}};
}

Result<TextSearch::RowSpan> TextSearch::rowSpan(data::View &view) const
{
    if (auto o = view.file().open(); !o)
        return o.error();
    auto conn = view.file().connection();
    if (!conn)
        return conn.error();
    auto last = data::TextIndex::lastRowId(**conn, m_file.layout());
    if (!last)
        return last.error();
    return RowSpan{*last, view.countedRows() >= 0 ? view.countedRows() : *last};
}

Result<std::vector<TextSearch::Key>> TextSearch::idsInParts(data::View &view,
                                                            const data::SqlCondition &listFilter,
                                                            const data::SqlCondition &rows,
                                                            const Progress &progress) const
{
    // Opened here, before any other thread reads it.
    auto span = rowSpan(view);
    if (!span)
        return span.error();
    const auto [top, total] = *span;
    auto conn = view.file().connection();
    if (!conn)
        return conn.error();
    const qint64 part = std::max<qint64>(top / kScanParts, 1);
    const qint64 parts = top > 0 ? (top + part - 1) / part : 0;
    const auto within = [&](qint64 i) { return narrowed(rows, rowIdsIn(i * part, (i + 1) * part)); };
    // PostgreSQL scans a file in parallel only within one statement: the parts are read side by
    // side on connections of their own instead, outside a transaction (whose writes only its own
    // connection sees) and where a copy of the view reads the same rows there. SQLite reads them
    // one after the other, each as fast as one scan of the part.
    const qint64 readers = (*conn)->store().dialect().scansPartsSideBySide() &&
                                   (*conn)->transactionDepth() == 0 && view.readsElsewhere()
                               ? std::min(kScanReaders, parts)
                               : 1;
    std::vector<std::optional<std::vector<Key>>> found(static_cast<size_t>(parts));
    std::atomic<qint64> next{0}, done{0};
    std::atomic<bool> stop{false};
    std::mutex failure;
    std::optional<Error> failed;
    // The stop of the search's statements, which covers the readers' too.
    const data::StatementStop *stops = data::StatementStop::current();
    const auto stopped = [&] { return stop || (stops && stops->stopped()); };
    // Takes parts until none is left or the search stops; true while it may go on.
    const auto readParts = [&](data::View &own, bool tells) {
        for (qint64 i = next++; i < parts && !stopped(); i = next++) {
            auto some = idsWhere(own, listFilter, within(i), {});
            // A part stopped on the search's stop ends it with the parts read.
            if (!some &&
                (stopped() || (tells && progress && !progress(total * std::min(done * part, top) / top)))) {
                stop = true;
                return;
            }
            if (!some) {
                std::lock_guard lock(failure);
                if (!failed)
                    failed = some.error();
                stop = true;
                return;
            }
            found[size_t(i)] = std::move(some).value();
            const qint64 read = std::min(++done * part, top);
            if (tells && progress && !progress(total * read / top))
                stop = true;
        }
    };
    {
        std::vector<data::View> copies(size_t(readers - 1), view);
        SideBySide aside;
        for (data::View &copy : copies)
            aside.start([&copy] { return copy.file().connection(); },
                        [&readParts, &copy] { readParts(copy, false); });
        readParts(view, true);
    } // joins them
    if (failed)
        return *failed;
    // The last part may have been another connection's.
    if (progress && !stop && parts > 0)
        progress(total);
    std::vector<Key> keys;
    for (auto &some : found)
        if (some)
            keys.insert(keys.end(), some->begin(), some->end());
    return keys;
}

Result<std::vector<TextSearch::Key>> TextSearch::idsFound(data::View &view,
                                                          const data::SqlCondition &listFilter,
                                                          const data::SqlCondition &foundRows,
                                                          const Progress &progress) const
{
    auto conn = view.file().connection();
    if (!conn)
        return conn.error();
    auto last = data::TextIndex::lastRowId(**conn, m_file.layout());
    if (!last)
        return last.error();
    // The index's first rows, up to one more than "few": all of them where the text is rare.
    const qint64 few = *last / kFewShare;
    std::vector<qint64> rows;
    data::SqlCondition first = foundRows;
    first.sql += QStringLiteral(" ORDER BY rowid LIMIT ?");
    first.params << few + 1;
    if (auto r = data::RecordReader::readIntegers(**conn, first.sql, first.params, rows); !r)
        return r.error();
    if (rows.empty()) {
        if (progress)
            progress(0);
        return std::vector<Key>{};
    }
    if (qint64(rows.size()) <= few)
        // A few of the file's rows: each looked up by its row id costs less than reading the list.
        return idsWhere(view, listFilter, data::TextIndex::rowIdsIn(rows), progress);

    // Many: the list's own order is read once and each row kept when the index found it (a set in
    // the store would be built row by row first). Outside a transaction the index's remaining rows
    // are read meanwhile, in parts of their row ids on connections of their own: each part costs
    // the index about what the list costs.
    struct Part {
        data::SqlCondition rows;
        std::vector<qint64> found;
        Result<void> read;
    };
    std::vector<Part> parts(static_cast<size_t>(kReaders));
    const qint64 from = rows.back(), step = std::max<qint64>(1, (*last - from) / kReaders);
    for (qint64 i = 0; i < kReaders; ++i) {
        Part &part = parts[size_t(i)];
        part.rows = foundRows;
        part.rows.sql += QStringLiteral(" AND rowid > ?");
        part.rows.params << from + i * step;
        if (i + 1 < kReaders) {
            part.rows.sql += QStringLiteral(" AND rowid <= ?");
            part.rows.params << from + (i + 1) * step;
        }
        part.rows.sql += QStringLiteral(" ORDER BY rowid");
    }
    const bool aside = (*conn)->transactionDepth() == 0;
    SideBySide readers;
    if (aside)
        for (Part &part : parts)
            readers.start([&store = (*conn)->store()] { return store.connection(); },
                          [&store = (*conn)->store(), &part] {
                              auto own = store.connection();
                              part.read = own ? data::RecordReader::readIntegers(**own, part.rows.sql,
                                                                                 part.rows.params, part.found)
                                              : Result<void>(own.error());
                          });
    std::vector<qint64> listed;
    auto ids = idsWhere(view, listFilter, {}, {}, [&](qint64 rowId) {
        listed.push_back(rowId);
        return true;
    });
    readers.join();
    // A stopped search reads nothing more: the parts that failed on its stop are not read again.
    if (!ids)
        return ids.error();
    if (const data::StatementStop *stops = data::StatementStop::current(); stops && stops->stopped())
        return std::vector<Key>{};
    for (Part &part : parts) {
        if (!aside || !part.read) {
            part.found.clear();
            if (auto r =
                    data::RecordReader::readIntegers(**conn, part.rows.sql, part.rows.params, part.found);
                !r)
                return r.error();
        }
        rows.insert(rows.end(), part.found.begin(), part.found.end());
    }
    std::vector<bool> found(size_t(rows.back()) + 1);
    for (qint64 id : rows)
        found[size_t(id)] = true;
    std::vector<Key> kept;
    for (size_t i = 0; i < listed.size(); ++i)
        if (listed[i] >= 0 && size_t(listed[i]) < found.size() && found[size_t(listed[i])])
            kept.push_back((*ids)[i]);
    if (progress)
        progress(qint64(listed.size()));
    return kept;
}

TextSearch::TextSearch(const RegisteredFile &file, const QString &idField, const QStringList &furtherFields)
    : m_file(file)
{
    const data::RecordLayout &layout = file.layout();
    for (const QString &field : QStringList{idField} + furtherFields.mid(0, 2))
        m_keyFields.push_back(layout.fieldIndex(field));
    for (int i = 0; i < layout.fieldCount(); ++i) {
        const data::FieldType type = layout.field(i).type;
        if (type == data::FieldType::Blob)
            continue;
        if (layout.isText(i)) {
            m_texts.push_back(i);
            continue;
        }
        const QueryField *f = file.field(layout.fullFieldName(i));
        if (!f)
            continue;
        m_numbers.push_back(f);
        // The characters a shown number may hold: its digits and whatever the picture writes
        // around them (signs, separators, the date's and time's punctuation).
        for (const QVariant &sample :
             {QVariant(-1234567), QVariant(80000), QVariant(4320001), QVariant(7560001)})
            for (const QString &shown :
                 {RegisteredFile::shown(*f, sample), folded(RegisteredFile::shown(*f, sample), true)})
                for (uint c : shown.toUcs4())
                    m_numberCharacters.insert(c);
    }
    for (uint c = u'0'; c <= u'9'; ++c)
        m_numberCharacters.insert(c);
}

QStringList TextSearch::keyFieldNames() const
{
    QStringList names;
    for (int field : m_keyFields)
        names << m_file.layout().fullFieldName(field);
    return names;
}

bool TextSearch::matches(const data::Record &record, const QString &text, bool ignoreCase) const
{
    const QString wanted = folded(clipped(text), ignoreCase);
    return !wanted.isEmpty() && holds(record, wanted, ignoreCase, mayBeInNumber(wanted));
}

Result<std::vector<qint64>> TextSearch::search(const data::View &listView, const QString &text,
                                               bool ignoreCase, const Progress &progress, bool useIndex) const
{
    auto keys = searchKeys(listView, text, ignoreCase, progress, useIndex);
    if (!keys)
        return keys.error();
    std::vector<qint64> ids;
    ids.reserve(keys->size());
    for (const Key &key : *keys)
        ids.push_back(key[0]);
    return ids;
}

Result<std::vector<TextSearch::Key>> TextSearch::searchKeys(const data::View &listView, const QString &text,
                                                            bool ignoreCase, const Progress &progress,
                                                            bool useIndex) const
{
    auto keys = keysOf(listView, text, ignoreCase, progress, useIndex);
    // A statement stopped on the search's stop found nothing more: what was found until then
    // stands, and a stop is no failure.
    if (!keys && progress && !progress(0))
        return std::vector<Key>{};
    return keys;
}

Result<std::vector<TextSearch::Key>> TextSearch::keysOf(const data::View &listView, const QString &text,
                                                        bool ignoreCase, const Progress &progress,
                                                        bool useIndex) const
{
    std::vector<Key> found;
    const QString wanted = clipped(text);
    const QString foldedWanted = folded(wanted, ignoreCase);
    if (wanted.isEmpty() || std::find(m_keyFields.begin(), m_keyFields.end(), -1) != m_keyFields.end())
        return found;
    const bool numbers = mayBeInNumber(foldedWanted);

    data::View view = listView;
    const data::RecordLayout &layout = m_file.layout();
    QStringList columns = keyFieldNames();
    for (int f : m_texts)
        columns << layout.fullFieldName(f);
    if (numbers)
        for (const QueryField *f : m_numbers)
            columns << f->name;
    view.setColumns(columns);
    auto conn = view.file().connection();
    if (!conn)
        return conn.error();
    if (useIndex && !numbers) {
        // The store finds the rows itself: through the index where it answers exactly, through
        // the rows it names where it only narrows (compared here while they are few), or by
        // comparing every field with each spelling of the text.
        auto lookup = data::TextIndex::lookup(**conn, layout, wanted, ignoreCase);
        if (!lookup)
            return lookup.error();
        if (lookup->has_value() && (*lookup)->exact)
            return (*lookup)->foundRows.isEmpty()
                       ? idsWhere(view, listView.filter(), (*lookup)->rows, progress)
                       : idsFound(view, listView.filter(), (*lookup)->foundRows, progress);
        const auto scan = scanCondition((*conn)->store().dialect(), wanted, ignoreCase);
        if (lookup->has_value()) {
            // A text in many rows goes straight to the scan: the index would only tell, after
            // longer than the scan takes, that it names too many rows.
            auto many = scan ? data::TextIndex::likelyHeldByMore(**conn, layout, *scan, kMaxCandidates)
                             : Result<bool>(false);
            if (!many)
                return many.error();
            if (!*many) {
                auto rows = candidateRows(**conn, layout, (*lookup)->rows);
                if (!rows)
                    return rows.error();
                if (rows->size() <= size_t(kMaxCandidates))
                    return searchRows(view, listView.filter(), *rows, foldedWanted, ignoreCase, progress);
            }
        }
        if (scan)
            return readsEveryRecord(wanted) ? idsInParts(view, listView.filter(), *scan, progress)
                                            : idsWhere(view, listView.filter(), *scan, progress);
    }

    if (m_anyOrder)
        return comparedInParts(view, listView.filter(), foldedWanted, ignoreCase, numbers, progress);

    qint64 read = 0;
    std::optional<data::Record> last;
    for (;;) {
        auto page = view.rowsAfter(last ? &*last : nullptr, kPageRows);
        if (!page && progress && !progress(read))
            break;
        if (!page)
            return page.error();
        for (const data::Record &r : *page)
            if (holds(r, foldedWanted, ignoreCase, numbers))
                found.push_back(keyOf(r));
        read += qint64(page->size());
        if (page->size() < size_t(kPageRows))
            break;
        last = page->back();
        if (progress && !progress(read))
            break;
    }
    if (progress)
        progress(read);
    return found;
}

} // namespace tarvo::query
