#pragma once

#include "ProgramProcess.h"
#include "access/AccessSession.h"
#include "access/AdminKeyring.h"
#include "access/DataLayerAccessRepository.h"
#include "access/LoginService.h"
#include "access/NetCloseAppClient.h"
#include "access/NetKeysStore.h"
#include "access/PasswordHash.h"
#include "access/UserAccount.h"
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
#include <QFile>
#include <QRegularExpression>

#include <deque>

namespace tarvo::test {

using data::StoreKind;

// Reports nothing: the test looks at the records itself.
class QuietReporter final : public data::ErrorReporter {
  public:
    int report(const data::FileError &) override { return 0; }
};

// One running copy of the program: its process, what it wrote to standard error, and the file in
// which the control probe lists its windows.
// The copy also does what the test writes into its drive file (see the probe).
struct Copy {
    std::unique_ptr<QProcess> process;
    QString errors;
    QString probe;
    QString drive;
    QString netName;

    void steps(const QStringList &lines) const
    {
        QFile f(drive);
        if (f.open(QIODevice::Append))
            f.write((lines.join(u'\n') + u'\n').toUtf8());
    }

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
class RunningCopiesProcess : public ProgramProcess, public ::testing::WithParamInterface<StoreKind> {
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
        options.masterMak = QStringLiteral("wkz");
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
    void logInAsAdministrator(const QString &password = QStringLiteral("Admin-1"))
    {
        ASSERT_NO_FATAL_FAILURE(logIn(QStringLiteral("adm"), password));
        m_adminKey = access::AdminKeyring::held();
        ASSERT_FALSE(m_adminKey.isEmpty()) << access::AdminKeyring::problem().toStdString();
        access::AccessSession::unload();
    }
    void logIn(const QString &code, const QString &password)
    {
        access::AccessSession::reset();
        access::AccessSession::setArguments(QStringList{QStringLiteral("tarvo")});
        access::setPFAD(m_data);
        access::LoginService service({});
        ASSERT_EQ(
            service.prepare(QStringLiteral("Tarvo.sec"), QStringLiteral("English"), QStringLiteral("4.1")),
            access::LoginService::Start::ShowWindow);
        ASSERT_TRUE(service.attempt(code, password));
    }

    void startCopies(size_t from, size_t to)
    {
        for (size_t i = from; i < to; ++i) {
            const QString &code = m_users[qsizetype(i)];
            startCopy(code, QStringLiteral("Pass-") + code);
        }
        ASSERT_NO_FATAL_FAILURE(waitForCopies(from, to));
    }
    // A copy of the user logs in; waitForCopies waits until it listens and shows its browse.
    void startCopy(const QString &code, const QString &password)
    {
        Copy copy;
        copy.probe = m_home.file(QStringLiteral("probe-") + code);
        copy.drive = m_home.file(QStringLiteral("drive-") + code);
        copy.process =
            startTarvo({QStringLiteral("/User"), code, QStringLiteral("/Password"), password,
                        QStringLiteral("/AutoLogin")},
                       {{QStringLiteral("LD_PRELOAD"), QStringLiteral(TARVO_CONTROL_PROBE)},
                        {QStringLiteral("TARVO_CONTROL_PROBE_FILE"), copy.probe},
                        {QStringLiteral("TARVO_CONTROL_DRIVE_FILE"), copy.drive},
                        {QStringLiteral("TARVO_CATCHUP_MS"), QString::number(CatchUpMs)},
                        {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0")}});
        m_copies.push_back(std::move(copy));
    }
    void waitForCopies(size_t from, size_t to)
    {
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
        m_refresh->setShowsFailures(false);
        m_refresh->init(QStringLiteral("NetRefreshTarvo"));
        ASSERT_TRUE(until([&] {
            m_saver->pump(*m_refresh);
            m_refresh->getServers();
            return m_refresh->servers().size() == 4;
        })) << m_saver->node->directory().lastStoreError().toStdString();
        m_refresh->sendRefresh(IssueFiles, false);
        EXPECT_EQ(m_refresh->lastFailure().code, 0) << m_refresh->lastFailure().text().toStdString();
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

} // namespace tarvo::test
