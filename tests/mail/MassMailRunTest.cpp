/*
 * Tests mass e-mail sending to a local SMTP peer. MassMailRun runs synchronously on a session with
 * a cancel flag, while MassMailSender does the same work on a worker thread and reports through
 * progressed and finished signals. The tests check which customers are chosen as recipients, the
 * EMails log (one entry per address, type 99, with a status), the date and time stamps around
 * midnight, resends through MailResend, and runs that fail, are cancelled or are refused midway.
 * The kill test starts this same test binary again, filtered to MassMailKillPeer.Run, with the
 * data folder and peer port in environment variables, so a run can be killed and started again.
 * The fixture adds program 3, "Tarvo", which the subject's program placeholder renders.
 */
#include "mail/MassMailRun.h"

#include "core/conversions/TarvoDataFixture.h"
#include "core/dictionary/TarvoDictionary.h"
#include "mail/MailLog.h"
#include "mail/MailSendWaiting.h"
#include "mail/MassMailSender.h"
#include "mail/SmtpPeerFixture.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/Transaction.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DayDate.h"
#include "support/Eventually.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <signal.h>
#include <sys/types.h>

namespace tarvo::mail {
namespace {

// The mass e-mail's id; logged() expects every entry to carry it.
constexpr qint32 kMassMail = 1;
// Environment variables that hand the data folder and the peer's port to the child process of the
// kill test.
const char *kKillFolder = "TARVO_MASSMAIL_KILL_FOLDER";
const char *kKillPort = "TARVO_MASSMAIL_KILL_PORT";
// The seed of a run to repeat; a new one is drawn and printed otherwise.
const char *kKillSeed = "TARVO_KILL_RUN_SEED";

// Built without the fixture, so the child process can use it with a server it assembles itself.
MailSettings settingsFor(const SmtpServer &server)
{
    MailSettings s;
    s.transport = MailSettings::Smtp;
    s.smtp = server;
    s.from = QStringLiteral("vertrieb@example.org");
    s.sendBy = QStringLiteral("JMU");
    return s;
}

// Mass e-mails to generated customers, sent from the worker thread to a real server.
class MassMailRunTest : public test::TarvoDataFixture, public test::SmtpPeerHarness {
  protected:
    // Program 3 is the program that every mass e-mail added here names in PRGID.
    void SetUp() override
    {
        TarvoDataFixture::SetUp();
        add(QStringLiteral("Programs"),
            {{QStringLiteral("ID"), 3}, {QStringLiteral("PrgName"), QStringLiteral("Tarvo")}});
    }

    // The peer without TLS, as every test here sends.
    MailSettings settings() const { return settingsFor(serverFor(SmtpSecurity::None)); }

    // An empty list sets SENDTOALL; otherwise the list goes into RECEIPIENTS as given. The subject
    // and text hold the program and customer placeholders checked later.
    void addMassMail(const QString &recipients = {}, qint32 id = kMassMail)
    {
        add(QStringLiteral("MassEMails"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("DESCRIPTION"), QStringLiteral("Neue Version %1").arg(id)},
             {QStringLiteral("PRGID"), 3},
             {QStringLiteral("SENDTOALL"), recipients.isEmpty() ? 1 : 0},
             {QStringLiteral("FORMAT"), QStringLiteral("Text")},
             {QStringLiteral("PRIORITY"), QStringLiteral("Normal")},
             {QStringLiteral("RECEIPIENTS"), recipients},
             {QStringLiteral("SUBJECT"), QStringLiteral("^PRG:PRGNAME^ f\u00fcr ^REC:LASTNAME^")},
             {QStringLiteral("Text"), QStringLiteral("Guten Tag ^REC:FIRSTNAME^ ^REC:LASTNAME^")}});
    }

    // n customers "Kunde0001" ... with addresses k0001@example.org ..., in one transaction.
    void addCustomers(int n)
    {
        // All inserts happen in one transaction, which is committed once at the end.
        auto connection = session().connection();
        ASSERT_TRUE(connection.ok());
        data::Transaction transaction(**connection);
        for (int i = 1; i <= n; ++i)
            add(QStringLiteral("Customer"),
                {{QStringLiteral("Firstname"), QStringLiteral("Eva")},
                 {QStringLiteral("Lastname"), QStringLiteral("Kunde%1").arg(i, 4, 10, QLatin1Char('0'))},
                 {QStringLiteral("EMail"), address(i)}});
        ASSERT_TRUE(transaction.commit().ok());
    }
    static QString address(int i)
    {
        return QStringLiteral("k%1@example.org").arg(i, 4, 10, QLatin1Char('0'));
    }

