#include "platform/net/StreamConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tarvo::net {
namespace {

// A server on 127.0.0.1 that takes one connection and plays a script on it: what it sends, when,
// and what it read from the client.
class ScriptedServer final {
  public:
    using Script = std::function<void(int client, QByteArray &received)>;

    explicit ScriptedServer(Script script)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 1);
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this, script = std::move(script)] {
            const int client = ::accept(m_listener, nullptr, nullptr);
            script(client, m_received);
            ::close(client);
        });
    }
    ~ScriptedServer()
    {
        join();
        ::close(m_listener);
    }
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    quint16 port() const { return m_port; }
    // What the client sent, once the script ended.
    const QByteArray &received() const { return m_received; }

    static void send(int client, const QByteArray &bytes)
    {
        ::send(client, bytes.constData(), bytes.size(), 0);
    }
    static void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    // Reads until `count` bytes came or the client closed.
    static void read(int client, QByteArray &into, qsizetype count)
    {
        char buffer[65536];
        while (into.size() < count) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            into.append(buffer, got);
        }
    }

  private:
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    QByteArray m_received;
};

// Lines come whole and in order however the server cuts them into packets: several in one,
// one over several, the last one closed by the server right after it.
TEST(StreamConnectionTest, LinesComeWholeAndInOrderHoweverTheyArrive)
{
    ScriptedServer server([](int client, QByteArray &) {
        ScriptedServer::send(client, "220 one\r\n250-two\r\n250 thr");
        ScriptedServer::pause(50);
        ScriptedServer::send(client, "ee\r\n");
        ScriptedServer::pause(50);
        ScriptedServer::send(client, "250 last\n");
    });
    StreamConnection connection;
    ASSERT_TRUE(connection.open(QStringLiteral("127.0.0.1"), server.port(), false, 5000));
    QList<QByteArray> lines;
    for (int i = 0; i < 4; ++i) {
        auto line = connection.readLine(5000);
        ASSERT_TRUE(line) << qPrintable(line.error().message);
        lines << *line;
    }
    EXPECT_EQ(lines, (QList<QByteArray>{"220 one\r\n", "250-two\r\n", "250 three\r\n", "250 last\n"}));
    server.join();
    auto after = connection.readLine(5000);
    ASSERT_FALSE(after);
    EXPECT_EQ(after.error().code, StreamConnection::ErrorClosed);
    EXPECT_FALSE(connection.isOpen());
}

// Lines the socket read itself while its thread took its events (a window's thread between two
// commands) come first, before what is read from the connection afterwards.
TEST(StreamConnectionTest, LinesTheSocketReadWhileEventsRanComeFirst)
{
    ScriptedServer server([](int client, QByteArray &) {
        ScriptedServer::send(client, "220 one\r\n250 two\r\n");
        ScriptedServer::pause(300);
        ScriptedServer::send(client, "250 three\r\n");
    });
    StreamConnection connection;
    ASSERT_TRUE(connection.open(QStringLiteral("127.0.0.1"), server.port(), false, 5000));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 150)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QList<QByteArray> lines;
    for (int i = 0; i < 3; ++i) {
        auto line = connection.readLine(5000);
        ASSERT_TRUE(line) << qPrintable(line.error().message);
        lines << *line;
    }
    EXPECT_EQ(lines, (QList<QByteArray>{"220 one\r\n", "250 two\r\n", "250 three\r\n"}));
}

// A write of a megabyte arrives whole, even while the server does not read for a while.
TEST(StreamConnectionTest, ALargeWriteArrivesWholeWhileTheServerLagsBehind)
{
    QByteArray data(1 << 20, 'x');
    for (qsizetype i = 0; i < data.size(); i += 997)
        data[i] = char('a' + i % 26);
    ScriptedServer server([&data](int client, QByteArray &received) {
        ScriptedServer::pause(200);
        ScriptedServer::read(client, received, data.size());
        ScriptedServer::send(client, "250 ok\r\n");
    });
    StreamConnection connection;
    ASSERT_TRUE(connection.open(QStringLiteral("127.0.0.1"), server.port(), false, 5000));
    auto written = connection.write(data, 5000);
    ASSERT_TRUE(written) << qPrintable(written.error().message);
    auto reply = connection.readLine(5000);
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, "250 ok\r\n");
    server.join();
    EXPECT_TRUE(server.received() == data);
}

// The ways a read fails: no answer in time, a line without end past its length, and the server
// gone in the middle of a line; a write after the server went fails as closed.
TEST(StreamConnectionTest, ASilentServerALineTooLongAndAClosedConnectionAreErrors)
{
    {
        ScriptedServer server(
            [](int client, QByteArray &received) { ScriptedServer::read(client, received, 1); });
        StreamConnection connection;
        ASSERT_TRUE(connection.open(QStringLiteral("127.0.0.1"), server.port(), false, 5000));
        auto line = connection.readLine(200);
        ASSERT_FALSE(line);
        EXPECT_EQ(line.error().code, StreamConnection::ErrorIdle);
        ASSERT_TRUE(connection.write("x", 5000));
    }
    {
        ScriptedServer server([](int client, QByteArray &received) {
            ScriptedServer::send(client, QByteArray(300, 'a'));
            ScriptedServer::read(client, received, 1);
        });
        StreamConnection connection;
        ASSERT_TRUE(connection.open(QStringLiteral("127.0.0.1"), server.port(), false, 5000));
        auto line = connection.readLine(5000, 100);
        ASSERT_FALSE(line);
        EXPECT_EQ(line.error().code, StreamConnection::ErrorLineTooLong);
        ASSERT_TRUE(connection.write("x", 5000));
    }
    {
        ScriptedServer server([](int client, QByteArray &) { ScriptedServer::send(client, "250 half"); });
        StreamConnection connection;
        ASSERT_TRUE(connection.open(QStringLiteral("127.0.0.1"), server.port(), false, 5000));
        server.join();
        auto line = connection.readLine(5000);
        ASSERT_FALSE(line);
        EXPECT_EQ(line.error().code, StreamConnection::ErrorClosed);
        EXPECT_FALSE(connection.isOpen());
        auto written = connection.write("QUIT\r\n", 5000);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().code, StreamConnection::ErrorNotOpen);
    }
}

} // namespace
} // namespace tarvo::net
