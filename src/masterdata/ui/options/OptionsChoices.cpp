/*
 * Edits the choice list of a custom drop list or combo box in a many-line box. The stored list,
 * with CR LF breaks, is shown with bare line feeds. Each edit is turned back into the stored form
 * and kept in m_accepted only while it fits MaxLength; an edit that does not fit is undone. OK
 * answers Completed and closes, so the opener can read choices(). Cancel, or rejecting the dialog,
 * closes without that answer.
 */
#include "masterdata/ui/options/OptionsChoices.h"

#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"
#include "platform/ui/FormFrame.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace tarvo::masterdata::ui {

namespace {

// CR LF is first collapsed to LF so that a CR LF in the typed text does not become CR CR LF. Then
// every LF becomes CR LF. Example: "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc", 7
// characters.
QString stored(const QString &typed)
{
    QString text = typed;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

} // namespace

OptionsChoices::OptionsChoices(Context &context, const QString &choices, QObject *parent)
    : WindowManager(context, QStringLiteral("Options_Choices"), parent)
{
    auto *dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("Options_Choices"));
    dialog->setWindowTitle(translated("Choices"));
    auto *layout = new QVBoxLayout(dialog);
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("FIELDCHOICES"));
    QString shown = choices;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text->setPlainText(shown);
    // The starting accepted text is the stored form of what is shown, so any lone line feeds in
    // the given list also count as two characters from the start.
    m_accepted = stored(shown);
    layout->addWidget(m_text);
    const auto buttons = tarvo::ui::FormFrame::makeButtons(dialog, tarvo::ui::FormFrame::Help::None, layout,
                                                           {translated("&OK"), translated("Cancel"), {}});
    acceptOn(buttons.ok);
    acceptOn(buttons.cancel);
    // The list is many lines: Enter is its own, and Escape asks once it was changed.
    m_frame.watchButtons(dialog, buttons.ok, buttons.cancel);
    connect(dialog, &QDialog::rejected, this, [this]() { close(); });
    connect(m_text, &QPlainTextEdit::textChanged, this, &OptionsChoices::keepWithinLength);
    dialog->resize(320, 300);
    setWindow(dialog);
}

void OptionsChoices::keepWithinLength()
{
    const QString text = stored(m_text->toPlainText());
    // The size is measured in stored form, so each Enter costs two. Example: 1021 letters plus one
    // line break show as 1022 characters but store as 1023, which still fits. One more letter
    // makes 1024, which is refused.
    if (text.size() <= MaxLength) {
        m_accepted = text;
        return;
    }
    // What would not fit is not taken: the list stays as it was before the keystroke or paste.
    QString kept = m_accepted;
    kept.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Without the blocker, setPlainText would emit textChanged and run this method again. The
    // cursor is then put at the end of the restored text.
    const QSignalBlocker block(m_text);
    m_text->setPlainText(kept);
    m_text->moveCursor(QTextCursor::End);
}

QString OptionsChoices::choices() const
{
    return m_accepted;
}

void OptionsChoices::takeAccepted(const QString &controlName)
{
    // OK sets Completed before closing, so the opener's callback sees that answer; Cancel closes
    // with the response left as it was. Any other control name is passed on to WindowManager.
    static const tarvo::ui::AcceptedControl<OptionsChoices> controls[] = {
        {"OK",
         [](OptionsChoices &w) {
             w.setResponse(Response::Completed);
             (void)w.close();
         }},
        {"Cancel", [](OptionsChoices &w) { (void)w.close(); }},
    };
    if (!tarvo::ui::runAccepted(*this, controls, controlName))
        WindowManager::takeAccepted(controlName);
}

} // namespace tarvo::masterdata::ui
