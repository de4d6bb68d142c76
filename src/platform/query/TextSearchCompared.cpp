// The rows' texts compared here: each row's fields held against the text, and the rows of a
// search that no index or scan in SQL serves, read in parts by row id.
#include "platform/data/FileManager.h"
#include "platform/query/TextSearch.h"

#include <algorithm>

namespace tarvo::query {

namespace {

// The row ids of one part of a search that compares the rows' texts here.
constexpr qint64 kComparedPart = 2000;

} // namespace

TextSearch::Key TextSearch::keyOf(const data::Record &record) const
{
    Key key{};
    for (size_t k = 0; k < m_keyFields.size(); ++k)
        key[k] = record.value(m_keyFields[k]).toLongLong();
    return key;
}

bool TextSearch::mayBeInNumber(const QString &wanted) const
{
    const QList<uint> characters = wanted.toUcs4();
    return std::all_of(characters.begin(), characters.end(),
                       [&](uint c) { return m_numberCharacters.contains(c); });
}

bool TextSearch::holds(const data::Record &record, const QString &wanted, bool ignoreCase, bool numbers) const
{
    // Qt folds both sides a character at a time, as toCaseFolded() does, without a copy.
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int f : m_texts)
        if (record.value(f).toString().contains(wanted, cs))
            return true;
    if (!numbers)
        return false;
    for (const QueryField *f : m_numbers)
        if (m_file.shown(*f, record).contains(wanted, cs))
            return true;
    return false;
}

Result<std::vector<TextSearch::Key>> TextSearch::comparedInParts(data::View &view,
                                                                 const data::SqlCondition &listFilter,
                                                                 const QString &wanted, bool ignoreCase,
                                                                 bool numbers, const Progress &progress) const
{
    // Pages in the list's order would sort the whole list again for each page where no index
    // serves that order: the parts are taken by row id instead, each read in whatever order the
    // store reads it fastest.
    auto span = rowSpan(view);
    if (!span)
        return span.error();
    const auto [top, total] = *span;
    std::vector<Key> found;
    data::Record record = view.file().newRecord();
    for (qint64 from = 0; from < top; from += kComparedPart) {
        const qint64 to = std::min(from + kComparedPart, top);
        view.setFilter(narrowed(listFilter, rowIdsIn(from, to)));
        const std::vector<int> &fields = view.readFields();
        auto r = view.valuesInAnyOrder([&](std::vector<QVariant> &values, qint64 rowId) {
            for (size_t i = 0; i < values.size(); ++i)
                record.setValue(fields.empty() ? int(i) : fields[i], values[i]);
            record.setRowId(rowId);
            if (holds(record, wanted, ignoreCase, numbers))
                found.push_back(keyOf(record));
        });
        // A part stopped on the search's stop ends it with what was found until then.
        if (!r && progress && !progress(total * from / top))
            return found;
        if (!r)
            return r.error();
        if (progress && !progress(total * to / top))
            return found;
    }
    if (progress && top <= 0)
        progress(0);
    return found;
}

} // namespace tarvo::query
