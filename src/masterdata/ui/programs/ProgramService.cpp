/*
 * Implements the MasterDataService calls that open the program forms. Each call resolves its
 * CalledForm by context number, and readCalled then puts the record to work on into the form
 * file's buffer before the form is built. openEntryForm opens the form window-modal and reports
 * the stored record's row to done. Deleting a program does not open a form: it runs ProgramRemoval
 * and reports its answer. When a call or its record is missing, done hears the response with row 0
 * through withoutRow.
 */
#include "core/services/CalledForm.h"
#include "masterdata/ui/MasterDataService.h"
#include "masterdata/ui/programs/ProgramRemoval.h"
#include "masterdata/ui/programs/UpdateProgramFiles.h"
#include "masterdata/ui/programs/UpdateProgramRelease.h"
#include "masterdata/ui/programs/UpdatePrograms.h"
#include "masterdata/ui/programs/UpdateWebLinks.h"
#include "masterdata/ui/programs/Vuvuzu_ProgramSelect.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"

#include <QApplication>
#include <QPointer>

namespace tarvo::masterdata {

namespace {

using FormDone = core::FormDone;
using RecordFormDone = core::RecordFormDone;

// Opens the form window-modal to the active window; `done` learns the row of the record it stored.
void openEntryForm(tarvo::ui::UpdateForm *form, RecordFormDone done)
{
    // The form may be deleted before the callback runs; the guard then gives row 0 instead of
    // reading a dead form.
    const QPointer<tarvo::ui::UpdateForm> opened(form);
    form->openModal(QApplication::activeWindow(), [opened, done = std::move(done)](int response) {
        if (done)
            done(response, response == Response::Completed && opened ? opened->record().rowId() : 0);
    });
}

// What a form that did not open answers: no record stored.
FormDone withoutRow(const RecordFormDone &done)
{
    return [done](int response) {
        if (done)
            done(response, 0);
    };
}

// Puts the record of the call into the buffer of the form's file, the record the form works on:
// for an insert a new record of the call's program (starting with the call's name where the file
// has one), else the call's row. A row that cannot be read answers Cancelled: false then.
bool readCalled(const core::CalledForm &called, const QString &label, const QString &programField,
                const QString &nameField, const core::SubRecordCall &call, const FormDone &done)
{
    data::FileManager &file = *called.session->file(label);
    data::Record &record = file.buffer();
    // The buffer is cleared first, so a failed fetch below leaves an empty new record, not the
    // previous one.
    record = file.newRecord();
    // For an insert with programId 7 and name "2.0", the release form starts with REL:PRGID 7 and
    // REL:Release "2.0".
    if (called.context->threadRequest() == Request::Insert) {
        record.setValue(programField, call.programId);
        if (!nameField.isEmpty())
            record.setValue(nameField, call.name);
        return true;
    }
    // A row of 0 or less is not read and counts as not found.
    if (call.row > 0 && file.fetchRow(call.row, record))
        return true;
    // The context and done both hear Cancelled, so the caller learns that no form opened.
    called.context->setThreadResponse(Response::Cancelled);
    if (done)
        done(Response::Cancelled);
    return false;
}

} // namespace

QString MasterDataService::programSelect(Request request, const QString &value)
{
    // Uses the frame's context and passes no callback; without a call the answer is an empty
    // string.
    const core::CalledForm called = core::CalledForm::of(ContextRegistry::FrameNumber, {});
    if (!called)
        return {};
    return ui::Vuvuzu_ProgramSelect::run(*called.context, *called.session, request, value);
}

void MasterDataService::updatePrograms(int contextNumber, core::SubRecordCall call, RecordFormDone done)
{
    const FormDone unopened = withoutRow(done);
    const core::CalledForm called = core::CalledForm::of(contextNumber, unopened);
    // Programs are keyed by "PRG:P" and have no name field, so an insert sets only the parent
    // program.
    if (!called ||
        !readCalled(called, QStringLiteral("Programs"), QStringLiteral("PRG:P"), QString(), call, unopened))
        return;
    // A delete asks and removes without a form; the context and done get the same response, with
    // row 0.
    if (called.context->threadRequest() == Request::Delete) {
        const int response = ui::ProgramRemoval(*called.session).run();
        called.context->setThreadResponse(response);
        unopened(response);
        return;
    }
    openEntryForm(new ui::UpdatePrograms(*called.context, *called.session), std::move(done));
}

void MasterDataService::updateProgramRelease(int contextNumber, core::SubRecordCall call, RecordFormDone done)
{
    const FormDone unopened = withoutRow(done);
    const core::CalledForm called = core::CalledForm::of(contextNumber, unopened);
    // readCalled runs before the form is built, so the form is made on the record it placed in the
    // buffer.
    if (!called || !readCalled(called, QStringLiteral("Releases"), QStringLiteral("REL:PRGID"),
                               QStringLiteral("REL:Release"), call, unopened))
        return;
    openEntryForm(new ui::UpdateProgramRelease(*called.context, *called.session), std::move(done));
}

void MasterDataService::updateProgramFiles(int contextNumber, core::SubRecordCall call, RecordFormDone done)
{
    const FormDone unopened = withoutRow(done);
    const core::CalledForm called = core::CalledForm::of(contextNumber, unopened);
    if (!called || !readCalled(called, QStringLiteral("Programfiles"), QStringLiteral("PFIL:PRGID"),
                               QStringLiteral("PFIL:FILE"), call, unopened))
        return;
    openEntryForm(new ui::UpdateProgramFiles(*called.context, *called.session), std::move(done));
}

// No record is prepared here: the form gets the program's ID directly, and the row reported by
// openEntryForm is dropped.
void MasterDataService::updateWebLinks(int contextNumber, qint32 programId, FormDone done)
{
    const core::CalledForm called = core::CalledForm::of(contextNumber, done);
    if (!called)
        return;
    openEntryForm(new ui::UpdateWebLinks(*called.context, *called.session, programId),
                  [done = std::move(done)](int response, qint64) {
                      if (done)
                          done(response);
                  });
}

} // namespace tarvo::masterdata
