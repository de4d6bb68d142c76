/*
 * Reads a declared data file in the order of one of its keys, a page at a time, passing each
 * record to a callback; readKeyOrder narrows the view to a leading key range and readKeyOrderWhere
 * to a filter, both through the one readView loop.
 */
#include "core/lists/ReadKeyOrder.h"

#include "platform/data/Cursor.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/View.h"

namespace tarvo::core {

namespace {

// Returns an error before any reading when the file is undeclared or lacks the key. When a later
// page fails, the records of earlier pages have already been handed to `take`.
std::optional<Error> readView(data::Session &session, const QString &label, const QString &keyName,
                              const std::function<void(data::View &)> &narrow,
                              const std::function<void(const data::Record &)> &take)
{
    data::FileManager *file = session.file(label);
    if (!file)
        return makeError(data::ErrorCode::InvalidRecordDeclaration,
                         QStringLiteral("The data file %1 is not declared").arg(label));
    data::View view(*file, keyName);
    if (!view.isValid())
        return makeError(data::ErrorCode::InvalidRecordDeclaration,
                         QStringLiteral("The data file %1 has no key %2").arg(label, keyName));
    narrow(view);
    data::Cursor cursor(view);
    for (;;) {
        auto page = cursor.nextPage(ListSourcePageRows);
        if (!page)
            return page.error();
        for (const data::Record &record : *page)
            take(record);
        // A page shorter than ListSourcePageRows ends the reading; when the row count is an exact
        // multiple of it, one further empty page ends the loop.
        if (int(page->size()) < ListSourcePageRows)
            return std::nullopt;
    }
}

} // namespace

std::optional<Error> readKeyOrder(data::Session &session, const QString &label, const QString &keyName,
                                  const QVariantList &range,
                                  const std::function<void(const data::Record &)> &take)
{
    return readView(
        session, label, keyName,
        [&](data::View &view) {
            // An empty range leaves the view unnarrowed, so every row of the file is read.
            if (!range.isEmpty())
                view.setRange(range);
        },
        take);
}

std::optional<Error> readKeyOrderWhere(data::Session &session, const QString &label, const QString &keyName,
                                       const data::SqlCondition &filter,
                                       const std::function<void(const data::Record &)> &take)
{
    return readView(
        session, label, keyName, [&](data::View &view) { view.setFilter(filter); }, take);
}

} // namespace tarvo::core
