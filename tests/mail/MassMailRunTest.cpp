#include "mail/MassMailRun.h"

#include "core/conversions/TarvoDataFixture.h"
#include "mail/MailResend.h"
#include "mail/MassMailSender.h"
#include "mail/SmtpPeerFixture.h"
#include "platform/data/FileManager.h"
#include "platform/data/Transaction.h"
#include "support/Eventually.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>
#include <optional>

namespace tarvo::mail {
namespace {

constexpr qint32 kMassMail = 1;

// Mass e-mails to generated customers, sent from the worker thread to a real server.
class MassMailRunTest : public test::TarvoDataFixture, public test::SmtpPeerHarness {
  protected:
    void SetUp() override
    {
        TarvoDataFixture::SetUp();
        add(QStringLiteral("Programs"),
            {{QStringLiteral("ID"), 3}, {QStringLiteral("PrgName"), QStringLiteral("Tarvo")}});
    }

    MailSettings settings() const
    {
        MailSettings s;
        s.transport = MailSettings::Smtp;
        s.smtp = serverFor(SmtpSecurity::None);
        s.from = QStringLiteral("vertrieb@example.org");
        s.sendBy = QStringLiteral("JMU");
        return s;
    }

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
        const QDeadlineTimer deadline(600000);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return condition();
    }

