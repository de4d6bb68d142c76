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

int PrintReportCall::run(Context &context, data::Session &session, int mode,
                         const core::ReportRequest &request)
{
    if (!registeredJob()) {
        core::NotAvailable::say();
        return -1;
    }
    return registeredJob()(context, session, mode, request);
}

} // namespace tarvo::reports
