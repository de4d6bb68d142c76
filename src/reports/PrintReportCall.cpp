/*
 * Keeps the single registered print job in a function-local static and forwards every run to it.
 */
#include "reports/PrintReportCall.h"

#include "core/services/NotAvailable.h"

namespace tarvo::reports {

namespace {

PrintReportCall::Job &registeredJob()
{
    static PrintReportCall::Job job;
    return job;
}

} // namespace

void PrintReportCall::set(Job job)
{
    registeredJob() = std::move(job);
}

Result<void> PrintReportCall::run(Context &context, data::Session &session, Mode mode,
                                  const core::ReportRequest &request)
{
    // No job registered, or an empty one set: the user is told and code -1 returns.
    if (!registeredJob()) {
        core::NotAvailable::say();
        return makeError(-1, QStringLiteral("Printing is not available."));
    }
    return registeredJob()(context, session, mode, request);
}

} // namespace tarvo::reports
