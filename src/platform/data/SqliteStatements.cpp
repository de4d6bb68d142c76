/*
 * Runs SQL on one SQLite connection straight through the C API. start() finds or prepares the
 * statement for a SQL text in m_cache, resets it and binds the parameters; stepRows() steps it and
 * hands each row to a reader; done() resets it so it holds no read open while it stays cached for
 * the next call. The row readers decode columns by the layout's field types through ColumnDecoder,
 * with the row id in the column after the fields. A progress handler set in the constructor lets
 * the shared stop count interrupt any statement, and the destructor removes it before finalising
 * the cache.
 */
#include "platform/data/SqliteStatements.h"

#include "platform/data/RecordLayout.h"
#include "platform/data/SqliteStore.h"

#include <sqlite3.h>

namespace tarvo::data {

namespace {
// Binds by the variant's type: integer kinds as 64-bit integers, floats as doubles, byte arrays as
// blobs, and anything else as its text in UTF-8. A null byte array or a null string binds NULL,
// while an empty non-null one binds an empty blob or text. SQLITE_TRANSIENT makes SQLite copy the
// bytes, which is needed because b and utf8 are gone when this returns.
int bindValue(sqlite3_stmt *st, int index, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return sqlite3_bind_null(st, index);
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return sqlite3_bind_int64(st, index, v.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return sqlite3_bind_int64(st, index, sqlite3_int64(v.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, index, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        if (b.isNull())
            return sqlite3_bind_null(st, index);
        return sqlite3_bind_blob64(st, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QString s = v.toString();
        if (s.isNull())
            return sqlite3_bind_null(st, index);
        const QByteArray utf8 = s.toUtf8();
        return sqlite3_bind_text64(st, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }
    }
}
// Steps a statement, handing each row to onRow; the statement goes back to its cache at the end.
template <typename OnRow>
Result<void> stepRows(SqliteStatements &statements, const QString &sql, const QVariantList &params,
                      OnRow onRow)
{
    auto started = statements.start(sql, params);
    if (!started)
        return started.error();
    sqlite3_stmt *st = *started;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        onRow(st);
    // Any code but SQLITE_DONE is an error, an interrupt from the stops included. The error is
    // read before done(), so the reset does not come between the failing step and the message.
    if (rc != SQLITE_DONE) {
        const Error e = statements.lastError();
        SqliteStatements::done(st);
        return e;
    }
    SqliteStatements::done(st);
    return {};
}

// Column i of the row a statement stands on, in the field type's C++ type. Empty texts and bytes
// share one buffer instead of allocating per row.
class ColumnDecoder final {
  public:
    // A NULL column decodes as the type's empty value (empty text, empty bytes, 0 or 0.0), never
    // as an invalid variant, because SQLite reports it with zero bytes.
    void decode(sqlite3_stmt *st, int i, FieldType type, QVariant &v) const
    {
        switch (type) {
        case FieldType::Real:
        case FieldType::Decimal:
            v = QVariant(sqlite3_column_double(st, i));
            break;
        case FieldType::String:
        case FieldType::CString:
        case FieldType::Memo: {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
            const int bytes = sqlite3_column_bytes(st, i);
            v = bytes > 0 ? QVariant(QString::fromUtf8(text, bytes)) : m_emptyText;
            break;
        }
        case FieldType::Blob: {
            const void *data = sqlite3_column_blob(st, i);
            const int bytes = sqlite3_column_bytes(st, i);
            v = bytes > 0 ? QVariant(QByteArray(static_cast<const char *>(data), bytes)) : m_emptyBytes;
            break;
        }
        // Every other field type is read as a 64-bit integer, whatever the column holds.
        default:
            v = QVariant(qint64(sqlite3_column_int64(st, i)));
            break;
        }
    }

  private:
    const QVariant m_emptyText{QStringLiteral("")};
    const QVariant m_emptyBytes{QByteArray("")};
};

// Steps of the virtual machine between two looks at the connection's stops.
constexpr int kStepsBetweenLooks = 1000;
// SQLite calls this every kStepsBetweenLooks steps of a running statement, and a nonzero answer
// interrupts the statement. A relaxed load is enough because the count only needs to be seen
// eventually; it orders no other memory.
int stopsStand(void *stops)
{
    return static_cast<std::atomic<int> *>(stops)->load(std::memory_order_relaxed) > 0 ? 1 : 0;
}
} // namespace

SqliteStatements::SqliteStatements(sqlite3 *db) : m_db(db)
{
    // The atomic the handler reads is owned by m_stops, so it lives as long as this object, which
    // removes the handler before it goes.
    sqlite3_progress_handler(m_db, kStepsBetweenLooks, &stopsStand, m_stops.get());
}

SqliteStatements::~SqliteStatements()
{
    // The handler is removed first because it points into m_stops, which dies with this object,
    // while the connection closes only afterwards.
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    for (sqlite3_stmt *st : std::as_const(m_cache))
        sqlite3_finalize(st);
}

Error SqliteStatements::lastError() const
{
    return SqliteStore::classifyNative(sqlite3_extended_errcode(m_db),
                                       QString::fromUtf8(sqlite3_errmsg(m_db)),
                                       QString::fromUtf8(sqlite3_db_filename(m_db, "main")));
}

Result<sqlite3_stmt *> SqliteStatements::start(const QString &sql, const QVariantList &params)
{
    // The reference inserts an empty slot for a new text. A failed prepare removes that slot
    // again, so the next call with the same text tries afresh rather than finding a null.
    sqlite3_stmt *&st = m_cache[sql];
    if (!st) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st,
                               nullptr) != SQLITE_OK) {
            const Error e = lastError();
            sqlite3_finalize(st);
            m_cache.remove(sql);
            return e;
        }
    }
    sqlite3_reset(st);
    // Clearing leaves NULL in any parameter that params does not reach, instead of a value from
    // the statement's last run. SQLite numbers parameters from 1, hence i + 1.
    sqlite3_clear_bindings(st);
    for (int i = 0; i < params.size(); ++i)
        if (bindValue(st, i + 1, params.at(i)) != SQLITE_OK) {
            const Error e = lastError();
            // The statement stays in the cache, reset, for the next start().
            sqlite3_reset(st);
            return e;
        }
    return st;
}

Result<void> SqliteStatements::insertSet(const QString &table, int width, const std::vector<qint64> &numbers)
{
    QStringList marks;
    for (int c = 0; c < width; ++c)
        marks << QStringLiteral("?");
    auto st = start(QStringLiteral("INSERT OR IGNORE INTO temp.%1 VALUES (%2)")
                        .arg(RecordLayout::quote(table), marks.join(u',')),
                    {});
    if (!st)
        return st.error();
    // One savepoint for all of them: a journal's sync per member would cost more than the members.
    if (sqlite3_exec(m_db, "SAVEPOINT tarvo_set", nullptr, nullptr, nullptr) != SQLITE_OK)
        return lastError();
    // Members are taken width at a time as one row. With width 2 and numbers 1 to 5 the rows are
    // (1,2) and (3,4), and the 5 that cannot fill a row is left out. INSERT OR IGNORE drops a row
    // the table already holds.
    const size_t step = size_t(std::max(width, 1));
    for (size_t at = 0; at + step <= numbers.size(); at += step) {
        for (size_t c = 0; c < step; ++c)
            sqlite3_bind_int64(*st, int(c) + 1, numbers[at + c]);
        if (sqlite3_step(*st) != SQLITE_DONE) {
            const Error e = lastError();
            done(*st);
            // Undoes the rows of this set written so far, then ends the savepoint, so the
            // connection's transaction stands as it did before.
            sqlite3_exec(m_db, "ROLLBACK TO tarvo_set; RELEASE tarvo_set", nullptr, nullptr, nullptr);
            return e;
        }
        // The reset keeps the bindings, but the next row binds every column again anyway.
        sqlite3_reset(*st);
    }
    done(*st);
    if (sqlite3_exec(m_db, "RELEASE tarvo_set", nullptr, nullptr, nullptr) != SQLITE_OK)
        return lastError();
    return {};
}

void SqliteStatements::done(sqlite3_stmt *statement)
{
    sqlite3_reset(statement);
}

Result<void> SqliteStatements::readRecords(const QString &sql, const QVariantList &params,
                                           const LayoutPtr &layout, const std::vector<int> &fields,
                                           std::vector<Record> &rows)
{
    const bool partial = !fields.empty();
    const std::vector<FieldType> types = RecordReader::columnTypes(*layout, fields);
    const int n = int(types.size());
    const size_t fieldSlots = size_t(layout->fieldCount());
    const ColumnDecoder decoder;
    return stepRows(*this, sql, params, [&](sqlite3_stmt *st) {
        // The fields a partial record did not read stay invalid: Record gives them their
        // shared empty value, so a row costs only the values it read.
        std::vector<QVariant> values(fieldSlots);
        // In a partial record, column i lands in slot fields[i]; otherwise it lands in slot i.
        // With fields {3, 7}, column 0 fills slot 3 and column 1 fills slot 7. The row id is
        // column n, the one after the last field. Rows are appended, and rows is never cleared.
        for (int i = 0; i < n; ++i)
            decoder.decode(st, i, types[size_t(i)], values[size_t(partial ? fields[size_t(i)] : i)]);
        rows.emplace_back(layout, std::move(values), qint64(sqlite3_column_int64(st, n)));
        rows.back().setPartial(partial);
    });
}

Result<void> SqliteStatements::readValues(const QString &sql, const QVariantList &params,
                                          const RecordLayout &layout, const std::vector<int> &fields,
                                          const RecordReader::RowValues &row)
{
    const std::vector<FieldType> types = RecordReader::columnTypes(layout, fields);
    const int n = int(types.size());
    // One vector serves every row, and the next row overwrites it, so the callback must copy
    // whatever it keeps.
    std::vector<QVariant> values(static_cast<size_t>(n));
    const ColumnDecoder decoder;
    return stepRows(*this, sql, params, [&](sqlite3_stmt *st) {
        for (int i = 0; i < n; ++i)
            decoder.decode(st, i, types[size_t(i)], values[size_t(i)]);
        row(values, qint64(sqlite3_column_int64(st, n)));
    });
}

Result<void> SqliteStatements::readIntegers(const QString &sql, const QVariantList &params,
                                            std::vector<qint64> &values)
{
    // Only the first column of each row is read, appended to values.
    return stepRows(*this, sql, params,
                    [&](sqlite3_stmt *st) { values.push_back(qint64(sqlite3_column_int64(st, 0))); });
}

Result<qint64> SqliteStatements::insert(const QString &sql, const QVariantList &params)
{
    auto started = start(sql, params);
    if (!started)
        return started.error();
    const int rc = sqlite3_step(*started);
    if (rc != SQLITE_DONE) {
        const Error e = lastError();
        done(*started);
        return e;
    }
    done(*started);
    // sqlite3_last_insert_rowid belongs to the connection and gives its latest successful insert's
    // id. An INSERT that added no row leaves it at the earlier insert's id.
    return qint64(sqlite3_last_insert_rowid(m_db));
}

} // namespace tarvo::data
