#pragma once

#include <QByteArray>

namespace tarvo::net {

// The keys of one data folder's network: every packet carries an HMAC under the folder's secret,
// and an administrator's request also a signature that only the holder of the administrator's
// secret key can make, while every copy can check it with the public key.
struct NetKeys final {
    QByteArray folderSecret; // 32 bytes
    QByteArray adminPublic;  // Ed25519 public key
    QByteArray adminSecret;  // Ed25519 secret key; empty in copies that may not send requests

    bool usable() const { return folderSecret.size() >= 16 && !adminPublic.isEmpty(); }
    bool canSignAsAdmin() const { return !adminSecret.isEmpty(); }

    // A new folder secret and administrator key pair.
    static NetKeys generate();
};

} // namespace tarvo::net
