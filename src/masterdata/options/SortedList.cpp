/*
 * Edits one program's ordered status, severity or classification list, whose entries are numbered
 * 1, 2, 3 in their SORT field. Insert, remove and move each read the whole list in key order,
 * change it in memory and hand it to rewrite. Rewrite deletes, renumbers and inserts in one
 * transaction, so the numbers stay contiguous. For status lists that hold issue statuses, rewrite
 * and change also carry a new sort or gray flag into the Bugs issues of the same status, inside
 * that same transaction.
 */
#include "masterdata/options/SortedList.h"

#include "core/lists/FileWriting.h"
#include "core/lists/ReadKeyOrder.h"
#include "platform/data/ChangeCheck.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/Transaction.h"
#include "platform/runtime/Text.h"

#include <QHash>
#include <QPair>

#include <algorithm>
#include <limits>
#include <memory>

namespace tarvo::masterdata {

namespace {

// label names the file, prefix and text build field names, and sortKey is the key the list is read
// by. highestSort both caps the number of entries and is where rewrite starts parking entries.
struct SortedKindInfo {
    const char *label;
    const char *prefix;
    const char *text;
    const char *sortKey;
    qint64 highestSort;
};

SortedKindInfo sortedInfo(SortedList::Kind kind)
{
    switch (kind) {
    case SortedList::Kind::Status:
        return {"Status", "STA", "STATUS", "KeyPrgIDSort", 255};
    case SortedList::Kind::Severity:
        return {"Severity", "SEV", "SEVERITY", "KeyPrgIDSortSeverity", std::numeric_limits<qint32>::max()};
    case SortedList::Kind::Classification:
        return {"Classification", "CLA", "CLASSIFICATION", "KeyPrgIDSortClassification",
                std::numeric_limits<qint32>::max()};
    }
    return {};
}

const QString Sort = QStringLiteral("SORT");
const QString PrgId = QStringLiteral("PrgID");

// Collects the rows of `key` within `range` in key order; readKeyOrder returns an error only on
// failure, and that error is passed on.
Result<std::vector<data::Record>> readAll(data::Session &session, const QString &label, const QString &key,
                                          const QVariantList &range)
{
    std::vector<data::Record> rows;
    if (auto failed =
            core::readKeyOrder(session, label, key, range, [&](const data::Record &r) { rows.push_back(r); }))
        return *failed;
    return rows;
}

// Matching by row id finds an entry even when its other fields were edited since it was read; -1
// means it is gone.
std::ptrdiff_t indexOf(const std::vector<data::Record> &rows, const data::Record &entry)
{
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&](const data::Record &r) { return r.rowId() == entry.rowId(); });
    return found == rows.end() ? -1 : found - rows.begin();
}

// The issues a status list speaks for: every issue for the global list, else the program's.
// Keeps one derived field of an issue in step with its list: the row is read again under its hold
// and, when it still has the status the change is about, only that field is written, so whatever
// another user changed in the issue stays.
Result<void> carryIntoIssue(data::FileManager &bugs, data::Record issue, const QString &field, qint64 value)
{
    // The status is taken before the row is read again, so an issue whose status changed meanwhile
    // is recognised and left alone.
    const QString status = Text::clip(issue.text(QStringLiteral("Status")));
    if (auto read = data::ChangeCheck::fetchHeld(bugs, issue.rowId(), issue); !read)
        return read.error().code == data::ErrorCode::RecordNotFound ? Result<void>() : read;
    if (issue.integer(field) == value || Text::clip(issue.text(QStringLiteral("Status"))) != status)
        return {};
    const data::Record read = issue;
    issue.setValue(field, value);
    // The freshly read row is passed as the old state, so the update changes only `field`.
    return bugs.update(issue, read);
}

Result<std::vector<data::Record>> issuesInScope(data::Session &session, qint32 programId)
{
    // Program 0 is the global list, whose changes reach every issue.
    if (programId == 0)
        return readAll(session, QStringLiteral("Bugs"), QStringLiteral("BUG:KeyID"), {});
    return readAll(session, QStringLiteral("Bugs"), QStringLiteral("BUG:KeyPrgIDID"), {programId});
}

} // namespace

SortedList::SortedList(data::Session &session, Kind kind, qint32 programId)
    : m_session(session), m_kind(kind), m_programId(programId)
{
}

QString SortedList::label() const
{
    return QString::fromLatin1(sortedInfo(m_kind).label);
}

