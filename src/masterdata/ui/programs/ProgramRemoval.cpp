/*
 * Deletes the program held in the "Programs" buffer after the user confirms. When the program has
 * sub-programs, the user chooses to delete them too or move them up to its parent, or to stop. run
 * answers Completed only when ProgramDeletion succeeds and Cancelled on every other path, showing
 * errors on the way.
 */
#include "masterdata/ui/programs/ProgramRemoval.h"

#include "masterdata/programs/ProgramDeletion.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"

#include <QApplication>

namespace tarvo::masterdata::ui {

namespace {
// Translates both texts, and No is the default button of every question.
int ask(const char *text, int buttons)
{
    const Translator &translator = Translator::instance();
    return Messages::show(translator.translate(QString::fromUtf8(text)),
                          translator.translate(QStringLiteral("Confirm Delete")), MessageIcon::Question,
                          buttons, Button::No);
}
} // namespace

int ProgramRemoval::run()
{
    data::FileManager *programs = m_session.file(QStringLiteral("Programs"));
    // Without a file or a valid record nothing is asked and nothing is deleted.
    if (!programs || !programs->buffer().isValid())
        return Response::Cancelled;
    const qint64 id = programs->buffer().integer(QStringLiteral("PRG:ID"));
    if (ask("Are you sure you want to delete this program?||All corresponding sub-programs, releases, bugs, "
            "... "
            "will also be deleted.",
            Button::Yes | Button::No) != Button::Yes)
        return Response::Cancelled;
    ProgramDeletion deletion(m_session);
    // A failed check for sub-programs is shown and stops the deletion.
    auto below = deletion.hasSubPrograms(id);
    if (!below) {
        tarvo::data::showError(below.error());
        return Response::Cancelled;
    }
    // Delete is used when there are no sub-programs or the answer is Yes; No switches to MoveUp.
    auto subPrograms = ProgramDeletion::SubPrograms::Delete;
    if (*below) {
        const int answer = ask("Should the sub-programs be deleted as well?||No moves them up to the parent "
                               "of this program.",
                               Button::Yes | Button::No | Button::Cancel);
        if (answer == Button::Cancel)
            return Response::Cancelled;
        if (answer == Button::No)
            subPrograms = ProgramDeletion::SubPrograms::MoveUp;
    }
    // The wait cursor is restored before any error is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Result<void> removed = deletion.remove(id, subPrograms);
    QApplication::restoreOverrideCursor();
    if (!removed) {
        tarvo::data::showError(removed.error());
        return Response::Cancelled;
    }
    return Response::Completed;
}

} // namespace tarvo::masterdata::ui
