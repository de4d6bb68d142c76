/*
 * Builds the dialog for an administrator's warning or close-down as a WindowManager window whose
 * procedure name depends on the kind. The constructor lays out the icon, the heading, the text as
 * sent, the end time for a close-down, the sender and one default button. It also arms a
 * single-shot timer from the given hundredths of a second. open starts that timer and raises the
 * dialog, and either the button or the timer closes it.
 */
#include "core/ui/frame/MaintenanceNotice.h"

#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTime>
#include <QVBoxLayout>

namespace tarvo::core::ui {

MaintenanceNotice::MaintenanceNotice(Context &context, Kind kind, const QString &text, const QString &sender,
                                     int hundredths)
    : WindowManager(context,
                    kind == Kind::Warning ? QStringLiteral("NetWarning") : QStringLiteral("NetCloseDown")),
      m_kind(kind)
{
    const bool warning = kind == Kind::Warning;
    auto *dialog = new QDialog;
    dialog->setObjectName(procedureName());
    // An administrator's notice must be seen, whatever window the user is busy in.
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
    // The captions speak the user's language; the administrator's text is shown as it was sent.
    const QString heading = warning ? translated("Warning") : translated("Shutdown");
    dialog->setWindowTitle(heading);
    dialog->setFont(QFont(QStringLiteral("Tahoma"), dialog->font().pointSize()));
    auto *picture = new QLabel(dialog);
    const QIcon icon = QApplication::style()->standardIcon(warning ? QStyle::SP_MessageBoxWarning
                                                                   : QStyle::SP_MessageBoxCritical);
    // The close-down icon is drawn at twice the warning icon's size.
    picture->setPixmap(icon.pixmap(warning ? 32 : 64));
    auto *prompt = new QLabel(heading, dialog);
    QFont bold = prompt->font();
    bold.setBold(true);
    prompt->setFont(bold);
    auto *display = new QPlainTextEdit(text, dialog);
    // Object names differ by kind, e.g. DISPLAYTEXT against DISPLAYTEXT:2, so the controls of each
    // kind keep names of their own.
    display->setObjectName(warning ? QStringLiteral("DISPLAYTEXT") : QStringLiteral("DISPLAYTEXT:2"));
    display->setReadOnly(true);
    // A close-down says when the copy ends: until then every window can still be finished with OK.
    QLabel *closesAt = nullptr;
    if (!warning) {
        // Hundredths are turned into milliseconds, e.g. 4500 hundredths become 45000 ms, a time 45
        // seconds from now; negative values count as zero.
        const QTime at = QTime::currentTime().addMSecs(qMax(0, hundredths) * 10);
        closesAt = new QLabel(
            translated("Tarvo closes for maintenance at %1. Finish your entries with OK before then.")
                .arg(at.toString(QStringLiteral("HH:mm:ss"))),
            dialog);
        closesAt->setObjectName(QStringLiteral("CLOSESAT"));
        closesAt->setWordWrap(true);
    }
    auto *from = new QLabel(sender, dialog);
    from->setObjectName(warning ? QStringLiteral("WARNINGMESSAGEFROM") : QStringLiteral("CLOSEMESSAGEFROM"));
    auto *button = new QPushButton(warning ? translated("&Close") : translated("&Exit"), dialog);
    button->setObjectName(warning ? QStringLiteral("Close") : QStringLiteral("Exit"));
    button->setDefault(true);
    // takeAccepted matches the button by this object name, Close or Exit.
    acceptOn(button);

    auto *top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->addWidget(prompt);
    texts->addWidget(display);
    if (closesAt)
        texts->addWidget(closesAt);
    texts->addWidget(from);
    top->addLayout(texts, 1);
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(top);
    layout->addWidget(button, 0, Qt::AlignRight);
    dialog->resize(460, 240);
    setWindow(dialog);

    m_timer.setSingleShot(true);
    // Same conversion as the end time shown above, so the notice closes itself at about the stated
    // time.
    m_timer.setInterval(qMax(0, hundredths) * 10);
    connect(&m_timer, &QTimer::timeout, this, [this] { (void)close(); });
}

bool MaintenanceNotice::open()
{
    // The timer starts only once the window has opened, so a notice that fails to open never
    // closes itself by timer.
    if (!WindowManager::open())
        return false;
    m_timer.start();
    window()->raise();
    window()->activateWindow();
    return true;
}

void MaintenanceNotice::takeAccepted(const QString &controlName)
{
    // Both buttons just close the notice; for a close-down, the service's handler on the closed
    // signal then ends the copy.
    static const tarvo::ui::AcceptedControl<MaintenanceNotice> controls[] = {
        {"Close", [](MaintenanceNotice &w) { (void)w.close(); }},
        {"Exit", [](MaintenanceNotice &w) { (void)w.close(); }},
    };
    (void)tarvo::ui::runAccepted(*this, controls, controlName);
}

} // namespace tarvo::core::ui
