#include "platform/data/ChangeCheck.h"
#include "platform/data/Connection.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/ParentRows.h"
#include "platform/data/RecordHolds.h"
#include "platform/data/RecordReader.h"
#include "platform/data/Session.h"
#include "platform/data/SqliteStatements.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"
#include "platform/runtime/Messages.h"

#include <QSqlQuery>

#include <optional>

// The writes of a data file: numbering, inserting, updating and removing records.

namespace tarvo::data {

namespace {
constexpr int kMsgDuplicateKey = 15;
constexpr int kMsgAutoIncrement = 35;
constexpr int kAutoNumberAttempts = 3;
} // namespace

Result<qint64> FileManager::nextNumber(const Record &record)
{
    const int key = m_layout->autoNumberKey();
    const KeyDecl &k = m_layout->key(key);
    const int leading = int(k.components.size()) - 1;
    const int f = m_layout->fieldIndex(k.components.back().field);
    auto conn = connection();
    if (!conn)
        return conn.error();
    if (m_nextNumberSql.isEmpty())
        m_nextNumberSql =
            QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3")
                .arg(m_layout->column(f), RecordLayout::quote(m_layout->table()), keyEquals(key, leading));
    std::vector<qint64> highest;
    if (auto r =
            RecordReader::readIntegers(**conn, m_nextNumberSql, keyValues(key, record, leading), highest);
        !r)
        return r.error();
    return (highest.empty() ? 0 : highest.front()) + 1;
}

Result<void> FileManager::addRow(Record &record)
{
    auto conn = connection();
    if (!conn)
        return conn.error();
    QVariantList values;
    values.reserve(m_layout->fieldCount());
    for (int i = 0; i < m_layout->fieldCount(); ++i)
        values << record.value(i);
    // SQLite tells the new row without a result set, which saves a good part of an insert; its
    // statement runs on the C API, which binds the texts as the UTF-8 they are stored in.
    if (SqliteStatements *statements = (*conn)->sqlite()) {
        auto id = statements->insert(m_insertSql, values);
        if (!id)
            return id.error();
        record.setRowId(*id);
        ++m_rowsChanged;
        return {};
    }
    const bool returning = (*conn)->store().dialect().insertReturnsRowId();
    auto q = (*conn)->exec(returning ? m_insertReturningSql : m_insertSql, values);
    if (!q)
        return q.error();
    const QVariant id =
        returning ? (q.value()->next() ? q.value()->value(0) : QVariant()) : q.value()->lastInsertId();
    if (!id.isValid())
        return makeError(ErrorCode::FileSystemError, QStringLiteral("The new row has no number"));
    record.setRowId(id.toLongLong());
    ++m_rowsChanged;
    return {};
}

Result<void> FileManager::writeRow(Record &record, const Record *stored)
{
    auto conn = connection();
    if (!conn)
        return conn.error();
    QVariantList values;
    // The numbers of the columns set, two bytes each: the key of the statement made for them.
    QByteArray changed;
    for (int i = 0; i < m_layout->fieldCount(); ++i) {
        if (stored && stored->value(i) == record.value(i))
            continue;
        values << record.value(i);
        if (stored)
            changed.append(char(i & 0xff)).append(char(i >> 8));
    }
    values << record.rowId();
    // Every index of a column in the SET list is rewritten, so a change names only its fields; the
    // check has read the row already, so with none changed there is nothing to write.
    if (stored && changed.isEmpty())
        return {};
    QString sql = m_updateSql;
    if (stored) {
        QString &made = m_setSql[changed];
        if (made.isEmpty()) {
            QStringList sets;
            for (int i = 0; i < m_layout->fieldCount(); ++i)
                if (stored->value(i) != record.value(i))
                    sets << m_layout->column(i) + QStringLiteral(" = ?");
            made = QStringLiteral("UPDATE %1 SET %2 WHERE \"_rid\" = ?")
                       .arg(RecordLayout::quote(m_layout->table()), sets.join(QLatin1Char(',')));
        }
        sql = made;
    }
    auto written = (*conn)->write(sql, values);
    if (!written)
        return written.error();
    if (*written == 0)
        return makeError(ErrorCode::RecordNotFound, errorCodeText(ErrorCode::RecordNotFound));
    ++m_rowsChanged;
    return {};
}

Error FileManager::duplicateError(const Record &record, const Error &error)
{
    // Name the key that the record collides with, as the message shows it.
    auto conn = connection();
    for (int k = 0; conn && k < m_layout->keyCount(); ++k) {
        const KeyDecl &key = m_layout->key(k);
        if (!key.unique || key.dynamic)
            continue;
        const int n = int(key.components.size());
        QVariantList params = keyValues(k, record, n);
        params << record.rowId();
        auto q = (*conn)->exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND \"_rid\" <> ? LIMIT 1")
                                   .arg(RecordLayout::quote(m_layout->table()), keyEquals(k, n)),
                               params);
        if (q && q.value()->next()) {
            const QString desc = m_layout->keyDescription(k);
            report(kMsgDuplicateKey, error, QString(), desc, desc);
            return error;
        }
    }
    report(kMsgDuplicateKey, error);
    return error;
}

