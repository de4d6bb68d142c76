#pragma once

#include "platform/runtime/Result.h"
#include "support/Eventually.h"

#include <QString>

#include <functional>
#include <optional>

namespace tarvo::test {

// What an export that answers later wrote: the number written or why not, and whether it was
// cancelled.
struct Exported final {
    Result<int> written = 0;
    bool cancelled = false;
};

// Starts an export that answers through the function it is handed and takes the events until it
// does (an export that never answers is an error after half a minute).
inline Exported exported(const std::function<void(std::function<void(const Result<int> &, bool)>)> &start)
{
    std::optional<Exported> out;
    start([&out](const Result<int> &written, bool cancelled) { out = Exported{written, cancelled}; });
    if (!eventually([&] { return out.has_value(); }))
        return {makeError(-1, QStringLiteral("The export did not answer")), false};
    return *out;
}

} // namespace tarvo::test
