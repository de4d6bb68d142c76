#pragma once

#include "platform/net/NetClient.h"
#include "platform/net/NetNode.h"
#include "support/Eventually.h"

#include <deque>
#include <functional>
#include <memory>

namespace tarvo::test {

// A running copy inside the test: its node and the events its services posted, handed back to
// them as the owner's thread would.
struct TestCopy {
    TestCopy(const QString &folder, const net::NetKeys &keys, const QString &computer, quint16 port = 0)
    {
        net::NetNode::Settings s;
        s.dataFolder = folder;
        s.keys = keys;
        s.computer = computer;
        s.user = QStringLiteral("anna");
        s.description = QStringLiteral("anna on ") + computer;
        s.bindAddress = QHostAddress(QHostAddress::LocalHost);
        s.port = port;
        s.timing.beatMs = 100;
        s.timing.silentMs = 600;
        node = std::make_unique<net::NetNode>(s);
        started = node->start().ok();
    }
    net::NetServer::Poster poster()
    {
        return [this](int event, bool front) {
            if (front)
                events.push_front(event);
            else
                events.push_back(event);
        };
    }
    // Hands the waiting events to the services.
    void pump(const std::vector<net::NetServer *> &services)
    {
        while (!events.empty()) {
            const int e = events.front();
            events.pop_front();
            for (net::NetServer *s : services)
                s->takeEvent(e);
        }
    }

    std::unique_ptr<net::NetNode> node;
    std::deque<int> events;
    bool started = false;
};

} // namespace tarvo::test
