/*
 * Runs SendmailCommand, and the MailSend path built on it, against a shell script that stands in
 * for sendmail. SetUp writes the script once. exitWith sets its exit code and delay through files
 * in the same folder, which the script reads again on every run. written reads back the arguments
 * and the message that the last run left. The tests cover how exit codes become user messages and
 * result codes, how sends through the session are logged, and how mails still on their way are
 * delivered when the program ends.
 */
#include "mail/SendmailCommand.h"

#include "core/conversions/TarvoDataFixture.h"
#include "mail/MailDelivery.h"
#include "mail/MailLog.h"
#include "mail/MailSend.h"
#include "mail/MailSendWaiting.h"
#include "platform/runtime/Translator.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tarvo::mail {
namespace {

// A sendmail stand-in that keeps its arguments and its input and ends with the exit code it is
// given in the folder's "exit" file.
class SendmailCommandTest : public test::TarvoDataFixture {
  protected:
    void SetUp() override
    {
        TarvoDataFixture::SetUp();
        m_program = m_dir.file(QStringLiteral("sendmail"));
        QFile script(m_program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        const QByteArray dir = m_dir.path().toUtf8();
        // The script writes its arguments one per line, sleeps for the "delay" file's value (0
        // when that file is absent), copies its input to "message", then exits with the number in
        // "exit". "exit" has no fallback, so exitWith must run before every send.
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir +
                     "/args'\nsleep $(cat '" + dir + "/delay' 2>/dev/null || echo 0)\ncat > '" + dir +
                     "/message'\nexit $(cat '" + dir + "/exit')\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void exitWith(int code, int delaySeconds = 0)
    {
        // Both files are rewritten on every call, so a delay set for one test does not carry over
        // into the next call.
        for (const auto &[name, value] : {std::pair("exit", code), std::pair("delay", delaySeconds)}) {
            QFile f(m_dir.file(QLatin1String(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::number(value));
        }
    }

    QByteArray written(const char *name)
    {
        QFile f(m_dir.file(QLatin1String(name)));
        // Returns an empty array when the file does not exist, for example when the program never
        // ran.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Settings that route the mail through the command transport to the given program, with a
    // fixed sender and sending user.
    MailSettings settings(const QString &program) const
    {
        MailSettings s;
        s.transport = MailSettings::MailCommand;
        s.mailCommand = program;
        s.from = QStringLiteral("tarvo@example.org");
        s.sendBy = QStringLiteral("JMU");
        return s;
    }

    QString m_program;
};

// The command's exit code becomes the reason the user reads, in his language, with what the command
// said and its exit code on the line after it; the result code stays the mail system's.
TEST_F(SendmailCommandTest, ExitCodesBecomeReasonsInTheUsersWords)
{
    struct Case {
        int exitCode;
        bool german;
        const char *reason; // empty: sent
        int result;
    };
    // Each exit code is paired with the reason and result code the user must see. For example, 67
    // gives "a recipient is unknown" and result 14. Exit 1 is none of the named codes and gets the
    // general reason.
    for (const Case c : {Case{0, false, "", 0}, Case{67, false, "a recipient is unknown", 14},
                         Case{67, true, "ein Empfänger ist unbekannt", 14},
                         Case{75, false, "the mail server cannot be reached for now; try again later", 23},
                         Case{77, false, "the mail server refused the login or the sender", 6},
                         Case{1, false, "it ended with an error", 2}}) {
        SCOPED_TRACE(c.exitCode);
        // The German table is loaded only for this case. It is cleared right after the send,
        // before the assertions, so the German message must already exist when send returns.
        if (c.german)
            Translator::instance().addTable();
        exitWith(c.exitCode);
        const auto sent =
            SendmailCommand(m_program).send(QStringLiteral("Tarvo <tarvo@example.org>"),
                                            {QStringLiteral("a@b.c, \"D, E\" <d@e.f>")}, "message\r\n");
        Translator::instance().clear();
        // An empty reason means the send must succeed.
        EXPECT_EQ(bool(sent), !*c.reason);
        if (!sent) {
            // The message has the program path and the reason, then, after "|", the details with
            // the exit code.
            const QString expected =
                (c.german
                     ? QStringLiteral("Das Mailprogramm \"%1\" hat die EMail nicht gesendet: %2.|Details: "
                                      "(Rückgabewert %3)")
                     : QStringLiteral("The mail program \"%1\" did not send the mail: %2.|Details: (exit "
                                      "code %3)"))
                    .arg(m_program, QString::fromUtf8(c.reason))
                    .arg(c.exitCode);
            EXPECT_EQ(sent.error().message, expected);
            EXPECT_EQ(sent.error().code, c.result);
        }
        // Each address one argument, after "--", so none can pass for an option.
        EXPECT_EQ(written("args"), QByteArray("-i\n-f\ntarvo@example.org\n--\na@b.c\nd@e.f\n"));
        // The message reaches the program byte for byte, CRLF included.
        EXPECT_EQ(written("message"), QByteArray("message\r\n"));
    }
    // A code with no text of its own falls back to a generic text that carries the number.
    EXPECT_EQ(SendmailCommand::resultText(7), QStringLiteral("Unknown MAPI error 7"));
}

// Three attempts: exit 0, exit 67, and a program path that does not exist.
TEST_F(SendmailCommandTest, EMailSendThroughTheCommandLogsItsTrueOutcome)
{
    core::MailMessage m;
    m.logKind = core::MailLogKind::Template;
    m.owner.id = 77;
    m.to = QStringLiteral("anna@example.org");
    m.subject = QStringLiteral("\u00dcber");
    m.text = QStringLiteral("Hallo");
    exitWith(0);
    EXPECT_EQ(test::sendAndWait(session(), m, settings(m_program)), MailSend::Sent);
    // The non-ASCII subject travels as a UTF-8 Base64 encoded word.
    EXPECT_TRUE(written("message").contains("Subject: =?UTF-8?B?"));
    exitWith(67);
    EXPECT_EQ(test::sendAndWait(session(), m, settings(m_program)), MailSend::NotSent);
    EXPECT_EQ(test::sendAndWait(session(), m, settings(m_dir.file(QStringLiteral("no-such-sendmail")))),
              MailSend::NotSent);
    const std::vector<data::Record> log = records(QStringLiteral("EMails"));
    // Every attempt is logged, including the one whose program could not start.
    ASSERT_EQ(log.size(), 3u);
    QList<qint64> statuses;
    for (const data::Record &r : log)
        statuses << r.integer(QStringLiteral("Status"));
    // Sorted, because the order of the log records is not what is checked.
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (QList<qint64>{MailLog::Sent, MailLog::Failed, MailLog::Failed}));
    // Only the two failures produce a message to the user.
    ASSERT_EQ(m_messages.requests().size(), 2u);
    EXPECT_EQ(m_messages.requests().front().title, QStringLiteral("EMail not sent"));
    EXPECT_TRUE(m_messages.texts().at(1).startsWith(
        QStringLiteral("The mail program \"%1\" could not be started.|Details: ")
            .arg(m_dir.file(QStringLiteral("no-such-sendmail")))))
        << m_messages.texts().at(1).toStdString();
}

TEST_F(SendmailCommandTest, MailsOnTheirWayWhenTheProgramEndsLeaveInOrderAndAreLogged)
{
    // Each run sleeps for a second, so both mails are still on their way when finishPending is
    // called.
    exitWith(0, 1);
    QList<int> results;
    for (const char *subject : {"First", "Second"}) {
        core::MailMessage m;
        m.logKind = core::MailLogKind::Template;
        m.to = QStringLiteral("anna@example.org");
        m.subject = QString::fromLatin1(subject);
        m.text = QStringLiteral("Sent just before the end");
        // send takes a getter for the session and a callback for the result; the results list
        // stays empty until delivery finishes.
        MailSend::send([this] { return &session(); }, m, settings(m_program),
                       [&results](int r) { results << r; });
    }
    EXPECT_TRUE(results.isEmpty()); // handed over, not waited for
    // No event loop runs any more: the program is ending.
    EXPECT_TRUE(MailDelivery::finishPending(30000));
    EXPECT_EQ(results, (QList<int>{MailSend::Sent, MailSend::Sent}));
    // One after the other: the last message the command took is the second.
    EXPECT_TRUE(written("message").contains("Subject: Second"));
    const std::vector<data::Record> log = records(QStringLiteral("EMails"));
    ASSERT_EQ(log.size(), 2u);
    // Both deliveries are logged as sent.
    for (const data::Record &entry : log)
        EXPECT_EQ(entry.integer(QStringLiteral("Status")), MailLog::Sent);
}

} // namespace
} // namespace tarvo::mail