    // The log of the mass e-mail: address -> its entries' statuses, sorted.
    QHash<QString, QList<int>> logged()
    {
        // Each entry must have type 99 and the mass e-mail's id; the address is trimmed before
        // use, and the statuses are kept sorted, so a customer who failed and was then sent reads
        // as {1, 2} whatever the entry order.
        QHash<QString, QList<int>> byAddress;
        for (const data::Record &entry : records(QStringLiteral("EMails"))) {
            EXPECT_EQ(entry.integer(QStringLiteral("Type")), 99);
            EXPECT_EQ(entry.integer(QStringLiteral("ID")), kMassMail);
            QList<int> &statuses = byAddress[entry.text(QStringLiteral("ADDRESS")).trimmed()];
            statuses << int(entry.integer(QStringLiteral("Status")));
            std::sort(statuses.begin(), statuses.end());
        }
        return byAddress;
    }

    // How many mails each address received.
    QHash<QString, int> receivedCounts()
    {
        // Counts every envelope recipient, so a customer who received two mails shows 2.
        QHash<QString, int> counts;
        for (int i = 1; i <= m_peer->received(); ++i)
            for (const QJsonValue &v : m_peer->envelope(i).value(QStringLiteral("to")).toArray())
                ++counts[v.toString()];
        return counts;
    }

    // A set of envelope recipients from mail number `from` on; duplicates collapse.
    QSet<QString> receivedAddresses(int from = 1)
    {
        QSet<QString> to;
        for (int i = from; i <= m_peer->received(); ++i)
            for (const QJsonValue &v : m_peer->envelope(i).value(QStringLiteral("to")).toArray())
                to.insert(v.toString());
        return to;
    }

    // Waits, handling events, until the condition holds; the deadline is far beyond any slow
    // machine, as a thousand mails under a sanitizer take their time.
    static bool waitFor(const std::function<bool()> &condition)
    {
        // Ten minutes.
        const QDeadlineTimer deadline(600000);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Checked once more, so the result is true only if the condition really holds.
        return condition();
    }

