#include "issues/ui/subforms/IssueSubForms.h"

#include "issues/ui/subforms/UpdateAttachments.h"
#include "issues/ui/subforms/UpdateBugsResponsible.h"
#include "issues/ui/subforms/UpdateNotes.h"
#include "listext/ui/ListWindow.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"

#include <QPointer>

namespace tarvo::issues::ui {

namespace {

using MakeForm = std::function<tarvo::ui::UpdateForm *(Context &context)>;
using OwnerKnown = std::function<bool()>;

// Puts the list's current row into the file's buffer (a new record for an insert), opens the
// form over the window and lets the list follow the row an insert added. A new record needs its
// owner: one added with none would belong to nothing and be shown by no list.
void registerForm(tarvo::ui::WindowManager &window, data::Session &session, const SubFormList &list,
                  const QString &fileLabel, OwnerKnown ownerKnown, MakeForm make)
{
    if (list.procedure == 0)
        return;
    QPointer<tarvo::ui::WindowManager> guarded(&window);
    window.setProcedure(list.procedure, [guarded, currentRow = list.currentRow, &session, fileLabel,
                                         ownerKnown = std::move(ownerKnown),
                                         make = std::move(make)](std::function<void()> finished) {
        data::FileManager *file = session.file(fileLabel);
        if (!guarded || !file) {
            finished();
            return;
        }
        // A procedure that opens nothing leaves Cancelled, as a form that was cancelled does.
        guarded->context().setThreadResponse(Response::Cancelled);
        const Request request = guarded->context().threadRequest();
        if (request == Request::Insert && !ownerKnown()) {
            Messages::show(Translator::instance().translate(
                               QStringLiteral("Please first select a program to add records to!")),
                           QStringLiteral("Tarvo"), MessageIcon::Exclamation);
            finished();
            return;
        }
        if (request != Request::Insert && currentRow) {
            const qint64 row = currentRow();
            if (row <= 0) {
                finished();
                return;
            }
            data::Record current = file->newRecord();
            current.setRowId(row);
            file->buffer() = current;
        }
        tarvo::ui::UpdateForm *form = make(guarded->context());
        form->openModal(guarded->frame(), [guarded, file, request, finished](int response) {
            auto *lists = qobject_cast<listext::ui::ListWindow *>(guarded.data());
            if (lists && request == Request::Insert && response == Response::Completed)
                lists->followKey(file->buffer().rowId());
            finished();
        });
    });
}

} // namespace

void registerIssueSubForms(tarvo::ui::WindowManager &window, data::Session &session, SubFormUser user,
                           IssueSubFormLists lists, std::function<SubFormOwner()> owner)
{
    auto ownerNow = [owner] { return owner ? owner() : SubFormOwner{}; };
    // Notes and attachments belong to an issue or to a program; a responsible person to an issue.
    auto issueOrProgram = [ownerNow] {
        const SubFormOwner o = ownerNow();
        return o.issueId > 0 || o.programId > 0;
    };
    auto issue = [ownerNow] { return ownerNow().issueId > 0; };
    registerForm(
        window, session, lists.notes, QStringLiteral("Notes"), issueOrProgram,
        [&session, user, ownerNow](Context &c) { return new UpdateNotes(c, session, user, ownerNow()); });
    registerForm(window, session, lists.attachments, QStringLiteral("Attachments"), issueOrProgram,
                 [&session, user, ownerNow](Context &c) {
                     return new UpdateAttachments(c, session, user, ownerNow());
                 });
    registerForm(window, session, lists.responsible, QStringLiteral("BugsResponsible"), issue,
                 [&session, ownerNow](Context &c) {
                     return new UpdateBugsResponsible(c, session, ownerNow().issueId);
                 });
}

} // namespace tarvo::issues::ui
