#pragma once

#include "platform/runtime/Context.h"
#include "support/QuietMail.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace tarvo::test {

// A mail preview that records which rules it was asked about and which mails it sent. Its
// answers come from a table by rule description (send when a rule is not in the table).
class RecordingMail final : public QuietMail {
  public:
    QHash<QString, core::MailOutcome> answers;
    QStringList asked;  // the rule descriptions, in the order asked
    QStringList sent;   // the rule descriptions of the mails sent
    QStringList issues; // "<issue id>:<description>" of each preview, as the request held it
    std::vector<core::MailRequest> previews; // the mails previewed, as requested
    std::vector<qint64> mailRows;            // the row handed to each mail form

    core::NotificationMail decideNotification(int, const core::NotificationRequest &request) override
    {
        const QString description = request.rule.text(QStringLiteral("Description"));
        asked << description;
        issues << QStringLiteral("%1:%2")
                      .arg(request.sources.issue.integer(QStringLiteral("ID")))
                      .arg(description);
        core::NotificationMail mail;
        mail.decision = answers.value(description, core::MailOutcome::Sent);
        mail.subject = description;
        return mail;
    }
    core::MailOutcome sendNotification(int, const core::NotificationMail &mail) override
    {
        sent << mail.subject;
        return core::MailOutcome::Sent;
    }
    core::MailOutcome emailPreview(int, const core::MailRequest &request) override
    {
        previews.push_back(request);
        return core::MailOutcome::Cancelled;
    }
    void emailSend(int, const core::MailMessage &, MailDone done) override
    {
        if (done)
            done(core::MailOutcome::NotSent);
    }
    void updateEMails(int, qint64 row, core::FormDone done) override
    {
        mailRows.push_back(row);
        done(Response::Cancelled);
    }
};

} // namespace tarvo::test