Error FileManager::writeError(const Record &record, const Error &error)
{
    if (error.code == ErrorCode::DuplicateKey)
        return duplicateError(record, error);
    // A collision is run again by its transaction's owner (Transaction::run), unseen by the user.
    if (error.code != ErrorCode::Collision)
        report(0, error);
    return error;
}

Result<void> FileManager::insertNumbered(Record &record, bool claimOnly)
{
    const int key = m_layout->autoNumberKey();
    const int f = m_layout->fieldIndex(m_layout->key(key).components.back().field);
    auto conn = connection();
    if (!conn)
        return conn.error();
    for (;;) {
        Error last;
        for (int attempt = 0; attempt < kAutoNumberAttempts; ++attempt) {
            Record attemptRecord = record;
            if (claimOnly) {
                attemptRecord.clear();
                const auto &comps = m_layout->key(key).components;
                for (size_t c = 0; c + 1 < comps.size(); ++c) {
                    const int lf = m_layout->fieldIndex(comps[c].field);
                    attemptRecord.setValue(lf, record.value(lf));
                }
            }
            qint64 number = 0;
            Result<void> added = [&]() -> Result<void> {
                // Reading the highest number and adding the record is one transaction that holds
                // the table's numbering, so no other copy can take the number in between. Inside
                // a transaction SQLite already holds the write lock and undoes a failed statement
                // by itself; PostgreSQL needs a savepoint to go on after a failed one.
                std::optional<Transaction> tx;
                if ((*conn)->transactionDepth() == 0 ||
                    (*conn)->store().dialect().failedStatementSpoilsTransaction()) {
                    tx.emplace(**conn);
                    if (!tx->started())
                        return tx->started();
                }
                if (auto locked = (*conn)->store().lockNumbering(**conn, m_layout->table()); !locked)
                    return locked;
                auto next = nextNumber(record);
                if (!next)
                    return next.error();
                number = *next;
                attemptRecord.setValue(f, number);
                if (auto r = addRow(attemptRecord); !r)
                    return r;
                // A claimed number is held from the start: no other copy writes into it meanwhile.
                if (auto held = claimOnly ? m_session.holds().hold(*this, attemptRecord) : Result<void>();
                    !held)
                    return held;
                return tx ? tx->commit() : Result<void>();
            }();
            if (added) {
                record.setValue(f, number);
                record.setRowId(attemptRecord.rowId());
                return {};
            }
            last = added.error();
            if (last.code == ErrorCode::DuplicateKey && !claimOnly && number != 0) {
                // Only a collision on the number is worth another number.
                auto q = (*conn)->exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                                           .arg(RecordLayout::quote(m_layout->table()), m_layout->column(f)),
                                       {number});
                if (!(q && q.value()->next())) {
                    attemptRecord.setRowId(0);
                    return duplicateError(attemptRecord, last);
                }
            }
        }
        const int answer = report(kMsgAutoIncrement, last, QString(), m_layout->keyDescription(key));
        if (answer != Button::Yes)
            return last;
    }
}

Result<void> FileManager::primeRecord(Record &record)
{
    if (auto w = checkWritable(); !w)
        return w;
    if (!record.isValid() || &record.layout() != m_layout.get())
        record = Record(m_layout);
    record.clear();
    m_claimedRow = 0;
    if (m_layout->autoNumberKey() >= 0) {
        auto claimed = insertNumbered(record, true);
        if (!claimed)
            return claimed;
        m_claimedRow = record.rowId();
    }
    for (const auto &[field, value] : m_layout->decl().insertDefaults)
        record.setValue(field, value);
    return {};
}

