/*
 * Reads a list's rows for a print a page at a time, and orders tagged issues by those rows. Each
 * page is asked for as the rows after the last row of the page before. PrintRows opens a view over
 * the list's file with its order, filter and an optional narrowing, then hands out pages through
 * next; forEachRow walks a view the same way but keeps no state. TaggedOrder opens its PrintRows
 * only when it needs the first page, and keeps the issue numbers not yet returned in a set. Once
 * the list is used up or cannot be read, it returns the rest in the order they were tagged.
 */
#include "reports/PrintRows.h"

#include "listext/ViewFilter.h"
#include "listext/ViewRowSource.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/View.h"

namespace tarvo::reports {

namespace {

// The tagged issues' numbers are read this many at a time: a page is one query.
constexpr int pageOfTagged = 1000;

// Looks the file up by its label and opens it. An unknown label is error 1, and a failed open
// passes the store's error on.
Result<data::FileManager *> openedFile(data::Session &session, const QString &label)
{
    data::FileManager *file = session.file(label);
    if (file == nullptr) {
        return makeError(1, QStringLiteral("No data file %1").arg(label));
    }
    if (auto opened = file->open(); !opened) {
        return opened.error();
    }
    return file;
}

} // namespace

// With 450 rows the pages hold 200, 200 and 50, and the short third page ends the walk. With
// exactly 400 rows a third query returns none, which also counts as short.
Result<void> forEachRow(data::View &view, const std::function<bool(const data::Record &)> &row)
{
    std::optional<data::Record> anchor;
    for (;;) {
        auto rows = view.rowsAfter(anchor ? &*anchor : nullptr, PrintRows::pageOfRows);
        if (!rows.ok()) {
            return rows.error();
        }
        for (const data::Record &record : rows.value()) {
            if (!row(record)) {
                return {};
            }
        }
        if (int(rows->size()) < PrintRows::pageOfRows) {
            return {};
        }
        anchor = rows->back();
    }
}

PrintRows::~PrintRows() = default;

// The view is built only after the file has opened. If setViewFilter reports that the filter is
// tested in memory, that is remembered so that readOnly keeps every column.
Result<std::unique_ptr<PrintRows>> PrintRows::open(data::Session &session, core::ReportRows rows,
                                                   const QString &narrowedBy)
{
    auto file = openedFile(session, rows.file);
    if (!file) {
        return file.error();
    }
    std::unique_ptr<PrintRows> self(new PrintRows);
    self->m_rows = std::move(rows);
    self->m_view = std::make_unique<data::View>(**file, self->m_rows.order, self->m_rows.caseInsensitive);
    if (!self->m_view->isValid()) {
        return makeError(1, QStringLiteral("The rows of %1 have no valid order").arg(self->m_rows.file));
    }
    auto inMemory = listext::setViewFilter(*self->m_view, self->m_rows.filter, self->m_rows.names);
    if (!inMemory) {
        return inMemory.error();
    }
    self->m_inMemory = *inMemory;
    if (!narrowedBy.isEmpty()) {
        if (auto narrowed = listext::narrowViewFilter(*self->m_view, narrowedBy, self->m_rows.names);
            !narrowed) {
            return narrowed.error();
        }
    }
    return self;
}

Result<core::ReportRows> PrintRows::wholeFile(data::Session &session, const QString &label,
                                              const QString &key)
{
    auto file = openedFile(session, label);
    if (!file) {
        return file.error();
    }
    return listext::ViewRowSource(**file, key).reportRows();
}

void PrintRows::readOnly(const QStringList &fields)
{
    // A filter tested in memory may read any field, so the columns are narrowed only when the
    // database does the whole filter; the result of setColumns is ignored.
    if (!m_inMemory) {
        (void)m_view->setColumns(fields);
    }
}

Result<qint64> PrintRows::count()
{
    return m_view->count();
}

Result<std::vector<data::Record>> PrintRows::next(int n)
{
    // Once a short page has been returned, no further query is made.
    if (m_end) {
        return std::vector<data::Record>();
    }
    auto rows = m_view->rowsAfter(m_anchor ? &*m_anchor : nullptr, n);
    if (!rows.ok()) {
        return rows.error();
    }
    // A page shorter than asked for is the last one. With n = 200 and 130 rows back, the next call
    // returns empty at once; a full final page costs one more query, which comes back empty.
    if (int(rows->size()) < n) {
        m_end = true;
    }
    // An empty page keeps the old anchor, so the position never falls back to the start.
    if (!rows->empty()) {
        m_anchor = rows->back();
    }
    return rows;
}

TaggedOrder::TaggedOrder(data::Session &session, std::optional<core::ReportRows> rows,
                         std::vector<qint64> tagged, std::size_t walkFrom)
    : m_session(session), m_listRows(std::move(rows)), m_tagged(std::move(tagged)), m_walkFrom(walkFrom)
{
    // With no list, or nothing tagged, next goes straight to the tagged order. The set also drops
    // repeated numbers, so each ID is returned once.
    m_listDone = !m_listRows || m_tagged.empty();
    m_unplaced.insert(m_tagged.begin(), m_tagged.end());
}

TaggedOrder::~TaggedOrder() = default;

Result<void> TaggedOrder::readPage()
{
    // These are cleared first so that next, after an error, sees a used-up page and never returns
    // old IDs again.
    m_page.clear();
    m_inPage = 0;
    // The list's view is opened only for the first page, and the list's rows are handed over to
    // it.
    if (!m_rows) {
        core::ReportRows rows = std::move(*m_listRows);
        m_listRows.reset();
        QString narrowedBy;
        // From 10 000 on, a set of the tagged numbers in the database would cost more to make and
        // to sort in the list's order than the list's index costs to read.
        if (m_tagged.size() < m_walkFrom) {
            // A few tagged issues: the database finds them through the issue number's index and
            // puts them in the list's order.
            QString ids = QStringLiteral("|");
            for (qint64 id : m_tagged) {
                ids += QString::number(id) + QLatin1Char('|');
            }
            // Example: tagged issues 12 and 345 give "|12|345|". The bars around each number mean
            // issue 34 looks for "|34|", which is not in it.
            rows.names.bind(QStringLiteral("PrintTaggedIDs"), ids);
            narrowedBy = QStringLiteral("INSTRING('|' & BUG:ID & '|',PrintTaggedIDs,1,1)");
        }
        auto opened = PrintRows::open(m_session, std::move(rows), narrowedBy);
        if (!opened) {
            m_listDone = true;
            return opened.error();
        }
        m_rows = std::move(opened).value();
        m_rows->readOnly({QStringLiteral("BUG:ID")});
    }
    auto rows = m_rows->next(pageOfTagged);
    // A failed read ends the list for good, so the next call goes on with the tagged order.
    if (!rows) {
        m_listDone = true;
        m_rows.reset();
        return rows.error();
    }
    if (rows->empty()) {
        m_listDone = true;
        m_rows.reset();
        return {};
    }
    // Many tagged issues: the list's numbers in its order, each looked up among the tagged ones
    // not printed yet.
    for (const data::Record &row : *rows) {
        const qint64 id = row.integer(QStringLiteral("BUG:ID"));
        // Rows whose issue is not tagged, or was already returned, are left out. A page can
        // therefore come out empty, and next simply reads another.
        if (m_unplaced.count(id) != 0) {
            m_page.push_back(id);
        }
    }
    return {};
}

Result<std::optional<qint64>> TaggedOrder::next()
{
    while (!m_listDone) {
        // When the page is used up, or none has been read yet, the next page is fetched and the
        // loop checks again whether the list has ended.
        if (m_inPage == m_page.size()) {
            if (auto read = readPage(); !read) {
                return read.error();
            }
            continue;
        }
        const qint64 id = m_page[m_inPage++];
        // The erase both tests and marks the ID: an ID already returned from the list is skipped
        // when it comes up again.
        if (m_unplaced.erase(id) != 0) {
            return std::optional<qint64>(id);
        }
    }
    // Tagged issues the list never showed come next, in tagged order; m_rest keeps the place
    // between calls.
    while (m_rest < m_tagged.size()) {
        const qint64 id = m_tagged[m_rest++];
        if (m_unplaced.erase(id) != 0) {
            return std::optional<qint64>(id);
        }
    }
    return std::optional<qint64>();
}

} // namespace tarvo::reports
