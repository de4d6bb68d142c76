#pragma once

#include "core/placeholders/TemplateVariables.h"
#include "core/services/MailMessage.h"
#include "mail/MailSettings.h"
#include "mail/MassMailPlainText.h"
#include "mail/smtp/SmtpClient.h"
#include "platform/data/Record.h"
#include "platform/runtime/Result.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tarvo::data {
class Session;
}

namespace tarvo::mail {

// One recipient of a mass e-mail: a customer (filled with the customer placeholders) or a contact
// person (the contact's).
struct MassMailRecipient final {
    bool contact = false;
    qint32 number = 0; // CUS:ID or CCO:CID
    QString address;
    data::Record record;
    qint64 licenses = 0; // what a customer bought of the mass e-mail's program
};

// The recipients of one mass e-mail as a run finds them.
struct MassMailRecipients final {
    bool found = false; // the mass e-mail and its program could be read
    int candidates = 0;
    std::vector<MassMailRecipient> valid; // those with an address, in sending order
    data::Record massMail;
    data::Record program;
    data::Record release;
};

// What a run did.
struct MassMailOutcome final {
    int candidates = 0;
    int valid = 0;      // recipients this run had to send to
    int sent = 0;       // logged as sent
    int notSent = 0;    // logged as not sent
    int sentBefore = 0; // left out: an earlier run sent them already
    int uncertain = 0;  // left out: an earlier run ended while sending to them
    bool cancelled = false;
    QString firstError;
    QStringList picturesLeftOut; // image sources of the text that name no picture file
};

// SendMassEMails without a window: finds the recipients, fills subject and text for each, sends
// one mail per recipient over one server connection and logs every recipient in the mail log,
// sent or not sent. The entry of a recipient is committed as uncertain before the mail is handed
// to the server and settled in the transaction that begins the next one's (or at the run's end),
// so that a program killed in between leaves it uncertain rather than unlogged. A later run of the same mass
// e-mail leaves out the addresses the log holds as sent (or forwarded), so that after a cancel or a server
// failure it sends only what is missing, and leaves out the uncertain ones too, counting them: whether they
// get the mail again is the user's choice (the resend of the list of sent mails). Runs on any thread with a
// session of that thread.
class MassMailRun final {
  public:
    // done, total: called after every recipient.
    using Progress = std::function<void(int done, int total)>;

    MassMailRun(data::Session &session, MailSettings settings);

    MassMailRecipients recipients(qint32 massMailId);
    MassMailOutcome run(qint32 massMailId, const std::atomic_bool &cancel, const Progress &progress = {});

  private:
    // The addresses logged before: those sent (or forwarded) and those left uncertain.
    struct Before final {
        QSet<QString> sent;
        QSet<QString> uncertain;
    };
    // What stays the same for every recipient of one run.
    struct Template final {
        qint32 massMailId = 0;
        QString format;
        QString priority;
        QString subject;
        QString text;
        bool html = true;
        MassMailPlainText plain; // the HTML's plain alternative, read once
        core::PlaceholderSources sources;
    };
    // One recipient's mail, filled and built before its turn.
    struct Prepared final {
        core::MailMessage message;
        std::optional<Result<SmtpEnvelope>> envelope; // left out once nothing more is handed over
        QStringList picturesLeftOut;
    };
    // A mail not handed over, logged as not sent once the run reaches a moment to write.
    struct NotSent final {
        core::MailMessage message;
        qint32 date = 0;
        qint32 time = 0;
    };

    Before loggedBefore(qint32 massMailId);
    // What the mails of one stretch are filled from: the template's sources with the recipient
    // of the moment, and the placeholders of both kinds of recipient, looked up once.
    struct Filling final {
        explicit Filling(const Template &tmpl);
        core::PlaceholderSources sources;
        core::TemplateVariables::Filler toCustomer;
        core::TemplateVariables::Filler toContact;
    };
    // Fills and builds the mail of one recipient; touches neither the session nor the run's
    // state, so that it runs on a worker of its own ahead of the sending.
    Prepared prepare(const Template &tmpl, Filling &filling, const MassMailRecipient &recipient, int place,
                     bool withEnvelope) const;
    // The time of the next log entry; times move on by a hundredth when mails follow faster.
    std::pair<qint32, qint32> nextStamp();
    // Hands one mail to the transport, its entry begun before and settled at the next write.
    Result<void> send(Prepared &prepared, std::unique_ptr<SmtpClient> &client,
                      std::optional<Error> &serverDown, MassMailOutcome &outcome);
    // In one transaction: the outcome of the mail handed over last, the entries of the mails not
    // handed over, and the begun entry of `next` when given (as written).
    Result<data::Record> writeLog(MassMailOutcome &outcome, const core::MailMessage *next = nullptr);

    data::Session &m_session;
    MailSettings m_settings;
    qint32 m_lastDate = 0;
    qint32 m_lastTime = -1;
    // The entry of the mail handed over last and its outcome, not written yet.
    std::optional<std::pair<data::Record, int>> m_unsettled;
    std::vector<NotSent> m_notSent;
};

} // namespace tarvo::mail
