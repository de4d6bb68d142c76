#include "core/lists/DataStatusSource.h"

#include "core/lists/ReadKeyOrder.h"
#include "platform/data/Record.h"

namespace tarvo::core {

RowsRead<StatusRow> DataStatusSource::statuses()
{
    RowsRead<StatusRow> read;
    const auto take = [&](const data::Record &record) {
        read.rows.push_back({qint32(record.integer(QStringLiteral("STA:PrgID"))),
                             int(record.integer(QStringLiteral("STA:SORT"))),
                             record.text(QStringLiteral("STA:STATUS")),
                             record.integer(QStringLiteral("STA:GRAY")) != 0,
                             qint32(record.integer(QStringLiteral("STA:COLOR")))});
    };
    const QString key = QStringLiteral("STA:KeyPrgIDSortStatus");
    if (m_programId == 0) {
        read.error = readKeyOrder(m_session, QStringLiteral("Status"), key, {0}, take);
        return read;
    }
    // The general list and the program's own in one read (one round trip to a server): the key
    // leads with the program, so the general rows still come first, each list in its key order.
    const data::SqlCondition both{QStringLiteral("\"PrgID\" IN (?, ?)"), {0, m_programId}};
    read.error = readKeyOrderWhere(m_session, QStringLiteral("Status"), key, both, take);
    return read;
}

} // namespace tarvo::core
