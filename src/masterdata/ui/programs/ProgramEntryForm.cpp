/*
 * Base form for one entry of a program. At construction it records the program's ID from the
 * buffer and keeps the program field so new entries stay under the same program. It also builds a
 * General tab whose first row names that program. open looks the name up in the "Programs" file
 * and tints it with the colour from the settings before the base open. After a delete completes,
 * and when onDeleted has set a callback, the user is asked whether the entry's related issues
 * should go too.
 */
#include "masterdata/ui/programs/ProgramEntryForm.h"

#include "core/startup/SettingsRecord.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace tarvo::masterdata::ui {

ProgramEntryForm::ProgramEntryForm(Context &context, const QString &procedureName, data::Session &session,
                                   const QString &fileLabel, const QString &programField, Texts texts,
                                   QObject *parent)
    : UpdateForm(context, procedureName, session, fileLabel, parent), m_programField(programField)
{
    // Read from the buffer the caller filled before building the form; 0 when that buffer holds no
    // record.
    m_programId = record().isValid() ? record().integer(m_programField) : 0;
    keepOnPrime(m_programField);

    auto *window = new QWidget;
    window->setMinimumWidth(420);
    auto *layout = new QVBoxLayout(window);
    m_tabs = new QTabWidget;
    auto *general = new QWidget;
    general->setObjectName(QStringLiteral("Tab:General"));
    m_rows = new QFormLayout(general);
    m_programName = new QLabel;
    m_programName->setObjectName(QStringLiteral("PRG:PRGNAME"));
    m_rows->addRow(m_programName);
    m_tabs->addTab(general, QStringLiteral("General"));
    layout->addWidget(m_tabs);
    setWindow(window);
    // The entries have no page of their own in the help: Help opens its contents.
    m_ok = addButtonRow(QString()).ok;
    setCaptions(texts.addCaption, texts.changeCaption);
    // Delete, Completed and a set callback are all required; any other close does nothing here.
    connect(this, &WindowManager::closed, this, [this](int response) {
        if (request() == Request::Delete && response == Response::Completed && m_removeIssues)
            offerIssueDeletion();
    });
    onPrime([this](data::Record &entry) {
        for (const auto &[name, value] : m_kept)
            entry.setValue(name, value);
    });
}

void ProgramEntryForm::keepOnPrime(const QString &field)
{
    // A snapshot taken when called, so it must be called while the buffer still holds the caller's
    // values; with no valid record a null QVariant is kept.
    m_kept.emplace_back(field, record().isValid() ? record().value(field) : QVariant());
}

bool ProgramEntryForm::open()
{
    // Without a "Programs" file the name stays blank. The lookup works in that file's own buffer,
    // which it overwrites with this key.
    if (data::FileManager *programs = session().file(QStringLiteral("Programs"))) {
        data::Record &program = programs->buffer();
        if (!program.isValid())
            program = programs->newRecord();
        program.setValue(QStringLiteral("PRG:ID"), m_programId);
        if (programs->fetch(QStringLiteral("PRG:KeyID"), program))
            m_programName->setText(program.text(QStringLiteral("PRG:PrgName")));
    }
    // The low byte is written first, so 0x336699 gives "color: #996633". A value of 0 or less
    // keeps the default colour.
    const qint64 colour = core::SettingsRecord::instance().integer(QStringLiteral("PAR:Color"));
    if (colour > 0)
        m_programName->setStyleSheet(QStringLiteral("color: #%1%2%3")
                                         .arg(colour & 0xff, 2, 16, QLatin1Char('0'))
                                         .arg((colour >> 8) & 0xff, 2, 16, QLatin1Char('0'))
                                         .arg((colour >> 16) & 0xff, 2, 16, QLatin1Char('0')));
    // Runs after the name is set, so the label is filled when the base form opens.
    return UpdateForm::open();
}

void ProgramEntryForm::offerIssueDeletion()
{
    const Translator &translator = Translator::instance();
    const int answer = Messages::show(
        translator.translate(QStringLiteral(
            "Should all related bugs, feature-requests, support-requests and to-do's also be deleted?")),
        translator.translate(QStringLiteral("Confirm Delete")), MessageIcon::Question,
        Button::Yes | Button::No, Button::No);
    // No is both the default button and the answer that keeps the issues.
    if (answer != Button::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The buffer still holds the entry just deleted.
    const Result<int> removed = m_removeIssues(record());
    QApplication::restoreOverrideCursor();
    // Only a failure is shown; the number removed is not used.
    if (!removed)
        tarvo::data::showError(removed.error());
}

// Beeps and shows the message before the control is selected.
void ProgramEntryForm::refuse(const QString &text, QWidget *control)
{
    Messages::beep(MessageIcon::Exclamation);
    Messages::show(translated(text), QStringLiteral("Tarvo"), MessageIcon::Exclamation);
    selectControl(control);
}

} // namespace tarvo::masterdata::ui
