/*
 * Opens every data file of the session, removes the blank issues, applies the data corrections and
 * then closes the related files, all under the conversion window when one is given. The session is
 * the only state the steps share: each file is looked up there by label, and a label the session
 * has no manager for is skipped. A file that fails to open does not end the run. Removing the
 * blank issues must come before RunDataUpgrades, and the closing loop only walks the relation
 * labels.
 */
#include "core/conversions/Datenkonvertieren.h"

#include "core/conversions/BlankClaims.h"
#include "core/conversions/ConversionDisplay.h"
#include "core/conversions/CorrectionRun.h"
#include "core/conversions/RunDataUpgrades.h"
#include "platform/data/FileManager.h"
#include "platform/data/RelationManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Messages.h"

#include <QStringList>

namespace tarvo::core {

namespace {

// Opened with every file they relate to.
const QStringList &relationFiles()
{
    static const QStringList labels = {
        QStringLiteral("Attachments"), QStringLiteral("BugDesc"),        QStringLiteral("ContractTypes"),
        QStringLiteral("EMailEvents"), QStringLiteral("EMailTemplates"), QStringLiteral("FieldConditions"),
        QStringLiteral("Parameter"),   QStringLiteral("Tips"),           QStringLiteral("Reproducible"),
        QStringLiteral("Resolution"),  QStringLiteral("ReleaseNotes"),   QStringLiteral("Views"),
    };
    return labels;
}

const QStringList &plainFiles()
{
    // These are opened through session.file() alone, with no relation manager, and the closing
    // loop at the end of the conversion leaves them as they are.
    static const QStringList labels = {
        QStringLiteral("Bugs"),
        QStringLiteral("BugsResponsible"),
        QStringLiteral("Classification"),
        QStringLiteral("Customer"),
        QStringLiteral("CustomerContacts"),
        QStringLiteral("CustomerPrograms"),
        QStringLiteral("EMails"),
        QStringLiteral("FieldConfig"),
        QStringLiteral("Print"),
        QStringLiteral("Priority"),
        QStringLiteral("Programfiles"),
        QStringLiteral("Programs"),
        QStringLiteral("Releases"),
        QStringLiteral("Severity"),
        QStringLiteral("Status"),
        QStringLiteral("FieldSetValue"),
        QStringLiteral("Notes"),
        QStringLiteral("History"),
        QStringLiteral("MassEMails"),
        QStringLiteral("WebLinks"),
    };
    return labels;
}

} // namespace

// A null display runs the whole conversion silently: every window call below is guarded by the
// same check.
void Datenkonvertieren(data::Session &session, ConversionDisplay *display)
{
    if (display)
        display->openConversionWindow();
    // A file that cannot be opened has been reported by its manager; the others go on.
    for (const QString &label : relationFiles())
        if (auto *relations = session.relations(label))
            (void)relations->open();
    for (const QString &label : plainFiles())
        if (auto *file = session.file(label))
            (void)file->open();

    // Before the corrections, which would write the blank issues back as issues.
    if (auto removed = removeBlankClaims(session); !removed)
        Messages::stop(CorrectionRun::errorText(removed.error()));
    // Runs only after both loops, so the corrections find every file that could be opened already
    // open.
    RunDataUpgrades(session, display);

    // Each relation file is closed through the file its manager wraps, in the same order it was
    // opened.
    for (const QString &label : relationFiles())
        if (auto *relations = session.relations(label))
            relations->file().close();
    if (display)
        display->closeConversionWindow();
}

} // namespace tarvo::core
