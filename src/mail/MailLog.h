#pragma once

#include "core/services/MailMessage.h"
#include "platform/data/Record.h"
#include "platform/runtime/Result.h"

namespace tarvo::data {
class Session;
}

namespace tarvo::mail {

// LogEMail: the mail log entry (EMails) of one mail with its true outcome. A mail handed to its
// transport is logged in two steps, each committed on its own: begin() before it is handed over,
// settle() once the outcome is known. An entry that stays Uncertain tells of a program that ended
// in between: the mail may or may not have gone out, and nothing sends it again by itself.
class MailLog final {
  public:
    static constexpr int Sent = 1;
    static constexpr int Failed = 2;
    static constexpr int Forwarded = 3;
    static constexpr int Uncertain = 4;

    // Nothing for a log kind of 0 or less. A second entry of the same owner in the same
    // hundredth of a second is kept too, a hundredth later, rather than refused.
    static Result<void> write(data::Session &session, const core::MailMessage &message, int status,
                              const QString &sendBy, qint32 date, qint32 time);
    // The entry of a mail about to be handed over, as Uncertain; its row, 0 for a log kind of 0.
    static Result<qint64> begin(data::Session &session, const core::MailMessage &message,
                                const QString &sendBy, qint32 date, qint32 time);
    // The same, giving the entry as written (an empty record for a log kind of 0), so that its
    // outcome can be settled without reading it back.
    static Result<data::Record> beginEntry(data::Session &session, const core::MailMessage &message,
                                           const QString &sendBy, qint32 date, qint32 time);
    // The outcome of a begun entry (row 0: nothing was begun).
    static Result<void> settle(data::Session &session, qint64 row, int status);
    // The outcome of an entry this program began and kept as written: only its status is
    // written, checked against the status it was begun with.
    static Result<void> settle(data::Session &session, const data::Record &begun, int status);
    // What the user reads about recipients left Uncertain; empty for none.
    static QString uncertainNote(int count);

  private:
    static Result<data::Record> insertEntry(data::Session &session, const core::MailMessage &message,
                                            int status, const QString &sendBy, qint32 date, qint32 time);
};

} // namespace tarvo::mail
