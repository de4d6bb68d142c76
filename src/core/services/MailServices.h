#pragma once

#include "core/placeholders/TemplateVariables.h"
#include "core/services/CalledForm.h"
#include "core/services/MailMessage.h"
#include "core/services/MailPickers.h"
#include "core/services/ReportServices.h"
#include "platform/data/Record.h"

#include <QString>

#include <functional>

class QWidget;

namespace tarvo::core {

// The mail a preview shows: a notification rule's, a template's, or a report's.
enum class PreviewKind { NotificationRule, Template, Report };

// How a mail ended: sent (or handed to the sender), not sent (by the user's choice or a failure),
// or cancelled, so that the caller stays where it was.
enum class MailOutcome { Cancelled, Sent, NotSent };

// A notification mail whose preview has been answered but which is not sent yet: a save asks
// about every mail before it commits and sends the mails only once the issue is stored.
struct NotificationMail final {
    MailOutcome decision = MailOutcome::Cancelled; // Sent: to be sent
    qint32 issueId = 0;
    QString eventField;
    QString eventValue;
    QString to;
    QString cc;
    QString subject;
    QString format;
    QString priority;
    QString text;
};

// What a notification mail is composed from, as values: the rule that fired and the issue it
// fired for, with the look-ups its placeholders and recipients need.
struct NotificationRequest final {
    data::Record rule;          // the notification rule (EMailEvents)
    PlaceholderSources sources; // sources.issue: the issue as it is being saved
};

// A template's or a report's mail as its caller hands it over.
struct MailRequest final {
    PreviewKind kind = PreviewKind::Template; // Template or Report
    // The recipients, subject, priority word, text and files to attach as the caller filled them,
    // and draft.owner, whom its log entry belongs to.
    MailMessage draft;
    // What the placeholders are filled from; a report mail's "^CUS:EMail^" is sources.customer's.
    PlaceholderSources sources;
    // A report mail: its report's type, which names the placeholders it knows.
    ReportType reportType = ReportType::Issues;
};

// What the application core and the issue tracking call of the e-mail subsystem: the mail
// windows, sending and logging one mail, and the lists of rules, templates and mass e-mails.
class MailServices {
  public:
    virtual ~MailServices() = default;

    // EMail_Preview of a template's or a report's mail, shown on the caller's context. Returns
    // Cancelled, or Sent once the user has answered otherwise. A notification rule's mail is not
    // asked for here but through decideNotification: such a request is Cancelled.
    virtual MailOutcome emailPreview(int contextNumber, const MailRequest &request) = 0;
    // The preview of a notification rule in two steps. decideNotification fills the rule's mail
    // for the request's issue and asks the user as emailPreview does, sending nothing;
    // sendNotification hands a mail decided to be sent to the background sender, which logs its
    // true outcome and reports a failure (Sent: handed over). The window that asked is never held
    // while the server answers.
    virtual NotificationMail decideNotification(int contextNumber, const NotificationRequest &request) = 0;
    virtual MailOutcome sendNotification(int contextNumber, const NotificationMail &mail) = 0;
    // SendEMail: the template popup at a screen point, addressed to the given address; the chosen
    // template's placeholders are filled from `sources` (the issue the mail is about).
    virtual void sendEMail(int contextNumber, const QString &address, const PlaceholderSources &sources,
                           int x, int y) = 0;
    // EMail_Send: sends one mail over SMTP or the system's mail command and logs it. Returns at
    // once; done (when given) learns the outcome on the thread of the windows once the mail is
    // logged and a failure shown, whether or not the window that asked is still open.
    using MailDone = std::function<void(MailOutcome outcome)>;
    virtual void emailSend(int contextNumber, const MailMessage &message, MailDone done) = 0;
    // UpdateEMails: the form of the logged mail of that row (its number in the file), under the
    // context's request, window-modal to the active window. Returns at once; `done` runs when the
    // form has closed, Cancelled when the row cannot be read.
    virtual void updateEMails(int contextNumber, qint64 row, FormDone done) = 0;
    // The pickers beside another subsystem's mail fields, on that form's context and window-modal
    // to its window. Each returns at once; `picked` gets the choice when the picker closes, empty
    // when nothing was chosen.
    using Picked = std::function<void(const QString &chosen)>;
    // Addressbook: one recipient of the mode (the kind of record the mail goes out for); the
    // issue's reporting customer and that customer's contacts are offered in the mode that lists
    // addresses.
    virtual void addressbook(int contextNumber, AddressbookMode mode, const data::Record &issue,
                             QWidget *caller, Picked picked) = 0;
    // SelectFields: a field name of the set, bare or as a placeholder.
    virtual void selectFields(int contextNumber, FieldWrap wrap, FieldSet fields, QWidget *caller,
                              Picked picked) = 0;
    // BrowseEMailTemplates opened to select: the text of the chosen template, as plain text (an
    // HTML template's text as it reads).
    virtual void selectTemplate(int contextNumber, QWidget *caller, Picked picked) = 0;
    // The lists, each on a context of its own and run once.
    virtual void browseEMailEvents() = 0;
    virtual void browseEMailTemplates() = 0;
    virtual void browseMassEMails() = 0;
};

} // namespace tarvo::core
