/*
 * Carries out updates and deletes of one file's records, together with what the declared relations
 * require of the related child files: refusing, cascading or clearing link fields. The constructor
 * sorts the dictionary's relations into those where this file is the parent and those where it is
 * the child; open opens this file and every related one. update and remove run updateWithin or
 * removeWithin inside a single transaction through inOneTransaction. Those walk the child
 * relations, either with one UPDATE or DELETE per relation or row by row through the child's own
 * RelationManager, recursing at most kMaxDepth levels deep. The parent row itself is written last.
 */
#include "platform/data/RelationManager.h"

#include "platform/data/ChangeCheck.h"
#include "platform/data/Connection.h"
#include "platform/data/Dictionary.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/ParentRows.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"

#include <QSqlQuery>

namespace tarvo::data {

namespace {
// Message numbers handed to the child file's report when a restricted relation refuses the change.
constexpr int kMsgRestrictedDelete = 33;
constexpr int kMsgRestrictedUpdate = 34;
// Bounds the recursion through cascading relations, which would otherwise not end on a cycle of
// relations. Level 0 is the caller's record, so levels 0 to 32 run.
constexpr int kMaxDepth = 32;
} // namespace

// Labels are compared case-insensitively, so a relation whose parent and child are both this file
// lands in both lists. Pointers into the dictionary's relation list are kept, so that list must
// outlive this manager.
RelationManager::RelationManager(Session &session, FileManager &file) : m_session(session), m_file(file)
{
    const QString label = file.layout().label();
    for (const RelationDecl &r : session.dictionary().decl().relations) {
        if (r.parent.compare(label, Qt::CaseInsensitive) == 0)
            m_children.push_back(&r);
        if (r.child.compare(label, Qt::CaseInsensitive) == 0)
            m_parents.push_back(&r);
    }
}

Result<void> RelationManager::open()
{
    if (auto r = m_file.open(); !r)
        return r;
    // Opens the file on the other side of each relation. A label with no manager is skipped, and
    // the first failing open is returned.
    for (const auto *list : {&m_children, &m_parents})
        for (const RelationDecl *r : *list) {
            const QString &other = list == &m_children ? r->child : r->parent;
            if (FileManager *fm = m_session.file(other))
                if (auto o = fm->open(); !o)
                    return o;
        }
    return {};
}

// Builds "column = ?" terms joined with AND and appends their values to `params` in the same
// order. A caller that puts SET parameters in front must push them before this call, because the
// placeholder order follows.
QString RelationManager::childWhere(const RelationDecl &relation, FileManager &child, const Record &parent,
                                    QVariantList &params) const
{
    const RecordLayout &cl = child.layout();
    // The children are those the child key finds: a case-insensitive key finds "ANNA" under "anna".
    const int key = relation.childKey.isEmpty() ? -1 : cl.keyIndex(relation.childKey);
    const bool caseInsensitive = key >= 0 && cl.key(key).caseInsensitive;
    QStringList terms;
    for (const auto &[parentField, childField] : relation.links) {
        const int cf = cl.fieldIndex(childField);
        QString column = cl.column(cf);
        if (caseInsensitive && cl.isText(cf))
            column += QStringLiteral(" COLLATE ") + Store::collation(true);
        terms << column + QStringLiteral(" = ?");
        // Parent values are normalised to the child field's type so that they compare equal to
        // what the child stores.
        params << Record::normalised(cl.field(cf), parent.value(parentField));
    }
    // The relation's fixed conditions narrow the children further, and they are always compared
    // without the case-insensitive collation.
    for (const auto &[childField, value] : relation.childCondition) {
        const int cf = cl.fieldIndex(childField);
        terms << cl.column(cf) + QStringLiteral(" = ?");
        params << Record::normalised(cl.field(cf), value);
    }
    return terms.join(QStringLiteral(" AND "));
}

Result<std::vector<qint64>> RelationManager::childRows(const RelationDecl &relation, FileManager &child,
                                                       const Record &parent)
{
    QVariantList params;
    const QString where = childWhere(relation, child, parent, params);
    auto conn = m_session.connection();
    if (!conn)
        return conn.error();
    // Row ids come back in ascending order, so row-by-row processing visits the children in a
    // stable order.
    auto q = (*conn)->exec(QStringLiteral("SELECT \"_rid\" FROM %1 WHERE %2 ORDER BY \"_rid\"")
                               .arg(RecordLayout::quote(child.layout().table()), where),
                           params);
    if (!q)
        return q.error();
    std::vector<qint64> rows;
    while (q.value()->next())
        rows.push_back(q.value()->value(0).toLongLong());
    return rows;
}

// Returns true when the child file has relations of its own whose mode for this operation is not
// None. A bulk statement would pass those relations by, so each child row has to go through the
// child's manager, which Session::relations builds on demand.
bool RelationManager::needsRowByRow(FileManager &child, bool forDelete)
{
    RelationManager *rm = m_session.relations(child.layout().label());
    if (!rm)
        return false;
    for (const RelationDecl *r : rm->children())
        if ((forDelete ? r->remove : r->update) != RelationMode::None)
            return true;
    return false;
}

Result<void> RelationManager::update(Record &record)
{
    return inOneTransaction(record, [&] { return updateWithin(record, 0); });
}

Result<void> RelationManager::update(Record &record, const Record &stored)
{
    // A record of another row cannot stand for this one: that case reads the row as usual.
    const Record *known = stored.rowId() == record.rowId() && stored.rowId() != 0 ? &stored : nullptr;
    return inOneTransaction(record, [&] { return updateWithin(record, 0, known); });
}

Result<void> RelationManager::remove(Record &record)
{
    return inOneTransaction(record, [&] { return removeWithin(record, 0); });
}

// A change or delete with everything it cascades to: all of it, or nothing.
Result<void> RelationManager::inOneTransaction(Record &record, const std::function<Result<void>()> &work)
{
    // The whole-record check and the opening of every related file happen before the transaction
    // starts, so a failure there starts no transaction.
    if (auto whole = m_file.checkWhole(record); !whole)
        return whole;
    if (auto o = open(); !o)
        return o;
    auto conn = m_session.connection();
    if (!conn)
        return conn.error();
    // The work runs inside Transaction::run on the session's connection. Its result, success or
    // error, is returned unchanged after the collision check below.
    auto done = Transaction::run(**conn, work);
    // Run again as often as it sensibly can be, a collision is an error after all.
    if (!done && done.error().code == ErrorCode::Collision && (*conn)->transactionDepth() == 0)
        m_file.report(0, done.error());
    return done;
}

Result<void> RelationManager::refuseIfReferenced(const RelationDecl &rel, FileManager &child,
                                                 const Record &parent, int message)
{
    // Any child found by the relation's links and conditions refuses the parent change. The error
    // is reported through the child file with the given message number and then returned.
    auto rows = childRows(rel, child, parent);
    if (!rows)
        return rows.error();
    if (rows->empty())
        return {};
    const Error e = makeError(ErrorCode::RestrictedByRelation, errorCodeText(33));
    child.report(message, e);
    return e;
}

Result<void> RelationManager::updateWithin(Record &record, int depth, const Record *stored)
{
    if (depth > kMaxDepth)
        return makeError(ErrorCode::FileSystemError, QStringLiteral("Relations nest too deep"));
    // When no stored record is known, the row is fetched as stored, which gives the link values
    // from before the caller's edit.
    Record fetched;
    if (!stored) {
        fetched = m_file.newRecord();
        if (auto r = m_file.fetchRow(record.rowId(), fetched); !r)
            return r;
    }
    const Record &old = stored ? *stored : fetched;
    for (const RelationDecl *rel : m_children) {
        bool changed = false;
        // A relation matters only when at least one parent link field differs between the old
        // record and the edited one, compared by QVariant equality.
        for (const auto &link : rel->links)
            changed = changed || old.value(link.first) != record.value(link.first);
        if (!changed || rel->update == RelationMode::None)
            continue;
        FileManager *child = m_session.file(rel->child);
        if (!child)
            continue;
        // The child must be writable before any restrict check or write takes place.
        if (auto o = child->checkWritable(); !o)
            return o;
        const RecordLayout &cl = child->layout();
        // Restrict looks for children under the old link values, because those are the values the
        // children still hold.
        if (rel->update == RelationMode::Restrict) {
            if (auto r = refuseIfReferenced(*rel, *child, old, kMsgRestrictedUpdate); !r)
                return r;
            continue;
        }
        // Cascade writes the new link values into the children, Clear empties them.
        auto newValue = [&](const QString &parentField, const QString &childField) {
            const int cf = cl.fieldIndex(childField);
            return rel->update == RelationMode::Cascade
                       ? Record::normalised(cl.field(cf), record.value(parentField))
                       : Record::emptyValue(cl.field(cf));
        };
        // Each child row is fetched, its link fields are set to the new values, and it is passed
        // to the child's own updateWithin one level deeper, so the child's relations run in turn.
        if (needsRowByRow(*child, false)) {
            auto rows = childRows(*rel, *child, old);
            if (!rows)
                return rows.error();
            RelationManager *crm = m_session.relations(rel->child);
            for (qint64 row : *rows) {
                Record c = child->newRecord();
                if (auto f = child->fetchRow(row, c); !f)
                    return f;
                for (const auto &[pf, cf] : rel->links)
                    c.setValue(cf, newValue(pf, cf));
                if (auto u = crm->updateWithin(c, depth + 1); !u)
                    return u;
            }
            continue;
        }
        // The SET parameters are pushed before childWhere appends the WHERE parameters, which
        // matches the placeholder order in the statement.
        QVariantList params;
        QStringList sets;
        for (const auto &[pf, cf] : rel->links) {
            sets << cl.column(cl.fieldIndex(cf)) + QStringLiteral(" = ?");
            params << newValue(pf, cf);
        }
        // Children are matched by the old record's link values.
        const QString where = childWhere(*rel, *child, old, params);
        auto conn = m_session.connection();
        auto q = (*conn)->exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                   .arg(RecordLayout::quote(cl.table()), sets.join(QLatin1Char(',')), where),
                               params);
        if (!q) {
            // A duplicate key is reported with message 15 and other errors with message 0. A
            // collision is not reported here; inOneTransaction reports it.
            if (q.error().code == ErrorCode::DuplicateKey)
                child->report(15, q.error());
            else if (q.error().code != ErrorCode::Collision)
                child->report(0, q.error());
            return q.error();
        }
    }
    // The parent row is written only after all its children have been brought in line.
    return stored ? m_file.update(record, *stored) : m_file.update(record);
}

