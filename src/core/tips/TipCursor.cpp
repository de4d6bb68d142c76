#include "core/tips/TipCursor.h"

#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/View.h"

#include <vector>

namespace tarvo::core {

namespace {

const QString KeyId = QStringLiteral("TIP:KeyID");

Tip tipOf(const data::Record &record)
{
    return Tip{qint32(record.integer(QStringLiteral("TIP:ID"))), record.text(QStringLiteral("TIP:DESC")),
               record.text(QStringLiteral("TIP:Tip"))};
}

// The row nearest to `id` on the side asked for; rows with that very number do not count.
std::optional<Tip> nearest(const std::vector<data::Record> &rows, qint32 id, bool above)
{
    std::optional<Tip> found;
    for (const data::Record &row : rows) {
        const Tip tip = tipOf(row);
        if (above ? tip.id <= id : tip.id >= id)
            continue;
        if (!found || (above ? tip.id < found->id : tip.id > found->id))
            found = tip;
    }
    return found;
}

} // namespace

Result<qint64> TipCursor::count()
{
    data::View view(m_tips, KeyId);
    return view.count();
}

Result<std::optional<Tip>> TipCursor::numbered(qint32 id)
{
    data::Record record = m_tips.newRecord();
    record.setValue(QStringLiteral("TIP:ID"), id);
    if (Result<void> found = m_tips.fetch(KeyId, record); !found) {
        if (found.error().code == data::ErrorCode::RecordNotFound)
            return std::optional<Tip>();
        return found.error();
    }
    return std::optional<Tip>(tipOf(record));
}

// Two rows from an anchor of key values alone: with or without the row of that number itself, the
// nearest other one is among them.
Result<std::optional<Tip>> TipCursor::after(qint32 id)
{
    data::View view(m_tips, KeyId);
    data::Record anchor = m_tips.newRecord();
    anchor.setValue(QStringLiteral("TIP:ID"), id);
    Result<std::vector<data::Record>> rows = view.rowsAfter(&anchor, 2);
    if (!rows)
        return rows.error();
    return nearest(*rows, id, true);
}

Result<std::optional<Tip>> TipCursor::before(qint32 id)
{
    data::View view(m_tips, KeyId);
    data::Record anchor = m_tips.newRecord();
    anchor.setValue(QStringLiteral("TIP:ID"), id);
    Result<std::vector<data::Record>> rows = view.rowsBefore(&anchor, 2);
    if (!rows)
        return rows.error();
    return nearest(*rows, id, false);
}

} // namespace tarvo::core
