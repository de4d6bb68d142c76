/*
 * Builds the entry form for one program file and wires its checks. The constructor lays out the
 * file name with a lookup button, an editable release combo and a description, and binds them to
 * record fields. It also registers the duplicate check and the removal of dependent issues on
 * delete. The lookup button reaches lookupFile through takeAccepted, and lookupFile asks a chooser
 * for a name. When the user leaves the release combo with a text it does not list, offerNewRelease
 * opens the release form, and closing that form refills the combo through fillReleases.
 * m_accepting, set between the press and the click of OK, holds that offer back.
 */
#include "masterdata/ui/programs/UpdateProgramFiles.h"

#include "core/lists/ReadKeyOrder.h"
#include "core/startup/SettingsRecord.h"
#include "masterdata/programs/DependentIssues.h"
#include "masterdata/ui/programs/UpdateProgramRelease.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/ui/AcceptedControls.h"
#include "platform/ui/FormFrame.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace tarvo::masterdata::ui {

namespace {

// One chooser is shared by every instance of the form, made on first use. It stays empty until
// setFileChooser sets it, and while it is empty lookupFile falls back to the real dialog.
UpdateProgramFiles::ChooseFile &programFileChooser()
{
    static UpdateProgramFiles::ChooseFile chooser;
    return chooser;
}

// Opens the file dialog at the current name; it returns an empty text when the user cancels.
QString chooseWithDialog(QWidget *window, const QString &current)
{
    return QFileDialog::getOpenFileName(window, QStringLiteral("Choose Programfile..."), current,
                                        QStringLiteral("Programfiles (*.exe *.com *.bat);;All files (*)"));
}

} // namespace

void UpdateProgramFiles::setFileChooser(ChooseFile chooser)
{
    // Forms that are already open see the new chooser too, since they all share this one.
    programFileChooser() = std::move(chooser);
}

