/*
 * Resends a logged mail: one EMails entry is read by row id in the session that the function gives
 * now, and a mass-mail message is rebuilt from its fields. The message is handed to
 * MailSend::send, which logs the new mail itself. Only when that answers Sent is the session asked
 * again and the old entry's Status rewritten, so the order is always read, send, then mark.
 */
#include "mail/MailResend.h"

#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Text.h"

namespace tarvo::mail {

namespace {
constexpr int kForwarded = 3;
}

void MailResend::resend(MailSend::LogSession session, qint64 rowId, const MailSettings &settings, Done done)
{
    data::Session *reading = session ? session() : nullptr;
    data::FileManager *emails = reading ? reading->file(QStringLiteral("EMails")) : nullptr;
    if (!emails || !emails->open())
        return done(Gone);
    data::Record entry = emails->newRecord();
    if (!emails->fetchRow(rowId, entry))
        return done(Gone);
    core::MailMessage message;
    message.logKind = core::MailLogKind::MassMail;
    message.owner.id = qint32(entry.integer(QStringLiteral("ID")));
    message.owner.type = core::mailOwnerTypeOf(qint32(entry.integer(QStringLiteral("Type"))));
    message.to = Text::clip(entry.text(QStringLiteral("ADDRESS")));
    message.subject = Text::clip(entry.text(QStringLiteral("SUBJECT")));
    message.showErrors = true;
    message.format = Text::clip(entry.text(QStringLiteral("Format")));
    message.priority = Text::clip(entry.text(QStringLiteral("Priority")));
    message.text = entry.text(QStringLiteral("Text"));
    // The entry is captured by value because the update needs it as the record to compare against,
    // and that happens after resend has returned.
    MailSend::send(session, message, settings, [session, entry, done = std::move(done)](int sent) {
        if (sent != MailSend::Sent)
            return done(MailSend::NotSent);
        data::Session *marking = session ? session() : nullptr;
        data::FileManager *file = marking ? marking->file(QStringLiteral("EMails")) : nullptr;
        if (!file)
            return done(
                makeError(-35, QStringLiteral("The mail log is closed: the resent entry stays as it was")));
        if (auto opened = file->open(); !opened)
            return done(opened.error());
        // Only the status changes, checked against the entry as it was read.
        data::Record changed = entry;
        // In the log's Status codes, 3 is Forwarded (1 success, 2 error, 3 forwarded, 4
        // uncertain).
        changed.setValue(QStringLiteral("Status"), kForwarded);
        if (auto written = file->update(changed, entry); !written)
            return done(written.error());
        done(MailSend::Sent);
    });
}

} // namespace tarvo::mail
