#pragma once

#include "core/services/ReportServices.h"

#include <functional>

namespace tarvo {
class Context;
}

namespace tarvo::data {
class Session;
}

namespace tarvo::reports {

// PrintReport, the print job: prints the definition in the context's Print buffer with the
// records of the request (mode Print), or opens the designer on its layout with the names of the
// request's type (mode Design). The report windows reach it only through this call; the program
// registers the job at start-up.
class PrintReportCall final {
  public:
    static constexpr int Print = 0;
    static constexpr int Design = 1;
    // The job's result code (0 when it ran).
    using Job = std::function<int(Context &context, data::Session &session, int mode,
                                  const core::ReportRequest &request)>;

    // An empty job leaves the call without one: it then says that printing is not available.
    static void set(Job job);
    static int run(Context &context, data::Session &session, int mode, const core::ReportRequest &request);
};

} // namespace tarvo::reports
