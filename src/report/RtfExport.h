#pragma once

#include "report/ReportDocument.h"

#include <QByteArray>

namespace tarvo::report {

// The RTF target: the report's texts as paragraphs, its tables as RTF tables, its pictures as
// JPEG pictures, a page break between pages.
class RtfExport final {
  public:
    static QByteArray rtf(const ReportDocument &document);
};

} // namespace tarvo::report
