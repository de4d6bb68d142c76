/*
 * Builds the entry form for one release of a program: the release text, a date with a calendar
 * button and a description, each bound to a record field. The calendar button reaches pickDate
 * through takeAccepted by its object name. Before a save, checkDuplicate refuses a release text
 * the program already has. On delete, the issues filed against that release are removed.
 */
#include "masterdata/ui/programs/UpdateProgramRelease.h"

#include "core/ui/PickDate.h"
#include "masterdata/programs/DependentIssues.h"
#include "platform/ui/AcceptedControls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tarvo::masterdata::ui {

UpdateProgramRelease::UpdateProgramRelease(Context &context, data::Session &session, QObject *parent)
    : ProgramEntryForm(context, QStringLiteral("UpdateProgramRelease"), session, QStringLiteral("Releases"),
                       QStringLiteral("REL:PRGID"),
                       {QStringLiteral("Add Release..."), QStringLiteral("Change Release...")}, parent)
{
    m_release = new QLineEdit;
    m_release->setObjectName(QStringLiteral("REL:RELEASE"));
    m_date = new QLineEdit;
    m_date->setObjectName(QStringLiteral("REL:RELEASEDATE"));
    auto *calendar = new QPushButton(QStringLiteral("..."));
    calendar->setObjectName(QStringLiteral("CALLOOKUP"));
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(m_date);
    dateRow->addWidget(calendar);
    auto *description = new QPlainTextEdit;
    description->setObjectName(QStringLiteral("REL:DESCRIPTION"));
    rows()->addRow(QStringLiteral("Release:"), m_release);
    rows()->addRow(QStringLiteral("Release date:"), dateRow);
    rows()->addRow(QStringLiteral("Description:"), description);

    field(QStringLiteral("REL:Release"), m_release);
    // The date uses the picture @D017B, the same one the program form gives its date columns.
    field(QStringLiteral("REL:ReleaseDate"), m_date).picture(QStringLiteral("@D017B"));
    field(QStringLiteral("REL:Description"), description);
    // The calendar button is routed through takeAccepted by its object name CALLOOKUP.
    acceptOn(calendar);
    // The program-file form offers a release typed there.
    keepOnPrime(QStringLiteral("REL:Release"));
    onCheck([this](data::Record &release) { return checkDuplicate(release); });
    // The release text is read from the deleted record to find the program's issues that refer to
    // it.
    onDeleted([this](const data::Record &release) {
        return DependentIssues(this->session())
            .removeIssuesOfRelease(programId(), release.text(QStringLiteral("REL:Release")));
    });
}

void UpdateProgramRelease::takeAccepted(const QString &controlName)
{
    // Only CALLOOKUP is handled here; any other control name goes to the base form.
    static const tarvo::ui::AcceptedControl<UpdateProgramRelease> controls[] = {
        {"CALLOOKUP", [](UpdateProgramRelease &w) { w.pickDate(); }},
    };
    if (!tarvo::ui::runAccepted(*this, controls, controlName))
        ProgramEntryForm::takeAccepted(controlName);
}

void UpdateProgramRelease::pickDate()
{
    core::ui::PickDate(*this, QStringLiteral("REL:ReleaseDate"));
}

// The release itself passes: only a new text is looked for among the program's releases.
bool UpdateProgramRelease::checkDuplicate(data::Record &release)
{
    const QString text = release.text(QStringLiteral("REL:Release"));
    // On a change, an unchanged text passes without a lookup. For example, changing only the date
    // of "2.1" keeps "2.1", and the record passes.
    if (request() == Request::Change && text == snapshot().text(QStringLiteral("REL:Release")))
        return true;
    // Only a successful "not found" passes. An existing release is refused on the release field,
    // and a failed lookup shows its own error message there.
    auto exists = DependentIssues(session()).releaseExists(programId(), text);
    if (exists && !*exists)
        return true;
    refuse(exists ? QStringLiteral("This release already exists!") : exists.error().message, m_release);
    return false;
}

} // namespace tarvo::masterdata::ui
