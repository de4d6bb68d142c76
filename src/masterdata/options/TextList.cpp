/*
 * Maps each single-text list to its file label, text field and optional key, and reads, adds,
 * changes and deletes entries through the session. Reading opens the file and pages through a view
 * 100 rows at a time, each page anchored on the last row already collected, until an empty page
 * ends it. Inserts go straight to the file. Changes and deletes go through the file's relation
 * manager, which is looked up by the same label.
 */
#include "masterdata/options/TextList.h"

#include "platform/data/FileManager.h"
#include "platform/data/RelationManager.h"
#include "platform/data/Session.h"
#include "platform/data/View.h"

namespace tarvo::masterdata {

namespace {

struct TextKindInfo {
    const char *label;
    const char *field;
    const char *key;
};

// The switch covers every Kind. The trailing empty return is reached only for a value outside the
// enum, and then all three pointers are null.
TextKindInfo textInfo(TextList::Kind kind)
{
    switch (kind) {
    case TextList::Kind::Reproducible:
        return {"Reproducible", "REP:REPRODUCIBLE", "REP:KeyReproducible"};
    case TextList::Kind::Resolution:
        return {"Resolution", "RES:RESOLUTION", "RES:KeyResolution"};
    case TextList::Kind::ContractTypes:
        return {"ContractTypes", "CON:CONTRACTTYPE", "CON:KeyContractType"};
    case TextList::Kind::Descriptions:
        // No key here, so entries() reads the descriptions through a view without key components
        // instead of a named key.
        return {"BugDesc", "BUD:DESCRIPTION", nullptr};
    }
    return {};
}

} // namespace

TextList::TextList(data::Session &session, Kind kind) : m_session(session), m_kind(kind) {}

QString TextList::label() const
{
    return QString::fromLatin1(textInfo(m_kind).label);
}

QString TextList::textField() const
{
    return QString::fromLatin1(textInfo(m_kind).field);
}

Result<std::vector<data::Record>> TextList::entries() const
{
    data::FileManager *file = m_session.file(label());
    if (!file)
        return makeError(2, QStringLiteral("The file %1 is not declared").arg(label()));
    if (auto opened = file->open(); !opened)
        return opened.error();
    const char *key = textInfo(m_kind).key;
    // The view's key decides the order of the rows that entries() returns.
    data::View view = key ? data::View(*file, QString::fromLatin1(key))
                          : data::View(*file, std::vector<data::KeyComponent>{});
    std::vector<data::Record> rows;
    const data::Record *anchor = nullptr;
    for (;;) {
        // The anchor is taken only after the page has been appended, because growing `rows` can
        // move its elements and leave an older pointer dangling.
        auto page = view.rowsAfter(anchor, 100);
        if (!page)
            return page.error();
        // Only an empty page ends the loop, so a final page shorter than 100 still costs one more
        // read.
        if (page->empty())
            return rows;
        rows.insert(rows.end(), page->begin(), page->end());
        anchor = &rows.back();
    }
}

Result<void> TextList::insert(const QString &text)
{
    data::FileManager *file = m_session.file(label());
    if (!file)
        return makeError(2, QStringLiteral("The file %1 is not declared").arg(label()));
    if (auto opened = file->open(); !opened)
        return opened;
    // The new record is cleared and only the text is set. A text that repeats another's is refused
    // by the file's key in insert.
    data::Record entry = file->newRecord();
    entry.setValue(textField(), text);
    return file->insert(entry);
}

Result<void> TextList::change(data::Record entry, const data::Record *read)
{
    data::RelationManager *relations = m_session.relations(label());
    if (!relations)
        return makeError(2, QStringLiteral("The file %1 has no relations").arg(label()));
    // With `read`, the relation manager compares against the record the change started from, so
    // only the changed fields are written.
    return read ? relations->update(entry, *read) : relations->update(entry);
}

Result<void> TextList::remove(const data::Record &entry)
{
    data::RelationManager *relations = m_session.relations(label());
    if (!relations)
        return makeError(2, QStringLiteral("The file %1 has no relations").arg(label()));
    // A copy, because the relation manager's remove takes a non-const record.
    data::Record doomed = entry;
    return relations->remove(doomed);
}

} // namespace tarvo::masterdata
