#pragma once

#include "platform/net/NetKeys.h"
#include "platform/runtime/Result.h"

#include <QString>

#include <functional>
#include <map>

namespace tarvo::access {

// The network keys of a data folder, kept in its access store and made there on first use: the
// folder's secret, which every logged-in copy gets, and the administrator's public key. The
// administrator's secret key is never stored in the clear: each administrator holds a copy sealed
// under their own password (see AdminKeyring), in rows of the same table.
class NetKeysStore final {
  public:
    // Row name to value, as stored.
    using Rows = std::map<QString, QString>;

    static const QString FolderRow; // the folder's secret, hex
    static const QString AdminRow;  // the administrator's public key, hex

    // The folder's secret and the administrator's public key, never a secret key. A secret half
    // left in the clear by an older version is erased here, so that the first copy to start on a
    // folder takes it off the disk (see AdminKeyring for what follows).
    static Result<net::NetKeys> read(const QString &dataFolder);

    // Runs edit over all rows in one transaction that no other copy interleaves with: the rows
    // it changed or added are written and the ones it removed deleted, all or nothing.
    static Result<void> update(const QString &dataFolder, const std::function<Result<void>(Rows &)> &edit);
};

} // namespace tarvo::access
