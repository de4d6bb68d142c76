#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tarvo::net {

// One running copy's registration of one service in the data folder's store.
struct PeerEntry final {
    QByteArray runId; // 16 random bytes, new for every run
    QString service;
    QString address; // where the copy receives, as seen from other computers
    quint16 port = 0;
    QString computer;
    QString user;
    qint64 pid = 0;
    QString description;

    // The copy's network name: unique among the copies, also those on one computer.
    QString netName() const { return computer + u':' + QString::number(port); }
    bool sameCopy(const PeerEntry &other) const { return runId == other.runId; }
};

using PeerList = QList<PeerEntry>;

} // namespace tarvo::net
