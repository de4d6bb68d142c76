#pragma once

#include "platform/runtime/Result.h"
#include "report/ReportDocument.h"

#include <QTemporaryFile>

#include <memory>

namespace tarvo::report {

// A print's pages kept in a temporary file of the user (mode 0600, removed with the spool) as they
// are made, and read back one at a time: the printer's pages, and the preview's for printing from
// it, without holding a long print in memory.
class PageSpool final {
  public:
    static Result<std::shared_ptr<PageSpool>> create();

    Result<void> add(const ReportPage &page);
    std::size_t count() const { return m_count; }
    // Reads the pages back in order until visit answers false; false then, or when the file fails.
    bool forEach(const std::function<bool(const ReportPage &)> &visit) const;

  private:
    PageSpool() = default;

    mutable QTemporaryFile m_file;
    std::size_t m_count = 0;
};

} // namespace tarvo::report
