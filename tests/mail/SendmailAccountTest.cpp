#include "mail/SendmailCommand.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tarvo::mail {
namespace {

// The mail profile a user chose is the msmtp account the command is told to use.
TEST(SendmailAccount, TheChosenProfileIsPassedAsTheAccountAndNothingThatCouldPassForAnOption)
{
    test::TempDir dir;
    const QString program = dir.file(QStringLiteral("msmtp"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script also reads and discards its input, so the message the command writes has a
    // reader. The ">" redirect rewrites "args" on every run.
    script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir.path().toUtf8() +
                 "/args'\ncat > /dev/null\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto args = [&dir]() {
        QFile f(dir.file(QStringLiteral("args")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const struct {
        const char *account;
        const char *args;
    } cases[] = {
        {"office", "-i\n-a\noffice\n-f\nanna@example.org\n--\nb@c.d\n"},
        {"", "-i\n-f\nanna@example.org\n--\nb@c.d\n"},
        {"--host=evil", "-i\n-f\nanna@example.org\n--\nb@c.d\n"},
    };
    // Each case checks only the "args" file its own run wrote.
    for (const auto &c : cases) {
        ASSERT_TRUE(SendmailCommand(program, QString::fromLatin1(c.account))
                        .send(QStringLiteral("anna@example.org"), {QStringLiteral("b@c.d")}, "text\r\n"));
        EXPECT_EQ(args(), QByteArray(c.args)) << c.account;
    }
}

} // namespace
} // namespace tarvo::mail
