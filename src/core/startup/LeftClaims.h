#pragma once

#include "platform/runtime/Result.h"

namespace tarvo::data {
class Session;
}

namespace tarvo::core {

// At every start: removes the new issues that copies which ended between claiming a number and
// OK left behind (see removeBlankClaims), all of them or none, in one transaction that waits for
// a store another copy is writing to. When the store still refuses, the user is told that they
// stay until a later start; they show in no list and hold nothing up, so the start goes on. A
// store this copy may only read keeps them for a copy that may write. Returns how many went.
Result<int> clearLeftClaims(data::Session &session);

} // namespace tarvo::core
