#pragma once

#include "platform/runtime/Result.h"

#include <QString>

namespace tarvo::report {

class ReportExport;

// The preview's PDF, alone in a folder made for it (mkdtemp: mode 0700, a name no one knows
// beforehand) in the user's runtime folder or else the temporary folder, rather than under a
// fixed name in the shared temporary folder that another user of the machine could take first.
namespace PreviewFile {

// Writes the pages into a new preview folder; the PDF's name, or -17 with the reason.
Result<QString> write(const ReportExport &exporter, bool german);
// Removes the PDF and its folder.
void remove(const QString &file);

} // namespace PreviewFile

} // namespace tarvo::report
