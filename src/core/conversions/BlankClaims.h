#pragma once

#include "platform/runtime/Result.h"

namespace tarvo::data {
class Session;
}

namespace tarvo::core {

// Removes the issues whose number a copy of the program claimed for a new issue and that were
// never confirmed, because that copy ended (crashed or was killed) between the claim and OK:
// blank rows with no program and no creation date, which no list shows, together with what was
// written under their number (notes, history, attachments). Runs at every start. A claim whose
// hold is still kept (its copy runs, or it ran on another computer and its lease has not run out)
// is left alone, and so is one another copy has written into since. Returns how many were removed.
Result<int> removeBlankClaims(data::Session &session);

} // namespace tarvo::core
