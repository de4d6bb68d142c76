#include "core/conversions/BlankClaims.h"

#include "platform/data/Connection.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/RecordHolds.h"
#include "platform/data/RelationManager.h"
#include "platform/data/Session.h"

#include <vector>

namespace tarvo::core {

namespace {

// The row as the claim wrote it: its number and nothing else. One that differs was written into
// by a copy after the claim, and is kept.
bool untouched(const data::FileManager &bugs, const data::Record &claim)
{
    data::Record blank = bugs.newRecord();
    blank.clear();
    blank.setValue(QStringLiteral("ID"), claim.value(QStringLiteral("ID")));
    return claim.sameValues(blank);
}

} // namespace

Result<int> removeBlankClaims(data::Session &session)
{
    data::RelationManager *issues = session.relations(QStringLiteral("Bugs"));
    if (!issues)
        return makeError(2, QStringLiteral("No file Bugs"));
    if (auto opened = issues->open(); !opened)
        return opened.error();
    data::FileManager &bugs = issues->file();
    auto conn = session.connection();
    if (!conn)
        return conn.error();
    // Every issue the program stores has its program and the day it was made; a claim has
    // neither until its OK writes them. The program's index finds them among any number of
    // issues at once.
    const data::RecordLayout &layout = bugs.layout();
    auto found =
        (*conn)->exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 0 AND %4 = 0")
                          .arg(data::RecordLayout::rowIdColumn(), data::RecordLayout::quote(layout.table()),
                               layout.column(layout.fieldIndex(QStringLiteral("PrgID"))),
                               layout.column(layout.fieldIndex(QStringLiteral("CreateDate")))));
    if (!found)
        return found.error();
    std::vector<qint64> rows;
    while (found.value()->next())
        rows.push_back(found.value()->value(0).toLongLong());
    int removed = 0;
    for (const qint64 row : rows) {
        data::Record claim = bugs.newRecord();
        claim.setRowId(row);
        // Held: the copy that claimed it still runs (on this computer), or its lease has not run
        // out (on another); read again once held, as another copy may have written into it.
        auto held = session.holds().holdAndRead(bugs, claim);
        if (!held) {
            if (held.error().code == data::ErrorCode::RecordHeld ||
                held.error().code == data::ErrorCode::RecordNotFound)
                continue;
            return held.error();
        }
        if (!untouched(bugs, claim)) {
            session.holds().release(bugs, claim);
            continue;
        }
        auto gone = issues->remove(claim);
        session.holds().release(bugs, claim);
        if (!gone)
            return gone.error();
        ++removed;
    }
    return removed;
}

} // namespace tarvo::core
