#pragma once

#include "platform/runtime/Result.h"

namespace tarvo::data {
class Session;
}

namespace tarvo::core {

// Removes the issues whose number a copy of the program claimed for a new issue and that were
// never confirmed, because that copy ended (crashed or was killed) between the claim and OK:
// blank rows with no program and no creation date, which no list shows, together with what was
// written under their number (notes, history, attachments). A claim that a running copy still
// holds is left alone. Returns how many were removed.
Result<int> removeBlankClaims(data::Session &session);

} // namespace tarvo::core
