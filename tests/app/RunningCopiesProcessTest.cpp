#include "RunningCopies.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUdpSocket>

#include <signal.h>

namespace tarvo {
namespace {

using data::StoreKind;
using test::Copy;
using test::RunningCopiesProcess;
using test::TestSide;

TEST_P(RunningCopiesProcess, JunkIsDroppedAndAnIssueSavedElsewhereAppearsInEveryBrowseWithoutAClick)
{
    for (const Copy &copy : m_copies)
        ASSERT_EQ(issueRows(copy), 0);

    // Junk at the first copy: none of it may reach a window or stop the copy.
    const quint16 port = m_copies[0].netName.section(u':', -1).toUShort();
    ASSERT_NE(port, 0);
    auto keys = access::NetKeysStore::read(m_data);
    ASSERT_TRUE(keys.ok());
    net::NetPacket junk;
    junk.serviceName = QStringLiteral("NetRefreshTarvo");
    const QByteArray run(net::PacketCodec::RunIdSize, 'j');
    QByteArray unsignedPacket = *net::PacketCodec(*keys).encode(junk, run, 1, false);
    unsignedPacket[unsignedPacket.size() - 1] = char(unsignedPacket.at(unsignedPacket.size() - 1) ^ 0x55);
    QUdpSocket raw;
    ASSERT_TRUE(raw.bind(QHostAddress::LocalHost, 0));
    for (const QByteArray &datagram :
         {QByteArray("TVNP\x01 not a packet"), QByteArray(20000, 'o'), unsignedPacket,
          *net::PacketCodec(net::NetKeys::generate()).encode(junk, run, 1, false)})
        raw.writeDatagram(datagram, QHostAddress::LocalHost, port);

    saveIssue(QStringLiteral("Seen by every copy"));
    EXPECT_TRUE(until([&] { return everyCopyShows(1); })) << dump();

    const test::ProcessRun first = terminate(*m_copies[0].process, m_copies[0].errors);
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_TRUE(first.errors.contains(
        QStringLiteral("(malformed 1, oversized 1, foreign 1, unsigned 1, not from an administrator 0")))
        << first.errors.toStdString();
}

TEST_P(RunningCopiesProcess, AWarningAndACloseDownReachExactlyTheChosenCopiesAndAKilledCopyLeavesTheList)
{
    const auto sender = [&](TestSide &side) {
        auto client = std::make_unique<net::NetClient>(*side.node);
        client->setShowsFailures(false);
        client->setSignAsAdmin(true);
        client->init(QStringLiteral("NetCloseAppTarvo"), net::ServiceOption::SendOnly);
        EXPECT_TRUE(until([&] {
            side.pump(*client);
            return client->servers().size() == 3;
        }));
        return client;
    };
    const auto sendTo = [&](net::NetClient &client, const Copy &copy, qint32 command,
                            const QByteArray &text) {
        client.setBroadcast(false);
        net::NetPacket packet;
        packet.command = command;
        packet.binData = text;
        packet.toNetName = copy.netName;
        EXPECT_TRUE(client.send(packet)) << client.lastFailure().text().toStdString();
    };
    // Whoever reads the folder has its secret and the public key, but no administrator's key: the
    // close-down they sign with a key of their own is dropped, and the copy stays (checked below).
    {
        TestSide reader(m_data, net::NetKeys::generate().adminSecret);
        auto forged = sender(reader);
        sendTo(*forged, m_copies[1], 2, {});
        forged->kill();
    }

    TestSide admin(m_data, m_adminKey);
    auto signedClient = sender(admin);
    net::NetClient &client = *signedClient;
    const QString warning = QStringLiteral("NetWarning/DISPLAYTEXT\t");
    sendTo(client, m_copies[0], 1, QByteArrayLiteral("Backup at noon"));
    sendTo(client, m_copies[1], 1, QByteArrayLiteral("Backup at noon"));
    ASSERT_TRUE(until([&] { return m_copies[0].shows(warning) && m_copies[1].shows(warning); })) << dump();
    EXPECT_FALSE(m_copies[2].shows(warning));

    sendTo(client, m_copies[0], 2, {});
    sendTo(client, m_copies[2], 2, {});
    // One notice says when the copy ends, and the copy ends by itself then.
    // Both say so: the copy that still had the warning open as well as the one that had none.
    for (const int closing : {0, 2})
        EXPECT_TRUE(until([&] {
            return m_copies[size_t(closing)].shows(QStringLiteral("NetCloseDown/CLOSESAT\t"));
        })) << closing
            << ' ' << m_copies[size_t(closing)].errors.toStdString();
    for (const int closing : {0, 2}) {
        Copy &copy = m_copies[size_t(closing)];
        ASSERT_TRUE(until([&] { return copy.process->state() == QProcess::NotRunning; }))
            << copy.errors.toStdString();
        EXPECT_EQ(copy.process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy.process->exitCode(), 0) << copy.errors.toStdString();
    }
    EXPECT_EQ(m_copies[1].process->state(), QProcess::Running);
    // The copies that closed said goodbye in the store; the one left is killed without a word.
    ASSERT_TRUE(until([&] {
        admin.pump(client);
        return client.servers().size() == 1;
    }));
    ::kill(pid_t(m_copies[1].process->processId()), SIGKILL);
    EXPECT_TRUE(until([&] {
        admin.pump(client);
        return client.servers().isEmpty();
    }));
}

TEST_P(RunningCopiesProcess, AfterTheOnlyAdministratorsPasswordWasResetACloseDownIsObeyedAndAnOldKeyIsRefused)
{
    // The master, who holds no key, sets a new password for the only administrator: the
    // administrator's copy of the key goes, and their next login makes a new pair that the
    // running copies have never read.
    const QByteArray oldKey = m_adminKey;
    ASSERT_NO_FATAL_FAILURE(logIn(QStringLiteral("wkz"), QStringLiteral("Master1")));
    auto loaded = access::UserAccount::load(*access::AccessSession::repository(), QStringLiteral("adm"));
    ASSERT_TRUE(loaded.ok());
    access::UserAccount account = loaded.value();
    account.setNewPassword(QStringLiteral("Admin-2"));
    const auto saved =
        account.save(*access::AccessSession::repository(), access::AccessSession::state().options);
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    access::AccessSession::unload();
    ASSERT_NO_FATAL_FAILURE(logInAsAdministrator(QStringLiteral("Admin-2")));
    ASSERT_NE(m_adminKey, oldKey);

    // What each administrator's window hears back: the copies that refused its request.
    struct Sender {
        Sender(const QString &folder, const QByteArray &key) : side(folder, key), client(*side.node)
        {
            client.setShowsFailures(false);
            client.setRefusedHandler([this](const QString &copy) { refusedBy << copy; });
            client.init(QStringLiteral("NetCloseAppTarvo"));
        }
        TestSide side;
        access::NetCloseAppClient client;
        QStringList refusedBy;
    };
    Sender current(m_data, m_adminKey);
    Sender stale(m_data, oldKey);
    m_meanwhile = [&] {
        for (Sender *s : {&current, &stale})
            s->side.pump(s->client);
    };
    ASSERT_TRUE(until([&] {
        current.client.getServers();
        stale.client.getServers();
        return current.client.servers().size() == 3 && stale.client.servers().size() == 3;
    }));
    stale.client.setBroadcast(false);
    stale.client.sendCloseDown(m_copies[1].netName, {});
    current.client.setBroadcast(false);
    current.client.sendCloseDown(m_copies[0].netName, {});

    Copy &closing = m_copies[0];
    ASSERT_TRUE(until([&] { return closing.process->state() == QProcess::NotRunning; })) << dump();
    EXPECT_EQ(closing.process->exitCode(), 0) << closing.errors.toStdString();
    ASSERT_TRUE(until([&] { return !stale.refusedBy.isEmpty(); })) << dump();
    // The copy names itself in its folder's language.
    const QString host = QSysInfo::machineHostName();
    EXPECT_TRUE(stale.refusedBy == QStringList{QStringLiteral("ben on ") + host} ||
                stale.refusedBy == QStringList{QStringLiteral("ben auf ") + host})
        << stale.refusedBy.join(u',').toStdString();
    EXPECT_TRUE(current.refusedBy.isEmpty()) << current.refusedBy.join(u',').toStdString();
    EXPECT_EQ(m_copies[1].process->state(), QProcess::Running);
}

TEST_P(RunningCopiesProcess, ARecordedNoticeSentAgainAndAgainDoesNotHoldUpANewCopysNotice)
{
    // A notice to the first copy, signed with the folder's key by a run of a copy that has since
    // ended (no directory lists it), as someone recorded it on the wire.
    auto keys = access::NetKeysStore::read(m_data);
    ASSERT_TRUE(keys.ok());
    net::NetPacket notice;
    notice.serviceName = QStringLiteral("NetRefreshTarvo");
    notice.toNetName = m_copies[0].netName;
    notice.binData = IssueFiles.toUtf8();
    QByteArray endedRun(net::PacketCodec::RunIdSize, '\0');
    for (char &c : endedRun)
        c = char(QRandomGenerator::global()->bounded(256));
    const QByteArray recorded = *net::PacketCodec(*keys).encode(notice, endedRun, 41, false);
    QUdpSocket recorder;
    ASSERT_TRUE(recorder.bind(QHostAddress::LocalHost, 0));

    // Sent again at 500 a second (at most 30 000 times) while a new copy saves and announces.
    constexpr int Rate = 500;
    constexpr int Most = 30000;
    const quint16 port = m_copies[0].netName.section(u':', -1).toUShort();
    QElapsedTimer flood;
    flood.start();
    int sent = 0;
    m_meanwhile = [&] {
        for (const qint64 due = std::min<qint64>(flood.elapsed() * Rate / 1000, Most); sent < due; ++sent)
            recorder.writeDatagram(recorded, QHostAddress::LocalHost, port);
    };
    ASSERT_TRUE(until([&] { return sent >= 2 * Rate; }));
    QElapsedTimer announced;
    ASSERT_NO_FATAL_FAILURE(saveIssue(QStringLiteral("Seen through the flood")));
    announced.start();
    EXPECT_TRUE(until([&] { return everyCopyShows(1); })) << dump();
    const qint64 delay = announced.elapsed();
    const double seconds = double(flood.elapsed()) / 1000;
    m_meanwhile = {};
    std::printf("[ figures ] %d recorded datagrams in %.1f s (%.0f a second); the new copy's notice "
                "shown by every copy after %lld ms\n",
                sent, seconds, sent / seconds, qint64(delay));

    const test::ProcessRun first = terminate(*m_copies[0].process, m_copies[0].errors);
    static const QRegularExpression replayed(QStringLiteral("replayed (\\d+)"));
    EXPECT_GE(replayed.match(first.errors).captured(1).toInt(), sent / 2) << first.errors.toStdString();
}

TEST_P(RunningCopiesProcess, ASecondChangeWithinTheWaitReachesEveryCopyWhenTheWaitIsOver)
{
    ASSERT_NO_FATAL_FAILURE(saveIssue(QStringLiteral("First")));
    ASSERT_TRUE(until([&] { return everyCopyShows(1); })) << dump();
    // The same saving copy again, well inside the ten seconds of the first notice.
    QElapsedTimer second;
    second.start();
    ASSERT_NO_FATAL_FAILURE(saveIssue(QStringLiteral("Second")));
    EXPECT_TRUE(until([&] { return everyCopyShows(2); })) << dump();
    std::printf("[ figures ] the change announced inside the wait shown by every copy after %lld ms\n",
                qint64(second.elapsed()));
}

TEST_P(RunningCopiesProcess, ACopyThatMissedANoticeReadsAgainOnceItFindsTheFilesMarkedInTheStore)
{
    // The change is marked in the store as every saving copy marks it, and its notice is lost.
    QElapsedTimer lost;
    lost.start();
    ASSERT_NO_FATAL_FAILURE(insertIssue(QStringLiteral("Notice lost"), true));
    EXPECT_TRUE(until([&] { return everyCopyShows(1); })) << dump();
    std::printf("[ figures ] a lost notice caught up by every copy after %lld ms (reading every %d ms)\n",
                qint64(lost.elapsed()), CatchUpMs);
}

INSTANTIATE_TEST_SUITE_P(Stores, RunningCopiesProcess,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const ::testing::TestParamInfo<StoreKind> &info) {
                             return info.param == StoreKind::Sqlite ? std::string("SQLite")
                                                                    : std::string("PostgreSQL");
                         });

} // namespace
} // namespace tarvo
