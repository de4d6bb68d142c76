#pragma once

#include "platform/runtime/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarvo::mail {

// The system's sendmail-compatible command, in place of the desktop mail system: the message
// goes in on standard input, the sender and the recipients as separate arguments (never through
// a shell); its exit code becomes the text the mail system's own results use.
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

  private:
    QString m_program;
    QString m_account;
};

} // namespace tarvo::mail
