/*
 * Receives an administrator's warning and close-down requests from the network and turns each into
 * a MaintenanceNotice started on a context of its own. takeEvent filters the events, process reads
 * a packet's text and sender, and show opens the notice. endCopy ends the program once a
 * close-down notice closes or cannot open. After the first close-down, m_closingDown makes
 * takeEvent consume every later request without passing it to the base class.
 */
#include "core/ui/frame/CloseDownService.h"

#include "core/ui/frame/MaintenanceNotice.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/WindowManager.h"

#include <QApplication>
#include <QWidget>

namespace tarvo::core::ui {

CloseDownService::CloseDownService(net::NetNode &node, Context &frameContext)
    : NetCloseAppServer(node), m_context(frameContext)
{
}

CloseDownService::~CloseDownService()
{
    if (MaintenanceNotice *open = notice())
        (void)open->close();
}

bool CloseDownService::takeEvent(int event)
{
    if (!ownsEvent(event))
        return false;
    // Once a close-down is under way, further requests are consumed here and never reach process,
    // so no second notice opens.
    if (m_closingDown)
        return true;
    // A further request ends the warning on screen before it is taken.
    if (MaintenanceNotice *open = notice(); open && open->kind() == MaintenanceNotice::Kind::Warning)
        (void)open->close();
    return NetCloseAppServer::takeEvent(event);
}

CloseDownService::Notices CloseDownService::programNotices()
{
    return {translated("For maintainence reasons this program needs to be closed down. Please immediately "
                       "save what you are doing and exit the program."),
            translated("This application is being closed down by an administrator."), 4500, 1000};
}

void CloseDownService::process(const net::NetPacket &packet)
{
    if (packet.command != Warning && packet.command != CloseDown)
        return;
    if (QWidget *frame = QApplication::activeWindow(); frame && frame->isMinimized())
        frame->showNormal();
    // The administrator's text is cut to TextLimit characters; an empty text falls back to the
    // program's own notice below.
    const QString text = QString::fromUtf8(packet.binData).left(TextLimit);
    QString from = packet.fromNetName;
    // Trailing blanks of the sender's network name are trimmed, e.g. "ADMIN   " becomes "ADMIN",
    // before the whole sender line is cut to 80 characters.
    while (from.endsWith(u' '))
        from.chop(1);
    const QString sender = QString(translated(QStringLiteral("Message sent from")) + u' ' + from).left(80);
    if (packet.command == Warning) {
        show(true, text.isEmpty() ? notices().warning : text, sender);
        return;
    }
    show(false, text.isEmpty() ? notices().closeDown : text, sender);
}

void CloseDownService::show(bool warning, const QString &text, const QString &sender)
{
    ContextRegistry *registry = m_context.registry();
    if (!registry)
        return;
    // Set before the notice's context starts, so a request arriving in the meantime is already
    // swallowed by takeEvent.
    if (!warning)
        m_closingDown = true;
    // The notice runs on a context of its own, as every window does.
    const auto started = registry->start([this, warning, text, sender](Context &context) {
        auto *notice = new MaintenanceNotice(
            context, warning ? MaintenanceNotice::Kind::Warning : MaintenanceNotice::Kind::CloseDown, text,
            sender, warning ? notices().warningTimer : notices().closeDownTimer);
        m_notice = notice;
        // Only a close-down ends the copy when its notice closes, whether by button or by timer; a
        // warning just goes away.
        if (!warning)
            QObject::connect(notice, &tarvo::ui::WindowManager::closed, notice, [this] { endCopy(); });
        if (!notice->open()) {
            notice->deleteLater();
            if (!warning)
                endCopy();
        }
    });
    // If no context could start, a close-down still ends the copy instead of leaving the program
    // running without a notice.
    if (!started && !warning)
        endCopy();
}

void CloseDownService::endCopy()
{
    // The copy ends whatever a window would answer: none of them asks any more.
    tarvo::ui::WindowManager::setEnding(true);
    closeApp();
}
} // namespace tarvo::core::ui
