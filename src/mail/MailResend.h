#pragma once

#include "mail/MailSettings.h"
#include "platform/runtime/Result.h"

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

    // 1 sent (and the entry forwarded), 2 not sent, Gone when the entry cannot be read any more.
    // A failure to mark the entry is the error.
    static Result<int> resend(data::Session &session, qint64 rowId, const MailSettings &settings);
};

} // namespace tarvo::mail
