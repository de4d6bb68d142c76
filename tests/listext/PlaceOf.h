#pragma once

#include "listext/ListLoader.h"
#include "support/Eventually.h"

#include <QObject>

#include <optional>

namespace tarvo::test {

// The answer to a read anew: the row placed() told for that request (never before the call
// returned, so it is waited for here), or the worker's read cancelled or failed as an error.
// Answers to other requests are passed over.
inline Result<int> placeOf(listext::ListLoader &loader, const Result<quint64> &request)
{
    using listext::ListLoader;
    if (!request)
        return request.error();
    QObject context;
    std::optional<Result<int>> answer;
    QObject::connect(&loader, &ListLoader::placed, &context, [&](quint64 told, int row) {
        if (told == request.value())
            answer = row;
    });
    QObject::connect(&loader, &ListLoader::readCancelled, &context,
                     [&] { answer = makeError(ListLoader::Cancelled, QStringLiteral("cancelled")); });
    QObject::connect(&loader, &ListLoader::readFailed, &context, [&](const Error &error) { answer = error; });
    if (!eventually([&] { return answer.has_value(); }))
        return makeError(1, QStringLiteral("no place came"));
    return *answer;
}

} // namespace tarvo::test
