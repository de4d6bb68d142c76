/*
 * Tests the refresh-notice client of one copy on a clock the test sets, with a thread poster that
 * records each thread and event pair instead of delivering it. Notices go straight to process(),
 * so the test decides when each one arrives, and refreshes() counts one refresh for every Threads
 * posts. The cases cover the wait in which a later notice is dropped, which file lists make a
 * window read again, the trailing post of dropped notices, the sender's own echo, and catching up
 * from change marks. A last test checks the order in which the close-down service posts to the
 * frame and the threads.
 */
#include "platform/net/NetRefreshClient.h"

#include "NetTestPeers.h"
#include "platform/net/NetCloseAppServer.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Events.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace tarvo::net {
namespace {

// Takes notices as if they had come over the network.
class RefreshClientUnderTest final : public NetRefreshClient {
  public:
    using NetRefreshClient::NetRefreshClient;
    using NetRefreshClient::process;
};

// The notice logic of one copy on a clock the test sets; no peers are needed for it.
class RefreshNotices : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The client's clock reads m_now, so tests move time by changing it; TearDown puts back
        // the default source.
        Clock::setSource([this] { return m_now; });
        m_client.setThreadPoster([this](int thread, int event) { m_posted << std::pair{thread, event}; });
        m_client.setPoster(m_copy.poster());
        m_client.setShowsFailures(false);
        // The tests treat this value in hundredths of a second: 1000 is the ten-second wait, and
        // 50 below is half a second.
        m_client.setWaitThisLong(1000);
        m_client.init(QStringLiteral("NetRefreshTarvo"));
    }
    void TearDown() override { Clock::setSource({}); }

    // A notice from another copy arriving now.
    void arrive(const QByteArray &files)
    {
        NetPacket notice;
        notice.binData = files;
        notice.command = m_command;
        m_client.process(notice);
    }
    // An accepted notice posts once to every thread, so dividing by Threads gives refreshes; with
    // 64 threads, 128 posts are two refreshes.
    int refreshes() const { return int(m_posted.size()) / NetRefreshClient::Threads; }

    test::TempDir m_dir;
    test::TestCopy m_copy{m_dir.path(), NetKeys::generate(), QStringLiteral("pc")};
    RefreshClientUnderTest m_client{*m_copy.node};
    qint32 m_command = 0;
    QDateTime m_now{QDate(2026, 3, 2), QTime(10, 0)};
    QList<std::pair<int, int>> m_posted;
};

