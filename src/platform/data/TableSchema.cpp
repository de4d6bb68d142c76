#include "platform/data/TableSchema.h"

#include "platform/data/Connection.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/Record.h"
#include "platform/data/Store.h"
#include "platform/data/TableMarks.h"
#include "platform/data/TableStatistics.h"
#include "platform/data/TextIndex.h"
#include "platform/data/Transaction.h"

#include <QCryptographicHash>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace tarvo::data {

TableSchema::TableSchema(Connection &connection, const RecordLayout &layout)
    : m_connection(connection), m_store(connection.store()), m_layout(layout)
{
}

QString TableSchema::indexName(const QString &table, const QString &key)
{
    QString name = table + QLatin1Char('_') + key;
    if (name.size() > 60) // PostgreSQL cuts identifiers at 63 bytes
        name = name.left(48) + QLatin1Char('_') +
               QString::fromLatin1(
                   QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex().left(10));
    return name;
}

QString TableSchema::orderTerm(const RecordLayout &layout, int field, bool caseInsensitive, bool descending)
{
    QString term = layout.column(field);
    if (layout.isText(field))
        term += QStringLiteral(" COLLATE ") + Store::collation(caseInsensitive);
    if (descending)
        term += QStringLiteral(" DESC");
    return term;
}

QString TableSchema::columnDefinition(int field) const
{
    const FieldType type = m_layout.field(field).type;
    return m_layout.column(field) + QLatin1Char(' ') + m_store.columnType(type) +
           QStringLiteral(" NOT NULL DEFAULT ") + m_store.columnDefault(type);
}

TableSchema::Index TableSchema::index(const QString &name, const QStringList &terms, bool unique) const
{
    const QString indexName = TableSchema::indexName(m_layout.table(), name);
    return Index{indexName,
                 QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                     .arg(unique ? QStringLiteral("UNIQUE ") : QString(), RecordLayout::quote(indexName),
                          RecordLayout::quote(m_layout.table()), terms.join(QStringLiteral(", ")))};
}

std::vector<TableSchema::Index> TableSchema::keyIndexes() const
{
    std::vector<Index> indexes;
    for (int k = 0; k < m_layout.keyCount(); ++k) {
        const KeyDecl &key = m_layout.key(k);
        if (key.dynamic || key.components.empty())
            continue;
        QStringList terms;
        for (const KeyComponent &c : key.components) {
            const int f = m_layout.fieldIndex(c.field);
            if (f < 0) {
                terms.clear();
                break;
            }
            terms << orderTerm(m_layout, f, key.caseInsensitive, c.descending);
        }
        if (terms.isEmpty())
            continue;
        if (!key.unique)
            terms << RecordLayout::rowIdColumn();
        indexes.push_back(index(key.name, terms, key.unique));
    }
    return indexes;
}

std::vector<TableSchema::Index> TableSchema::listIndexes() const
{
    std::vector<Index> indexes;
    const FileDecl &decl = m_layout.decl();
    const KeyDecl *primary = nullptr;
    for (int k = 0; k < m_layout.keyCount() && !primary; ++k)
        if (m_layout.key(k).primary)
            primary = &m_layout.key(k);
    QStringList cover;
    for (const QString &name : decl.listIndexCover)
        if (const int f = m_layout.fieldIndex(name); f >= 0)
            cover << m_layout.column(f);
    for (const QString &name : decl.listIndexes) {
        const int f = m_layout.fieldIndex(name);
        if (f < 0)
            continue;
        // The order of a list sorted by a header click without regard to case: the field, ties
        // broken by the primary key (its texts compared the same way).
        QStringList terms{orderTerm(m_layout, f, true, false)};
        if (primary)
            for (const KeyComponent &c : primary->components)
                if (const int p = m_layout.fieldIndex(c.field); p >= 0 && p != f)
                    terms << orderTerm(m_layout, p, true, c.descending);
        indexes.push_back(index(QStringLiteral("List") + m_layout.field(f).name, terms + cover, false));
        if (m_layout.isText(f))
            indexes.push_back(
                index(QStringLiteral("ListUpper") + m_layout.field(f).name,
                      QStringList{QStringLiteral("UPPER(") + m_layout.column(f) + QLatin1Char(')')} + cover,
                      false));
    }
    return indexes;
}

