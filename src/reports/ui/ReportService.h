#pragma once

#include "core/services/ReportServices.h"

namespace tarvo::reports::ui {

// The report subsystem as the other subsystems call it.
class ReportService final : public core::ReportServices {
  public:
    // Registers the print job that the report windows call.
    ReportService();
    ~ReportService() override;

    // The report list on the caller's context, modal to the active window; returns when it closes.
    void browseReports(int contextNumber, const core::ReportRequest &request) override;
};

} // namespace tarvo::reports::ui
