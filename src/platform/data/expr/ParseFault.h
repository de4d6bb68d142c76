#pragma once

#include <QString>

namespace tarvo::data::expr {

// Where a text that is no expression goes wrong, so that a window can put the cursor there and
// name what stands there.
struct ParseFault final {
    int position = 0; // 1-based, in the text; past its end when something is missing there
    QString token;    // what stands there as written (an unknown name or function); may be empty
};

} // namespace tarvo::data::expr
