#pragma once

#include "core/services/ReportServices.h"
#include "platform/runtime/Result.h"

#include <functional>

namespace tarvo {
class Context;
}

namespace tarvo::data {
class Session;
}

namespace tarvo::reports {

// PrintReport, the print job: prints the definition in the context's Print buffer with the
// records of the request (Mode::Print), or opens the designer on its layout with the names of the
// request's type (Mode::Design). The report windows reach it only through this call; the program
// registers the job at start-up.
class PrintReportCall final {
  public:
    enum class Mode { Print, Design };
    // An error when the job stopped: the user was told already, also of a cancel (the code
    // report::ResultCode::Cancelled). Either way nothing was printed, and the caller goes on as
    // after no print.
    using Job = std::function<Result<void>(Context &context, data::Session &session, Mode mode,
                                           const core::ReportRequest &request)>;

    // An empty job leaves the call without one: it then says that printing is not available.
    static void set(Job job);
    static Result<void> run(Context &context, data::Session &session, Mode mode,
                            const core::ReportRequest &request);
};

} // namespace tarvo::reports
