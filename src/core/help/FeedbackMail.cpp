/*
 * Checks a feedback form and turns it into a plain-text support mail whose body gives the version,
 * the sender and the two paths before the user's text.
 */
#include "core/help/FeedbackMail.h"

#include "platform/runtime/Text.h"

namespace tarvo::core {

QString FeedbackMail::refusal() const
{
    // The checks run in order, so with both fields blank only the address message comes back; text
    // that is only whitespace counts as blank.
    if (sender.trimmed().isEmpty())
        return QStringLiteral("You have to enter your EMail address!");
    if (text.trimmed().isEmpty())
        return QStringLiteral("You have to enter an EMail text!");
    return {};
}

MailMessage FeedbackMail::message() const
{
    const QString crlf = QStringLiteral("\r\n");
    MailMessage mail;
    mail.logKind = MailLogKind::None;
    mail.from = sender.trimmed();
    mail.to = MakerAddresses::support();
    mail.subject = QStringLiteral("Tarvo Feedback");
    mail.format = QStringLiteral("Text");
    mail.text = QStringLiteral("Version: ") + Text::clip(version) + crlf + QStringLiteral("EMail: ") +
                sender.trimmed() + crlf + QStringLiteral("Program path: ") + programPath + crlf +
                QStringLiteral("Data path: ") + dataPath + crlf + crlf + text;
    return mail;
}

} // namespace tarvo::core
