#pragma once

#include "platform/net/NetKeys.h"
#include "platform/runtime/Result.h"

#include <QString>

namespace tarvo::access {

// The network keys of a data folder, kept in its access store and made there on first use: the
// folder's secret, which every logged-in copy gets, and the administrator's key pair, whose
// secret half leaves the store only for the access library's own close-down window.
class NetKeysStore final {
  public:
    enum class Admin { Without, With };
    static Result<net::NetKeys> read(const QString &dataFolder, Admin admin);
};

} // namespace tarvo::access
