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

std::optional<Tip> firstOf(const std::vector<data::Record> &rows)
{
    if (rows.empty())
        return std::nullopt;
    return tipOf(rows.front());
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

// An anchor of key values alone stands just before the rows with those values.
Result<std::optional<Tip>> TipCursor::after(qint32 id)
{
    data::View view(m_tips, KeyId);
    data::Record anchor = m_tips.newRecord();
    anchor.setValue(QStringLiteral("TIP:ID"), qint64(id) + 1);
    Result<std::vector<data::Record>> rows = view.rowsAfter(&anchor, 1);
    if (!rows)
        return rows.error();
    return firstOf(*rows);
}

Result<std::optional<Tip>> TipCursor::before(qint32 id)
{
    data::View view(m_tips, KeyId);
    data::Record anchor = m_tips.newRecord();
    anchor.setValue(QStringLiteral("TIP:ID"), id);
    Result<std::vector<data::Record>> rows = view.rowsBefore(&anchor, 1);
    if (!rows)
        return rows.error();
    return firstOf(*rows);
}

} // namespace tarvo::core