QString SortedList::field(const char *name) const
{
    // For Kind::Severity, field("SORT") gives "SEV:SORT", and the sort key becomes
    // "SEV:KeyPrgIDSortSeverity".
    return QString::fromLatin1(sortedInfo(m_kind).prefix) + QLatin1Char(':') + QString::fromLatin1(name);
}

QString SortedList::textField() const
{
    return field(sortedInfo(m_kind).text);
}

bool SortedList::holdsIssueStatuses() const
{
    // Only status lists other than ProgramStatusList and NoteStatusList have their changes carried
    // into issues.
    return m_kind == Kind::Status && m_programId != ProgramStatusList && m_programId != NoteStatusList;
}

Result<data::Record> SortedList::newEntry() const
{
    data::FileManager *file = m_session.file(label());
    if (!file)
        return makeError(2, QStringLiteral("The file %1 is not declared").arg(label()));
    data::Record record = file->newRecord();
    record.setValue(PrgId, m_programId);
    return record;
}

Result<std::vector<data::Record>> SortedList::entries() const
{
    // The range holds only the program ID, so the rows come back as this program's list in sort
    // order.
    return readAll(m_session, label(), field(sortedInfo(m_kind).sortKey), {m_programId});
}

Result<qint64> SortedList::insert(data::Record entry, qint64 after)
{
    auto read = entries();
    if (!read)
        return read.error();
    std::vector<data::Record> order = std::move(read).value();
    // A full list is refused before anything is written; a status list holds at most 255 entries.
    if (qint64(order.size()) >= sortedInfo(m_kind).highestSort)
        return makeError(ErrorListFull,
                         QStringLiteral("The list %1 has no room for another entry.").arg(label()));
    // After the last entry whose sort is not above `after`: a gap in older data does not matter.
    const auto place =
        after <= 0 ? order.begin() : std::find_if(order.begin(), order.end(), [&](const data::Record &r) {
            return r.integer(Sort) > after;
        });
    entry.setValue(PrgId, m_programId);
    // Row id 0 is what tells rewrite to insert this entry rather than update it.
    entry.setRowId(0);
    // With sorts 1, 2, 5 and after 3, the entry goes before the one sorted 5, so at is 2 and the
    // entry gets sort 3 after renumbering, which is returned. An after of 0 or less puts it first.
    const auto at = place - order.begin();
    order.insert(place, entry);
    auto written = rewrite(std::move(order), nullptr);
    if (!written)
        return written.error();
    return qint64(at + 1);
}

Result<void> SortedList::remove(const data::Record &entry)
{
    auto read = entries();
    if (!read)
        return read.error();
    std::vector<data::Record> order = std::move(read).value();
    const auto at = indexOf(order, entry);
    if (at < 0)
        return makeError(ErrorNotInList,
                         QStringLiteral("The entry is no longer in the list %1.").arg(label()));
    // The removed row is copied before the erase, so rewrite can still delete it.
    const data::Record removed = order[size_t(at)];
    order.erase(order.begin() + at);
    if (auto written = rewrite(std::move(order), &removed); !written)
        return written.error();
    return {};
}

Result<bool> SortedList::move(const data::Record &entry, int step)
{
    auto read = entries();
    if (!read)
        return read.error();
    std::vector<data::Record> order = std::move(read).value();
    const auto at = indexOf(order, entry);
    if (at < 0)
        return makeError(ErrorNotInList,
                         QStringLiteral("The entry is no longer in the list %1.").arg(label()));
    // Only the sign of step counts, and a step of 0 moves down. At either end nothing is written
    // and false is returned.
    const auto other = at + (step < 0 ? -1 : 1);
    if (other < 0 || other >= std::ptrdiff_t(order.size()))
        return false;
    std::swap(order[size_t(at)], order[size_t(other)]);
    if (auto written = rewrite(std::move(order), nullptr); !written)
        return written.error();
    return true;
}

