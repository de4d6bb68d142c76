/*
 * Carries out one correction from its number. It opens the files the corrections need, shows the
 * progress window and forwards the run's percentages to it. A CorrectionRun collects the
 * correction's failure, and the resumable flag decides whether the writes go into one transaction
 * together with the HotKeys record written by markDone. The window is closed before the result is
 * returned.
 */
#include "core/conversions/HotKeysFortschritt.h"

#include "core/conversions/ConversionDisplay.h"
#include "core/conversions/CorrectionProgress.h"
#include "core/conversions/CorrectionRun.h"
#include "core/conversions/Corrections.h"
#include "platform/data/FileManager.h"
#include "platform/data/RelationManager.h"
#include "platform/data/Session.h"
#include "platform/data/Transaction.h"

namespace tarvo::core {

Result<void> HotKeysFortschritt(data::Session &session, int number, ConversionDisplay *display,
                                const std::function<Result<void>()> &markDone)
{
    const Correction *correction = findCorrection(number);
    // An unknown number counts as success: nothing is opened and no window is shown.
    if (!correction)
        return {};
    // Opened through the thread's own managers, so that a file that cannot be opened is reported.
    if (auto *bugs = session.relations(QStringLiteral("Bugs")))
        (void)bugs->open();
    for (const QString &label : {QStringLiteral("Print"), QStringLiteral("Status")})
        if (auto *file = session.file(label))
            (void)file->open();
    if (display) {
        display->openProgressWindow();
        display->setProgressText(correction->progressText);
    }
    // The callback tests display again, so a silent run can still report progress without anything
    // to show it.
    CorrectionProgress progress([display](int percent) {
        if (display)
            display->setProgressPercent(percent);
    });
    CorrectionRun run(session, progress);
    Result<void> done = [&]() -> Result<void> {
        auto conn = session.connection();
        if (!conn)
            return conn.error();
        // With no outer transaction, markDone runs only after the correction has finished without
        // a recorded failure.
        if (correction->resumable) {
            runCorrection(number, run);
            if (run.failure())
                return *run.failure();
            return markDone ? markDone() : Result<void>();
        }
        data::Transaction tx(**conn);
        if (!tx.started())
            return tx.started();
        // The record is written first, inside the transaction; an error returns before commit is
        // reached.
        if (markDone)
            if (auto marked = markDone(); !marked)
                return marked;
        runCorrection(number, run);
        if (run.failure())
            return *run.failure();
        return tx.commit();
    }();
    // Reached on every path, because the lambda returns its result instead of leaving the function
    // early.
    if (display)
        display->closeProgressWindow();
    return done;
}

} // namespace tarvo::core
