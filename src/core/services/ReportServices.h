#pragma once

#include <QString>

namespace tarvo::data {
class View;
}

namespace tarvo::core {

// Report types. The underlying values of the first five are those stored in PRN:TYPE;
// CurrentIssueOnly is never stored: the issue reports, for the issue in the Bugs buffer alone.
enum class ReportType : qint32 {
    Issues = 1,
    Customers = 2,
    Programs = 3,
    NotificationRules = 4,
    AttachmentSheet = 5,
    CurrentIssueOnly = 11,
};

// The value of PRN:TYPE of a type, and the type of a stored value.
constexpr qint32 storedReportType(ReportType type)
{
    return static_cast<qint32>(type);
}
constexpr ReportType reportTypeOf(qint32 stored)
{
    return static_cast<ReportType>(stored);
}

// What the application core and the issue tracking call of the report subsystem.
class ReportServices {
  public:
    virtual ~ReportServices() = default;
    // BrowseReports: the report definitions of one type, on the caller's context; the print
    // job reads the rows of the given view (may be null) and shows the query description.
    virtual void browseReports(int contextNumber, ReportType reportType, const data::View *view,
                               const QString &queryDescription) = 0;
};

} // namespace tarvo::core