Result<void> FileManager::cancelPrimed(Record &record)
{
    if (m_claimedRow == 0 || record.rowId() != m_claimedRow)
        return {};
    m_claimedRow = 0;
    m_session.holds().release(*this, record);
    auto r = remove(record);
    record.setRowId(0);
    return r;
}

Result<void> FileManager::checkBeforeWrite(const Record &record)
{
    if (auto whole = checkWhole(record); !whole)
        return whole;
    if (auto texts = checkTexts(record); !texts)
        return texts;
    if (auto w = checkWritable(); !w)
        return w;
    return validate(record);
}

Result<void> FileManager::insert(Record &record)
{
    if (auto ready = checkBeforeWrite(record); !ready)
        return ready;
    if (!ParentRows::anyFor(*this))
        return insertRow(record, false);
    // The parents are checked and held in the insert's transaction, so none goes meanwhile.
    auto conn = connection();
    if (!conn)
        return conn.error();
    std::optional<Transaction> tx;
    if ((*conn)->transactionDepth() == 0 && !tx.emplace(**conn).started())
        return tx->started();
    if (auto held = ParentRows::hold(*this, record); !held)
        return writeError(record, held.error());
    auto r = insertRow(record, tx.has_value());
    if (r && tx)
        r = tx->commit();
    return r;
}

Result<void> FileManager::insertRow(Record &record, bool ownTransaction)
{
    // On PostgreSQL a refused statement spoils its transaction: in the one the insert opened for
    // itself the row gets a savepoint of its own, so that the message can still name what refused it.
    auto apart = [&](const std::function<Result<void>()> &write) -> Result<void> {
        auto conn = connection();
        if (!ownTransaction || !conn || !(*conn)->store().dialect().failedStatementSpoilsTransaction())
            return write();
        Transaction step(**conn);
        if (!step.started())
            return step.started();
        if (auto r = write(); !r)
            return r;
        return step.commit();
    };
    if (m_claimedRow != 0 && record.rowId() == m_claimedRow) {
        if (auto r = apart([&] { return writeRow(record); }); !r)
            return writeError(record, r.error());
        m_claimedRow = 0;
        m_session.holds().release(*this, record);
        return {};
    }
    record.setRowId(0);
    const int key = m_layout->autoNumberKey();
    if (key >= 0) {
        const int f = m_layout->fieldIndex(m_layout->key(key).components.back().field);
        if (record.value(f).toLongLong() == 0)
            return insertNumbered(record, false);
    }
    if (auto r = apart([&] { return addRow(record); }); !r)
        return writeError(record, r.error());
    return {};
}

Result<void> FileManager::update(Record &record)
{
    return updateFrom(record, nullptr);
}

Result<void> FileManager::update(Record &record, const Record &stored)
{
    // A record of another row cannot stand for this one: that case writes the whole row.
    return updateFrom(record, stored.rowId() == record.rowId() && stored.rowId() != 0 ? &stored : nullptr);
}

Result<void> FileManager::updateFrom(Record &record, const Record *stored)
{
    if (auto ready = checkBeforeWrite(record); !ready)
        return ready;
    auto conn = connection();
    if (!conn)
        return conn.error();
    // The check holds the row from its read to the write.
    std::optional<Transaction> tx;
    Record current;
    Result<void> r =
        stored && (*conn)->transactionDepth() == 0 ? tx.emplace(**conn).started() : Result<void>();
    if (r && stored)
        r = ChangeCheck::check(*this, record, *stored, current);
    if (r && stored)
        r = ParentRows::hold(*this, record, &current);
    if (r)
        r = writeRow(record, stored);
    if (r && tx)
        r = tx->commit();
    if (!r)
        return r.error().code == ErrorCode::RecordChanged ? r.error() : writeError(record, r.error());
    m_replaced = std::move(current);
    return {};
}

Result<void> FileManager::remove(Record &record)
{
    if (auto whole = checkWhole(record); !whole)
        return whole;
    if (auto w = checkWritable(); !w)
        return w;
    auto conn = connection();
    if (!conn)
        return conn.error();
    auto q = (*conn)->exec(
        QStringLiteral("DELETE FROM %1 WHERE \"_rid\" = ?").arg(RecordLayout::quote(m_layout->table())),
        {record.rowId()});
    if (!q)
        return writeError(record, q.error());
    if (q.value()->numRowsAffected() == 0)
        return makeError(ErrorCode::RecordNotFound, errorCodeText(ErrorCode::RecordNotFound));
    ++m_rowsChanged;
    return {};
}

} // namespace tarvo::data