Result<void> TableSchema::createIndexes()
{
    std::vector<Index> indexes = keyIndexes();
    for (Index &i : listIndexes())
        indexes.push_back(std::move(i));
    for (const Index &i : indexes)
        if (auto r = m_connection.execDirect(i.sql); !r)
            return r;
    return TextIndex::ensure(m_connection, m_layout);
}

Result<void> TableSchema::createMissingListIndexes()
{
    const std::vector<Index> indexes = listIndexes();
    if (indexes.empty())
        return {};
    auto existing = m_store.tableIndexes(m_connection, m_layout.table());
    if (!existing)
        return existing.error();
    const bool missing = std::any_of(indexes.begin(), indexes.end(), [&](const Index &i) {
        return !existing->contains(i.name, Qt::CaseInsensitive);
    });
    // A file this program may only read is read without them.
    if (!missing || !m_store.canWrite(m_connection, m_layout.table()))
        return {};
    Transaction tx(m_connection);
    if (!tx.started())
        return tx.started();
    for (const Index &i : indexes)
        if (auto r = m_connection.execDirect(i.sql); !r)
            return r;
    return tx.commit();
}

Result<int> TableSchema::storedVersion()
{
    return m_store.storedVersion(m_connection, m_layout.table());
}

Result<void> TableSchema::setVersion()
{
    auto q = m_connection.exec(
        QStringLiteral("INSERT INTO \"_tarvo_layouts\" (\"tablename\", \"version\") VALUES (?, ?) "
                       "ON CONFLICT (\"tablename\") DO UPDATE SET \"version\" = excluded.\"version\""),
        {m_layout.table(), m_layout.decl().version});
    m_store.catalogueChanged();
    if (!q)
        return q.error();
    return {};
}

Result<void> TableSchema::check()
{
    if (auto r = checkLayout(); !r)
        return r;
    // A table of an older store gets the triggers of its write mark now. Without them it opens all
    // the same (this user may not make them): its lists then read it anew at every look.
    auto marked = TableMarks::ensure(m_connection, m_layout.table());
    m_store.setTableMarked(m_layout.table(), marked && *marked);
    return {};
}

Result<void> TableSchema::checkLayout()
{
    auto columns = m_store.tableColumns(m_connection, m_layout.table());
    if (!columns)
        return columns.error();
    if (columns->isEmpty())
        return makeError(ErrorCode::FileNotFound, errorCodeText(ErrorCode::FileNotFound));
    auto version = storedVersion();
    if (!version)
        return version.error();
    if (*version < 0)
        return makeError(ErrorCode::InvalidRecordDeclaration,
                         QStringLiteral("Table %1 has no layout version").arg(m_layout.table()));
    if (*version > m_layout.decl().version)
        return makeError(ErrorCode::InvalidRecordDeclaration,
                         QStringLiteral("The data file is stored in layout version %1; this program "
                                        "knows version %2 only")
                             .arg(*version)
                             .arg(m_layout.decl().version));
    if (*version < m_layout.decl().version)
        return upgrade(*columns);
    for (int i = 0; i < m_layout.fieldCount(); ++i)
        if (!columns->contains(m_layout.field(i).name.toLower()))
            return makeError(
                ErrorCode::InvalidRecordDeclaration,
                QStringLiteral("Field %1 is missing from the stored file").arg(m_layout.fullFieldName(i)));
    // The lists' indexes came after many files were made: such a file gets them now. They only
    // make reads faster: when they cannot be made now (another copy holds the database, or makes
    // them at the same moment), the file opens all the same and the next open tries again.
    (void)createMissingListIndexes();
    // Reading the last row touches the far end of the table, where a cut-off file shows; where
    // the store can, the planner's estimate of the rows comes with it.
    auto last = m_store.lastRow(m_connection, m_layout.table());
    if (!last)
        return last.error();
    const auto [lastRow, analysed] = *last;
    if (lastRow < TableStatistics::MinimumRows && m_layout.decl().textIndex.isEmpty())
        return {};
    if (!m_store.canWrite(m_connection, m_layout.table()))
        return {};
    // Statistics only guide the planner: when they cannot be written now (another copy holds the
    // database), the file opens all the same and the next open tries again.
    (void)TableStatistics::keepCurrent(m_connection, m_layout.table(), lastRow, analysed);
    // A folder made before the file declared its text index gets it now, filled from its rows;
    // one this program may only read is searched without it.
    if (m_layout.decl().textIndex.isEmpty())
        return {};
    // Where the index is there, as the catalogue tells, there is nothing to do.
    if (m_store.cataloguedIndex(m_connection, m_layout.table(), TextIndex::tableName(m_layout)))
        return {};
    Transaction tx(m_connection);
    if (!tx.started())
        return tx.started();
    if (auto r = TextIndex::ensure(m_connection, m_layout); !r)
        return r;
    return tx.commit();
}