Result<void> RelationManager::removeWithin(Record &record, int depth)
{
    if (depth > kMaxDepth)
        return makeError(ErrorCode::FileSystemError, QStringLiteral("Relations nest too deep"));
    // The children are found by the record as stored, not as the caller may have edited it. The
    // row is held first, so that no child is added under it while its children go (see ParentRows).
    Record stored = m_file.newRecord();
    if (auto r = ChangeCheck::fetchHeld(m_file, record.rowId(), stored); !r)
        return r;
    for (const RelationDecl *rel : m_children) {
        if (rel->remove == RelationMode::None)
            continue;
        FileManager *child = m_session.file(rel->child);
        if (!child)
            continue;
        if (auto o = child->checkWritable(); !o)
            return o;
        const RecordLayout &cl = child->layout();
        if (rel->remove == RelationMode::Restrict) {
            if (auto r = refuseIfReferenced(*rel, *child, stored, kMsgRestrictedDelete); !r)
                return r;
            continue;
        }
        // Only Cascade goes row by row. Clear always uses one UPDATE, even when the child has
        // relations of its own.
        if (rel->remove == RelationMode::Cascade && needsRowByRow(*child, true)) {
            auto rows = childRows(*rel, *child, stored);
            if (!rows)
                return rows.error();
            RelationManager *crm = m_session.relations(rel->child);
            for (qint64 row : *rows) {
                Record c = child->newRecord();
                auto f = child->fetchRow(row, c);
                if (!f && f.error().code == ErrorCode::RecordNotFound)
                    continue; // already gone through another relation of this deletion
                if (!f)
                    return f;
                if (auto d = crm->removeWithin(c, depth + 1); !d)
                    return d;
            }
            continue;
        }
        QVariantList params;
        QString sql;
        // Cascade deletes the matching children in one statement. The other remaining mode sets
        // their link fields to each field's empty value, with SET parameters ahead of the WHERE
        // ones.
        if (rel->remove == RelationMode::Cascade) {
            const QString where = childWhere(*rel, *child, stored, params);
            sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(RecordLayout::quote(cl.table()), where);
        } else {
            QStringList sets;
            for (const auto &link : rel->links) {
                const int cf = cl.fieldIndex(link.second);
                sets << cl.column(cf) + QStringLiteral(" = ?");
                params << Record::emptyValue(cl.field(cf));
            }
            const QString where = childWhere(*rel, *child, stored, params);
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                      .arg(RecordLayout::quote(cl.table()), sets.join(QLatin1Char(',')), where);
        }
        auto conn = m_session.connection();
        auto q = (*conn)->exec(sql, params);
        if (!q) {
            if (q.error().code != ErrorCode::Collision)
                child->report(0, q.error());
            return q.error();
        }
    }
    auto r = m_file.remove(record);
    // A row already gone counts as success, and ParentRows::forget is then not called.
    if (!r && r.error().code == ErrorCode::RecordNotFound)
        return {};
    if (!r)
        return r;
    // A child written after this under the gone record is refused.
    return ParentRows::forget(m_file, stored);
}

} // namespace tarvo::data
