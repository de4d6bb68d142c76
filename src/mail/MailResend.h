#pragma once

#include "mail/MailSend.h"
#include "mail/MailSettings.h"
#include "platform/runtime/Result.h"

#include <functional>

namespace tarvo::data {
class Session;
}

namespace tarvo::mail {

// Sends a logged mass e-mail again, as logged (already filled), to its address. The new mail
// gets its own log entry; the old entry is marked forwarded only when the new mail went out, so
// that a failed resend leaves it as it was.
class MailResend final {
  public:
    static constexpr int Gone = 0;

    using Done = std::function<void(const Result<int> &outcome)>;

    // Returns at once; done learns 1 sent (and the entry forwarded), 2 not sent, or Gone when the
    // entry cannot be read (answered before the return). A failure to mark the entry is the error.
    // The entry is read and marked in the session that `session` gives at the time.
    static void resend(MailSend::LogSession session, qint64 rowId, const MailSettings &settings, Done done);
};

} // namespace tarvo::mail
