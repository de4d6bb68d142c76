#pragma once

#include "platform/runtime/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarvo::mail {

// The system's sendmail-compatible command, in place of the desktop mail system: the message
// goes in on standard input, the sender and the recipients as separate arguments (never through
// a shell); a failure says in the user's words why, with the command's own output and its exit
// code as the detail.
class SendmailCommand final {
  public:
    // Codes of the results, as the mail system numbers them.
    static constexpr int LogonFailure = 3;

    // account: the msmtp account the user chose as mail profile (its "-a"); empty for the default.
    explicit SendmailCommand(QString program, QString account = {})
        : m_program(std::move(program)), m_account(std::move(account))
    {
    }

    Result<void> send(const QString &from, const QStringList &recipients, const QByteArray &message) const;

    // SimpleMapiErrorText: the text of a result code.
    static QString resultText(int code);
    // The result code of an exit code of the command (sysexits.h).
    static int resultOfExitCode(int exitCode);
    // Why the command did not send, in the user's words, from its exit code (sysexits.h).
    static QString exitReason(int exitCode);

  private:
    QString m_program;
    QString m_account;
};

} // namespace tarvo::mail
