/*
 * Opens one declared file's table on the session's connection, then reads and checks its records.
 * The constructor builds the insert, update and row-by-id statements once from the layout. open()
 * checks the table and creates it, waits or reindexes as its errors call for, leaving the manager
 * open and possibly read-only. Errors reach the user through report(), which fills a FileError for
 * the session's reporter. Fetch statements per key and the list of cascading relations are built
 * on first use and kept.
 */
#include "platform/data/FileManager.h"

#include "platform/data/Connection.h"
#include "platform/data/Dictionary.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/ErrorReporter.h"
#include "platform/data/RecordReader.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "platform/data/TableStatistics.h"
#include "platform/runtime/Translator.h"

#include <QSqlQuery>
#include <QThread>

namespace tarvo::data {

namespace {
// Message numbers of the error object's table; 0, used below, means that no entry fits and the
// reporter words the error itself.
constexpr int kMsgAccessDenied = 2;
constexpr int kMsgCreateFailed = 12;
constexpr int kMsgRangeError = 18;
constexpr int kMsgOpenFailed = 26;
constexpr int kMsgKeysNotBuilt = 29;
constexpr int kMsgInvalidKey = 30;
} // namespace

// Columns, placeholders and "column = ?" terms all follow field order, so these statements take
// the record's values in that order; the update takes the row id as its last parameter.
FileManager::FileManager(Session &session, LayoutPtr layout)
    : m_session(session), m_layout(std::move(layout)), m_buffer(m_layout)
{
    QStringList cols, marks, sets;
    for (int i = 0; i < m_layout->fieldCount(); ++i) {
        cols << m_layout->column(i);
        marks << QStringLiteral("?");
        sets << m_layout->column(i) + QStringLiteral(" = ?");
    }
    const QString table = RecordLayout::quote(m_layout->table());
    m_insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    // The same insert, which also gives back the new row's "_rid".
    m_insertReturningSql = m_insertSql + QStringLiteral(" RETURNING \"_rid\"");
    m_updateSql =
        QStringLiteral("UPDATE %1 SET %2 WHERE \"_rid\" = ?").arg(table, sets.join(QLatin1Char(',')));
    m_rowSql = QStringLiteral("SELECT %1 FROM %2 WHERE \"_rid\" = ?").arg(m_layout->selectList(), table);
}

Result<Connection *> FileManager::connection()
{
    return m_session.connection();
}

QString FileManager::storedName() const
{
    // Messages name the file in the user's language; the table keeps its stored name.
    return translated("%1 (table %2)").arg(m_session.store().location(), m_layout->table());
}

// Takes the error's own text, or the code's runtime text when it has none, and drops a leading
// "<location>: " because %File already names the store: with location X, "X: the disk is full"
// becomes "the disk is full". Returns the reporter's button.
int FileManager::report(int messageNumber, const Error &error, const QString &field, const QString &key,
                        const QString &message) const
{
    FileError e;
    e.messageNumber = messageNumber;
    e.file = storedName();
    e.field = field;
    e.key = key;
    e.errorCode = error.code;
    e.cause = error.cause;
    e.errorText = error.message.isEmpty() ? errorCodeText(error.code) : error.message;
    // The message names the file already.
    const QString location = m_session.store().location() + QStringLiteral(": ");
    if (e.errorText.startsWith(location))
        e.errorText.remove(0, location.size());
    e.message = message;
    return m_session.report(e);
}

// Once open, later calls return at once; a failed tryOpen() leaves the manager closed, so the next
// use tries again.
Result<void> FileManager::open()
{
    if (m_open)
        return {};
    auto r = tryOpen();
    if (r)
        m_open = true;
    return r;
}

// Takes over the open and read-only state of another manager without touching the store; nothing
// happens when this one is open already or that one is not.
void FileManager::openLike(const FileManager &opened)
{
    if (m_open || !opened.m_open)
        return;
    m_open = true;
    m_readOnly = opened.m_readOnly;
}

// Each pass takes the connection, checks the owning table unless the store counts it ready
// already, then checks write access.
Result<void> FileManager::tryOpen()
{
    // The table belongs to the base file of an alias; its declaration makes and converts it.
    LayoutPtr owner = m_layout;
    if (!m_layout->decl().aliasOf.isEmpty())
        if (LayoutPtr base = m_session.dictionary().layout(m_layout->decl().aliasOf))
            owner = base;
    // Retry limits: two creates for a missing table, one 100 ms pause on denied access and one
    // reindex. The next failure of the same kind ends the open.
    int creates = 0;
    bool accessRetried = false;
    bool rebuilt = false;
    for (;;) {
        auto conn = connection();
        if (!conn) {
            report(kMsgOpenFailed, conn.error());
            return conn.error();
        }
        Store &store = (*conn)->store();
        // Starts as success, so a table the store counts ready goes straight to the write check.
        Result<void> checked;
        if (!store.isTableReady(owner->table())) {
            checked = TableSchema(**conn, *owner).check();
            if (checked) {
                store.setTableReady(owner->table(), true);
                // Inside a transaction the table's readiness lasts only as long as the
                // transaction, because a rollback undoes the creation or conversion.
                if ((*conn)->transactionDepth() > 0)
                    (*conn)->readyUntilRollback(owner->table());
            }
        }
        if (checked && !store.canWrite(**conn, owner->table()))
            checked = makeError(ErrorCode::AccessDenied, errorCodeText(ErrorCode::AccessDenied));
        if (checked) {
            m_readOnly = false;
            return {};
        }
        const Error err = checked.error();
        // A store held by another is no reason to open the file read-only: the user hears why
        // and the next use opens it again.
        if (err.cause == ErrorCause::Busy) {
            report(kMsgOpenFailed, err);
            return err;
        }
        switch (err.code) {
        case ErrorCode::FileNotFound:
            if (creates++ >= 2) {
                report(kMsgOpenFailed, err);
                return err;
            }
            if (auto made = TableSchema(**conn, *owner).create(); !made) {
                report(kMsgCreateFailed, made.error());
                return made.error();
            }
            continue;
        // A first denial is retried once after 100 ms. A second one is reported and the file opens
        // read-only; open() counts that as success, so writes then fail in checkWritable().
        case ErrorCode::AccessDenied:
            if (!accessRetried) {
                accessRetried = true;
                QThread::msleep(100);
                continue;
            }
            report(kMsgAccessDenied, err);
            m_readOnly = true;
            return {};
        // The bad keys are reported, the store reindexes the owner's table and the check runs
        // again; a second such error is reported as an open failure.
        case ErrorCode::KeysNeedRebuilding:
            if (rebuilt) {
                report(kMsgOpenFailed, err);
                return err;
            }
            rebuilt = true;
            report(kMsgInvalidKey, err);
            if (auto fixed = store.reindex(**conn, owner->table()); !fixed) {
                report(kMsgKeysNotBuilt, fixed.error());
                return fixed.error();
            }
            continue;
        default:
            report(kMsgOpenFailed, err);
            return err;
        }
    }
}

// Statistics are refreshed only for a writable open file with at least
// TableStatistics::MinimumRows rows changed and no transaction open, and the result is ignored.
// Otherwise the count stays and adds to the count at the next close.
void FileManager::close()
{
    // A file that grew or shrank in bulk through this manager (an import, a mass delete) leaves
    // the planner statistics for the rows it holds now.
    if (m_open && !m_readOnly && m_rowsChanged >= TableStatistics::MinimumRows)
        if (auto conn = connection(); conn && (*conn)->transactionDepth() == 0) {
            (void)TableStatistics::keepCurrentAfterChanges(**conn, m_layout->table(), m_rowsChanged);
            m_rowsChanged = 0;
        }
    m_open = false;
    m_readOnly = false;
    m_claimedRow = 0;
}

// Opens on demand, then refuses the write with AccessDenied when the open ended read-only.
Result<void> FileManager::checkWritable()
{
    if (auto r = open(); !r)
        return r;
    if (m_readOnly)
        return makeError(ErrorCode::AccessDenied, errorCodeText(ErrorCode::AccessDenied));
    return {};
}

void FileManager::load(const QSqlQuery &query, Record &record) const
{
    record = RecordReader::fromQuery(query, m_layout);
}

Result<void> FileManager::select(const QString &sql, const QVariantList &params, std::vector<Record> &rows,
                                 const std::vector<int> &fields)
{
    auto conn = connection();
    if (!conn)
        return conn.error();
    return RecordReader::read(**conn, m_layout, sql, params, rows, fields);
}

// Only where the dialect cannot keep NUL in text: the first string field holding one is reported
// with message 0 and stops the write.
Result<void> FileManager::checkTexts(const Record &record)
{
    if (m_session.store().dialect().keepsNulInText())
        return {};
    for (int i = 0; i < m_layout->fieldCount(); ++i) {
        const QVariant &v = record.value(i);
        if (v.typeId() != QMetaType::QString || !v.toString().contains(QChar(0)))
            continue;
        const Error err =
            makeError(ErrorCode::InvalidRecordDeclaration,
                      QStringLiteral("The text of %1 holds a NUL character, which %2 cannot keep")
                          .arg(m_layout->fullFieldName(i), storedName()));
        report(0, err, m_layout->fullFieldName(i));
        return err;
    }
    return {};
}

// Any record marked partial is reported with message 0 and refused.
Result<void> FileManager::checkWhole(const Record &record)
{
    if (!record.isPartial())
        return {};
    const Error err = makeError(ErrorCode::InvalidRecordDeclaration,
                                QStringLiteral("The record was read with some of its fields only "
                                               "and cannot be written"));
    report(0, err);
    return err;
}

// Keeps the first of the rows read. No rows gives RecordNotFound, which is returned but not
// reported here.
Result<void> FileManager::selectOne(const QString &sql, const QVariantList &params, Record &record)
{
    std::vector<Record> rows;
    if (auto r = select(sql, params, rows); !r)
        return r;
    if (rows.empty())
        return makeError(ErrorCode::RecordNotFound, errorCodeText(ErrorCode::RecordNotFound));
    record = std::move(rows.front());
    return {};
}

// Joins "term = ?" for the first `components` key components, at most as many as the key has, with
// the key's case rule applied. No components gives "1 = 1", so the WHERE clause stays valid.
QString FileManager::keyEquals(int key, int components) const
{
    const KeyDecl &k = m_layout->key(key);
    QStringList terms;
    for (int c = 0; c < components && c < int(k.components.size()); ++c) {
        const int f = m_layout->fieldIndex(k.components[size_t(c)].field);
        terms << TableSchema::orderTerm(*m_layout, f, k.caseInsensitive, false) + QStringLiteral(" = ?");
    }
    return terms.isEmpty() ? QStringLiteral("1 = 1") : terms.join(QStringLiteral(" AND "));
}

// Gives the record's values in the same order and count as keyEquals(), so statement text and
// parameters pair up.
QVariantList FileManager::keyValues(int key, const Record &record, int components) const
{
    QVariantList values;
    const KeyDecl &k = m_layout->key(key);
    for (int c = 0; c < components && c < int(k.components.size()); ++c)
        values << record.value(m_layout->fieldIndex(k.components[size_t(c)].field));
    return values;
}

// Each range is checked on the field's value as a double, bounds included; a range on an
// undeclared field is skipped. With low 1 and high 12, a value of 13 reports message 18 with "1 ..
// 12" as its message.
Result<void> FileManager::validate(const Record &record)
{
    for (const RangeCheck &check : m_layout->decl().rangeChecks) {
        const int f = m_layout->fieldIndex(check.field);
        if (f < 0)
            continue;
        const double v = record.value(f).toDouble();
        if (v < check.low || v > check.high) {
            const QString range =
                QString::number(check.low) + QStringLiteral(" .. ") + QString::number(check.high);
            const Error err =
                makeError(ErrorCode::InvalidRecordDeclaration, QStringLiteral("Value out of range"));
            report(kMsgRangeError, err, m_layout->fullFieldName(f), QString(), range);
            return err;
        }
    }
    return {};
}

// Overwrites the record with the first row whose key fields equal its own, in the key's order. The
// statement text is built once per key and kept. Dynamic keys have no fixed components and are
// refused.
Result<void> FileManager::fetch(const QString &keyName, Record &record)
{
    if (auto o = open(); !o)
        return o;
    const int key = m_layout->keyIndex(keyName);
    if (key < 0 || m_layout->key(key).dynamic)
        return makeError(ErrorCode::InvalidRecordDeclaration,
                         QStringLiteral("No key %1 in %2").arg(keyName, m_layout->label()));
    QString &sql = m_fetchSql[key];
    const int n = int(m_layout->key(key).components.size());
    if (sql.isEmpty()) {
        const KeyDecl &k = m_layout->key(key);
        QStringList order;
        for (const KeyComponent &c : k.components)
            order << TableSchema::orderTerm(*m_layout, m_layout->fieldIndex(c.field), k.caseInsensitive,
                                            c.descending);
        // The row id breaks ties, so LIMIT 1 picks the same row among equal key values.
        order << RecordLayout::rowIdColumn();
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                  .arg(m_layout->selectList(), RecordLayout::quote(m_layout->table()), keyEquals(key, n),
                       order.join(QLatin1Char(',')));
    }
    return selectOne(sql, keyValues(key, record, n), record);
}

// Indexes into the dictionary's relations of those that cascade deletes to this file as child,
// matched by label without regard to case. They are found on the first call and kept.
const std::vector<int> &FileManager::cascadingParents()
{
    if (!m_cascadingParents) {
        std::vector<int> found;
        const std::vector<RelationDecl> &relations = m_session.dictionary().decl().relations;
        for (int i = 0; i < int(relations.size()); ++i) {
            const RelationDecl &relation = relations[size_t(i)];
            if (relation.remove == RelationMode::Cascade &&
                relation.child.compare(m_layout->label(), Qt::CaseInsensitive) == 0)
                found.push_back(i);
        }
        m_cascadingParents = std::move(found);
    }
    return *m_cascadingParents;
}

// Opens on demand and reads the row by its id with the statement built in the constructor.
Result<void> FileManager::fetchRow(qint64 rowId, Record &record)
{
    if (auto o = open(); !o)
        return o;
    return selectOne(m_rowSql, {rowId}, record);
}

} // namespace tarvo::data
