/*
 * Builds the mails of notification rules, templates and reports in two stages. rule() and other()
 * fill a NotificationMail for the preview: recipient roles are resolved and placeholders are
 * filled from the caller's records. Once the user confirms, notification() or message() copies the
 * confirmed fields into a MailMessage and sets the log kind and owner the mail log reads. Only
 * that second stage rewrites an HTML text so that its images travel inside the mail.
 */
#include "mail/MailComposer.h"

#include "core/placeholders/TemplateVariables.h"
#include "mail/EmbeddedImages.h"
#include "mail/mime/MimeMessage.h"
#include "platform/runtime/Text.h"

#include <QDateTime>

namespace tarvo::mail {

namespace {

// Any format other than "Text", after clipping and trimming, counts as HTML, an empty one
// included.
bool isHtml(const QString &format)
{
    return Text::clip(format).trimmed() != QLatin1String("Text");
}

// Images travel inside a rule's HTML mail; the token keeps their Content-IDs apart from those of
// any other mail.
void embedImages(core::MailMessage &m)
{
    // A plain-text mail keeps its text and image list as they are.
    if (!m.isHtml())
        return;
    // The token comes from the current time. The rewritten HTML and its image list then replace
    // the message's own.
    const EmbeddedImages::Rewritten rewritten =
        EmbeddedImages::rewrite(m.text, MimeMessage::uniqueId(QDateTime::currentDateTime()));
    m.text = rewritten.html;
    m.images = rewritten.images;
}

// What the user confirmed, as the message carries it.
core::MailMessage confirmed(const core::NotificationMail &mail)
{
    // Only addressing, format, priority and text are copied; log kind, owner, images and
    // attachments stay at their defaults for the caller to set.
    core::MailMessage m;
    m.to = mail.to;
    m.cc = mail.cc;
    m.subject = mail.subject;
    m.format = mail.format;
    m.priority = mail.priority;
    m.text = mail.text;
    return m;
}

} // namespace

core::NotificationMail MailComposer::rule(const data::Record &rule, const core::PlaceholderSources &sources,
                                          const RecipientRoles::Lookups &lookups)
{
    core::NotificationMail mail;
    // The decision is set before the validity check, so an invalid rule still gives a mail marked
    // Sent, with every other field empty.
    mail.decision = core::MailOutcome::Sent;
    if (!rule.isValid())
        return mail;
    mail.issueId = sources.issue.isValid() ? qint32(sources.issue.integer(QStringLiteral("ID"))) : 0;
    mail.eventField = Text::clip(rule.text(QStringLiteral("EventField")));
    mail.eventValue = Text::clip(rule.text(QStringLiteral("EventValue")));
    mail.format = Text::clip(rule.text(QStringLiteral("EMailFormat")));
    mail.priority = Text::clip(rule.text(QStringLiteral("EMailPriority")));
    mail.to = RecipientRoles::replace(rule.text(QStringLiteral("EMailAddress")), sources.issue, lookups);
    mail.cc = RecipientRoles::replace(rule.text(QStringLiteral("EMailCC")), sources.issue, lookups);
    mail.subject = core::TemplateVariables::fill(core::TemplateVariables::Issue,
                                                 rule.text(QStringLiteral("EMailSubject")), sources);
    // The text's markup follows the rule's own format, as isHtml reads it.
    mail.text = core::TemplateVariables::fill(
        core::TemplateVariables::Issue, rule.text(QStringLiteral("EMailText")), sources,
        isHtml(mail.format) ? core::TemplateVariables::Markup::Html : core::TemplateVariables::Markup::Text);
    return mail;
}

core::NotificationMail MailComposer::other(const core::MailRequest &request, const QString &format,
                                           const RecipientRoles::Lookups &lookups)
{
    const core::PlaceholderSources &sources = request.sources;
    const core::MailMessage &draft = request.draft;
    core::NotificationMail mail;
    mail.decision = core::MailOutcome::Sent;
    mail.issueId = sources.issue.isValid() ? qint32(sources.issue.integer(QStringLiteral("ID"))) : 0;
    mail.format = format;
    mail.priority = draft.priority;
    // A template fills its placeholders as for an issue; a report switches the mode to its stored
    // report type.
    int mode = core::TemplateVariables::Issue;
    if (request.kind == core::PreviewKind::Report) {
        mail.to = RecipientRoles::replace(draft.to, sources.issue, lookups, true, sources.customer);
        // An empty or blank copy list stays empty rather than going through role replacement.
        mail.cc = draft.cc.trimmed().isEmpty()
                      ? QString()
                      : RecipientRoles::replace(draft.cc, sources.issue, lookups, true, sources.customer);
        mode = int(core::storedReportType(request.reportType));
    } else {
        // A template's recipients are taken as written, and its copy list is left empty.
        mail.to = draft.to;
    }
    mail.subject = core::TemplateVariables::fill(mode, draft.subject, sources);
    mail.text = core::TemplateVariables::fill(mode, draft.text, sources,
                                              isHtml(format) ? core::TemplateVariables::Markup::Html
                                                             : core::TemplateVariables::Markup::Text);
    return mail;
}

core::MailMessage MailComposer::notification(const core::NotificationMail &mail)
{
    core::MailMessage m = confirmed(mail);
    // A rule for a deleted record gets log kind None, and MailLog's insertEntry writes no entry
    // for that kind.
    m.logKind = mail.eventField == QLatin1String("Record deleted") ? core::MailLogKind::None
                                                                   : core::MailLogKind::Rule;
    m.owner.id = mail.issueId;
    m.owner.eventField = mail.eventField;
    m.owner.eventValue = mail.eventValue;
    embedImages(m);
    return m;
}

core::MailMessage MailComposer::message(const core::MailRequest &request, const core::NotificationMail &mail,
                                        const QStringList &attachments)
{
    core::MailMessage m = confirmed(mail);
    m.logKind =
        request.kind == core::PreviewKind::Template ? core::MailLogKind::Template : core::MailLogKind::Report;
    m.owner = request.draft.owner;
    m.attachments = attachments;
    // Template mails embed their images as rule mails do.
    embedImages(m);
    return m;
}

} // namespace tarvo::mail
