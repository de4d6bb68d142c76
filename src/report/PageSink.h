#pragma once

#include "platform/runtime/Result.h"
#include "report/ReportDocument.h"

#include <QStringList>

namespace tarvo::report {

// Where a print's pages go as they are made, so that a print of any length holds one page: a PDF
// or a picture per page, each written beside its target under a name of its own until commit puts
// the files in place. Dropped before that, a sink leaves the old files as they were.
class PageSink {
  public:
    virtual ~PageSink() = default;
    virtual Result<void> add(const ReportPage &page) = 0;
    // The files commit puts in place, the first page's first (known once every page is added).
    virtual QStringList files() const = 0;
    virtual Result<void> commit() = 0;
};

} // namespace tarvo::report
