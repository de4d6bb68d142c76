/*
 * Reads rows under an update lock and checks changes to one record against what others did to it
 * meanwhile. fetchHeld re-reads a row by id with the dialect's lock clause. reach() and check()
 * build on it to tell whether a record is there, held by another, or changed in fields the caller
 * also changed. reread() lets the user take the current row or merge their own edits into it.
 * changeOne() runs a read-change-write in one transaction and reports a hold only after that
 * transaction has finished.
 */
#include "platform/data/ChangeCheck.h"

#include "platform/data/Connection.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/RecordHolds.h"
#include "platform/data/RelationManager.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"
#include "platform/runtime/Messages.h"

namespace tarvo::data {

Result<void> ChangeCheck::fetchHeld(FileManager &file, qint64 rowId, Record &record)
{
    if (auto o = file.open(); !o)
        return o;
    std::vector<Record> rows;
    // The row query with the dialect's lock-for-update clause, the row id as its only parameter.
    // No row found is a RecordNotFound error.
    if (auto r = file.select(file.rowSql() + file.session().store().dialect().lockForUpdate(), {rowId}, rows);
        !r)
        return r;
    if (rows.empty())
        return makeError(ErrorCode::RecordNotFound, errorCodeText(ErrorCode::RecordNotFound));
    record = std::move(rows.front());
    return {};
}

// A key that no longer fetches gives Gone. A hold by another session gives Held. Otherwise the row
// is read again under lock by its id: Ready if present, Gone if not. Other errors are passed on.
Result<ChangeCheck::Reach> ChangeCheck::reach(FileManager &file, const QString &key, Record &record)
{
    const auto gone = [](const Error &error) -> Result<Reach> {
        if (error.code == ErrorCode::RecordNotFound)
            return Reach::Gone;
        return error;
    };
    if (auto found = file.fetch(key, record); !found)
        return gone(found.error());
    auto other = file.session().holds().heldByOther(file, record);
    if (!other)
        return other.error();
    if (*other)
        return Reach::Held;
    // A delete not yet committed at the first read is seen here, once it is.
    auto there = fetchHeldIfThere(file, record.rowId(), record);
    if (!there)
        return there.error();
    return *there ? Reach::Ready : Reach::Gone;
}

Result<bool> ChangeCheck::fetchHeldIfThere(FileManager &file, qint64 rowId, Record &record)
{
    if (auto read = fetchHeld(file, rowId, record); !read) {
        if (read.error().code == ErrorCode::RecordNotFound)
            return false;
        return read.error();
    }
    return true;
}

// A field conflicts only if both sides changed it and to different values, and stamp fields are
// skipped. E.g. read 1, mine 2, now 3 conflicts; now 2 or now 1 does not.
std::vector<int> ChangeCheck::conflicts(const Record &record, const Record &read, const Record &current)
{
    std::vector<int> fields;
    const RecordLayout &layout = record.layout();
    for (int i = 0; i < layout.fieldCount(); ++i) {
        if (layout.decl().stampFields.contains(layout.field(i).name, Qt::CaseInsensitive))
            continue;
        const QVariant &mine = record.value(i);
        const QVariant &was = read.value(i);
        const QVariant &now = current.value(i);
        if (mine != was && now != was && now != mine)
            fields.push_back(i);
    }
    return fields;
}

// current is filled with the locked row, and any conflicting field gives RecordChanged.
Result<void> ChangeCheck::check(FileManager &file, const Record &record, const Record &read, Record &current)
{
    if (auto r = fetchHeld(file, record.rowId(), current); !r)
        return r;
    if (conflicts(record, read, current).empty())
        return {};
    return makeError(ErrorCode::RecordChanged, errorCodeText(ErrorCode::RecordChanged));
}

// Starts from the current row and puts back each field the caller changed from what was read,
// stamp fields included.
Record ChangeCheck::merged(const Record &record, const Record &read, const Record &current)
{
    Record result = current;
    for (int i = 0; i < record.layout().fieldCount(); ++i)
        if (record.value(i) != read.value(i))
            result.setValue(i, record.value(i));
    return result;
}

Result<void> ChangeCheck::reread(FileManager &file, Record &record, Record &read)
{
    Record current = file.newRecord();
    if (auto found = file.fetchRow(record.rowId(), current); !found) {
        file.report(0, found.error());
        return found;
    }
    const Error changed = makeError(ErrorCode::RecordChanged, errorCodeText(ErrorCode::RecordChanged));
    // Answering Yes takes the current row as it is; any other answer keeps the caller's changes on
    // top of it. Either way `read` becomes the current row, so the next check compares against it.
    const bool reload = file.report(MessageChanged, changed) == Button::Yes;
    record = reload ? current : merged(record, read, current);
    read = current;
    return {};
}

Result<void> ChangeCheck::changeOne(FileManager &file, Record &record,
                                    const std::function<void(Record &)> &change, RelationManager *relations,
                                    WhenHeld whenHeld)
{
    if (auto writable = file.checkWritable(); !writable)
        return writable;
    auto conn = file.connection();
    if (!conn)
        return conn.error();
    bool held = false;
    // A hold returns success from the transaction body. The RecordHeld error is made only after
    // the transaction ends.
    auto done = Transaction::run(**conn, [&]() -> Result<void> {
        auto other = file.session().holds().heldByOther(file, record);
        if (!other)
            return other.error();
        held = *other;
        if (held)
            return {};
        if (auto read = fetchHeld(file, record.rowId(), record); !read)
            return read;
        // The locked row is both the base for the update and the value compared after the change.
        // If the change alters nothing, no update is written.
        const Record read = record;
        change(record);
        if (record.sameValues(read))
            return {};
        // With a RelationManager, the update goes through it instead of the file.
        return relations ? relations->update(record, read) : file.update(record, read);
    });
    if (done && held) {
        const Error error = makeError(ErrorCode::RecordHeld, errorCodeText(ErrorCode::RecordHeld));
        // With any other WhenHeld, the error is returned without being reported.
        if (whenHeld == WhenHeld::Report)
            file.report(43, error);
        return error;
    }
    return done;
}

} // namespace tarvo::data
