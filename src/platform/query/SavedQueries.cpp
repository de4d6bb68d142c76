/*
 * Keeps named filter queries in one section of an INI file in the data folder, under numbered
 * DescriptionN and FilterN keys plus a Count. Every change reads the whole list, edits it in
 * memory, and rewrites it through store. save and choose both pass the filter through filterFault,
 * which parses it against the caller's names and turns a failure into a message for the user, with
 * the fault's position. Descriptions are matched without regard to case, after trimming the one
 * given.
 */
#include "platform/query/SavedQueries.h"

#include "platform/data/expr/Expression.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/Translator.h"

#include <QDir>

namespace tarvo::query {

namespace {

// Keys are numbered from 1, as in Description1 and Filter1.
QString descriptionKey(int n)
{
    return QStringLiteral("Description%1").arg(n);
}

QString filterKey(int n)
{
    return QStringLiteral("Filter%1").arg(n);
}

// Puts a fixed heading before the fault's message, joined by "|", and keeps the fault's error
// code.
Result<void> checkFilter(const QString &filter, const data::expr::NameResolver &names)
{
    if (const auto fault = SavedQueries::filterFault(filter, names))
        return fault->error.rewrapped(translated("The query's filter cannot be used.") + QLatin1Char('|') +
                                      fault->error.message);
    return {};
}

} // namespace

std::optional<FilterFault> SavedQueries::filterFault(const QString &filter,
                                                     const data::expr::NameResolver &names)
{
    // A blank filter is refused, with the fault placed at position 1.
    if (filter.trimmed().isEmpty())
        return FilterFault{makeError(data::expr::SyntaxError, translated("The query needs a filter.")), 1};
    // On failure, at receives the offending token and its position.
    data::expr::ParseFault at;
    auto parsed = data::expr::Expression::parse(filter, names, &at);
    if (parsed)
        return std::nullopt;
    const Error &error = parsed.error();
    QString text;
    // Unknown names and unknown functions are reported by the token the user typed; any other
    // fault is reported by its position, followed by the parser's own message.
    switch (error.code) {
    case data::expr::UnknownName:
        text = translated("The filter names %1, which this list does not have.").arg(at.token);
        break;
    case data::expr::UnknownFunction:
        text = translated("The filter calls %1, which is no function of the filter language.").arg(at.token);
        break;
    default:
        // The parser's own words say what it found there: they follow as the details.
        text = translated("The filter cannot be read from character %1 on.").arg(at.position) +
               QLatin1Char('|') + translated("Details:") + QLatin1Char(' ') + error.message;
        break;
    }
    return FilterFault{error.rewrapped(text), at.position};
}

SavedQueries::SavedQueries(const QString &dataFolder, QString key)
    : m_path(QDir(dataFolder).filePath(QStringLiteral("Queries.ini"))), m_key(std::move(key))
{
}

std::vector<SavedQuery> SavedQueries::list() const
{
    const IniFile ini(m_path);
    std::vector<SavedQuery> queries;
    // A missing Count reads as 0, which gives an empty list.
    const int count = ini.intValue(m_key, QStringLiteral("Count"), 0);
    for (int n = 1; n <= count; ++n) {
        SavedQuery q{ini.value(m_key, descriptionKey(n)), ini.value(m_key, filterKey(n))};
        // Entries with an empty description are left out, so the next store renumbers the list
        // without them.
        if (!q.description.isEmpty())
            queries.push_back(std::move(q));
    }
    return queries;
}

Result<void> SavedQueries::save(const SavedQuery &query, const data::expr::NameResolver &names)
{
    const QString description = query.description.trimmed();
    if (description.isEmpty())
        return makeError(1, translated("The query needs a description."));
    if (auto checked = checkFilter(query.filter, names); !checked)
        return checked;
    std::vector<SavedQuery> queries = list();
    // The new description is stored trimmed, and the filter is stored as given.
    auto same = std::find_if(queries.begin(), queries.end(), [&](const SavedQuery &q) {
        return q.description.compare(description, Qt::CaseInsensitive) == 0;
    });
    if (same != queries.end())
        *same = {description, query.filter};
    else
        queries.push_back({description, query.filter});
    return store(queries);
}

Result<void> SavedQueries::remove(const QString &description)
{
    std::vector<SavedQuery> queries = list();
    // Removing a description that is not there still rewrites the same list.
    std::erase_if(queries, [&](const SavedQuery &q) {
        return q.description.compare(description.trimmed(), Qt::CaseInsensitive) == 0;
    });
    return store(queries);
}

Result<SavedQuery> SavedQueries::choose(const QString &description,
                                        const data::expr::NameResolver &names) const
{
    // The first query that matches is returned, with its filter checked against the names as they
    // are now.
    for (const SavedQuery &q : list()) {
        if (q.description.compare(description.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        if (auto checked = checkFilter(q.filter, names); !checked)
            return checked.error();
        return q;
    }
    // Error code 35 marks a description with no saved query.
    return makeError(35, QStringLiteral("There is no query \"%1\"").arg(description));
}

Result<void> SavedQueries::store(const std::vector<SavedQuery> &queries)
{
    // The entries first, the count after them and the stale entries last, so that a write that
    // stops half-way never leaves a counted entry without its values.
    IniFile ini(m_path);
    // The old count tells which keys are now stale; shrinking from 5 entries to 3 removes the keys
    // numbered 4 and 5.
    const int before = ini.intValue(m_key, QStringLiteral("Count"), 0);
    for (size_t i = 0; i < queries.size(); ++i) {
        const int n = int(i) + 1;
        // The first write that fails returns its error at once, and the writes made before it stay
        // in place.
        if (auto r = ini.setValue(m_key, descriptionKey(n), queries[i].description); !r)
            return r;
        if (auto r = ini.setValue(m_key, filterKey(n), queries[i].filter); !r)
            return r;
    }
    if (auto r = ini.setIntValue(m_key, QStringLiteral("Count"), int(queries.size())); !r)
        return r;
    for (int n = int(queries.size()) + 1; n <= before; ++n) {
        if (auto r = ini.removeKey(m_key, descriptionKey(n)); !r)
            return r;
        if (auto r = ini.removeKey(m_key, filterKey(n)); !r)
            return r;
    }
    return {};
}

} // namespace tarvo::query