    // Runs the sender to its end (a deadline far beyond any slow machine), handling events.
    MassMailOutcome runSender(MassMailSender &sender, const std::function<void()> &whileRunning = {})
    {
        std::optional<MassMailOutcome> outcome;
        QObject::connect(&sender, &MassMailSender::finished, [&](const MassMailOutcome &o) { outcome = o; });
        sender.start(kMassMail);
        if (whileRunning)
            whileRunning();
        const QDeadlineTimer deadline(600000);
        while (!outcome && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_TRUE(outcome.has_value());
        return outcome.value_or(MassMailOutcome{});
    }
};

TEST_F(MassMailRunTest, RecipientsFollowStatusPurchasesAndAddresses)
{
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
    add(QStringLiteral("CustomerPrograms"), {{QStringLiteral("ID"), 3}, {QStringLiteral("PrgID"), 8}});
    add(QStringLiteral("CustomerPrograms"), {{QStringLiteral("ID"), 4}, {QStringLiteral("PrgID"), 3}});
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
    const Case cases[] = {
        {"", 2, {QStringLiteral("b@example.org"), QStringLiteral("d@example.org")}},
        {"|A5|B9|", 2, {QStringLiteral("kontakt@example.org")}},
        {"|A77|B9|", 2, {QStringLiteral("kontakt@example.org")}}, // a customer gone meanwhile
        {"|", 0, {}},
    };
    qint32 id = 10;
    for (const Case &c : cases) {
        addMassMail(QLatin1String(c.recipients), ++id);
        const MassMailRecipients found = run.recipients(id);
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
    const QString release = m_peerDir.file(QStringLiteral("go-on"));
    startPeer({QStringLiteral("--hold-after"), QStringLiteral("500"), release});
    addCustomers(1000);
    addMassMail();
    MassMailSender sender(*m_dict, settings(), 1);
    int percentSeen = 0;
    QObject::connect(&sender, &MassMailSender::progressed, [&](int percent) { percentSeen = percent; });

    const MassMailOutcome outcome = runSender(sender, [&] {
        // The server holds the 501st mail: the worker waits in the middle of the run, and the GUI
        // thread meanwhile takes its signals and runs its timers.
        ASSERT_TRUE(waitFor([&] { return m_peer->received() == 500 && percentSeen >= 50; }));
        bool timerRan = false;
        QTimer::singleShot(0, [&] { timerRan = true; });
        ASSERT_TRUE(test::eventually([&] { return timerRan; }));
        EXPECT_TRUE(sender.isRunning());
        EXPECT_NE(sender.thread(), QThread::currentThread());
        test::writeTestFile(release, "go");
    });
    EXPECT_EQ(outcome.candidates, 1000);
    EXPECT_EQ(outcome.sent, 1000);
    EXPECT_EQ(outcome.notSent, 0);
    EXPECT_EQ(percentSeen, 100);

    ASSERT_EQ(m_peer->received(), 1000);
    const QJsonObject first = parsed(1);
    EXPECT_EQ(first.value(QStringLiteral("subject")).toString(), QStringLiteral("Tarvo f\u00fcr Kunde0001"));
    const QJsonObject part = first.value(QStringLiteral("parts")).toArray().at(0).toObject();
    EXPECT_EQ(QByteArray::fromBase64(part.value(QStringLiteral("data")).toString().toLatin1()).trimmed(),
              QByteArray("Guten Tag Eva Kunde0001"));
    const QHash<QString, QList<int>> log = logged();
    ASSERT_EQ(log.size(), 1000);
    for (int i = 1; i <= 1000; ++i)
        EXPECT_EQ(log.value(address(i)), QList<int>{1}) << i;
    EXPECT_EQ(receivedAddresses().size(), 1000);
}

TEST_F(MassMailRunTest, AServerFailingHalfwayLeavesAnExactLogAndTheNextRunSendsOnlyTheRest)
{
    startPeer({QStringLiteral("--fail-after"), QStringLiteral("120")});
    addCustomers(200);
    addMassMail();
    {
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
    QDir(m_peer->mailDir()).removeRecursively();
    startPeer({});
    MassMailSender again(*m_dict, settings(), 1);
    const MassMailOutcome second = runSender(again);
    EXPECT_EQ(second.sentBefore, 120);
    EXPECT_EQ(second.sent, 80);
    const QSet<QString> secondRun = receivedAddresses();
    EXPECT_EQ(secondRun.size(), 80);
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
    startPeer({QStringLiteral("--hold-after"), QStringLiteral("30"), release});
    addCustomers(100);
    addMassMail();
    MassMailSender sender(*m_dict, settings(), 1);
    const MassMailOutcome outcome = runSender(sender, [&] {
        ASSERT_TRUE(test::eventually([&] { return m_peer->received() == 30; }));
        sender.cancel();
        test::writeTestFile(release, "go");
    });
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.sent + outcome.notSent, 100);
    const QSet<QString> received = receivedAddresses();
    EXPECT_EQ(int(received.size()), outcome.sent);
    const QHash<QString, QList<int>> log = logged();
    ASSERT_EQ(log.size(), 100);
    for (auto it = log.cbegin(); it != log.cend(); ++it)
        EXPECT_EQ(it.value(), QList<int>{received.contains(it.key()) ? 1 : 2}) << it.key().toStdString();
}

TEST_F(MassMailRunTest, AResendMarksTheEntryForwardedOnlyWhenItWentOut)
{
    startPeer({QStringLiteral("--refuse"), address(1)});
    addCustomers(2);
    addMassMail();
    {
        MassMailSender sender(*m_dict, settings(), 1);
        const MassMailOutcome outcome = runSender(sender);
        EXPECT_EQ(outcome.sent, 1);
    }
    qint64 refusedRow = 0;
    for (const data::Record &entry : records(QStringLiteral("EMails")))
        if (entry.text(QStringLiteral("ADDRESS")).trimmed() == address(1))
            refusedRow = entry.rowId();
    ASSERT_NE(refusedRow, 0);

    // Still refused: the entry stays an error, and the failed resend is logged as such.
    auto again = MailResend::resend(session(), refusedRow, settings());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, 2);
    EXPECT_EQ(records(QStringLiteral("EMails")).size(), 3u);
    data::Record entry = session().file(QStringLiteral("EMails"))->newRecord();
    ASSERT_TRUE(session().file(QStringLiteral("EMails"))->fetchRow(refusedRow, entry).ok());
    EXPECT_EQ(entry.integer(QStringLiteral("Status")), 2);

    m_peer->stop();
    startPeer({});
    again = MailResend::resend(session(), refusedRow, settings());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, 1);
    ASSERT_TRUE(session().file(QStringLiteral("EMails"))->fetchRow(refusedRow, entry).ok());
    EXPECT_EQ(entry.integer(QStringLiteral("Status")), 3);
    ASSERT_EQ(m_peer->received(), 1);
    EXPECT_EQ(parsed(1).value(QStringLiteral("subject")).toString(),
              QStringLiteral("Tarvo f\u00fcr Kunde0001"));
}

} // namespace
} // namespace tarvo::mail