Result<void> TableSchema::create()
{
    Transaction tx(m_connection);
    if (!tx.started())
        return tx.started();
    QStringList defs{m_store.rowIdDeclaration()};
    for (int i = 0; i < m_layout.fieldCount(); ++i)
        defs << columnDefinition(i);
    auto r = m_connection.execDirect(
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
            .arg(RecordLayout::quote(m_layout.table()), defs.join(QStringLiteral(", "))));
    if (!r)
        return r;
    r = createIndexes();
    if (!r)
        return r;
    // With the table, so that no write to it goes unmarked; the check that follows the creation
    // tells whether they are there.
    (void)TableMarks::ensure(m_connection, m_layout.table());
    auto existing = storedVersion();
    if (!existing)
        return existing.error();
    if (*existing < 0) {
        r = setVersion();
        if (!r)
            return r;
    }
    return tx.commit();
}

Result<void> TableSchema::upgrade(const QStringList &oldColumnsSeen)
{
    Transaction tx(m_connection);
    if (!tx.started())
        return tx.started();
    // Another copy may have converted the file while this one waited for the write lock: the
    // catalogue is read again within the transaction.
    m_store.catalogueChanged();
    auto version = storedVersion();
    if (!version)
        return version.error();
    if (*version >= m_layout.decl().version)
        return tx.commit();
    auto cols = m_store.tableColumns(m_connection, m_layout.table());
    if (!cols)
        return cols.error();
    const QStringList oldColumns = cols->isEmpty() ? oldColumnsSeen : *cols;
    const QString table = RecordLayout::quote(m_layout.table());
    const FileDecl &decl = m_layout.decl();

    QStringList added;
    for (int i = 0; i < m_layout.fieldCount(); ++i) {
        if (oldColumns.contains(m_layout.field(i).name.toLower()))
            continue;
        auto r = m_connection.execDirect(
            QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, columnDefinition(i)));
        if (!r)
            return r;
        added << m_layout.field(i).name.toLower();
    }
    for (const SetIfNewRule &rule : decl.setIfNew) {
        const int f = m_layout.fieldIndex(rule.field);
        if (f < 0 || !added.contains(m_layout.field(f).name.toLower()))
            continue;
        const bool numbering = rule.value.compare(QLatin1String("AUTONUMBER"), Qt::CaseInsensitive) == 0;
        auto q =
            numbering
                ? m_connection.exec(
                      QStringLiteral("UPDATE %1 SET %2 = n.rn FROM (SELECT \"_rid\" AS rid, "
                                     "ROW_NUMBER() OVER (ORDER BY \"_rid\") AS rn FROM %1) AS n "
                                     "WHERE n.rid = %1.\"_rid\"")
                          .arg(table, m_layout.column(f)))
                : m_connection.exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, m_layout.column(f)),
                                    {Record::normalised(m_layout.field(f), rule.value)});
        if (!q)
            return q.error();
    }
    QStringList sets;
    for (const AlternateNameRule &rule : decl.alternateNames) {
        const int f = m_layout.fieldIndex(rule.field);
        const QString stored = rule.storedName.mid(rule.storedName.indexOf(QLatin1Char(':')) + 1);
        if (f < 0 || stored.isEmpty() || !oldColumns.contains(stored.toLower()) ||
            stored.compare(m_layout.field(f).name, Qt::CaseInsensitive) == 0)
            continue;
        sets << m_layout.column(f) + QStringLiteral(" = ") + RecordLayout::quote(stored);
    }
    if (!sets.isEmpty()) {
        // One statement, so every value comes from the record as it was stored.
        auto r = m_connection.execDirect(
            QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", "))));
        if (!r)
            return r;
    }
    auto r = createIndexes();
    if (!r)
        return r;
    r = setVersion();
    if (!r)
        return r;
    return tx.commit();
}

} // namespace tarvo::data
