#pragma once

#include "listext/ColumnDefinition.h"
#include "listext/MemoryRowSource.h"

namespace tarvo::listext::test {

// The columns of the rows such a source holds: the ID and the description.
inline ColumnDefinitions columns()
{
    ColumnDefinition id;
    id.field = QStringLiteral("BUG:ID");
    id.header = QStringLiteral("ID");
    ColumnDefinition description;
    description.field = QStringLiteral("BUG:Description");
    description.header = QStringLiteral("Description");
    return {id, description};
}

// A source of rows held in memory (an ID and a description) that counts after its first page, for a
// test source that changes only how it counts: every read goes to `rows`.
class MemoryBackedSource : public RowSource {
  public:
    MemoryRowSource rows{{QStringLiteral("BUG:ID"), QStringLiteral("BUG:Description")}};

    QStringList fields() const override { return rows.fields(); }
    Result<std::vector<SourceRow>> rowsAfter(const SourceRow *anchor, int n) override
    {
        return rows.rowsAfter(anchor, n);
    }
    Result<std::vector<SourceRow>> rowsBefore(const SourceRow *anchor, int n) override
    {
        return rows.rowsBefore(anchor, n);
    }
    qint64 rowKey(const SourceRow &row) const override { return rows.rowKey(row); }
    Result<std::vector<SourceRow>> rowsAt(qint64 key, int n) override { return rows.rowsAt(key, n); }
    Result<std::vector<SourceRow>> locate(const QVariantList &leading, int n) override
    {
        return rows.locate(leading, n);
    }
    Result<qint64> position(const SourceRow &row) override { return rows.position(row); }
    Result<qint64> count() override { return rows.count(); }
    bool countsBeforePage() override { return false; }
    Result<void> setOrder(const std::vector<SortKey> &keys) override { return rows.setOrder(keys); }
    Result<void> setFilter(const QString &expression) override { return rows.setFilter(expression); }
    QString filter() const override { return rows.filter(); }
};

} // namespace tarvo::listext::test