    // Runs the sender to its end (a deadline far beyond any slow machine), handling events.
    MassMailOutcome runSender(MassMailSender &sender, const std::function<void()> &whileRunning = {})
    {
        // The slot is connected before start, so a finish cannot come before anyone listens.
        std::optional<MassMailOutcome> outcome;
        QObject::connect(&sender, &MassMailSender::finished, [&](const MassMailOutcome &o) { outcome = o; });
        sender.start(kMassMail);
        // Runs on this thread while the worker sends, for tests that act in the middle of a run.
        if (whileRunning)
            whileRunning();
        const QDeadlineTimer deadline(600000);
        while (!outcome && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_TRUE(outcome.has_value());
        // After the deadline the missing outcome has already failed the test; a default outcome is
        // returned.
        return outcome.value_or(MassMailOutcome{});
    }

    // A run of the mass e-mail to that many customers, the clock read from `clock`.
    MassMailOutcome runWithClock(Clock::Source clock, int customers)
    {
        // Every clock reading comes from `clock` until the source is reset below, so later tests
        // read the real clock again.
        Clock::setSource(std::move(clock));
        startPeer({});
        addCustomers(customers);
        addMassMail();
        // A synchronous run on this thread, with a cancel flag that is never set.
        MassMailRun run(session(), settings());
        const std::atomic_bool cancel{false};
        MassMailOutcome outcome = run.run(kMassMail, cancel);
        Clock::setSource({});
        return outcome;
    }
};

TEST_F(MassMailRunTest, RecipientsFollowStatusPurchasesAndAddresses)
{
    // Adds a customer with the given id, status and address; the last name is K followed by the
    // id.
    const auto customer = [this](int id, const char *status, const char *mail) {
        add(QStringLiteral("Customer"), {{QStringLiteral("ID"), id},
                                         {QStringLiteral("Lastname"), QStringLiteral("K%1").arg(id)},
                                         {QStringLiteral("Status"), QLatin1String(status)},
                                         {QStringLiteral("EMail"), QLatin1String(mail)}});
    };
    customer(1, "Disabled", "a@example.org"); // disabled in any case: nothing
    customer(2, "", "b@example.org");         // bought nothing at all: receives
    customer(3, "", "c@example.org");         // bought only another program: nothing
    customer(4, "", "d@example.org");         // bought this program: receives
    customer(5, "", "");                      // no address
    // Customer 3 bought program 8, customer 4 bought program 3, the mass e-mail's program.
    add(QStringLiteral("CustomerPrograms"), {{QStringLiteral("ID"), 3}, {QStringLiteral("PrgID"), 8}});
    add(QStringLiteral("CustomerPrograms"), {{QStringLiteral("ID"), 4}, {QStringLiteral("PrgID"), 3}});
    // A contact record, id 5 with CID 9, that has an address of its own.
    add(QStringLiteral("CustomerContacts"),
        {{QStringLiteral("ID"), 5},
         {QStringLiteral("CID"), 9},
         {QStringLiteral("EMail"), QStringLiteral("kontakt@example.org")}});
    MassMailRun run(session(), settings());

    struct Case {
        const char *recipients;
        int candidates;
        QStringList valid;
    };
    // Sending to all yields b and d; each list with two entries counts two candidates yet yields
    // only the contact's address, including the one naming an id no customer has; a bare "|" names
    // none.
    const Case cases[] = {
        {"", 2, {QStringLiteral("b@example.org"), QStringLiteral("d@example.org")}},
        {"|A5|B9|", 2, {QStringLiteral("kontakt@example.org")}},
        {"|A77|B9|", 2, {QStringLiteral("kontakt@example.org")}}, // a customer gone meanwhile
        {"|", 0, {}},
    };
    // Each case gets a new mass e-mail, ids 11 upwards.
    qint32 id = 10;
    for (const Case &c : cases) {
        addMassMail(QLatin1String(c.recipients), ++id);
        const MassMailRecipients found = run.recipients(id);
        // found reports that the mass e-mail record exists.
        EXPECT_TRUE(found.found);
        EXPECT_EQ(found.candidates, c.candidates) << c.recipients;
        QStringList valid;
        for (const MassMailRecipient &r : found.valid)
            valid << r.address;
        EXPECT_EQ(valid, c.valid) << c.recipients;
    }
}

TEST_F(MassMailRunTest, AThousandCustomersGetTheirMailsFromTheWorkerWhileTheGuiThreadAnswers)
{
    // Per the comment below, the peer holds after 500 mails until this file exists.
    const QString release = m_peerDir.file(QStringLiteral("go-on"));
    startPeer({QStringLiteral("--hold-after"), QStringLiteral("500"), release});
    addCustomers(1000);
    addMassMail();
    MassMailSender sender(*m_dict, settings(), 1);
    int percentSeen = 0;
    // Keeps the last progress value, which must end at 100.
    QObject::connect(&sender, &MassMailSender::progressed, [&](int percent) { percentSeen = percent; });

    const MassMailOutcome outcome = runSender(sender, [&] {
        // The server holds the 501st mail: the worker waits in the middle of the run, and the GUI
        // thread meanwhile takes its signals and runs its timers.
        ASSERT_TRUE(waitFor([&] { return m_peer->received() == 500 && percentSeen >= 50; }));
        bool timerRan = false;
        // A zero-delay timer firing proves the GUI thread's event loop runs while the worker is
        // stalled.
        QTimer::singleShot(0, [&] { timerRan = true; });
        ASSERT_TRUE(test::eventually([&] { return timerRan; }));
        EXPECT_TRUE(sender.isRunning());
        // The sender's thread affinity is another thread, not this one.
        EXPECT_NE(sender.thread(), QThread::currentThread());
        // Lets the peer go on with the rest.
        test::writeTestFile(release, "go");
    });
    EXPECT_EQ(outcome.candidates, 1000);
    EXPECT_EQ(outcome.sent, 1000);
    EXPECT_EQ(outcome.notSent, 0);
    EXPECT_EQ(percentSeen, 100);

    ASSERT_EQ(m_peer->received(), 1000);
    const QJsonObject first = parsed(1);
    // Both placeholders are filled: the program's name and customer 1's last name, as the first
    // mail goes to customer 1.
    EXPECT_EQ(first.value(QStringLiteral("subject")).toString(), QStringLiteral("Tarvo f\u00fcr Kunde0001"));
    const QJsonObject part = first.value(QStringLiteral("parts")).toArray().at(0).toObject();
    // Trimmed because the text part may end with a line end.
    EXPECT_EQ(QByteArray::fromBase64(part.value(QStringLiteral("data")).toString().toLatin1()).trimmed(),
              QByteArray("Guten Tag Eva Kunde0001"));
    const QHash<QString, QList<int>> log = logged();
    ASSERT_EQ(log.size(), 1000);
    // One entry per customer, with status 1 (Sent).
    for (int i = 1; i <= 1000; ++i)
        EXPECT_EQ(log.value(address(i)), QList<int>{1}) << i;
    EXPECT_EQ(receivedAddresses().size(), 1000);
}

// Mails follow faster than the clock's hundredths, so each entry takes the next one; a run just
// before midnight goes on into the next day's stamps instead of failing on the day's last one.
TEST_F(MassMailRunTest, ARunAtMidnightGoesOnWithTheNextDaysStamps)
{
    // The clock is frozen at 23:59:59.950, so every reading is the same and only the log's step to
    // the next hundredth keeps the stamps apart.
    const QDateTime lateAt(QDate(2026, 12, 12), QTime(23, 59, 59, 950));
    const MassMailOutcome outcome = runWithClock([lateAt] { return lateAt; }, 12);
    EXPECT_EQ(outcome.sent, 12) << outcome.firstError.toStdString();
    EXPECT_EQ(m_peer->received(), 12);
    QList<std::pair<qint64, qint64>> stamps;
    for (const data::Record &entry : records(QStringLiteral("EMails"))) {
        EXPECT_EQ(entry.integer(QStringLiteral("Status")), MailLog::Sent);
        stamps << std::make_pair(entry.integer(QStringLiteral("DateSend")),
                                 entry.integer(QStringLiteral("TimeSend")));
    }
    std::sort(stamps.begin(), stamps.end());
    // The day number of the frozen date.
    const qint64 day = DayDate::fromDate(lateAt.date());
    // 23:59:59.95 to .99 as time values, then the next day from its first hundredth.
    const QList<std::pair<qint64, qint64>> expected = {
        {day, 8639996}, {day, 8639997}, {day, 8639998}, {day, 8639999}, {day, 8640000}, {day + 1, 1},
        {day + 1, 2},   {day + 1, 3},   {day + 1, 4},   {day + 1, 5},   {day + 1, 6},   {day + 1, 7},
    };
    // Midnight's first hundredth is 1 and 23:59:59.95 (8,639,995 hundredths after midnight) is
    // 8639996; five entries fit before the day ends, and the other seven take the next day's 1 to
    // 7.
    EXPECT_EQ(stamps, expected);
}

// The clock passes midnight between two readings: each entry still takes its date and its time
// from one moment, never the old day's date with the new day's first hundredths.
TEST_F(MassMailRunTest, AStampTakesDateAndTimeFromOneReadingOfTheClock)
{
    const QDateTime lateAt(QDate(2026, 12, 12), QTime(23, 59, 59, 990));
    const QDateTime nextDay(QDate(2026, 12, 13), QTime(0, 0));
    // A counter shared by every copy of the clock function: even readings give the late moment,
    // odd readings the next midnight.
    auto readings = std::make_shared<std::atomic_int>(0);
    const MassMailOutcome outcome =
        runWithClock([=] { return readings->fetch_add(1) % 2 == 0 ? lateAt : nextDay; }, 3);
    EXPECT_EQ(outcome.sent, 3) << outcome.firstError.toStdString();
    const qint64 day = DayDate::fromDate(lateAt.date());
    const qint64 late = DayDate::fromTime(lateAt.time());
    for (const data::Record &entry : records(QStringLiteral("EMails"))) {
        const qint64 date = entry.integer(QStringLiteral("DateSend"));
        const qint64 time = entry.integer(QStringLiteral("TimeSend"));
        // A valid entry has either the old date with a time no earlier than 23:59:59.99, or the
        // new date; the old date with a small time would mean date and time came from two
        // readings.
        EXPECT_TRUE((date == day && time >= late) || date == day + 1) << date << " " << time;
    }
}

TEST_F(MassMailRunTest, AServerFailingHalfwayLeavesAnExactLogAndTheNextRunSendsOnlyTheRest)
{
    // The peer fails after 120 mails, so 80 customers are left not sent.
    startPeer({QStringLiteral("--fail-after"), QStringLiteral("120")});
    addCustomers(200);
    addMassMail();
    {
        // The first sender lives only within this block, so it is gone before the second run
        // starts.
        MassMailSender sender(*m_dict, settings(), 1);
        const MassMailOutcome outcome = runSender(sender);
        EXPECT_EQ(outcome.sent, 120);
        EXPECT_EQ(outcome.notSent, 80);
        EXPECT_FALSE(outcome.firstError.isEmpty());
    }
    const QSet<QString> firstRun = receivedAddresses();
    ASSERT_EQ(firstRun.size(), 120);
    QHash<QString, QList<int>> log = logged();
    ASSERT_EQ(log.size(), 200);
    for (auto it = log.cbegin(); it != log.cend(); ++it)
        EXPECT_EQ(it.value(), QList<int>{firstRun.contains(it.key()) ? 1 : 2}) << it.key().toStdString();

    // The server is back: the next run sends the 80 that did not go, and nothing twice.
    m_peer->stop();
    // The peer's earlier mails are removed, so after the restart the received mails are only the
    // second run's.
    QDir(m_peer->mailDir()).removeRecursively();
    startPeer({});
    MassMailSender again(*m_dict, settings(), 1);
    const MassMailOutcome second = runSender(again);
    // The 120 logged as sent are counted as sent before, not sent again.
    EXPECT_EQ(second.sentBefore, 120);
    EXPECT_EQ(second.sent, 80);
    const QSet<QString> secondRun = receivedAddresses();
    EXPECT_EQ(secondRun.size(), 80);
    // No customer of the first run is mailed again.
    EXPECT_FALSE(secondRun.intersects(firstRun));
    log = logged();
    ASSERT_EQ(log.size(), 200);
    for (auto it = log.cbegin(); it != log.cend(); ++it)
        EXPECT_EQ(it.value(), (firstRun.contains(it.key()) ? QList<int>{1} : QList<int>{1, 2}))
            << it.key().toStdString();
}

TEST_F(MassMailRunTest, CancelLogsEveryRecipientNotReachedAsNotSent)
{
    const QString release = m_peerDir.file(QStringLiteral("go-on"));
    // The peer holds after 30 mails until the release file appears.
    startPeer({QStringLiteral("--hold-after"), QStringLiteral("30"), release});
    addCustomers(100);
    addMassMail();
    MassMailSender sender(*m_dict, settings(), 1);
    const MassMailOutcome outcome = runSender(sender, [&] {
        ASSERT_TRUE(test::eventually([&] { return m_peer->received() == 30; }));
        // Cancelled while the peer holds, then released so the waiting mail can finish.
        sender.cancel();
        test::writeTestFile(release, "go");
    });
    EXPECT_TRUE(outcome.cancelled);
    // Every candidate ends as either sent or not sent.
    EXPECT_EQ(outcome.sent + outcome.notSent, 100);
    const QSet<QString> received = receivedAddresses();
    EXPECT_EQ(int(received.size()), outcome.sent);
    const QHash<QString, QList<int>> log = logged();
    ASSERT_EQ(log.size(), 100);
    for (auto it = log.cbegin(); it != log.cend(); ++it)
        EXPECT_EQ(it.value(), QList<int>{received.contains(it.key()) ? 1 : 2}) << it.key().toStdString();
}

TEST_F(MassMailRunTest, RecipientsRefusedMidwayAndLastAreLoggedAsNotSentAndTheRestGoOn)
{
    // Refused at RCPT TO after their entries were begun: the third's outcome reaches the log with
    // the next mail's entry, the last one's at the run's end.
    startPeer({QStringLiteral("--refuse"), address(3), QStringLiteral("--refuse"), address(5)});
    addCustomers(5);
    addMassMail();
    MassMailSender sender(*m_dict, settings(), 1);
    const MassMailOutcome outcome = runSender(sender);
    EXPECT_EQ(outcome.sent, 3);
    EXPECT_EQ(outcome.notSent, 2);
    // The first error names the first refused address.
    EXPECT_TRUE(outcome.firstError.contains(address(3))) << outcome.firstError.toStdString();
    const QHash<QString, QList<int>> log = logged();
    ASSERT_EQ(log.size(), 5);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(log.value(address(i)), QList<int>{i == 3 || i == 5 ? MailLog::Failed : MailLog::Sent}) << i;
    EXPECT_EQ(receivedAddresses(), (QSet<QString>{address(1), address(2), address(4)}));
}

TEST_F(MassMailRunTest, AResendMarksTheEntryForwardedOnlyWhenItWentOut)
{
    // Customer 1 is refused; customer 2 gets its mail.
    startPeer({QStringLiteral("--refuse"), address(1)});
    addCustomers(2);
    addMassMail();
    {
        MassMailSender sender(*m_dict, settings(), 1);
        const MassMailOutcome outcome = runSender(sender);
        EXPECT_EQ(outcome.sent, 1);
    }
    // The row of the refused customer's entry, found by its trimmed address.
    qint64 refusedRow = 0;
    for (const data::Record &entry : records(QStringLiteral("EMails")))
        if (entry.text(QStringLiteral("ADDRESS")).trimmed() == address(1))
            refusedRow = entry.rowId();
    ASSERT_NE(refusedRow, 0);

    // Still refused: the entry stays an error, and the failed resend is logged as such.
    auto again = test::resendAndWait(session(), refusedRow, settings());
    // The resend itself completes; its value reports how the mail fared, here 2 because the peer
    // still refuses.
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, 2);
    // The failed resend added an entry of its own: two from the run plus one.
    EXPECT_EQ(records(QStringLiteral("EMails")).size(), 3u);
    // newRecord gives a buffer shaped for the file, which fetchRow fills.
    data::Record entry = session().file(QStringLiteral("EMails"))->newRecord();
    ASSERT_TRUE(session().file(QStringLiteral("EMails"))->fetchRow(refusedRow, entry).ok());
    EXPECT_EQ(entry.integer(QStringLiteral("Status")), 2);

