#include "core/conversions/BlankClaims.h"

#include "platform/data/FileManager.h"
#include "platform/data/RecordHolds.h"
#include "platform/data/RelationManager.h"
#include "platform/data/Session.h"
#include "platform/data/View.h"

#include <vector>

namespace tarvo::core {

Result<int> removeBlankClaims(data::Session &session)
{
    data::RelationManager *issues = session.relations(QStringLiteral("Bugs"));
    if (!issues)
        return makeError(2, QStringLiteral("No file Bugs"));
    if (auto opened = issues->open(); !opened)
        return opened.error();
    data::FileManager &bugs = issues->file();
    // Every issue the program stores has its program and the day it was made; a claim has
    // neither until its OK writes them.
    data::View blank(bugs, QStringLiteral("KeyID"));
    blank.setFilter(data::SqlCondition{QStringLiteral("\"PrgID\" = 0 AND \"CreateDate\" = 0"), {}});
    auto ids = blank.rowIds();
    if (!ids)
        return ids.error();
    auto claims = blank.rowsOfIds(*ids);
    if (!claims)
        return claims.error();
    std::vector<data::Record> rows = *claims;
    int removed = 0;
    for (data::Record &claim : rows) {
        // Held: the copy that claimed it still runs and its form is open.
        if (!session.holds().hold(bugs, claim))
            continue;
        auto gone = issues->remove(claim);
        session.holds().release(bugs, claim);
        if (!gone)
            return gone.error();
        ++removed;
    }
    return removed;
}

} // namespace tarvo::core
