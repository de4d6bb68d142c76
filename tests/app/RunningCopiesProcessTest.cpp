#include "ProgramProcess.h"
#include "access/AccessSession.h"
#include "access/AdminKeyring.h"
#include "access/DataLayerAccessRepository.h"
#include "access/LoginService.h"
#include "access/NetKeysStore.h"
#include "access/PasswordHash.h"
#include "access/Vuvuzu.h"
#include "core/dictionary/TarvoDictionary.h"
#include "platform/data/ChangeMarks.h"
#include "platform/data/Dictionary.h"
#include "platform/data/ErrorReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "platform/net/NetClient.h"
#include "platform/net/NetNode.h"
#include "platform/net/NetRefreshClient.h"
#include "support/PostgresServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUdpSocket>

#include <deque>
#include <signal.h>

namespace tarvo {
namespace {

using data::StoreKind;

// Reports nothing: the test looks at the records itself.
class QuietReporter final : public data::ErrorReporter {
  public:
    int report(const data::FileError &) override { return 0; }
};

// One running copy of the program: its process, what it wrote to standard error, and the file in
// which the control probe lists its windows.
struct Copy {
    std::unique_ptr<QProcess> process;
    QString errors;
    QString probe;
    QString netName;

    QStringList controls() const
    {
        QFile f(probe);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n') : QStringList();
    }
    bool shows(const QString &part) const
    {
        for (const QString &line : controls())
            if (line.contains(part))
                return true;
        return false;
    }
};

// The test's own place among the copies: the services an administrator's tool or a saving copy
// would run, on keys read through the access library and the signing key that a login opened
// (or one of its own, for a reader of the folder who tries to pass as an administrator).
struct TestSide {
    explicit TestSide(const QString &folder, const QByteArray &adminKey = {})
    {
        net::NetNode::Settings s;
        s.dataFolder = folder;
        auto keys = access::NetKeysStore::read(folder);
        EXPECT_TRUE(keys.ok()) << (keys ? "" : keys.error().message.toStdString());
        if (keys)
            s.keys = *keys;
        s.keys.adminSecret = adminKey;
        s.computer = QStringLiteral("test-side");
        s.user = QStringLiteral("adm");
        s.bindAddress = QHostAddress(QHostAddress::LocalHost);
        node = std::make_unique<net::NetNode>(s);
        EXPECT_TRUE(node->start().ok());
    }
    void pump(net::NetServer &service)
    {
        service.setPoster([this](int event, bool) { events.push_back(event); });
        while (!events.empty()) {
            const int e = events.front();
            events.pop_front();
            service.takeEvent(e);
        }
    }
    std::unique_ptr<net::NetNode> node;
    std::deque<int> events;
};

// Three copies of the program on one data folder, each logged in as its own user, on SQLite and
// on the tests' PostgreSQL server.
class RunningCopiesProcess : public test::ProgramProcess, public ::testing::WithParamInterface<StoreKind> {
  protected:
    void SetUp() override
    {
        m_data = folder(QStringLiteral("data"));
        if (GetParam() == StoreKind::Postgres) {
            auto &pg = test::PostgresServer::instance();
            if (!pg.available())
                GTEST_SKIP() << pg.reason().toStdString();
            ASSERT_TRUE(pg.dropSchema(QStringLiteral("tarvo")));
            ASSERT_TRUE(pg.dropSchema(QStringLiteral("vuvuzu")));
            pg.writeDatabaseIni(m_data);
        }
        ASSERT_EQ(tarvo({QStringLiteral("/Path"), m_data}).exitCode, 0);
        access::PasswordHash::useMinimumCostForTests();
        access::DataLayerAccessRepository store(m_data + QStringLiteral("/Vuvuzu.db"));
        ASSERT_TRUE(store.create().ok());
        access::OptionsRecord options;
        options.id = 1;
        options.masterPassword = *access::PasswordHash::hash(QStringLiteral("Master1"));
        ASSERT_TRUE(store.saveOptions(options).ok());
        for (const QString &code : m_users) {
            access::UserRecord user;
            user.mak = code;
            user.passwort = *access::PasswordHash::hash(QStringLiteral("Pass-") + code);
            ASSERT_TRUE(store.insertUser(user).ok());
        }
        access::UserRecord admin;
        admin.mak = QStringLiteral("adm");
        admin.typ = 3;
        admin.passwort = *access::PasswordHash::hash(QStringLiteral("Admin-1"));
        ASSERT_TRUE(store.insertUser(admin).ok());
        ASSERT_NO_FATAL_FAILURE(logInAsAdministrator());
        // The first copy makes the data files; the others start together once it has. (Copies that
        // all start on a new PostgreSQL folder at once race each other to create its tables.)
        ASSERT_NO_FATAL_FAILURE(startCopies(0, 1));
        ASSERT_NO_FATAL_FAILURE(startCopies(1, 3));
    }