    // A new peer that refuses nobody; its received count starts over.
    m_peer->stop();
    startPeer({});
    again = test::resendAndWait(session(), refusedRow, settings());
    ASSERT_TRUE(again.ok());
    // This time the mail went out, and the original entry becomes 3, the forwarded mark the test
    // name refers to.
    EXPECT_EQ(*again, 1);
    ASSERT_TRUE(session().file(QStringLiteral("EMails"))->fetchRow(refusedRow, entry).ok());
    EXPECT_EQ(entry.integer(QStringLiteral("Status")), 3);
    ASSERT_EQ(m_peer->received(), 1);
    // The resent mail has the mass e-mail's subject, rendered for customer 1.
    EXPECT_EQ(parsed(1).value(QStringLiteral("subject")).toString(),
              QStringLiteral("Tarvo f\u00fcr Kunde0001"));
}

TEST_F(MassMailRunTest, AnEntrySettledAsWrittenChangesOnlyItsStatusAndNotOneSomeoneElseSettled)
{
    // A mass e-mail log message for address 1, built by hand, without a run.
    core::MailMessage message;
    message.logKind = core::MailLogKind::MassMail;
    message.owner.id = kMassMail;
    message.owner.type = core::MailOwnerType::MassMail;
    message.to = address(1);
    message.subject = QStringLiteral("Neu");
    data::FileManager &emails = *session().file(QStringLiteral("EMails"));
    // Acts as another writer: it fetches the row, keeps the read copy and updates against it.
    const auto changeMeanwhile = [&](qint64 row, const char *field, const QVariant &value) {
        data::Record entry = emails.newRecord();
        ASSERT_TRUE(emails.fetchRow(row, entry).ok());
        const data::Record read = entry;
        entry.setValue(QLatin1String(field), value);
        ASSERT_TRUE(emails.update(entry, read).ok());
    };
    // The entry's status and trimmed subject.
    const auto status = [&](qint64 row) {
        data::Record entry = emails.newRecord();
        EXPECT_TRUE(emails.fetchRow(row, entry).ok());
        return std::make_pair(entry.integer(QStringLiteral("Status")),
                              entry.text(QStringLiteral("SUBJECT")).trimmed());
    };

    // Another field changed meanwhile stays changed: the outcome writes the status alone.
    auto begun = MailLog::beginEntry(session(), message, QStringLiteral("JMU"), 1, 100);
    ASSERT_TRUE(begun.ok());
    // Another writer changes the subject between beginEntry and settle.
    changeMeanwhile(begun->rowId(), "SUBJECT", QStringLiteral("Korrigiert"));
    // Settling writes only the status, so the corrected subject stays.
    ASSERT_TRUE(MailLog::settle(session(), *begun, MailLog::Sent).ok());
    EXPECT_EQ(status(begun->rowId()), std::make_pair(qint64(MailLog::Sent), QStringLiteral("Korrigiert")));

    // A status set meanwhile is a conflict, not overwritten.
    begun = MailLog::beginEntry(session(), message, QStringLiteral("JMU"), 1, 101);
    ASSERT_TRUE(begun.ok());
    // Another writer sets the status first.
    changeMeanwhile(begun->rowId(), "Status", MailLog::Forwarded);
    const Result<void> settled = MailLog::settle(session(), *begun, MailLog::Failed);
    ASSERT_FALSE(settled.ok());
    // Settle refuses with RecordChanged instead of overwriting, and the Forwarded status remains.
    EXPECT_EQ(settled.error().code, data::ErrorCode::RecordChanged);
    EXPECT_EQ(status(begun->rowId()).first, MailLog::Forwarded);
}

// One run of the mass e-mail in a process of its own, for the kill test; prints its outcome.
TEST(MassMailKillPeer, Run)
{
    const QString folder = qEnvironmentVariable(kKillFolder);
    // Skipped in an ordinary run; it only runs when the kill test starts it with the folder set.
    if (folder.isEmpty())
        GTEST_SKIP() << "only run as a process of MassMailRunTest.KilledRuns...";
    // Opens the parent test's data folder with the Tarvo dictionary.
    auto dict = data::Dictionary::open(core::tarvoDictionary(), folder);
    ASSERT_TRUE(dict.ok()) << dict.error().message.toStdString();
    test::FileErrorLog errors;
    auto session = (*dict)->createSession(1, &errors);
    SmtpServer server;
    server.host = QStringLiteral("127.0.0.1");
    // The parent's peer port; qEnvironmentVariableIntValue gives 0 when the variable is missing or
    // not a number.
    server.port = quint16(qEnvironmentVariableIntValue(kKillPort));
    server.security = SmtpSecurity::None;
    MassMailRun run(*session, settingsFor(server));
    const std::atomic_bool cancel{false};
    // The same synchronous run the parent could do, now in a process the parent can kill.
    const MassMailOutcome outcome = run.run(kMassMail, cancel);
    // The parent reads the four figures in this order: sent, not sent, sent before, uncertain; the
    // flush gets the line into the pipe before the process ends.
    std::printf("outcome %d %d %d %d\n", outcome.sent, outcome.notSent, outcome.sentBefore,
                outcome.uncertain);
    std::fflush(stdout);
}

// A mass e-mail whose sending process is killed (SIGKILL) again and again at random moments and
// then runs to its end: no customer gets the mail twice, every customer not left uncertain gets
// it exactly once, and the log holds exactly what the server received.
TEST_F(MassMailRunTest, KilledRunsNeverSendACustomerTwiceAndLeaveAnExactLog)
{
    constexpr int kCustomers = 300;
    constexpr int kKills = 10;
    startPeer({});
    // startPeer may fail with a fatal assertion inside the helper, which does not end this test by
    // itself.
    if (HasFatalFailure())
        return;
    addCustomers(kCustomers);
    addMassMail();
    // The seed is taken from the environment or drawn below 2^30, and printed so a failing run can
    // be repeated.
    const quint32 seed = qEnvironmentVariableIsSet(kKillSeed)
                             ? quint32(qEnvironmentVariableIntValue(kKillSeed))
                             : QRandomGenerator::global()->bounded(1u << 30);
    std::printf("mass mail kill run: seed %u (repeat with %s=%u)\n", seed, kKillSeed, seed);
    std::fflush(stdout);
    QRandomGenerator random(seed);

    // Starts this binary as a child running only MassMailKillPeer.Run; merged channels put its
    // stderr into readAll as well.
    const auto start = [&] {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kKillFolder), m_dir.path());
        env.insert(QString::fromLatin1(kKillPort), QString::number(m_peer->port()));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_filter=MassMailKillPeer.Run")});
        EXPECT_TRUE(process->waitForStarted(60000));
        return process;
    };
    int trials = 0;
    int kills = 0;
    for (int k = 0; k < kKills; ++k) {
        const int before = m_peer->received();
        // Waits for 1 to 40 more mails before the kill window.
        const int more = 1 + int(random.bounded(40u));
        auto process = start();
        ++trials;
        // A few mails go out first; the kill then falls at a random point of the mails that follow.
        const QDeadlineTimer deadline(300000);
        // Polls in 10 ms steps until the extra mails have arrived, the child has ended, or five
        // minutes have passed.
        while (m_peer->received() < before + more && process->state() == QProcess::Running &&
               !deadline.hasExpired())
            process->waitForFinished(10);
        // A further random pause of less than 4 ms, so the kill falls at varying points of a mail.
        QThread::usleep(random.bounded(4000u));
        if (process->state() == QProcess::Running) {
            ::kill(pid_t(process->processId()), SIGKILL);
            ++kills;
            process->waitForFinished(60000);
            ASSERT_EQ(process->state(), QProcess::NotRunning);
        } else {
            // Ended before its kill: it sent everything, and said so.
            ASSERT_EQ(process->exitCode(), 0) << process->readAll().toStdString();
            break;
        }
    }
    // The final run, which must send everything still open.
    auto last = start();
    ++trials;
    ASSERT_TRUE(last->waitForFinished(600000));
    const QString output = QString::fromLocal8Bit(last->readAll());
    ASSERT_EQ(last->exitCode(), 0) << output.toStdString();
    const qsizetype at = output.indexOf(QLatin1String("outcome "));
    ASSERT_GE(at, 0) << output.toStdString();
    // The line from "outcome " to its end, split by spaces: the word itself and then the four
    // figures.
    const QStringList figures = output.mid(at).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(' '));
    ASSERT_EQ(figures.size(), 5);
    const int lastSent = figures.at(1).toInt();
    const int lastUncertain = figures.at(4).toInt();
    // Nothing ends as not sent in the last run.
    EXPECT_EQ(figures.at(2).toInt(), 0);
    // Sent now, sent before and left uncertain together cover every customer, for example 250 + 48
    // + 2 = 300.
    EXPECT_EQ(lastSent + figures.at(3).toInt() + lastUncertain, kCustomers);

    // One entry per customer, sent or uncertain; sent ones arrived exactly once, uncertain ones at
    // most once, and nothing arrived that the log does not hold.
    const QHash<QString, QList<int>> log = logged();
    const QHash<QString, int> received = receivedCounts();
    ASSERT_EQ(log.size(), kCustomers);
    int uncertain = 0;
    int uncertainReceived = 0;
    qint64 uncertainNotReceivedRow = 0;
    for (int i = 1; i <= kCustomers; ++i) {
        const QList<int> statuses = log.value(address(i));
        const int got = received.value(address(i));
        // Exactly one entry per customer, even after the kills.
        ASSERT_EQ(statuses.size(), 1) << address(i).toStdString();
        // An uncertain mail may have arrived once or not at all; any other entry must be Sent and
        // must have arrived exactly once.
        if (statuses.front() == MailLog::Uncertain) {
            ++uncertain;
            EXPECT_LE(got, 1) << address(i).toStdString();
            uncertainReceived += got;
        } else {
            EXPECT_EQ(statuses.front(), MailLog::Sent) << address(i).toStdString();
            EXPECT_EQ(got, 1) << address(i).toStdString();
        }
    }
    // Every address the peer saw has an entry in the log.
    for (auto it = received.cbegin(); it != received.cend(); ++it)
        EXPECT_TRUE(log.contains(it.key())) << it.key().toStdString();
    EXPECT_EQ(lastUncertain, uncertain);
    EXPECT_LE(uncertain, kills); // a kill leaves at most the one mail it interrupted
    const int mails = m_peer->received();
    // Each sent customer counts one mail, plus the uncertain ones that arrived; with 2 uncertain,
    // 1 of them received, that is 300 - 2 + 1 = 299.
    EXPECT_EQ(mails, kCustomers - uncertain + uncertainReceived);

    // An uncertain mail that never arrived goes out when the user resends it.
    for (const data::Record &entry : records(QStringLiteral("EMails")))
        if (entry.integer(QStringLiteral("Status")) == MailLog::Uncertain &&
            received.value(entry.text(QStringLiteral("ADDRESS")).trimmed()) == 0)
            uncertainNotReceivedRow = entry.rowId();
    // Only when an uncertain entry exists whose mail never arrived.
    if (uncertainNotReceivedRow != 0) {
        auto resent = test::resendAndWait(session(), uncertainNotReceivedRow, settings());
        ASSERT_TRUE(resent.ok());
        // 1 means the resent mail went out.
        EXPECT_EQ(*resent, 1);
        data::Record entry = session().file(QStringLiteral("EMails"))->newRecord();
        ASSERT_TRUE(session().file(QStringLiteral("EMails"))->fetchRow(uncertainNotReceivedRow, entry).ok());
        // The entry becomes Forwarded and its customer now has exactly one mail.
        EXPECT_EQ(entry.integer(QStringLiteral("Status")), MailLog::Forwarded);
        EXPECT_EQ(receivedCounts().value(entry.text(QStringLiteral("ADDRESS")).trimmed()), 1);
    }
    // A summary line of the run, printed with the seed line above so the run can be repeated.
    std::printf("mass mail kill run: %d trials, %d kills, %d customers, %d mails received, %d uncertain "
                "(%d of them received)%s\n",
                trials, kills, kCustomers, mails, uncertain, uncertainReceived,
                uncertainNotReceivedRow != 0 ? ", one unreceived resent" : "");
    std::fflush(stdout);
}

} // namespace
} // namespace tarvo::mail
