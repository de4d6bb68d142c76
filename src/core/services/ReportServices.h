#pragma once

#include "platform/data/FileDecl.h"
#include "platform/data/Record.h"
#include "platform/data/expr/NameTable.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarvo::core {

// Report types. The underlying values of the first five are those stored in PRN:TYPE;
// CurrentIssueOnly is never stored: the issue reports, for the one issue the caller hands over.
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

// The rows a list shows, as values: its data file, the order in which it shows them and its
// filter (an expression of the runtime's language) with the names the filter reads, as they were
// when the list handed them over. Whoever reads the rows makes a view of its own from them.
struct ReportRows {
    QString file;
    std::vector<data::KeyComponent> order;
    bool caseInsensitive = false;
    // Empty: every row of the file.
    QString filter;
    data::expr::NameTable names;
};

// What a caller hands the report list: the kind of report and the records it prints, as values.
// The report subsystem learns nothing of the caller from the caller's record buffers or views.
struct ReportRequest {
    ReportRequest() = default;
    explicit ReportRequest(ReportType reportType, std::optional<ReportRows> shown = std::nullopt,
                           QString description = {})
        : type(reportType), rows(std::move(shown)), queryDescription(std::move(description))
    {
    }
    // The issue form's print: its own record.
    static ReportRequest currentIssue(const data::Record &record)
    {
        ReportRequest request(ReportType::CurrentIssueOnly);
        request.issue = record;
        return request;
    }
    // The attachment form's print: its own record, and its issue when the caller holds it.
    static ReportRequest attachmentSheet(const data::Record &record, std::optional<data::Record> ofIssue)
    {
        ReportRequest request(ReportType::AttachmentSheet);
        request.attachment = record;
        request.issue = std::move(ofIssue);
        return request;
    }

    ReportType type = ReportType::Issues;
    // Issues, customers, programs and rules: the rows the caller shows (issues: the order in which
    // the tagged ones print). None: customers, programs and rules print the whole file in its
    // natural order.
    std::optional<ReportRows> rows;
    // Shown by the layout's LL.QueryDescription.
    QString queryDescription;
    // CurrentIssueOnly: the issue printed, as the caller holds it (with what is not stored yet).
    // AttachmentSheet: the issue of the attachment, when the caller holds it; without it the
    // stored one is read.
    std::optional<data::Record> issue;
    // AttachmentSheet: the attachment printed.
    std::optional<data::Record> attachment;
};

// What the application core and the issue tracking call of the report subsystem.
class ReportServices {
  public:
    virtual ~ReportServices() = default;
    // BrowseReports: the report definitions of the request's type, on the caller's context; the
    // selected one prints the request's records.
    virtual void browseReports(int contextNumber, const ReportRequest &request) = 0;
};

} // namespace tarvo::core
