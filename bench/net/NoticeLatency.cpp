// Refresh notices between running copies on this computer: the time from one copy's send to the
// moment every other copy has accepted the notice and posted the refresh event to its windows,
// for 100 notices, and the datagrams and bytes that one change costs. Each copy is a node of its
// own on 127.0.0.1 in this process, with the peer directory on a data folder of its own (SQLite,
// or PostgreSQL when the folder holds a Database.ini). The windows' re-read is not part of it.
#include "platform/net/NetNode.h"
#include "platform/net/NetRefreshClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

namespace {

using namespace tarvo;

struct Copy {
    std::unique_ptr<net::NetNode> node;
    std::unique_ptr<net::NetRefreshClient> refresh;
    std::deque<int> events;
    int accepted = 0;

    void pump()
    {
        while (!events.empty()) {
            const int e = events.front();
            events.pop_front();
            refresh->takeEvent(e);
        }
    }
};

bool runUntil(std::vector<std::unique_ptr<Copy>> &copies, const std::function<bool()> &done)
{
    QDeadlineTimer deadline(60000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        for (auto &c : copies)
            c->pump();
    }
    return true;
}

int run(const QString &folder, int copiesWanted, int notices)
{
    const net::NetKeys keys = net::NetKeys::generate();
    std::vector<std::unique_ptr<Copy>> copies;
    for (int i = 0; i < copiesWanted; ++i) {
        auto c = std::make_unique<Copy>();
        net::NetNode::Settings s;
        s.dataFolder = folder;
        s.keys = keys;
        s.computer = QStringLiteral("bench");
        s.bindAddress = QHostAddress(QHostAddress::LocalHost);
        c->node = std::make_unique<net::NetNode>(s);
        if (!c->node->start()) {
            std::fprintf(stderr, "cannot bind\n");
            return 1;
        }
        c->refresh = std::make_unique<net::NetRefreshClient>(*c->node);
        Copy *raw = c.get();
        c->refresh->setPoster([raw](int event, bool) { raw->events.push_back(event); });
        c->refresh->setThreadPoster([raw](int thread, int) {
            if (thread == 1)
                ++raw->accepted;
        });
        c->refresh->setShowsFailures(false);
        // Every notice counts here: the ten-second rule would drop all but the first.
        c->refresh->setWaitThisLong(0);
        c->refresh->init(QStringLiteral("NetRefreshTarvo"));
        copies.push_back(std::move(c));
    }
    if (!runUntil(copies, [&] {
            for (auto &c : copies) {
                c->refresh->getServers();
                if (c->refresh->servers().size() != copiesWanted)
                    return false;
            }
            return true;
        })) {
        std::fprintf(stderr, "the copies did not find each other\n");
        return 1;
    }
    const QString files = QStringLiteral("|Bugs|Attachments|EMails|Notes|History|Programfiles|");
    std::vector<double> allMs;
    QElapsedTimer clock;
    for (int n = 0; n < notices; ++n) {
        std::vector<int> before;
        for (auto &c : copies)
            before.push_back(c->accepted);
        clock.start();
        copies[0]->refresh->sendRefresh(files, false);
        if (!runUntil(copies, [&] {
                // The sender's own echo counts too: every copy has taken the notice from the wire.
                for (size_t i = 1; i < copies.size(); ++i)
                    if (copies[i]->accepted == before[i])
                        return false;
                return copies[0]->refresh->packetsTaken() >= n + 1;
            })) {
            std::fprintf(stderr, "notice %d was lost\n", n);
            return 1;
        }
        allMs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(allMs.begin(), allMs.end());
    net::NetPacket p;
    p.binData = files.toUtf8();
    p.serviceName = QStringLiteral("NetRefreshTarvo");
    p.fromNetName = QStringLiteral("bench");
    p.toNetName = copies[0]->node->netName();
    const auto datagram = net::PacketCodec(keys).encode(p, QByteArray(16, 'r'), 1, false);
    std::printf("%d copies, %d notices: every copy has it after median %.3f ms, worst %.3f ms; "
                "one change sends %d datagrams of %lld bytes (%lld bytes)\n",
                copiesWanted, notices, allMs[allMs.size() / 2], allMs.back(), copiesWanted,
                qlonglong(datagram->size()), qlonglong(datagram->size()) * copiesWanted);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    QString folder;
    std::unique_ptr<QTemporaryDir> temp;
    if (const qsizetype i = args.indexOf(QStringLiteral("--folder")); i > 0 && i + 1 < args.size())
        folder = args.at(i + 1);
    if (folder.isEmpty()) {
        temp = std::make_unique<QTemporaryDir>();
        folder = temp->path();
    }
    for (const int copies : {3, 20})
        if (const int r = run(folder, copies, 100); r != 0)
            return r;
    return 0;
}
