/*
 * Registers runPrintReport as the print job that PrintReportCall dispatches to while a
 * ReportService exists, and opens the report list modally on a caller's context. runPrintReport
 * turns the ReportRequest given to the list into a PrintRequest and runs PrintReport on the Print
 * file's buffer, with window outputs for its dialogs. browseReports blocks in a nested event loop
 * until the list closes. Around that loop it saves the context's thread request and then restores
 * it.
 */
#include "reports/ui/ReportService.h"

#include "core/frame/FrameUserSettings.h"
#include "core/services/AccessServices.h"
#include "core/services/IssueServices.h"
#include "core/services/Services.h"
#include "core/startup/SettingsRecord.h"
#include "core/startup/TarvoData.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/ProgramInfo.h"
#include "platform/runtime/Translator.h"
#include "reports/PrintReport.h"
#include "reports/PrintReportCall.h"
#include "reports/ReportDefinitions.h"
#include "reports/ReportFiles.h"
#include "reports/ui/BrowseReports.h"
#include "reports/ui/ReportWindowOutputs.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPointer>

namespace tarvo::reports::ui {

namespace {

// PrintReport for the definition in the context's Print buffer, with the records the caller handed
// the report list.
Result<void> runPrintReport(Context &context, data::Session &session, PrintReportCall::Mode mode,
                            const core::ReportRequest &called)
{
    PrintRequest request;
    // The mapped list type is what the job prints. The caller's own type still decides the
    // CurrentIssueOnly case below.
    const core::ReportType type = ReportDefinitions::listType(called.type);
    request.reportType = type;
    // Design mode turns the job into a designer run; every other mode prints.
    request.designer = mode == PrintReportCall::Mode::Design;
    request.queryDescription = called.queryDescription;
    // The rows as values: the job reads them through a view of its own. Without them (the program
    // tree) it prints the whole file in its natural order.
    request.rows = called.rows;
    // Tagged issues are read afresh on every call, so the print sees the tags as they are now.
    request.taggedIssues = core::Services::issues()->taggedIssues();
    // Only these two cases set an issue. CurrentIssueOnly without an issue gets a new record of
    // the Bugs file.
    if (called.type == core::ReportType::CurrentIssueOnly) {
        request.issue = called.issue.value_or(session.file(QStringLiteral("Bugs"))->newRecord());
    } else if (type == core::ReportType::AttachmentSheet) {
        request.issue = called.issue;
        request.attachment = called.attachment;
    }
    request.layoutFolder = ReportFiles::folder();
    // A blank or all-space AttachPath falls back to the Temp folder under the report folder;
    // otherwise the trimmed path is used.
    const QString attachPath = IniFile(core::FrameUserSettings::currentUserIniPath())
                                   .value(QStringLiteral("User Settings"), QStringLiteral("AttachPath"));
    request.temporaryFolder = attachPath.trimmed().isEmpty()
                                  ? QDir(ReportFiles::folder()).filePath(QStringLiteral("Temp"))
                                  : attachPath.trimmed();
    request.german = isGermanLanguage(core::SettingsRecord::instance().values().language());
    request.contextNumber = context.number();
    // The outputs and the job live only for this call, so the outputs' progress box and set-up
    // printer go with them.
    ReportWindowOutputs outputs(context, type);
    PrintReport job(session, outputs, core::Services::mail());
    return job.run(session.file(QStringLiteral("Print"))->buffer(), request);
}

} // namespace

ReportService::ReportService()
{
    // The destructor sets an empty job, so no print job stays registered after the service is
    // gone.
    PrintReportCall::set(runPrintReport);
}

ReportService::~ReportService()
{
    PrintReportCall::set({});
}

void ReportService::browseReports(int contextNumber, const core::ReportRequest &reportRequest)
{
    // An unknown context number, or a context without open data, gets a message and no report
    // list.
    Context *context = ContextRegistry::instance().context(contextNumber);
    data::Session *session = context ? core::TarvoData::session(*context) : nullptr;
    if (!session) {
        Messages::show(translated("The data files are not open."), ProgramInfo::productName(),
                       MessageIcon::Exclamation);
        return;
    }
    // The caller's request comes back to it as it was.
    const Request request = context->threadRequest();
    // The list starts with no request or response pending on the context.
    context->setThreadRequest(Request::None);
    context->setThreadResponse(Response::None);
    // QPointer notices if the window is deleted during the loop. With delete-on-close off, the
    // delete below is the only one, and deleting a null pointer does nothing.
    QPointer<BrowseReports> reports =
        new BrowseReports(*context, *session, reportRequest, core::FrameUserSettings::currentUserIniPath());
    reports->setDeleteOnClose(false);
    QEventLoop loop;
    // The loop only runs if the list is still open after openModal; if it had already closed,
    // nothing would quit the loop.
    const bool opened = reports->openModal(QApplication::activeWindow(), [&loop](int) { loop.quit(); });
    if (opened && reports && reports->isOpen())
        loop.exec();
    delete reports.data();
    // Restored after the list is deleted, so the caller sees its own request again.
    context->setThreadRequest(request);
}

} // namespace tarvo::reports::ui
