#include "core/services/CalledForm.h"
#include "mail/ui/Addressbook.h"
#include "mail/ui/BrowseEMailTemplates.h"
#include "mail/ui/MailService.h"
#include "mail/ui/SelectFields.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/Text.h"

#include <QTextDocumentFragment>

namespace tarvo::mail {

namespace {

// The most of a template's text that a picker hands on: the template's own capacity.
constexpr int kTemplateText = 4096;

} // namespace

void MailService::addressbook(int contextNumber, core::AddressbookMode mode, const data::Record &issue,
                              QWidget *caller, Picked picked)
{
    const core::CalledForm called = core::CalledForm::of(contextNumber, {});
    if (!called) {
        picked({});
        return;
    }
    ui::Addressbook::pick(*called.context, called.session, mode, issue, caller, std::move(picked));
}

void MailService::selectFields(int contextNumber, core::FieldWrap wrap, core::FieldSet fields,
                               QWidget *caller, Picked picked)
{
    const core::CalledForm called = core::CalledForm::of(contextNumber, {});
    if (!called) {
        picked({});
        return;
    }
    ui::SelectFields::pick(*called.context, wrap, fields, caller, std::move(picked));
}

void MailService::selectTemplate(int contextNumber, QWidget *caller, Picked picked)
{
    const core::CalledForm called = core::CalledForm::of(contextNumber, {});
    if (!called) {
        picked({});
        return;
    }
    // The list reads the request when it is made: opened to select, it hands back the chosen
    // template in the context's buffer.
    called.context->setThreadRequest(Request::Select);
    auto *list = new ui::BrowseEMailTemplates(*called.context, *called.session);
    data::Session *session = called.session;
    const bool opened = list->openModal(caller, [session, picked = std::move(picked)](int response) {
        data::FileManager *templates = session->file(QStringLiteral("EMailTemplates"));
        if (response != Response::Completed || !templates) {
            picked({});
            return;
        }
        const data::Record &chosen = templates->buffer();
        const QString text = chosen.text(QStringLiteral("EMT:EMailText")).left(kTemplateText);
        // The fields that take it hold plain text: an HTML template gives the text it reads as.
        picked(Text::clip(chosen.text(QStringLiteral("EMT:EMailFormat"))) == QLatin1String("HTML")
                   ? QTextDocumentFragment::fromHtml(text).toPlainText()
                   : text);
    });
    if (!opened)
        list->deleteLater();
}

} // namespace tarvo::mail
