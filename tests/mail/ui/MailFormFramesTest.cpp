/*
 * Registers the mail forms with the shared form-frame and window-key test suites, one parameter
 * case per form. The update forms for notification rules, templates and mass mails go to
 * FormFrames, each with a factory, the data file it edits, field values keyed by control name, its
 * insert and change window titles and one control name. UpdateEMails and EMailPreview go to
 * WindowKeys, each with a factory that builds the window on a context and session, the request it
 * opens under, its title, a starting control and an expected response. Each case's form string
 * becomes its parameter name.
 */
#include "mail/ui/EMailPreview.h"
#include "mail/ui/UpdateEMailEvents.h"
#include "mail/ui/UpdateEMailTemplates.h"
#include "mail/ui/UpdateEMails.h"
#include "mail/ui/UpdateMassEMails.h"
#include "support/FormFrames.h"

namespace tarvo::mail::ui {
namespace {

using test::FormFrames;
using test::FrameCase;
using test::KeysCase;
using test::maker;
using test::WindowKeys;

// EveryForm prefixes the parameter names, and gtest requires those names to be distinct and made
// only of letters, digits and underscores, so every form string here must stay so.
INSTANTIATE_TEST_SUITE_P(EveryForm, FormFrames,
                         testing::Values(FrameCase{"UpdateEMailEvents",
                                                   maker<UpdateEMailEvents>(),
                                                   "EMailEvents",
                                                   {{"EME:Description", QStringLiteral("Status mail")},
                                                    {"EME:EventField", QStringLiteral("Record entered")},
                                                    {"EME:Category", 1},
                                                    {"EME:EMailFormat", QStringLiteral("HTML")},
                                                    {"EME:EMailPriority", QStringLiteral("Normal")}},
                                                   "Add EMail Notification...",
                                                   "Change EMail Notification...",
                                                   "EME:DESCRIPTION"},
                                         FrameCase{"UpdateEMailTemplates",
                                                   maker<UpdateEMailTemplates>(),
                                                   "EMailTemplates",
                                                   {{"EMT:Template", QStringLiteral("Welcome")}},
                                                   "Add EMail template...",
                                                   "Change EMail template...",
                                                   "EMT:Template"},
                                         FrameCase{"UpdateMassEMails",
                                                   maker<UpdateMassEMails>(),
                                                   "MassEMails",
                                                   {{"MEM:Description", QStringLiteral("Release news")},
                                                    {"MEM:PrgID", 1},
                                                    {"MEM:SendToAll", 1},
                                                    {"MEM:Format", QStringLiteral("HTML")},
                                                    {"MEM:Priority", QStringLiteral("Normal")}},
                                                   "Add Mass EMail...",
                                                   "Change Mass EMail...",
                                                   "MEM:DESCRIPTION"}),
                         [](const testing::TestParamInfo<FrameCase> &info) {
                             // The form string is copied into a std::string because gtest wants an
                             // owned name for each parameter.
                             return std::string(info.param.form);
                         });

// A logged mail is only shown; the preview of a notification mail starts on its recipients, sends
// on Enter and stays unsent on Escape.
INSTANTIATE_TEST_SUITE_P(
    EveryForm, WindowKeys,
    testing::Values(KeysCase{"UpdateEMails",
                             [](Context &c, data::Session &s) -> tarvo::ui::WindowManager * {
                                 // The logged-mail form is built on the given context and session,
                                 // opens under Request::View, and is expected to show the EMails
                                 // subject value given in the case.
                                 return new UpdateEMails(c, s);
                             },
                             "EMails",
                             {{"EMA:Subject", QStringLiteral("Issue 7")}},
                             Request::View,
                             "View Record",
                             "EMA:DateSend",
                             Response::Cancelled},
                    KeysCase{"EMailPreview",
                             [](Context &c, data::Session &) -> tarvo::ui::WindowManager * {
                                 // The preview is built only from a Setup, with no session, which
                                 // is why the case gives a null file name, no field values and
                                 // Request::None.
                                 EMailPreview::Setup setup;
                                 setup.mail.to = QStringLiteral("anna@example.org");
                                 setup.mail.subject = QStringLiteral("Issue 7");
                                 setup.mail.format = QStringLiteral("Text");
                                 // The mail's recipient, subject and format are the only parts
                                 // set; the case expects the window to start on the EMAILTO
                                 // control.
                                 return new EMailPreview(c, setup);
                             },
                             nullptr,
                             {},
                             Request::None,
                             "EMail Notification",
                             "EMAILTO",
                             Response::Cancelled}),
    [](const testing::TestParamInfo<KeysCase> &info) { return std::string(info.param.form); });

} // namespace
} // namespace tarvo::mail::ui
