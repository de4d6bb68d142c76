#pragma once

#include "core/services/MailMessage.h"
#include "platform/runtime/Result.h"

namespace tarvo::data {
class Session;
}

namespace tarvo::mail {

// LogEMail: the mail log entry (EMails) of one mail with its true outcome.
class MailLog final {
  public:
    static constexpr int Sent = 1;
    static constexpr int Failed = 2;

    // Nothing for a log kind of 0 or less. A second entry of the same owner in the same
    // hundredth of a second is kept too, a hundredth later, rather than refused.
    static Result<void> write(data::Session &session, const core::MailMessage &message, int status,
                              const QString &sendBy, qint32 date, qint32 time);

    // The owner of the log entry as the context's buffers hold it now (Bugs, EMailEvents, Print,
    // MassEMails), for the given log kind.
    static core::MailLogOwner ownerFrom(data::Session &session, int logKind);
};

} // namespace tarvo::mail
