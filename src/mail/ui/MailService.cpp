/*
 * Carries out the core's mail requests for a context given by its number. Each entry point first
 * looks that context and its session up again, and returns early when either is gone. Composing
 * goes to MailComposer and the preview dialog; sending goes to MailSend. The settings are read
 * anew for each send, and a failure to read them is handed to MailSend::finish as the outcome. A
 * background send gets a function that finds its log session only when it needs it, so the send
 * can outlive the context that asked for it.
 */
#include "mail/ui/MailService.h"

#include "core/services/AccessServices.h"
#include "core/services/Services.h"
#include "core/startup/SettingsRecord.h"
#include "core/startup/TarvoData.h"
#include "mail/MailComposer.h"
#include "mail/MailSend.h"
#include "mail/MailSettings.h"
#include "mail/RecipientRoles.h"
#include "mail/mime/MailAddress.h"
#include "mail/ui/BrowseEMailTemplates.h"
#include "mail/ui/EMailPreview.h"
#include "mail/ui/SendEMail.h"
#include "mail/ui/UpdateEMails.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramInfo.h"
#include "platform/runtime/RunOnce.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"

#include <QApplication>

namespace tarvo::mail {

namespace {

data::Session *sessionOf(int contextNumber)
{
    // Null when no context has this number or the context has no session.
    Context *context = ContextRegistry::instance().context(contextNumber);
    return context ? core::TarvoData::session(*context) : nullptr;
}

// Where a background send logs: the context that asked while it lives, else the frame's, which
// lives as long as the program.
data::Session *logSessionFor(int contextNumber)
{
    if (data::Session *session = sessionOf(contextNumber))
        return session;
    return sessionOf(ContextRegistry::FrameNumber);
}

// The settings as they stand now; a failure to read them (a password that cannot be opened) is
// the outcome of the send.
Result<MailSettings> currentSettings()
{
    // The settings are read on each call, so a changed setting applies to the next send.
    return MailSettings::read(core::SettingsRecord::instance().values(), core::Services::access());
}

// What a transport's answer means to the caller at the service boundary.
core::MailOutcome outcomeOf(int sent)
{
    // Every answer other than MailSend::Sent becomes NotSent.
    return sent == MailSend::Sent ? core::MailOutcome::Sent : core::MailOutcome::NotSent;
}

} // namespace

core::NotificationMail MailService::decideNotification(int contextNumber,
                                                       const core::NotificationRequest &request)
{
    data::Session *session = sessionOf(contextNumber);
    Context *context = ContextRegistry::instance().context(contextNumber);
    if (!session || !context) {
        // A mail marked NotSent makes sendNotification return at once without sending.
        core::NotificationMail none;
        none.decision = core::MailOutcome::NotSent;
        return none;
    }
    core::NotificationMail mail =
        MailComposer::rule(request.rule, request.sources, RecipientRoles::lookupsIn(*session));
    const core::SettingsValues settings = core::SettingsRecord::instance().values();
    // Without askEmail, the composed mail and its decision go back unchanged.
    if (!settings.askEmail())
        return mail;
    ui::EMailPreview::Setup setup{
        core::PreviewKind::NotificationRule, mail, {}, settings.modifyEmail(), request.sources.issue};
    // The dialog's return value is not used here: the user's choice comes back through the
    // decision in setup.mail.
    ui::EMailPreview::run(*context, setup);
    return setup.mail;
}

core::MailOutcome MailService::sendNotification(int contextNumber, const core::NotificationMail &mail)
{
    if (mail.decision != core::MailOutcome::Sent)
        return core::MailOutcome::NotSent;
    const core::MailMessage message = MailComposer::notification(mail);
    auto settings = currentSettings();
    // When the settings cannot be read, the failure is recorded through finish with empty
    // settings, and its answer is mapped to an outcome.
    if (!settings)
        return outcomeOf(
            MailSend::finish(logSessionFor(contextNumber), message, MailSettings(), settings.error()));
    // Sent is returned before any server has answered, because the send runs in the background.
    MailSend::send([contextNumber] { return logSessionFor(contextNumber); }, message, *settings);
    return core::MailOutcome::Sent;
}

core::MailOutcome MailService::emailPreview(int contextNumber, const core::MailRequest &request)
{
    using core::MailOutcome;
    data::Session *session = sessionOf(contextNumber);
    Context *context = ContextRegistry::instance().context(contextNumber);
    // Notification rules are refused here because they go through decideNotification and
    // sendNotification.
    if (!session || !context || request.kind == core::PreviewKind::NotificationRule)
        return MailOutcome::Cancelled;
    const bool isTemplate = request.kind == core::PreviewKind::Template;
    // Reports go out as plain text: the preview shows them so.
    const QString format = isTemplate ? request.draft.format : QStringLiteral("Text");
    const core::NotificationMail mail =
        MailComposer::other(request, format, RecipientRoles::lookupsIn(*session));
    QStringList files;
    // Attachment names are trimmed and blank ones are dropped: " a.pdf " becomes "a.pdf" and "  "
    // is left out.
    for (const QString &f : request.draft.attachments)
        if (!f.trimmed().isEmpty())
            files << f.trimmed();
    const core::SettingsValues values = core::SettingsRecord::instance().values();
    // A template mail can always be edited in the preview; other mails only when modifyEmail is
    // set.
    ui::EMailPreview::Setup setup{request.kind, mail, files, isTemplate || values.modifyEmail(),
                                  request.sources.issue};
    // A mail the user chose not to send lets the caller go on as a sent one does.
    if (isTemplate || values.askEmail()) {
        // When the dialog ends without Send, a Cancelled decision returns Cancelled and any other
        // decision returns Sent, although nothing was sent.
        if (ui::EMailPreview::run(*context, setup) != ui::EMailPreview::Send)
            return setup.mail.decision == MailOutcome::Cancelled ? MailOutcome::Cancelled : MailOutcome::Sent;
    }
    // No callback is passed, so the send's result never reaches this caller.
    emailSend(contextNumber, MailComposer::message(request, setup.mail, setup.attachments), {});
    return MailOutcome::Sent;
}

void MailService::emailSend(int contextNumber, const core::MailMessage &message, MailDone done)
{
    // The answer lambda holds done by reference, so it may only be used on the early returns,
    // before done is moved into the send's callback below.
    const auto answer = [&done](int sent) {
        if (done)
            done(outcomeOf(sent));
    };
    auto read = currentSettings();
    if (!read)
        return answer(MailSend::finish(sessionOf(contextNumber), message, MailSettings(), read.error()));
    MailSettings settings = *read;
    // A non-empty sender must parse to exactly one address that passes isSafe and has no display
    // name; a list of two addresses, or one address with a name, is refused with an error.
    if (const QString from = message.from.trimmed(); !from.isEmpty()) {
        // Only one plain address may stand in for the user's own.
        const QList<MailAddress> given = MailAddress::parseList(from);
        if (given.size() != 1 || !given.front().isSafe() || !given.front().name.isEmpty())
            return answer(MailSend::finish(
                sessionOf(contextNumber), message, settings,
                makeError(-37, translated("The address \"%1\" cannot be used as the sender.").arg(from))));
        // Only this send's copy of the settings takes the bare address; the stored settings stay
        // as they were.
        settings.from = given.front().address;
    }
    // done moves into the callback that the send calls once it finishes.
    MailSend::send([contextNumber] { return logSessionFor(contextNumber); }, message, settings,
                   [done = std::move(done)](int sent) {
                       if (done)
                           done(outcomeOf(sent));
                   });
}

void MailService::sendEMail(int contextNumber, const QString &address,
                            const core::PlaceholderSources &sources, int x, int y)
{
    data::Session *session = sessionOf(contextNumber);
    Context *context = ContextRegistry::instance().context(contextNumber);
    // The popup is not opened when the context or its session is gone.
    if (!session || !context)
        return;
    // A user without an address of his own cannot send: no popup at all.
    if (core::Services::access()->getValue(QStringLiteral("BEN:EMail")).trimmed().isEmpty())
        return;
    // The popup's callback turns the user's entries into a template request for emailPreview;
    // sources and the context number are copied into it.
    auto *popup = new ui::SendEMail(
        *context, *session, address,
        [this, contextNumber, sources](const QString &to, const QString &subject, const QString &priority,
                                       const QString &text, const QString &format) {
            core::MailRequest request;
            request.kind = core::PreviewKind::Template;
            request.draft.to = to;
            request.draft.subject = subject;
            request.draft.priority = priority;
            request.draft.text = text;
            request.draft.format = format;
            request.sources = sources;
            // An issue that is set supplies the draft owner's id from its ID field.
            if (sources.issue.isValid())
                request.draft.owner.id = qint32(sources.issue.integer(QStringLiteral("ID")));
            emailPreview(contextNumber, request);
        });
    // A popup that fails to open is released.
    if (!popup->openAt(QPoint(x, y)))
        popup->deleteLater();
}

void MailService::updateEMails(int contextNumber, qint64 row, core::FormDone done)
{
    const core::CalledForm called = core::CalledForm::of(contextNumber, done);
    // When of() yields nothing, this returns without calling done itself.
    if (!called)
        return;
    // The form works on the mail in its file's buffer: the row the caller names.
    data::FileManager &mails = *called.session->file(QStringLiteral("EMails"));
    data::Record &mail = mails.buffer();
    // The buffer is reset to a new record first, so an Insert opens on a blank mail.
    mail = mails.newRecord();
    // Any request other than Insert needs a positive row that can be fetched: row 0, or a row that
    // no longer exists, cancels the form before it opens.
    if (called.context->threadRequest() != Request::Insert && (row <= 0 || !mails.fetchRow(row, mail))) {
        called.context->setThreadResponse(Response::Cancelled);
        if (done)
            done(Response::Cancelled);
        return;
    }
    auto *form = new ui::UpdateEMails(*called.context, *called.session);
    // The form is modal over the active window, and its response is passed on to done.
    const bool opened = form->openModal(QApplication::activeWindow(), [done = std::move(done)](int response) {
        if (done)
            done(response);
    });
    if (!opened)
        form->deleteLater();
}

void MailService::browseEMailTemplates()
{
    // The one template list of the menu; a second start brings it to the front.
    static RunOnce once(ContextRegistry::instance());
    Result<int> started = ContextRegistry::instance().start([](Context &context) {
        data::Session *session = core::TarvoData::session(context);
        if (!session) {
            Messages::show(translated("The data files are not open."), ProgramInfo::productName(),
                           MessageIcon::Exclamation);
            return;
        }
        // With no request the list opens for browsing, unlike selectTemplate, which sets Select so
        // that the chosen template comes back.
        context.setThreadRequest(Request::None);
        auto *list = new ui::BrowseEMailTemplates(context, *session);
        list->setRunOnce(&once);
        // A list that fails to open is released.
        if (!list->open())
            list->deleteLater();
    });
    // A context that cannot be started is reported with the default arguments.
    if (!started)
        tarvo::data::showError(started.error());
}

} // namespace tarvo::mail
