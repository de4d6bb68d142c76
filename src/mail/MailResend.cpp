#include "mail/MailResend.h"

#include "mail/MailSend.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Text.h"

namespace tarvo::mail {

namespace {
constexpr int kForwarded = 3;
}

Result<int> MailResend::resend(data::Session &session, qint64 rowId, const MailSettings &settings)
{
    data::FileManager *emails = session.file(QStringLiteral("EMails"));
    if (!emails || !emails->open())
        return Gone;
    data::Record entry = emails->newRecord();
    if (!emails->fetchRow(rowId, entry))
        return Gone;
    core::MailMessage message;
    message.logKind = 4;
    message.owner.id = qint32(entry.integer(QStringLiteral("ID")));
    message.owner.type = int(entry.integer(QStringLiteral("Type")));
    message.to = Text::clip(entry.text(QStringLiteral("ADDRESS")));
    message.subject = Text::clip(entry.text(QStringLiteral("SUBJECT")));
    message.showErrors = true;
    message.format = Text::clip(entry.text(QStringLiteral("Format")));
    message.priority = Text::clip(entry.text(QStringLiteral("Priority")));
    message.text = entry.text(QStringLiteral("Text"));
    if (MailSend::send(&session, message, settings) != MailSend::Sent)
        return MailSend::NotSent;

    // Only the status changes, checked against the entry as it was read.
    const data::Record read = entry;
    entry.setValue(QStringLiteral("Status"), kForwarded);
    if (auto written = emails->update(entry, read); !written)
        return written.error();
    return MailSend::Sent;
}

} // namespace tarvo::mail
