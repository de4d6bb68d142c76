/*
 * Collects a sender address and a free text and mails them, with the program version and two
 * paths, through the mail service. Send and Close clicks reach takeAccepted, which calls send() or
 * close(). send() checks the mail with FeedbackMail::refusal, then hands it on; a callback later
 * clears the text and closes the window only when the mail went out. m_sending blocks a second
 * send while one is on its way. Closing with typed text asks first, unless the program is ending,
 * in which case askToEnd has already asked. Every window shares the single RunOnce slot from
 * runOnce().
 */
#include "core/ui/help/FeedbackWindow.h"

#include "core/help/FeedbackMail.h"
#include "core/services/AccessServices.h"
#include "core/services/MailServices.h"
#include "core/services/Services.h"
#include "core/ui/frame/FrameDialog.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramInfo.h"
#include "platform/runtime/RunOnce.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo::core::ui {

namespace {

// Upper limit on the feedback text in characters; the textChanged handler cuts longer text to this
// length.
constexpr int MaxText = 4096;

QString title()
{
    return ProgramInfo::productName();
}

} // namespace

FeedbackWindow::FeedbackWindow(Context &context) : WindowManager(context, QStringLiteral("Feedback"))
{
    setRunOnce(&runOnce());
    auto *dialog = frameDialog();
    dialog->setObjectName(QStringLiteral("Feedback"));
    dialog->setWindowTitle(QStringLiteral("Feedback"));
    dialog->setSizeGripEnabled(true);
    dialog->resize(520, 380);
    auto *rows = new QVBoxLayout(dialog);
    // A place stored while the texts were in the other language never cuts them.
    rows->setSizeConstraint(QLayout::SetMinimumSize);
    auto *intro = new QLabel(QString::fromUtf8(
        "Your feedback is very important to improve Tarvo's functionality. If there are some features "
        "missing or you've got ideas to enhance existing features, please use the following form to tell "
        "us."));
    intro->setObjectName(QStringLiteral("Intro"));
    intro->setWordWrap(true);
    rows->addWidget(intro);
    auto *form = new QFormLayout;
    m_sender = new QLineEdit;
    m_sender->setObjectName(QStringLiteral("EMAIL"));
    m_sender->setMaxLength(100);
    form->addRow(QStringLiteral("Sender EMail:"), m_sender);
    rows->addLayout(form);
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("MAIL"));
    // Setting the shortened text fires textChanged again, but the text is then at most MaxText
    // long, so the second call changes nothing. Pasting 5000 characters keeps the first 4096, and
    // the cursor is put at the end of the kept text.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this]() {
        if (m_text->toPlainText().size() > MaxText) {
            QTextCursor cursor = m_text->textCursor();
            m_text->setPlainText(m_text->toPlainText().left(MaxText));
            cursor.movePosition(QTextCursor::End);
            m_text->setTextCursor(cursor);
        }
    });
    rows->addWidget(m_text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *send = new QPushButton(QStringLiteral("&Send feedback"));
    send->setObjectName(QStringLiteral("SendFeedback"));
    auto *close = new QPushButton(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("Close"));
    // With autoDefault off, Return in the text field presses no button. acceptOn hands each click
    // to takeAccepted, whose table matches the object names set above.
    for (QPushButton *b : {send, close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
        acceptOn(b);
    }
    rows->addLayout(buttons);
    setWindow(dialog);
    // Escape is Close, which asks first: the dialog's own Escape would hide it before asking.
    m_frame.watchKeys(dialog, {}, [this] { (void)this->close(); });
}

// The function-local static is built on the first call, so every FeedbackWindow hands the same
// slot to setRunOnce.
RunOnce &FeedbackWindow::runOnce()
{
    static RunOnce slot(ContextRegistry::instance());
    return slot;
}

bool FeedbackWindow::open()
{
    // The sender field is refilled on every open, replacing whatever it held before. Without an
    // access service it keeps its old text.
    if (AccessServices *access = Services::access())
        m_sender->setText(access->getValue(QStringLiteral("BEN:EMail"), access->initials()).trimmed());
    // The base open runs after the sender is filled. Focus then goes to the sender when it is
    // empty, otherwise to the text.
    if (!WindowManager::open())
        return false;
    (m_sender->text().isEmpty() ? static_cast<QWidget *>(m_sender) : m_text)->setFocus();
    fitContents(window());
    activate();
    return true;
}

bool FeedbackWindow::send()
{
    // A mail that is still on its way makes any further Send return false, so one text is not
    // mailed twice.
    if (m_sending)
        return false;
    FeedbackMail feedback;
    feedback.sender = m_sender->text();
    feedback.text = m_text->toPlainText();
    // A non-empty refusal stops the mail before the version and paths are added. Focus goes to the
    // sender when it is blank, otherwise to the text.
    if (const QString refusal = feedback.refusal(); !refusal.isEmpty()) {
        Messages::show(translated(refusal), title(), MessageIcon::Exclamation);
        (feedback.sender.trimmed().isEmpty() ? static_cast<QWidget *>(m_sender) : m_text)->setFocus();
        return false;
    }
    feedback.version = ProgramInfo::version();
    // The program path is the canonical current working directory, written with native separators.
    feedback.programPath = QDir::toNativeSeparators(QDir::current().canonicalPath());
    if (AccessServices *access = Services::access())
        feedback.dataPath = QDir::toNativeSeparators(access->pfad());
    // The flag and the wait cursor are set before the hand-over; the callback undoes both.
    m_sending = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The mail core tells the user why a mail did not leave; the text stays for another try.
    QPointer<FeedbackWindow> self(this);
    // The cursor is restored before the QPointer check, so it is restored even when the window has
    // been destroyed meanwhile. Only MailOutcome::Sent clears the text and closes. Clearing first
    // lets close() pass mayDropText without asking.
    Services::mail()->emailSend(context().number(), feedback.message(), [self](MailOutcome sent) {
        QApplication::restoreOverrideCursor();
        if (!self)
            return;
        self->m_sending = false;
        if (sent != MailOutcome::Sent)
            return;
        self->m_text->clear();
        self->close();
    });
    return true;
}

void FeedbackWindow::takeAccepted(const QString &controlName)
{
    static const tarvo::ui::AcceptedControl<FeedbackWindow> controls[] = {
        {"SendFeedback", [](FeedbackWindow &w) { (void)w.send(); }},
        {"Close", [](FeedbackWindow &w) { w.close(); }},
    };
    (void)tarvo::ui::runAccepted(*this, controls, controlName);
}

bool FeedbackWindow::mayDropText() const
{
    // An empty text drops without a question. Otherwise the default button is No, so only an
    // explicit Yes lets the text go.
    return m_text->toPlainText().isEmpty() ||
           Messages::show(
               translated(QStringLiteral("Are you sure you want to close without sending the feedback?")),
               title(), MessageIcon::Exclamation, Button::Yes | Button::No, Button::No) == Button::Yes;
}

bool FeedbackWindow::close()
{
    // Closing a window that is not open returns false before any question.
    if (!isOpen())
        return false;
    // When the program ends the user was asked before (askToEnd), or no answer could keep it.
    if (!isEnding() && !mayDropText())
        return false;
    return WindowManager::close();
}

bool FeedbackWindow::askToEnd()
{
    // A closed window never holds up the program's end; an open one asks the same question as
    // Close.
    return !isOpen() || mayDropText();
}

} // namespace tarvo::core::ui
