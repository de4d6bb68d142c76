/*
 * Gives a data correction its own session, created without a reporter, and the helpers it reads
 * and writes through. Reads go a page or a part at a time. Each write goes through guarded, which
 * wraps it in a savepoint where the store needs one and records the first failure. inTransaction
 * and setField group those writes into committed transactions. Once failure() is set, setField
 * stops and the correction counts as failed.
 */
#include "core/conversions/CorrectionRun.h"

#include "core/conversions/CorrectionProgress.h"
#include "platform/data/Connection.h"
#include "platform/data/Cursor.h"
#include "platform/data/Dictionary.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "platform/data/TableStatistics.h"
#include "platform/data/Transaction.h"
#include "platform/data/View.h"
#include "platform/runtime/Messages.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace tarvo::core {

using data::FileManager;
using data::Record;

namespace {
// forEach asks the cursor for this many records per page; a shorter page means the view has no
// more.
constexpr int kPageSize = 250;
// Rows read in one statement before they are written.
constexpr size_t kReadPart = 200;
} // namespace

QString CorrectionRun::errorText(const Error &error)
{
    // An error with no message of its own falls back to the text of its code.
    return error.message.isEmpty() ? data::errorCodeText(error.code) : error.message;
}

CorrectionRun::CorrectionRun(data::Session &session, CorrectionProgress &progress)
    // Without a reporter the managers drop their notices: the corrections decide what to show.
    : m_session(session.dictionary().createSession(session.context(), nullptr)), m_progress(progress)
{
}

CorrectionRun::~CorrectionRun() = default;

FileManager &CorrectionRun::file(const QString &label)
{
    return *m_session->file(label);
}

qint64 CorrectionRun::count(const QString &label)
{
    data::View view(file(label), std::vector<data::KeyComponent>{});
    return count(view);
}

qint64 CorrectionRun::count(data::View &view)
{
    auto n = view.count();
    // A count that fails reads as 0, so an unreadable file looks the same as an empty one.
    return n ? *n : 0;
}

Result<void> CorrectionRun::forEach(data::View &view, const std::function<void(Record &)> &visit)
{
    data::Cursor cursor(view);
    for (;;) {
        auto page = cursor.nextPage(kPageSize);
        if (!page) {
            // A failed page becomes the correction's failure and ends the walk; records already
            // visited keep what visit did to them.
            fail(page.error());
            return page.error();
        }
        for (Record &record : page.value())
            visit(record);
        // A full page of 250 loops once more: 500 records are read as pages of 250, 250 and 0.
        if (int(page->size()) < kPageSize)
            return {};
    }
}

Result<void> CorrectionRun::forEach(const QString &label, const std::function<void(Record &)> &visit)
{
    data::View view(file(label), std::vector<data::KeyComponent>{});
    return forEach(view, visit);
}

std::optional<Record> CorrectionRun::firstRecord(const QString &label)
{
    data::View view(file(label), std::vector<data::KeyComponent>{});
    auto first = view.first();
    if (!first)
        return std::nullopt;
    return *first;
}

void CorrectionRun::fail(const Error &error)
{
    // Only the first failure is kept, so failure() names where the correction first went wrong.
    if (!m_failure)
        m_failure = error;
}

Result<void> CorrectionRun::guarded(const std::function<Result<void>()> &write)
{
    // Unlike guardedWrite, this marks the correction as failed; the error is still returned to the
    // caller.
    Result<void> written = guardedWrite(write);
    if (!written)
        fail(written.error());
    return written;
}

Result<void> CorrectionRun::guardedWrite(const std::function<Result<void>()> &write)
{
    auto conn = m_session->connection();
    if (!conn)
        return conn.error();
    // On PostgreSQL a failed statement spoils the whole transaction unless it ran in a savepoint;
    // SQLite undoes the failed statement alone.
    if (!(*conn)->store().dialect().failedStatementSpoilsTransaction())
        return write();
    // Where a failed statement spoils the transaction, the write runs in a savepoint of its own,
    // which is committed only when the write succeeds.
    data::Transaction savepoint(**conn);
    if (!savepoint.started())
        return savepoint.started();
    if (auto r = write(); !r)
        return r;
    return savepoint.commit();
}

Result<void> CorrectionRun::write(FileManager &file, Record &record, const Record &stored)
{
    return guarded([&] { return file.update(record, stored); });
}

std::optional<std::vector<CorrectionRun::RowValue>> CorrectionRun::rowValues(data::Connection &conn,
                                                                             const QString &sql)
{
    auto found = conn.exec(sql);
    // A failed query marks the failure and shows the stop message, then gives no list at all
    // rather than an empty one.
    if (!found) {
        fail(found.error());
        stop(found.error());
        return std::nullopt;
    }
    std::vector<RowValue> rows;
    while (found.value()->next())
        rows.push_back({found.value()->value(0).toLongLong(), found.value()->value(1)});
    return rows;
}