Result<void> SortedList::rewrite(std::vector<data::Record> order, const data::Record *removed)
{
    auto writing = core::FileWriting::begin(m_session, label());
    if (!writing)
        return writing.error();
    data::FileManager &file = *writing->file;
    // Taken before any sort changes. Positions in `order` never change below, so before[i] and
    // order[i] are the same entry, which carryToIssues relies on.
    const std::vector<data::Record> before = order;
    if (removed) {
        data::Record doomed = *removed;
        if (auto gone = file.remove(doomed); !gone)
            return gone.error();
    }
    // A file whose key holds the sort uniquely (severities, classifications) could refuse a
    // number that another entry still holds, so the moved entries first step aside above the list.
    const bool parkFirst = m_kind != Kind::Status;
    // With severities A (1) and B (2) swapped, B is parked at the highest sort and A one below it,
    // then B becomes 1 and A 2, so no two rows share a number at any step. New rows skip parking
    // because they are inserted later.
    qint64 park = sortedInfo(m_kind).highestSort;
    for (size_t i = 0; parkFirst && i < order.size(); ++i) {
        data::Record &r = order[i];
        if (r.rowId() == 0 || r.integer(Sort) == qint64(i + 1))
            continue;
        r.setValue(Sort, park--);
        if (auto w = file.update(r); !w)
            return w.error();
    }
    // Every row ends with sort i + 1. New rows are inserted, and the others are updated only when
    // their number changed.
    for (size_t i = 0; i < order.size(); ++i) {
        data::Record &r = order[i];
        const qint64 sort = qint64(i + 1);
        if (r.rowId() == 0) {
            r.setValue(Sort, sort);
            if (auto w = file.insert(r); !w)
                return w.error();
            continue;
        }
        if (r.integer(Sort) == sort)
            continue;
        r.setValue(Sort, sort);
        if (auto w = file.update(r); !w)
            return w.error();
    }
    if (holdsIssueStatuses()) {
        // The issues are written inside the list's transaction, before its commit.
        if (auto carried = carryToIssues(before, order); !carried)
            return carried.error();
    }
    return writing->transaction->commit();
}

Result<void> SortedList::carryToIssues(const std::vector<data::Record> &before,
                                       const std::vector<data::Record> &after)
{
    // (status text, old sort) -> new sort, read from the list before any issue is written, so
    // two entries that trade places never pull each other's issues along.
    QHash<QPair<QString, qint64>, qint64> renumbered;
    for (size_t i = 0; i < after.size(); ++i) {
        // New entries have no issues yet and are left out.
        if (after[i].rowId() == 0 || before[i].rowId() == 0)
            continue;
        const qint64 oldSort = before[i].integer(Sort);
        const qint64 newSort = after[i].integer(Sort);
        if (oldSort != newSort)
            renumbered.insert({Text::clip(before[i].text(textField())), oldSort}, newSort);
    }
    // When no number changed, the issues are not read at all.
    if (renumbered.isEmpty())
        return {};
    auto issues = issuesInScope(m_session, m_programId);
    if (!issues)
        return issues.error();
    data::FileManager *bugs = m_session.file(QStringLiteral("Bugs"));
    for (data::Record &issue : issues.value()) {
        const auto found = renumbered.constFind(
            {Text::clip(issue.text(QStringLiteral("Status"))), issue.integer(QStringLiteral("StatusSort"))});
        if (found == renumbered.constEnd())
            continue;
        if (auto w = carryIntoIssue(*bugs, issue, QStringLiteral("StatusSort"), *found); !w)
            return w.error();
    }
    return {};
}

Result<void> SortedList::change(data::Record entry, const data::Record *read)
{
    auto writing = core::FileWriting::begin(m_session, label());
    if (!writing)
        return writing.error();
    data::FileManager &file = *writing->file;
    data::Record stored = file.newRecord();
    // The stored row is read only to compare its gray flag with the new one.
    if (auto read = file.fetchRow(entry.rowId(), stored); !read)
        return read.error();
    const QString gray = QStringLiteral("GRAY");
    if (holdsIssueStatuses() && stored.integer(gray) != entry.integer(gray)) {
        auto issues = issuesInScope(m_session, m_programId);
        if (!issues)
            return issues.error();
        data::FileManager *bugs = m_session.file(QStringLiteral("Bugs"));
        const QString status = Text::clip(entry.text(textField()));
        for (data::Record &issue : issues.value()) {
            // Only issues of this status whose Gray differs are written.
            if (Text::clip(issue.text(QStringLiteral("Status"))) != status ||
                issue.integer(QStringLiteral("Gray")) == entry.integer(gray))
                continue;
            if (auto w = carryIntoIssue(*bugs, issue, QStringLiteral("Gray"), entry.integer(gray)); !w)
                return w.error();
        }
    }
    // The `read` declared in the fetch above ended with its if statement, so this is the
    // parameter. When it is given, the update is checked against that earlier read.
    if (auto w = read ? file.update(entry, *read) : file.update(entry); !w)
        return w.error();
    return writing->transaction->commit();
}

} // namespace tarvo::masterdata