TEST_F(RefreshNotices, AnAcceptedNoticeIsPostedToEveryThreadInOrder)
{
    arrive(QByteArrayLiteral("|Notes|"));
    // 64 posts, threads 1 to 64 in ascending order, each carrying Refresh.
    ASSERT_EQ(m_posted.size(), 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(m_posted[i], (std::pair{i + 1, Events::Refresh}));
    EXPECT_EQ(m_client.depend(), QStringLiteral("|Notes|"));
}

TEST_F(RefreshNotices, WithinTenSecondsOnOneDayASecondNoticeIsDropped)
{
    struct Case {
        const char *name;
        QDateTime first;
        QDateTime second;
        int refreshes;
    };
    const QDateTime morning(QDate(2026, 3, 2), QTime(10, 0));
    const QDateTime late(QDate(2026, 3, 2), QTime(23, 59, 58));
    // Only a second notice that comes less than ten seconds after the first on the same day is
    // dropped; crossing midnight or putting the clock back lets it through.
    const std::vector<Case> cases = {
        {"five seconds later", morning, morning.addSecs(5), 1},
        {"ten seconds later", morning, morning.addSecs(10), 2},
        {"on the next day within the wait", late, late.addSecs(5), 2},
        {"clock put back an hour", morning, morning.addSecs(-3600), 2},
    };
    // Each case on a day of its own, so that the last notice of one does not fall into the next.
    int day = 0;
    for (const Case &c : cases) {
        m_posted.clear();
        // The day counts up with each case, so every case's first notice comes more than a day
        // after the last notice of the case before.
        m_now = c.first.addDays(++day);
        arrive(QByteArrayLiteral("|Bugs|"));
        m_now = c.second.addDays(day);
        arrive(QByteArrayLiteral("|Notes|"));
        EXPECT_EQ(refreshes(), c.refreshes) << c.name;
        // depend keeps the files of the last notice that was accepted.
        EXPECT_EQ(m_client.depend(), c.refreshes == 2 ? QStringLiteral("|Notes|") : QStringLiteral("|Bugs|"))
            << c.name;
    }
}

TEST_F(RefreshNotices, AWindowReadsAgainWhenTheNoticeNamesOneOfItsFiles)
{
    struct Case {
        const char *depend;
        const char *watched;
        bool refresh;
    };
    const QString issueForm = QStringLiteral("|Bugs|Attachments|EMails|Notes|History|Programfiles|");
    // A match needs a whole bar-framed name of depend inside watched: |Note| misses |Notes|,
    // "Bugs|" without its leading bar misses, and an empty list on either side matches every file.
    const std::vector<Case> cases = {
        {"|Notes|", "|Bugs|Attachments|EMails|Notes|History|Programfiles|", true},
        {"|Note|", "|Bugs|Attachments|EMails|Notes|History|Programfiles|", false},
        {"|Customer|CustomerPrograms|", "|Customer|CustomerContacts|", true},
        {"|CustomerPrograms|", "|Customer|CustomerContacts|", false},
        {"", "|Customer|", true},
        {"|Bugs|", "", true},
        {"Bugs|", "|Bugs|", false},
    };
    for (const Case &c : cases) {
        // The case's notice arrives well after the last one.
        m_now = m_now.addSecs(60);
        arrive(QByteArray(c.depend));
        ASSERT_EQ(m_client.depend(), QString::fromLatin1(c.depend));
        qint32 date = 0, time = 0;
        EXPECT_EQ(m_client.needsRefresh(Events::Refresh, date, time, QString::fromLatin1(c.watched)),
                  c.refresh)
            << c.depend << " in " << c.watched;
        // needsRefresh sets date to today's DayDate value.
        EXPECT_EQ(date, DayDate::fromDate(m_now.date()));
        // Accepted never asks for a read, even where Refresh does.
        EXPECT_EQ(m_client.needsRefresh(Events::Accepted, date, time, QString::fromLatin1(c.watched)), false);
    }
}

TEST_F(RefreshNotices, AWindowThatMissedTheEventReadsOnceWhenItGainsTheFocus)
{
    // The window last read at 10:00 and the notice came 30 s later, so GainFocus 30 s after that
    // reports the missed read and moves time to now; asked again, it reports none.
    qint32 date = qint32(DayDate::fromDate(m_now.date())), time = qint32(DayDate::fromTime(m_now.time()));
    m_now = m_now.addSecs(30);
    arrive(QByteArrayLiteral("|Bugs|"));
    m_now = m_now.addSecs(30);
    EXPECT_TRUE(m_client.needsRefresh(Events::GainFocus, date, time, QStringLiteral("|Customer|")));
    EXPECT_EQ(time, qint32(DayDate::fromTime(m_now.time())));
    EXPECT_FALSE(m_client.needsRefresh(Events::GainFocus, date, time, QStringLiteral("|Customer|")));
}

TEST_F(RefreshNotices, TheSenderRefreshesAtOnceAndDropsItsOwnEcho)
{
    // The sender refreshes locally at once, and the trailing spaces are trimmed from depend.
    m_client.sendRefresh(QStringLiteral("|Attachments|   "), false);
    EXPECT_EQ(refreshes(), 1);
    EXPECT_EQ(m_client.depend(), QStringLiteral("|Attachments|"));
    ASSERT_TRUE(test::eventually([&] {
        m_copy.pump({&m_client});
        return m_client.servers().size() == 1;
    }));
    // This send falls within the wait, so neither it nor its echo, taken by the service, adds a
    // refresh.
    m_client.sendRefresh(QStringLiteral("|Bugs|"), false);
    // The echo arrives and is taken by the service, inside the wait.
    ASSERT_TRUE(test::eventually([&] {
        m_copy.pump({&m_client});
        return m_client.packetsTaken() == 1;
    }));
    EXPECT_EQ(refreshes(), 1);
    m_client.setNoRefreshes(true);
    qint32 date = 0, time = 0;
    // With refreshes switched off, needsRefresh reports none.
    EXPECT_FALSE(m_client.needsRefresh(Events::Refresh, date, time, {}));
}

TEST_F(RefreshNotices, NoticesDroppedWithinTheWaitArePostedTogetherWhenItIsOver)
{
    // Half a second of wait, so that the trailing notice comes while the test waits for it.
    m_client.setWaitThisLong(50);
    // The notices at 200 ms fall within the half-second wait, so they are kept and merged into one
    // trailing refresh, |Customer|Notes|, which is posted when the wait ends without the test
    // moving the clock.
    arrive(QByteArrayLiteral("|Bugs|"));
    m_now = m_now.addMSecs(200);
    arrive(QByteArrayLiteral("|Customer|"));
    arrive(QByteArrayLiteral("|Notes|Customer|"));
    EXPECT_EQ(refreshes(), 1);
    EXPECT_EQ(m_client.depend(), QStringLiteral("|Bugs|"));
    ASSERT_TRUE(test::eventually([&] { return refreshes() == 2; }));
    EXPECT_EQ(m_client.depend(), QStringLiteral("|Customer|Notes|"));
    qint32 date = 0, time = 0;
    EXPECT_TRUE(
        m_client.needsRefresh(Events::Refresh, date, time, QStringLiteral("|Customer|CustomerContacts|")));

    struct Case {
        const char *name;
        QByteArray dropped;
        QByteArray later;
        const char *depend;
    };
    // Merging joins names without repeats; an empty list, meaning every file, absorbs the others;
    // a list of 1102 bytes also becomes every file.
    const std::vector<Case> cases = {
        {"a later notice takes the kept files along", "|Customer|", "|Notes|", "|Customer|Notes|"},
        {"a kept notice of every file stays one", "", "|Notes|", ""},
        {"a list too long to compare names every file", QByteArray(1100, 'x').prepend('|').append('|'),
         "|Notes|", ""},
    };
    for (const Case &c : cases) {
        m_posted.clear();
        m_now = m_now.addSecs(60);
        arrive(QByteArrayLiteral("|Bugs|"));
        m_now = m_now.addMSecs(100);
        arrive(c.dropped);
        m_now = m_now.addSecs(1);
        arrive(c.later);
        // The later notice comes 1.1 s after the first, past the half-second wait, so it is
        // accepted at once and carries the kept files along, and nothing is left trailing.
        EXPECT_EQ(refreshes(), 2) << c.name;
        EXPECT_EQ(m_client.depend(), QString::fromLatin1(c.depend)) << c.name;
        EXPECT_FALSE(m_client.hasTrailing()) << c.name;
    }
}

TEST_F(RefreshNotices, FilesMarkedUnderANumberThatNoNoticeBroughtMakeANoticeOfTheirOwn)
{
    using data::ChangeMark;
    struct Step {
        const char *name;
        QByteArray notice; // with the number below, when not null
        qint64 number;
        data::ChangeMarkList marks;
        const char *depend; // of a refresh the marks made; null: none
    };
    const std::vector<Step> steps = {
        {"the notice came",
         "|Bugs|Notes|",
         5,
         {{QStringLiteral("Bugs"), 5}, {QStringLiteral("Notes"), 5}},
         nullptr},
        {"a notice was missed",
         {},
         0,
         {{QStringLiteral("Customer"), 6}, {QStringLiteral("Bugs"), 6}},
         "|Customer|Bugs|"},
        {"marks read twice", {}, 0, {{QStringLiteral("Customer"), 6}}, nullptr},
        {"a notice of every file covers every file", "", 8, {{QStringLiteral("Notes"), 7}}, nullptr},
        {"a missed change of every file", {}, 0, {{QString(), 9}, {QStringLiteral("Notes"), 9}}, ""},
    };
    // Traced: marks under 5 match notice 5; marks under 6 had no notice, so |Customer|Bugs| is
    // refreshed; reading them again does nothing; a notice of every file under 8 covers a Notes
    // mark under 7; an empty name under 9 refreshes every file.
    for (const Step &s : steps) {
        m_now = m_now.addSecs(60);
        if (!s.notice.isNull()) {
            // The notice's number travels in command and is reset at once, so later arrivals carry
            // none.
            m_command = qint32(s.number);
            arrive(s.notice);
            m_command = 0;
            m_now = m_now.addSecs(60);
        }
        m_posted.clear();
        m_client.catchUp(s.marks);
        EXPECT_EQ(refreshes(), s.depend ? 1 : 0) << s.name;
        if (s.depend) {
            EXPECT_EQ(m_client.depend(), QString::fromLatin1(s.depend)) << s.name;
        }
    }
}

TEST(CloseApp, ClosesTheFrameFirstThenEveryThreadTwiceFromTheTop)
{
    test::TempDir dir;
    test::TestCopy copy(dir.path(), NetKeys::generate(), QStringLiteral("pc"));
    NetCloseAppServer server(*copy.node);
    QList<std::pair<int, int>> posted;
    server.setThreadPoster([&](int thread, int event) { posted << std::pair{thread, event}; });
    server.init(QStringLiteral("NetCloseAppTarvo"));
    EXPECT_TRUE(server.notices().warning.startsWith(QStringLiteral("For maintainence reasons")));
    server.closeApp();
    // Two closes to the frame on thread 1, then two passes of six events over each of the 64
    // threads: 2 + 2 * 64 * 6 = 770 posts.
    ASSERT_EQ(posted.size(), 2 + 2 * 64 * 6);
    EXPECT_EQ(posted[0], (std::pair{1, Events::CloseWindow}));
    EXPECT_EQ(posted[1], (std::pair{1, Events::CloseWindow}));
    // Each pass goes from thread 64 down to thread 1, six events per thread from CloseDownPrelude
    // to GainFocus; so posted[7] ends thread 64 and posted[385] ends thread 1.
    EXPECT_EQ(posted[2], (std::pair{64, Events::CloseDownPrelude}));
    EXPECT_EQ(posted[7], (std::pair{64, Events::GainFocus}));
    EXPECT_EQ(posted[2 + 64 * 6 - 1], (std::pair{1, Events::GainFocus}));
}

} // namespace
} // namespace tarvo::net
