#include "reports/ui/ReportService.h"

#include "core/frame/FrameUserSettings.h"
#include "core/services/AccessServices.h"
#include "core/services/Services.h"
#include "core/startup/TarvoData.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/Translator.h"
#include "reports/ui/BrowseReports.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>

namespace tarvo::reports::ui {

namespace {

QString reportUserIni()
{
    core::AccessServices *access = core::Services::access();
    return !access || access->makOrdner().isEmpty() ? ProgramFolder::filePath(QStringLiteral("User.ini"))
                                                    : core::FrameUserSettings::userIniPath(*access);
}

} // namespace

void ReportService::browseReports(int contextNumber, int reportType, const data::View *view,
                                  const QString &queryDescription)
{
    Context *context = ContextRegistry::instance().context(contextNumber);
    data::Session *session = context ? core::TarvoData::session(*context) : nullptr;
    if (!session) {
        Messages::show(translated("The data files are not open."), QStringLiteral("BrowseReports"),
                       MessageIcon::Exclamation);
        return;
    }
    // The caller's request comes back to it as it was.
    const int request = context->threadRequest();
    context->setThreadRequest(Request::None);
    context->setThreadResponse(Response::None);
    QPointer<BrowseReports> reports =
        new BrowseReports(*context, *session, reportType, view, queryDescription, reportUserIni());
    reports->setDeleteOnClose(false);
    QEventLoop loop;
    const bool opened = reports->openModal(QApplication::activeWindow(), [&loop](int) { loop.quit(); });
    if (opened && reports && reports->isOpen())
        loop.exec();
    delete reports.data();
    context->setThreadRequest(request);
}

} // namespace tarvo::reports::ui
