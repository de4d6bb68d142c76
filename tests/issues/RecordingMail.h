#pragma once

#include "core/services/MailServices.h"
#include "platform/data/FileManager.h"
#include "platform/data/Record.h"
#include "platform/data/Session.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace tarvo::test {

// A mail preview that records which rules it was asked about and which mails it sent. Its
// answers come from a table by rule description (send when a rule is not in the table).
class RecordingMail final : public core::MailServices {
  public:
    explicit RecordingMail(data::Session &session) : m_session(session) {}

    QHash<QString, core::MailOutcome> answers;
    QStringList asked;  // the rule descriptions, in the order asked
    QStringList sent;   // the rule descriptions of the mails sent
    QStringList issues; // "<issue id>:<description>" of each preview, as the Bugs buffer held it

    core::NotificationMail decideNotification(int) override
    {
        const data::Record &rule = m_session.file(QStringLiteral("EMailEvents"))->buffer();
        const QString description = rule.text(QStringLiteral("Description"));
        asked << description;
        const data::Record &issue = m_session.file(QStringLiteral("Bugs"))->buffer();
        issues << QStringLiteral("%1:%2").arg(issue.integer(QStringLiteral("ID"))).arg(description);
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
    core::MailOutcome emailPreview(int, core::PreviewKind, const core::MailMessage &) override
    {
        return core::MailOutcome::Cancelled;
    }
    void sendEMail(int, const QString &, int, int) override {}
    void emailSend(int, const core::MailMessage &, MailDone done) override
    {
        if (done)
            done(core::MailOutcome::NotSent);
    }
    void updateEMails(int) override {}
    void browseEMailEvents() override {}
    void browseEMailTemplates() override {}
    void browseMassEMails() override {}
    void addressbook(int, int, QWidget *, Picked picked) override { picked({}); }
    void selectFields(int, int, int, QWidget *, Picked picked) override { picked({}); }
    void selectTemplate(int, QWidget *, Picked picked) override { picked({}); }

  private:
    data::Session &m_session;
};

} // namespace tarvo::test
