#include "mail/ui/SendMassEMails.h"

#include "core/ui/frame/FrameDialog.h"
#include "mail/EmbeddedImages.h"
#include "mail/MailLog.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo::mail::ui {

SendMassEMails::SendMassEMails(Context &context, const data::Dictionary &dictionary, qint32 massMailId,
                               MailSettings settings, QObject *parent)
    : WindowManager(context, QStringLiteral("SendMassEMails"), parent), m_massMailId(massMailId),
      m_sender(std::make_unique<MassMailSender>(dictionary, std::move(settings), context.number()))
{
    connect(m_sender.get(), &MassMailSender::progressed, this, &SendMassEMails::progressed);
    connect(m_sender.get(), &MassMailSender::finished, this, &SendMassEMails::finished);
}

SendMassEMails::~SendMassEMails() = default;

bool SendMassEMails::open()
{
    if (isOpen())
        return true;
    if (!window()) {
        // A small window over the frame, not one of its children: a child would take over the
        // frame's maximized state from the list under it, and hand it back restored.
        QDialog *content = core::ui::frameDialog();
        content->setObjectName(procedureName());
        content->setWindowTitle(translated("Sending Mass EMails..."));
        auto *layout = new QVBoxLayout(content);
        m_bar = new QProgressBar(content);
        m_bar->setObjectName(QStringLiteral("Progress"));
        m_bar->setRange(0, 100);
        m_bar->setTextVisible(false);
        m_percent = new QLabel(QStringLiteral("0%"), content);
        m_percent->setObjectName(QStringLiteral("Percent"));
        m_percent->setAlignment(Qt::AlignCenter);
        m_cancel = new QPushButton(translated("&Cancel"), content);
        m_cancel->setObjectName(QStringLiteral("Cancel"));
        layout->addWidget(m_bar);
        layout->addWidget(m_percent);
        layout->addWidget(m_cancel, 0, Qt::AlignCenter);
        layout->addStretch(1);
        acceptOn(m_cancel);
        // Wide enough for its title in either language.
        content->setMinimumWidth(420);
        content->resize(420, 120);
        setWindow(content);
    }
    if (!WindowManager::open())
        return false;
    m_sender->start(m_massMailId);
    return true;
}

void SendMassEMails::takeAccepted(const QString &controlName)
{
    static const tarvo::ui::AcceptedControl<SendMassEMails> controls[] = {
        {"Cancel", [](SendMassEMails &w) { (void)w.close(); }},
    };
    if (!tarvo::ui::runAccepted(*this, controls, controlName))
        WindowManager::takeAccepted(controlName);
}

bool SendMassEMails::close()
{
    if (!m_done) {
        // The run ends after logging the rest as not sent, then finished() closes the window.
        m_sender->cancel();
        if (m_cancel)
            m_cancel->setEnabled(false);
        return false;
    }
    return WindowManager::close();
}

void SendMassEMails::progressed(int percent)
{
    m_bar->setValue(percent);
    // A bar without its own text repaints only once its fill has moved by a whole chunk of the
    // style's: drawn now, it keeps step with the percentage under it.
    m_bar->update();
    m_percent->setText(QString::number(percent) + QLatin1Char('%'));
}

QString SendMassEMails::resultText(const MassMailOutcome &outcome)
{
    if (outcome.candidates <= 0)
        return translated(QStringLiteral("No EMails were sent!|There are no valid recipients."));
    QString text = QString::number(outcome.sent) + QLatin1Char(' ') + translated(QStringLiteral("of")) +
                   QLatin1Char(' ') + QString::number(outcome.valid) + QLatin1Char(' ') +
                   translated(QStringLiteral("EMails were sent."));
    if (outcome.sentBefore > 0)
        text += QLatin1Char('|') + QString::number(outcome.sentBefore) + QLatin1Char(' ') +
                translated(QStringLiteral("recipients had received it before and were left out."));
    if (outcome.uncertain > 0)
        text += QLatin1Char('|') + MailLog::uncertainNote(outcome.uncertain);
    if (!outcome.picturesLeftOut.isEmpty())
        text += QLatin1Char('|') + EmbeddedImages::leftOutNote(outcome.picturesLeftOut);
    if (outcome.cancelled)
        text += QLatin1Char('|') + translated(QStringLiteral("Sending was cancelled."));
    else if (!outcome.firstError.isEmpty())
        text += QLatin1Char('|') + outcome.firstError;
    return text;
}

void SendMassEMails::finished(const MassMailOutcome &outcome)
{
    m_done = true;
    progressed(100);
    Messages::show(resultText(outcome), QStringLiteral("Tarvo"), MessageIcon::Information);
    (void)WindowManager::close();
}

} // namespace tarvo::mail::ui
