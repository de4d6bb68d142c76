#include "RunningCopies.h"
#include "SessionEndSignal.h"
#include "ShippedReports.h"
#include "VuvuzuAccess.h"
#include "core/conversions/Datenkonvertieren.h"
#include "core/services/Services.h"
#include "core/startup/ProgramGlobals.h"
#include "core/startup/ProgramMain.h"
#include "core/startup/ProgramProcedures.h"
#include "core/startup/SettingsRecord.h"
#include "core/startup/StartupParts.h"
#include "core/startup/TarvoData.h"
#include "core/startup/ThreadHooks.h"
#include "core/ui/ConversionWindows.h"
#include "core/ui/CoreWindows.h"
#include "core/ui/WindowOpening.h"
#include "core/ui/frame/Tarvo.h"
#include "issues/ui/BrowseBugsService.h"
#include "mail/MailDelivery.h"
#include "mail/ui/MailService.h"
#include "masterdata/ui/MasterDataService.h"
#include "masterdata/ui/Paths.h"
#include "platform/data/Record.h"
#include "platform/data/Session.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Messages.h"
#include "platform/ui/MessageBoxHandler.h"
#include "platform/ui/ProgressLook.h"
#include "reports/ui/ReportService.h"

#include <QApplication>
#include <QGuiApplication>

namespace {

// The platforms that draw nowhere: nobody could answer a window there.
bool canShowWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Without a display (a terminal, an installer script) Qt would abort before the program could
// say anything; drawing nowhere, the program still stores a path or converts a folder, and says
// on standard error why it cannot show a window.
void drawNowhereWithoutADisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace

int main(int argc, char *argv[])
{
    drawNowhereWithoutADisplay();
    QApplication app(argc, argv);
    using namespace tarvo;

    // A field name its file does not have is a fault of the program: it is said where it happens.
    data::Record::setUnknownNameHandler([](const QString &layout, const QString &name) {
        qCritical("No field %s in %s", qUtf8Printable(name), qUtf8Printable(layout));
    });
    data::Session::setUnknownFileHandler(
        [](const QString &label) { qCritical("No file %s", qUtf8Printable(label)); });
    const bool windows = canShowWindows();
    // Without a display, messages go to standard error and are answered with their default.
    ui::MessageBoxHandler messageBoxes;
    if (windows)
        Messages::setHandler(&messageBoxes);
    ui::ProgressLook::install();

    app::VuvuzuAccess access;
    masterdata::MasterDataService masterData(
        [](Request request) { return masterdata::ui::Paths::run(request); });
    app::RunningCopies runningCopies(ContextRegistry::instance());
    issues::ui::BrowseBugsService issueServices(ContextRegistry::instance());
    core::Services::setAccess(&access);
    core::Services::setMasterData(&masterData);
    core::Services::setIssues(&issueServices);
    mail::MailService mailService;
    core::Services::setMail(&mailService);
    reports::ui::ReportService reportService;
    core::Services::setReports(&reportService);
    core::Services::setRefreshNotices(&runningCopies);
    core::ProgramProcedures::setTarvo([&runningCopies](Context &first) {
        core::ui::FrameSetup setup;
        setup.language = core::SettingsRecord::instance().values().language();
        setup.weekdayNames = core::ProgramGlobals::weekdayNames();
        setup.closeDown = &runningCopies;
        app::addShippedReports(first);
        core::ui::TARVO(first, setup);
    });
    core::ProgramProcedures::setDatenkonvertieren([](Context &first) {
        data::Session *session = core::TarvoData::session(first);
        if (!session)
            return;
        core::ui::ConversionWindows windows(first);
        core::Datenkonvertieren(*session, &windows);
    });

    ContextRegistry &registry = ContextRegistry::instance();
    core::ThreadHooks::install(registry);
    core::ui::WindowOpening::install();
    core::ui::CoreWindows::install();
    Context &first = registry.openFirst();
    // Only a frame that takes events can close down; before it opens, SIGTERM ends the process.
    app::SessionEndSignal sessionEnd([&registry] {
        const Context *frame = registry.context(ContextRegistry::FrameNumber);
        return frame && frame->hasReceiver() &&
               registry.post(ContextRegistry::FrameNumber, Events::CloseDown);
    });

    core::StartupParts parts = core::StartupParts::forProgram();
    parts.prompt.canAsk = [windows] { return windows; };
    const int code = core::ProgramMain(first, CommandLine::fromProcess(), parts);
    // A notification still on its way is given a minute to leave and be logged while the store is open.
    mail::MailDelivery::finishPending(60000);
    // The contexts and the store go before the application object, which their connections need.
    registry.end(ContextRegistry::FrameNumber);
    core::TarvoData::close(&registry);
    app::VuvuzuAccess::unload();
    Messages::setHandler(nullptr);
    return code;
}
