/*
 * Makes sure a record whose parent's deletion cascades to it is never written under a deleted
 * parent. Two notes of a parent's key are built the same way: hold() makes one from the child's
 * link fields, and forget() makes one from the parent's own fields. For each cascading relation
 * that owns the record and whose links moved, hold() looks for the parent with the dialect's
 * key-share lock clause. When no parent is found, hold() looks up the "_tarvo_gone" notes that
 * forget() writes inside the deletion's transaction. A gone parent refuses the write; a link that
 * never named a record passes.
 */
#include "platform/data/ParentRows.h"

#include "platform/data/Connection.h"
#include "platform/data/Dictionary.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"

#include <QSet>

namespace tarvo::data {

namespace {

bool parentLinkBlank(const QVariant &value)
{
    // Blank means a null value, text that is empty after trimming, or the exact untrimmed text
    // "0".
    return value.isNull() || value.toString().trimmed().isEmpty() || value.toString() == QLatin1String("0");
}

// Whether `record` is a child of this relation at all: the mail log keeps several owners apart.
bool parentOwns(const RelationDecl &relation, const Record &record)
{
    const RecordLayout &layout = record.layout();
    for (const auto &[field, value] : relation.childCondition) {
        const int f = layout.fieldIndex(field);
        // A condition field that the layout lacks counts as not owned, and each value is
        // normalised to the field's type before comparing.
        if (f < 0 || record.value(f) != Record::normalised(layout.field(f), value))
            return false;
    }
    return true;
}

// The text that names a parent by the values of a relation's links: "ID=5", "TYPE=1|SORT=2".
// `asChild`: the values are read from the child's link fields, else from the parent's fields.
QString parentKeyText(const RelationDecl &relation, const Record &record, bool asChild)
{
    // Each part is named by the upper-cased parent field in the relation's link order on both
    // sides, so the child's and the parent's texts match. For example, links (TYPE, KIND) and
    // (SORT, ORD) with a child holding KIND=1 and ORD=2 give "TYPE=1|SORT=2".
    QStringList parts;
    for (const auto &[parentField, childField] : relation.links)
        parts << parentField.toUpper() + QLatin1Char('=') +
                     record.value(asChild ? childField : parentField).toString().trimmed();
    return parts.join(QLatin1Char('|'));
}

} // namespace

bool ParentRows::anyFor(FileManager &child)
{
    return !child.cascadingParents().empty();
}

Result<void> ParentRows::hold(FileManager &child, const Record &record, const Record *was)
{
    Session &session = child.session();
    const std::vector<RelationDecl> &relations = session.dictionary().decl().relations;
    // cascadingParents() holds positions into the dictionary's relations vector.
    for (const int place : child.cascadingParents()) {
        const RelationDecl &relation = relations[size_t(place)];
        if (!parentOwns(relation, record))
            continue;
        bool named = true;
        // A new record (no `was`) always counts as moved; the short-circuit also keeps `was` from
        // being dereferenced when it is null.
        bool moved = was == nullptr;
        for (const auto &[parentField, childField] : relation.links) {
            named = named && !parentLinkBlank(record.value(childField));
            // Any one changed link field moves the record, but every link must be non-blank for it
            // to name a parent.
            moved = moved || record.value(childField) != was->value(childField);
        }
        if (!named || !moved)
            continue;
        FileManager *parent = session.file(relation.parent);
        // A relation whose parent file the session does not give is not checked.
        if (!parent)
            continue;
        if (auto opened = parent->open(); !opened)
            return opened;
        const RecordLayout &pl = parent->layout();
        QStringList terms;
        QVariantList params;
        for (const auto &[parentField, childField] : relation.links) {
            const int pf = pl.fieldIndex(parentField);
            terms << pl.column(pf) + QStringLiteral(" = ?");
            // The child's value is normalised to the parent field's type, so it compares as the
            // parent stores it.
            params << Record::normalised(pl.field(pf), record.value(childField));
        }
        auto conn = parent->connection();
        if (!conn)
            return conn.error();
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                                .arg(RecordLayout::quote(pl.table()), terms.join(QStringLiteral(" AND "))) +
                            (*conn)->store().dialect().lockKeyShare();
        auto found = (*conn)->exists(sql, params);
        if (!found)
            return found.error();
        // The parent exists and, through the lock clause, stays until the transaction ends, so the
        // next relation is checked.
        if (*found)
            continue;
        // No such parent. One that was deleted (meanwhile, or while this record was being made)
        // takes its children with it, so this one is refused; a link that never named a record
        // is the record's own business.
        const QString key = parentKeyText(relation, record, true);
        // The key is built from the child's links so that it matches the text forget() stored from
        // the parent's fields.
        auto gone = (*conn)->exists(
            QStringLiteral("SELECT 1 FROM \"_tarvo_gone\" WHERE \"tablename\" = ? AND \"keyvalues\" = ?"),
            {pl.table(), key});
        if (!gone)
            return gone.error();
        // No note means the link never named a record, and the write goes ahead.
        if (*gone)
            return makeError(
                ErrorCode::RestrictedByRelation,
                QStringLiteral("%1 (%2)").arg(errorCodeText(ErrorCode::RestrictedByRelation), pl.label()));
    }
    return {};
}

Result<void> ParentRows::forget(FileManager &parent, const Record &stored)
{
    QSet<QString> keys;
    // Only relations that cascade on removal and whose parent matches this file's label, ignoring
    // case, leave a note.
    for (const RelationDecl &relation : parent.session().dictionary().decl().relations) {
        if (relation.remove != RelationMode::Cascade ||
            relation.parent.compare(parent.layout().label(), Qt::CaseInsensitive) != 0)
            continue;
        // The set drops duplicate texts when two relations give the same key.
        keys << parentKeyText(relation, stored, false);
    }
    auto conn = parent.connection();
    if (!conn)
        return conn.error();
    for (const QString &key : keys) {
        // ON CONFLICT DO NOTHING keeps a single note when the same parent key is deleted again;
        // the first failing insert ends the loop with its error.
        auto q = (*conn)->exec(QStringLiteral("INSERT INTO \"_tarvo_gone\" (\"tablename\", \"keyvalues\") "
                                              "VALUES (?, ?) ON CONFLICT DO NOTHING"),
                               {parent.layout().table(), key});
        if (!q)
            return q.error();
    }
    return {};
}

} // namespace tarvo::data