void CorrectionRun::setField(FileManager &file, const QString &field, const std::vector<RowValue> &rows,
                             size_t batch, qint64 steps)
{
    // Nothing to change still counts all the steps, so the progress reaches its share.
    if (rows.empty()) {
        m_progress.steps(steps);
        return;
    }
    const data::RecordLayout &layout = file.layout();
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (")
                               .arg(layout.selectList(), data::RecordLayout::quote(layout.table()),
                                    data::RecordLayout::rowIdColumn());
    std::vector<Record> read;
    std::unordered_map<qint64, size_t> readAt;
    qint64 stepped = 0;
    // Each batch is a transaction of its own; a batch at least as large as the row count gives
    // just one.
    for (size_t from = 0; from < rows.size(); from += batch) {
        const size_t to = std::min(rows.size(), from + batch);
        inTransaction([&] {
            // Within a batch, rows are read kReadPart at a time, so a batch of 50000 rows takes
            // 250 statements.
            for (size_t part = from; part < to; part += kReadPart) {
                const size_t end = std::min(to, part + kReadPart);
                // The rows as stored, a part at a time: one statement per row doubled the time of
                // a correction that changes every issue. A row removed since it was found has
                // nothing left to correct.
                QVariantList ids;
                QStringList marks;
                for (size_t i = part; i < end; ++i) {
                    ids << rows[i].row;
                    marks << QStringLiteral("?");
                }
                read.clear();
                readAt.clear();
                if (auto r = file.select(select + marks.join(QLatin1Char(',')) + QLatin1Char(')'), ids, read);
                    !r) {
                    fail(r.error());
                    return;
                }
                for (size_t k = 0; k < read.size(); ++k)
                    readAt.emplace(read[k].rowId(), k);
                for (size_t i = part; i < end; ++i) {
                    const auto at = readAt.find(rows[i].row);
                    if (at == readAt.end())
                        continue;
                    const Record &stored = read[at->second];
                    Record record = stored;
                    record.setValue(field, rows[i].value);
                    // A row that already holds the value is not written; a write that fails is
                    // left to guarded to record.
                    if (!record.sameValues(stored))
                        (void)write(file, record, stored);
                }
            }
        });
        // Any failure recorded so far ends the loop before the progress moves.
        if (failure())
            return;
        // With steps 100, 120000 rows and batch 50000, to reaches 50000, 100000 and 120000, giving
        // 41, 83 and 100, so the parts step 41, 42 and 17.
        const qint64 reached = steps * qint64(to) / qint64(rows.size());
        m_progress.steps(reached - stepped);
        stepped = reached;
    }
}

Result<void> CorrectionRun::add(FileManager &file, Record &record)
{
    return guarded([&] { return file.insert(record); });
}

void CorrectionRun::inTransaction(const std::function<void()> &body)
{
    auto conn = m_session->connection();
    // Without a connection the body never runs; the failure is recorded and shown as the stop
    // message.
    if (!conn) {
        fail(conn.error());
        Messages::stop(errorText(conn.error()));
        return;
    }
    data::Transaction tx(**conn);
    if (!tx.started()) {
        fail(tx.started().error());
        Messages::stop(errorText(tx.started().error()));
        return;
    }
    // Failed writes inside the body do not stop the commit; only a commit that fails is reported
    // here.
    body();
    if (auto committed = tx.commit(); !committed) {
        fail(committed.error());
        Messages::stop(errorText(committed.error()));
    }
}

data::Connection *CorrectionRun::statementConnection(FileManager &written, FileManager &read)
{
    // written must accept writes and read must open. The first of the three checks that fails is
    // recorded and shown, and null is returned.
    if (auto w = written.checkWritable(); !w) {
        fail(w.error());
        stop(w.error());
        return nullptr;
    }
    if (auto o = read.open(); !o) {
        fail(o.error());
        stop(o.error());
        return nullptr;
    }
    auto conn = written.connection();
    if (!conn) {
        fail(conn.error());
        stop(conn.error());
        return nullptr;
    }
    return *conn;
}

void CorrectionRun::stop(const Error &error)
{
    Messages::stop(errorText(error));
}

Result<void> CorrectionRun::tookBulkWrites(const QString &label)
{
    auto conn = m_session->connection();
    if (!conn)
        return conn.error();
    return data::TableStatistics::refresh(**conn, file(label).layout().table());
}

std::optional<qint64> CorrectionRun::programId(const QString &name)
{
    FileManager &programs = file(QStringLiteral("Programs"));
    // One program record is created on the first call and reused, cleared before each lookup.
    if (!m_program)
        m_program = programs.newRecord();
    m_program->clear();
    m_program->setValue(QStringLiteral("PrgName"), name);
    // The lookup uses the key KeyPrgName on the name alone; no match gives no id.
    if (!programs.fetch(QStringLiteral("KeyPrgName"), *m_program))
        return std::nullopt;
    return m_program->integer(QStringLiteral("ID"));
}

} // namespace tarvo::core