    // The administrator logs in through the access library in this process, as the maintenance
    // window's login would, before the copies start: what it opens is the only key that signs.
    void logInAsAdministrator()
    {
        access::AccessSession::reset();
        access::AccessSession::setArguments(QStringList{QStringLiteral("tarvo")});
        access::setPFAD(m_data);
        access::LoginService service({});
        ASSERT_EQ(
            service.prepare(QStringLiteral("Tarvo.sec"), QStringLiteral("English"), QStringLiteral("4.1")),
            access::LoginService::Start::ShowWindow);
        ASSERT_TRUE(service.attempt(QStringLiteral("adm"), QStringLiteral("Admin-1")));
        m_adminKey = access::AdminKeyring::held();
        ASSERT_FALSE(m_adminKey.isEmpty()) << access::AdminKeyring::problem().toStdString();
        access::AccessSession::unload();
    }

    void startCopies(size_t from, size_t to)
    {
        for (size_t i = from; i < to; ++i) {
            const QString &code = m_users[qsizetype(i)];
            Copy copy;
            copy.probe = m_home.file(QStringLiteral("probe-") + code);
            copy.process =
                startTarvo({QStringLiteral("/User"), code, QStringLiteral("/Password"),
                            QStringLiteral("Pass-") + code, QStringLiteral("/AutoLogin")},
                           {{QStringLiteral("LD_PRELOAD"), QStringLiteral(TARVO_CONTROL_PROBE)},
                            {QStringLiteral("TARVO_CONTROL_PROBE_FILE"), copy.probe},
                            {QStringLiteral("TARVO_CATCHUP_MS"), QString::number(CatchUpMs)},
                            {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0")}});
            m_copies.push_back(std::move(copy));
        }
        static const QRegularExpression listening(QStringLiteral("listening as (\\S+)"));
        for (size_t i = from; i < to; ++i) {
            Copy &copy = m_copies[i];
            ASSERT_TRUE(waitUntil(*copy.process, copy.errors, [&] {
                return listening.match(copy.errors).hasMatch() && copy.shows(QStringLiteral("?ULTRATREE#"));
            })) << copy.errors.toStdString();
            copy.netName = listening.match(copy.errors).captured(1);
        }
    }

    void TearDown() override
    {
        m_meanwhile = {};
        m_refresh.reset();
        m_saver.reset();
        for (Copy &copy : m_copies)
            if (copy.process && copy.process->state() != QProcess::NotRunning)
                (void)terminate(*copy.process, copy.errors);
    }

    // Lets the copies and the test's own services work until the condition holds.
    bool until(const std::function<bool()> &condition, int milliseconds = 60000)
    {
        QDeadlineTimer deadline(milliseconds);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            for (Copy &copy : m_copies)
                if (copy.process->state() != QProcess::NotRunning)
                    copy.errors += QString::fromLocal8Bit(copy.process->readAllStandardError());
            if (m_meanwhile)
                m_meanwhile();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // An issue written as a copy's issue form writes it; with `mark`, its files are marked as
    // changed in the store as a saving copy marks them.
    void insertIssue(const QString &description, bool mark = false)
    {
        auto dict = data::Dictionary::open(core::tarvoDictionary(), m_data);
        ASSERT_TRUE(dict.ok()) << dict.error().message.toStdString();
        QuietReporter reporter;
        auto session = (*dict)->createSession(1, &reporter);
        data::FileManager &bugs = *session->file(QStringLiteral("Bugs"));
        data::Record issue = bugs.newRecord();
        ASSERT_TRUE(issue.setValue(QStringLiteral("BUG:Description"), description));
        // On the first category tab, which every browse opens on.
        ASSERT_TRUE(issue.setValue(QStringLiteral("BUG:Category"), 1));
        ASSERT_TRUE(bugs.insert(issue).ok());
        if (mark) {
            ASSERT_TRUE(
                data::ChangeMarks::mark((*dict)->store(), IssueFiles.split(u'|', Qt::SkipEmptyParts)).ok());
        }
    }

    // An issue written, then announced as the issue form announces it.
    void saveIssue(const QString &description)
    {
        ASSERT_NO_FATAL_FAILURE(insertIssue(description));
        if (m_refresh) {
            m_refresh->sendRefresh(IssueFiles, false);
            return;
        }
        // The saving side stays among the copies, as a copy that saved does.
        m_saver = std::make_unique<TestSide>(m_data);
        m_refresh = std::make_unique<net::NetRefreshClient>(*m_saver->node);
        m_refresh->suppressErrorMsg = true;
        m_refresh->init(QStringLiteral("NetRefreshTarvo"), 1);
        ASSERT_TRUE(until([&] {
            m_saver->pump(*m_refresh);
            m_refresh->getServers();
            return m_refresh->servers->size() == 4;
        })) << m_saver->node->directory().lastStoreError().toStdString();
        m_refresh->sendRefresh(IssueFiles, false);
        EXPECT_EQ(m_refresh->error, 0) << m_refresh->errorString.toStdString();
    }

    int issueRows(const Copy &copy) const
    {
        return int(copy.controls().filter(QStringLiteral("/Browse:1#")).size());
    }
    bool everyCopyShows(int issues) const
    {
        for (const Copy &copy : m_copies)
            if (issueRows(copy) != issues)
                return false;
        return true;
    }

    std::string dump() const
    {
        std::string out;
        for (const Copy &copy : m_copies)
            out += copy.controls().filter(QStringLiteral("#")).join(u'\n').toStdString() + "\n" +
                   copy.errors.toStdString() + "\n----\n";
        return out;
    }

    static constexpr int CatchUpMs = 3000;
    inline static const QString IssueFiles =
        QStringLiteral("|Bugs|Attachments|EMails|Notes|History|Programfiles|");

    QString m_data;
    QByteArray m_adminKey;
    std::function<void()> m_meanwhile;
    const QStringList m_users{QStringLiteral("anna"), QStringLiteral("ben"), QStringLiteral("carl")};
    std::vector<Copy> m_copies;
    std::unique_ptr<TestSide> m_saver;
    std::unique_ptr<net::NetRefreshClient> m_refresh;
};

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
        client->suppressErrorMsg = true;
        client->signAsAdmin = true;
        client->init(QStringLiteral("NetCloseAppTarvo"), 1 + net::NetServer::SendOnly);
        EXPECT_TRUE(until([&] {
            side.pump(*client);
            return client->servers->size() == 3;
        }));
        return client;
    };
    const auto sendTo = [&](net::NetClient &client, const Copy &copy, qint32 command,
                            const QByteArray &text) {
        client.broadcast = false;
        client.packet.command = command;
        client.packet.binData = text;
        client.packet.options = 0;
        client.packet.toNetName = copy.netName;
        client.send();
        EXPECT_EQ(client.error, 0) << client.errorString.toStdString();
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
        return client.servers->size() == 1;
    }));
    ::kill(pid_t(m_copies[1].process->processId()), SIGKILL);
    EXPECT_TRUE(until([&] {
        admin.pump(client);
        return client.servers->isEmpty();
    }));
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
