/*
 * Maps the frame's menu control names to actions. commands holds one static table from control
 * name to a plain function pointer, and run looks a name up and calls that action on this
 * instance. Actions reach other subsystems through Services and start the core's own procedures
 * through startOwn. Help files go through openDocument and openAddress, and cut, copy and paste
 * are forwarded to the focused widget by method name.
 */
#include "core/ui/frame/FrameCommands.h"

#include "core/frame/FrameProcedures.h"
#include "core/services/AccessServices.h"
#include "core/services/IssueServices.h"
#include "core/services/MailServices.h"
#include "core/services/MasterDataServices.h"
#include "core/services/NotAvailable.h"
#include "core/services/Services.h"
#include "core/ui/frame/FrameDesktop.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramInfo.h"
#include "platform/runtime/Translator.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace tarvo::core::ui {

FrameCommands::FrameCommands(Context &frameContext) : m_frame(frameContext) {}

const QHash<QString, FrameCommands::Action> &FrameCommands::commands()
{
    // Built once on first use; each key has to equal, character for character, the object name the
    // frame gives the matching menu action.
    static const QHash<QString, Action> table = {
        {QStringLiteral("BROWSECUSTOMER"), [](FrameCommands &) { Services::masterData()->browseCustomer(); }},
        {QStringLiteral("FILEGENERATERELEASENOTES"),
         [](FrameCommands &) { Services::masterData()->browseReleaseNotes(); }},
        {QStringLiteral("EXTRAOPTIONS"), [](FrameCommands &) { Services::masterData()->options(); }},
        {QStringLiteral("EXTRASECURITYSYSTEM"),
         [](FrameCommands &c) { Services::masterData()->accessAdministration(c.m_frame.number()); }},
        {QStringLiteral("EXTRAEMAILEVENTS"), [](FrameCommands &) { Services::mail()->browseEMailEvents(); }},
        {QStringLiteral("EXTRAEMAILTEMPLATES"),
         [](FrameCommands &) { Services::mail()->browseEMailTemplates(); }},
        {QStringLiteral("FILEMASSEMAILS"), [](FrameCommands &) { Services::mail()->browseMassEMails(); }},
        // The library finds the user by the whole code, not by the initials records store.
        {QStringLiteral("EXTRACHANGEPASSWORD"),
         [](FrameCommands &) {
             AccessServices *access = Services::access();
             access->changePassword(access->mak(), false);
         }},
        {QStringLiteral("EXTRAUSERSETTINGS"),
         [](FrameCommands &c) { c.startOwn(QStringLiteral("UserSettings"), false); }},
        {QStringLiteral("EXTRASYSTEMROUTINEN"),
         [](FrameCommands &c) { c.startOwn(QStringLiteral("Systemroutinen"), true); }},
        {QStringLiteral("HELPSENDFEEDBACK"),
         [](FrameCommands &c) { c.startOwn(QStringLiteral("Feedback"), false); }},
        {QStringLiteral("HELPTIPOFTHEDAY"),
         [](FrameCommands &c) { c.startOwn(QStringLiteral("Tip_of_the_Day"), false); }},
        {QStringLiteral("HELPKEYFEATURES"),
         [](FrameCommands &c) { c.startOwn(QStringLiteral("Demo_Features"), false); }},
        {QStringLiteral("HELPABOUTTARVO"),
         [](FrameCommands &c) { c.startOwn(QStringLiteral("About"), true); }},
        {QStringLiteral("HELPCONTENTS"),
         [](FrameCommands &c) {
             // The help page is looked for beside the executable, while the two manuals below are
             // looked for in the current working directory.
             c.openDocument(
                 QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help/Tarvo.html")));
         }},
        {QStringLiteral("HELPDOCUMENTATIONGETTINGSTARTED"),
         [](FrameCommands &c) {
             c.openDocument(QDir::current().filePath(QStringLiteral("Getting Started.pdf")));
         }},
        {QStringLiteral("HELPDOCUMENTATIONADMINISTRATORSGUIDE"),
         [](FrameCommands &c) {
             c.openDocument(QDir::current().filePath(QStringLiteral("Administrator's Guide.pdf")));
         }},
        {QStringLiteral("HELPTARVOWEB"),
         [](FrameCommands &) { FrameCommands::openAddress(QUrl(webPage())); }},
        {QStringLiteral("EDITCUT"), [](FrameCommands &c) { c.editCommand("cut"); }},
        {QStringLiteral("EDITCOPY"), [](FrameCommands &c) { c.editCommand("copy"); }},
        {QStringLiteral("EDITPASTE"), [](FrameCommands &c) { c.editCommand("paste"); }},
    };
    return table;
}

bool FrameCommands::run(const QString &control)
{
    // value gives a null function pointer for an unknown control, which is how run reports false
    // so the caller can handle that control elsewhere.
    const Action action = commands().value(control);
    if (!action)
        return false;
    action(*this);
    return true;
}

int FrameCommands::startBrowseBugs()
{
    return Services::issues()->browseBugs();
}

void FrameCommands::startOwn(const QString &procedure, bool onFrame)
{
    // An unknown procedure name yields a null procedure and the single not-available message.
    const FrameProcedures::Procedure own = FrameProcedures::get(procedure);
    if (!own) {
        NotAvailable::say();
    } else if (onFrame) {
        // Procedures marked onFrame run directly on the frame's context; the others start on a new
        // context through the registry, and a failed start is shown as an error. Without a
        // registry nothing happens.
        own(m_frame);
    } else if (ContextRegistry *registry = m_frame.registry()) {
        if (Result<int> started = registry->start(own); !started)
            tarvo::data::showError(started.error());
    }
}

// A missing file, or one the desktop cannot open, is named to the user rather than left unanswered.
// The documents are the Help menu's, and a page not there is news about the help, not a fault of
// the user's work: said under "Help" as information.
void FrameCommands::openDocument(const QString &path)
{
    const Translator &translator = Translator::instance();
    // Checked before opening, so a missing file gets its own message naming the path, not the
    // desktop's generic failure message.
    if (!QFileInfo(path).isFile()) {
        // The whole name, so that the user sees the folder it was looked for in.
        Messages::show(
            translator.translate(QStringLiteral("\"%1\" not found!")).arg(QDir::toNativeSeparators(path)),
            translator.translate(QStringLiteral("Help")), MessageIcon::Information);
        return;
    }
    openAddress(QUrl::fromLocalFile(path));
}

void FrameCommands::openAddress(const QUrl &url)
{
    if (FrameDesktop::open(url))
        return;
    // A local file is named as a native path, any other URL in its display form.
    const QString address =
        url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toDisplayString();
    Messages::show(Translator::instance()
                       .translate(QStringLiteral("No program on this computer opens \"%1\"."))
                       .arg(address),
                   ProgramInfo::productName(), MessageIcon::Exclamation);
}

void FrameCommands::editCommand(const char *method)
{
    // The slot is called by name, e.g. "copy" on a line edit; with no focused widget nothing is
    // done, and a widget without such a slot makes invokeMethod return false with no effect.
    if (QWidget *focused = QApplication::focusWidget())
        QMetaObject::invokeMethod(focused, method);
}

} // namespace tarvo::core::ui
