#pragma once

#include "platform/data/SqlCondition.h"
#include "platform/runtime/Result.h"

namespace tarvo::data {

class Connection;

// Makes the value sets of a condition as temporary tables of a connection, each once while the
// connection lives (a set is named by its values). The newest few are kept; older ones go, so
// that a session that searched many times does not hold every list it ever filtered by.
class ValueSets final {
  public:
    static Result<void> make(Connection &connection, const SqlCondition &condition);
    // The name of a set's column: "v", then "v2", "v3" for the further values of a tuple.
    static QString column(int index);

    static constexpr int Kept = 8;
};

} // namespace tarvo::data
