#pragma once

#include "core/services/ReportServices.h"

namespace tarvo::core {

// The report subsystem while it is not built: the report list says so and prints nothing.
class ReportStandIn : public ReportServices {
  public:
    void browseReports(int contextNumber, const ReportRequest &request) override;
};

} // namespace tarvo::core
