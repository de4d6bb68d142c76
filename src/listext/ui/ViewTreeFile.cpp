/*
 * Fills a relation tree level from one data file, read through a view in a key whose first
 * component is the owner's number. records sets the view's range to the owner of the level asked
 * for, 0 at the top, and pages through it with forEach. Each record becomes a TreeRecord whose
 * text is its row ID and whose values are its number and its shown field. At the top, a top limit
 * drops records, and with an owner field appendLifted reads the whole file again to add the
 * records below whose owners are all refused. formatRow shows the second value.
 */
#include "listext/ui/ViewTreeFile.h"

#include "platform/data/FileManager.h"

#include <QHash>

namespace tarvo::listext::ui {

namespace {
constexpr int kPage = 50;
}

ViewTreeFile::ViewTreeFile(data::FileManager &file, const QString &key, const QString &shownField,
                           const QString &numberField, bool top)
    : m_file(file), m_key(key), m_view(file, key), m_shown(shownField), m_number(numberField), m_top(top)
{
}

Result<void> ViewTreeFile::forEach(data::View &view, const std::function<void(const data::Record &)> &visit)
{
    // The page lives outside the loop because `after` points into it: it must outlive the next
    // rowsAfter call and is replaced only once that call has returned.
    std::vector<data::Record> page;
    const data::Record *after = nullptr;
    for (;;) {
        auto rows = view.rowsAfter(after, kPage);
        if (!rows)
            return rows.error();
        if (rows->empty())
            return {};
        page = std::move(rows.value());
        for (const data::Record &r : page)
            visit(r);
        // A page that is not full is the last: asking on only reads nothing (a statement for each
        // row opened, seven of a program switch's 23).
        if (int(page.size()) < kPage)
            return {};
        after = &page.back();
    }
}

QVariant ViewTreeFile::numberOf(const data::Record &r) const
{
    return m_number.isEmpty() ? QVariant(r.rowId()) : r.value(m_number);
}

Result<std::vector<TreeRecord>> ViewTreeFile::records(const TreePath &parents, bool recursion)
{
    (void)recursion; // under a record of its own file as under any other owner
    if (parents.empty() && !m_top)
        return std::vector<TreeRecord>{};
    // The owner is the first value of the parent's record, its number.
    const QVariant owner = parents.empty() ? QVariant(0) : parents.back().second.values.at(0);
    m_view.setRange({owner});
    std::vector<TreeRecord> out;
    // Only the top level is limited, and only when a limit is set.
    const bool limited = parents.empty() && m_topLimit;
    Result<void> read = forEach(m_view, [&](const data::Record &r) {
        const QVariant number = numberOf(r);
        if (limited && !m_topLimit(number))
            return;
        out.push_back(TreeRecord{QString::number(r.rowId()), {number, r.value(m_shown)}});
    });
    // Lifting runs only after the top level was read without error.
    if (read && limited && !m_ownerField.isEmpty())
        read = appendLifted(out);
    if (!read)
        return read.error();
    return out;
}

Result<void> ViewTreeFile::appendLifted(std::vector<TreeRecord> &out)
{
    data::View all(m_file, m_key);
    QHash<qint64, qint64> ownerOf;
    std::vector<data::Record> below;
    Result<void> read = forEach(all, [&](const data::Record &r) {
        const qint64 owner = r.integer(m_ownerField);
        // Maps each record's number to its owner's number, so an owner chain can be climbed.
        ownerOf.insert(numberOf(r).toLongLong(), owner);
        if (owner != 0)
            below.push_back(r);
    });
    if (!read)
        return read;
    for (const data::Record &r : below) {
        const QVariant number = numberOf(r);
        if (!m_topLimit(number))
            continue;
        // Shown already when one of its owners is; the steps are counted against a loop of owners.
        bool shown = false;
        qint64 owner = r.integer(m_ownerField);
        // A chain can take at most as many steps as there are records; a loop such as A owned by B
        // and B owned by A stops after size plus one steps.
        for (qsizetype steps = 0; owner != 0 && steps <= ownerOf.size() && !shown; ++steps) {
            shown = m_topLimit(QVariant(owner));
            // An owner that is not in the file gives 0, which ends the climb.
            owner = ownerOf.value(owner, 0);
        }
        if (!shown)
            out.push_back(TreeRecord{QString::number(r.rowId()), {number, r.value(m_shown)}});
    }
    return {};
}

QString ViewTreeFile::fileName() const
{
    return m_file.layout().table();
}

void ViewTreeFile::formatRow(TreeRowFormat &row, const TreePath &path, bool, bool, bool)
{
    row.texts << path.back().second.values.at(1).toString();
}

} // namespace tarvo::listext::ui
