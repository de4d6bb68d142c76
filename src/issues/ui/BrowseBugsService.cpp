/*
 * Connects the core's issue-service calls to the issue browse and its forms. browseBugs starts a
 * new context through the registry and opens a BrowseBugs window there for the user that
 * currentUser builds. The three update methods find the caller's context and session with
 * CalledForm. Unless the request is an insert, they load the record the call names into the file's
 * buffer, and then open the matching form modally. A row that cannot be read answers the caller as
 * Cancelled. taggedIssues reads the ids out of the global tag queue.
 */
#include "issues/ui/BrowseBugsService.h"

#include "core/frame/FrameGlobals.h"
#include "core/frame/FrameUserSettings.h"
#include "core/services/AccessServices.h"
#include "core/services/Services.h"
#include "core/startup/TarvoData.h"
#include "issues/BugTagQueue.h"
#include "issues/ui/BrowseBugs.h"
#include "issues/ui/form/UpdateBugs.h"
#include "issues/ui/subforms/IssueSubForms.h"
#include "issues/ui/subforms/UpdateAttachments.h"
#include "issues/ui/subforms/UpdateNotes.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/ProgramInfo.h"
#include "platform/runtime/Translator.h"

#include <QApplication>

#include <optional>

namespace tarvo::issues::ui {

// Each call builds the user afresh from the access services and the frame globals, so the values
// are those of the moment the browse is started.
BrowseBugsUser BrowseBugsService::currentUser()
{
    BrowseBugsUser user;
    core::AccessServices &access = *core::Services::access();
    user.mak = access.mak();
    user.secP = core::FrameGlobals::instance().secP();
    // When the access services give no folder of its own for the user, the settings are kept in
    // User.ini of the program folder; otherwise the frame's per-user path is used.
    user.userIniPath = access.makOrdner().isEmpty() ? ProgramFolder::filePath(QStringLiteral("User.ini"))
                                                    : core::FrameUserSettings::userIniPath(access);
    user.programIniPath = ProgramFolder::filePath(QStringLiteral("Tarvo.INI"));
    // Any nonzero number in UserByte1 binds the user to his own issues; text that does not parse
    // as a number gives 0, so he is not bound.
    user.boundToOwnIssues = access.getValue(QStringLiteral("BEN:UserByte1")).trimmed().toInt() != 0;
    return user;
}

int BrowseBugsService::browseBugs()
{
    // The lambda runs on the started context; when the start fails the error is shown and 0 is
    // returned instead of the started value.
    Result<int> started = m_registry.start([](Context &context) {
        data::Session *session = core::TarvoData::session(context);
        if (!session) {
            Messages::show(translated(QStringLiteral("The data files are not open.")),
                           ProgramInfo::productName(), MessageIcon::Exclamation);
            return;
        }
        // A browse that fails to open is deleted through the event loop; one that opens is not
        // deleted here.
        auto *browse = new BrowseBugs(context, *session, currentUser());
        if (!browse->open())
            browse->deleteLater();
    });
    if (!started) {
        tarvo::data::showError(started.error());
        return 0;
    }
    return *started;
}

namespace {

// Puts the record of the call into the form's buffer, the record the form works on, and names
// whom it belongs to: its issue, else its program. A new record belongs to the call's program;
// none when the row cannot be read.
std::optional<SubFormOwner> ownerOf(data::FileManager &file, Request request, const core::SubRecordCall &call,
                                    const QString &issueField, const QString &programField)
{
    data::Record &buffer = file.buffer();
    // The buffer is reset first, so an insert starts blank and a failed fetch leaves no fields of
    // an earlier record.
    buffer = file.newRecord();
    if (request == Request::Insert)
        return SubFormOwner{0, call.programId};
    // A row number of zero or below names no row and answers as not opened.
    if (call.row <= 0 || !file.fetchRow(call.row, buffer))
        return std::nullopt;
    // For example, a note stored with NOTE:ID 12 and NOTE:PRGID 3 gives the owner {12, 3}: the
    // note belongs to issue 12.
    return SubFormOwner{buffer.integer(issueField), buffer.integer(programField)};
}

// A form that could not open answers as one that was cancelled.
void notOpened(Context &context, core::FormDone done)
{
    // Both the context's thread response and the callback see Cancelled, so a caller waiting on
    // either learns the form never showed.
    context.setThreadResponse(Response::Cancelled);
    if (done)
        done(Response::Cancelled);
}

void openCalled(tarvo::ui::UpdateForm *form, core::FormDone done)
{
    // done is moved into the callback and is called with the form's response only if it holds a
    // function.
    form->openModal(QApplication::activeWindow(), [done = std::move(done)](int response) {
        if (done)
            done(response);
    });
}

} // namespace

void BrowseBugsService::updateBugs(int contextNumber, core::IssueCall call, core::FormDone done)
{
    const core::CalledForm called = core::CalledForm::of(contextNumber, done);
    // When no called form is found for the context number, nothing opens and done is not called
    // here.
    if (!called)
        return;
    NewIssueValues values;
    values.prgId = call.programId;
    values.release = call.release;
    values.programFile = call.programFile;
    values.category = call.category;
    // An insert keeps the program, release, file and category of the call; any other request
    // replaces them with the stored issue's. For example, a stored BUG:Category of 2 opens the
    // form on category 2, whatever the call carried.
    if (called.context->threadRequest() != Request::Insert) {
        // The form works on the issue in its file's buffer: the row the caller names.
        data::FileManager &bugs = *called.session->file(QStringLiteral("Bugs"));
        data::Record &bug = bugs.buffer();
        bug = bugs.newRecord();
        if (call.row <= 0 || !bugs.fetchRow(call.row, bug))
            return notOpened(*called.context, std::move(done));
        values.prgId = qint32(bug.integer(QStringLiteral("BUG:PrgID")));
        values.release = bug.value(QStringLiteral("BUG:Version")).toString();
        values.programFile = bug.value(QStringLiteral("BUG:Programfile")).toString();
        values.category = int(bug.integer(QStringLiteral("BUG:Category")));
    }
    UpdateBugs::start(*called.context, QApplication::activeWindow(), *called.session, values,
                      [done = std::move(done)](int response) {
                          if (done)
                              done(response);
                      });
}

void BrowseBugsService::updateNotes(int contextNumber, core::SubRecordCall call, core::FormDone done)
{
    const core::CalledForm called = core::CalledForm::of(contextNumber, done);
    if (!called)
        return;
    const std::optional<SubFormOwner> owner =
        ownerOf(*called.session->file(QStringLiteral("Notes")), called.context->threadRequest(), call,
                QStringLiteral("NOTE:ID"), QStringLiteral("NOTE:PRGID"));
    if (!owner)
        return notOpened(*called.context, std::move(done));
    openCalled(new UpdateNotes(*called.context, *called.session, SubFormUser::current(), *owner),
               std::move(done));
}

void BrowseBugsService::updateAttachments(int contextNumber, core::SubRecordCall call, core::FormDone done)
{
    const core::CalledForm called = core::CalledForm::of(contextNumber, done);
    if (!called)
        return;
    const std::optional<SubFormOwner> owner =
        ownerOf(*called.session->file(QStringLiteral("Attachments")), called.context->threadRequest(), call,
                QStringLiteral("ATT:BUGID"), QStringLiteral("ATT:PRGID"));
    if (!owner)
        return notOpened(*called.context, std::move(done));
    openCalled(new UpdateAttachments(*called.context, *called.session, SubFormUser::current(), *owner),
               std::move(done));
}

std::vector<qint64> BrowseBugsService::taggedIssues() const
{
    std::vector<qint64> ids;
    // Ids come in the order the tag queue lists them.
    for (const listext::TagQueue::Tag &tag : BugTagQueue::global().tags())
        ids.push_back(tag.id);
    return ids;
}

} // namespace tarvo::issues::ui