UpdateProgramFiles::UpdateProgramFiles(Context &context, data::Session &session, QObject *parent)
    : ProgramEntryForm(context, QStringLiteral("UpdateProgramFiles"), session, QStringLiteral("Programfiles"),
                       QStringLiteral("PFIL:PRGID"),
                       {QStringLiteral("Add Programfile..."), QStringLiteral("Change Programfile...")},
                       parent)
{
    m_file = new QLineEdit;
    m_file->setObjectName(QStringLiteral("PFIL:FILE"));
    auto *lookup = new QPushButton(QStringLiteral("..."));
    lookup->setObjectName(QStringLiteral("LOOKUPFILE"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file);
    fileRow->addWidget(lookup);
    m_since = new QComboBox;
    m_since->setEditable(true);
    m_since->setObjectName(QStringLiteral("PFIL:SINCERELEASE"));
    auto *description = new QPlainTextEdit;
    description->setObjectName(QStringLiteral("PFIL:DESCRIPTION"));
    rows()->addRow(QStringLiteral("File:"), fileRow);
    rows()->addRow(QStringLiteral("Since Version:"), m_since);
    rows()->addRow(QStringLiteral("Description:"), description);

    field(QStringLiteral("PFIL:FILE"), m_file);
    field(QStringLiteral("PFIL:SINCERELEASE"), m_since);
    field(QStringLiteral("PFIL:Description"), description);
    // The lookup button is routed through takeAccepted by its object name LOOKUPFILE.
    acceptOn(lookup);
    tarvo::ui::FormFrame::returnFocusAfter(lookup, m_file);
    // A false result refuses the record, with the message placed on the file field.
    onCheck([this](data::Record &file) { return checkDuplicate(file); });
    // The file name is read from the deleted record to find the issues of this program that refer
    // to it.
    onDeleted([this](const data::Record &file) {
        return DependentIssues(this->session())
            .removeIssuesOfProgramFile(programId(), file.text(QStringLiteral("PFIL:FILE")));
    });
    // OK takes every field: a release typed in is then saved as typed, without a release form.
    connect(okButton(), &QPushButton::pressed, this, [this]() { m_accepting = true; });
    // Cleared on the click, so a later edit of the release can offer the release form again.
    connect(okButton(), &QPushButton::clicked, this, [this]() { m_accepting = false; });
    // Deferred: a press of OK that took the focus from the field has been seen by then.
    connect(m_since->lineEdit(), &QLineEdit::editingFinished, this,
            [this]() { QTimer::singleShot(0, this, [this]() { offerNewRelease(); }); });
    // Filled here once; after that it is refilled only when a release form closes.
    fillReleases();
}

void UpdateProgramFiles::takeAccepted(const QString &controlName)
{
    // Only LOOKUPFILE is handled here; any other control name goes to the base form.
    static const tarvo::ui::AcceptedControl<UpdateProgramFiles> controls[] = {
        {"LOOKUPFILE", [](UpdateProgramFiles &w) { w.lookupFile(); }},
    };
    if (!tarvo::ui::runAccepted(*this, controls, controlName))
        ProgramEntryForm::takeAccepted(controlName);
}

void UpdateProgramFiles::lookupFile()
{
    // The typed values are taken into the record first, so the chooser starts at the name on
    // screen. If that step fails, nothing opens.
    if (!takeControls())
        return;
    const ChooseFile &chooser = programFileChooser();
    const QString current = record().text(QStringLiteral("PFIL:FILE"));
    // A chooser set by setFileChooser takes the place of the real dialog.
    const QString chosen = chooser ? chooser(window(), current) : chooseWithDialog(window(), current);
    // A cancelled dialog keeps the name the user typed.
    if (chosen.isEmpty())
        return;
    // The record is written first, and showRecord then puts the chosen name into the widgets.
    record().setValue(QStringLiteral("PFIL:FILE"), chosen);
    showRecord();
}

// The program's releases, newest text first, as the key orders them.
void UpdateProgramFiles::fillReleases()
{
    // The typed text is saved because clear() also empties the edit text; it is put back after the
    // items.
    const QString typed = m_since->currentText();
    m_since->clear();
    QStringList releases;
    // A failed read shows its message on the combo, and whatever releases were collected are still
    // listed.
    if (auto failed = core::readKeyOrder(
            session(), QStringLiteral("Releases"), QStringLiteral("REL:KeyPrgIDRelease"), {programId()},
            [&](const data::Record &r) { releases << r.text(QStringLiteral("REL:Release")); }))
        refuse(failed->message, m_since);
    m_since->addItems(releases);
    m_since->setCurrentText(typed);
}

void UpdateProgramFiles::offerNewRelease()
{
    // The text is trimmed, so " 1.0 " matches the item "1.0".
    const QString typed = m_since->currentText().trimmed();
    // Nothing is offered while OK is being pressed, for an empty text, on a closed or view-only
    // form, when PAR:DisableVersionInsert is nonzero, or when the release is already listed. The
    // match is exact and case sensitive, so "1.0a" is still offered when only "1.0A" exists.
    if (m_accepting || typed.isEmpty() || !isOpen() || isViewOnly() ||
        core::SettingsRecord::instance().integer(QStringLiteral("PAR:DisableVersionInsert")) != 0 ||
        m_since->findText(typed, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
        return;
    // The guard keeps the refill from touching this form if it was destroyed while the release
    // form was open.
    auto refill = [this, guard = QPointer<QObject>(this)]() {
        if (guard)
            fillReleases();
    };
    // An AddRelease set by setAddRelease replaces the real release form.
    if (m_addRelease) {
        m_addRelease(window(), refill);
        return;
    }
    // Without a Releases file, no release is offered.
    data::FileManager *releases = session().file(QStringLiteral("Releases"));
    if (!releases)
        return;
    // The Releases buffer is primed with this program and the typed text. The release form keeps
    // REL:Release on priming, so the text shows there.
    data::Record &release = releases->buffer();
    release = releases->newRecord();
    release.setValue(QStringLiteral("REL:PRGID"), programId());
    release.setValue(QStringLiteral("REL:Release"), typed);
    // Set before the form is made, so the release form opens for an insert.
    context().setThreadRequest(Request::Insert);
    auto *form = new UpdateProgramRelease(context(), session());
    // However the form closes, the combo is refilled, so a saved release appears in the list.
    form->openModal(window(), [refill](int) { refill(); });
}

bool UpdateProgramFiles::checkDuplicate(data::Record &file)
{
    const QString name = file.text(QStringLiteral("PFIL:FILE"));
    // On a change, an unchanged name passes without a lookup, so the record is not counted as its
    // own duplicate.
    if (request() == Request::Change && name == snapshot().text(QStringLiteral("PFIL:FILE")))
        return true;
    // exists holds either the answer or an error, and only a successful "no" passes. A found file
    // is refused with "already exists", and a failed lookup shows its own error message.
    auto exists = DependentIssues(session()).programFileExists(programId(), name);
    if (exists && !*exists)
        return true;
    refuse(exists ? QStringLiteral("This program file already exists!") : exists.error().message, m_file);
    return false;
}

} // namespace tarvo::masterdata::ui
