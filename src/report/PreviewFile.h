#pragma once

#include "platform/runtime/Result.h"
#include "report/PdfStream.h"

#include <QString>

#include <memory>

namespace tarvo::report {

// The preview's PDF, alone in a folder made for it (mkdtemp: mode 0700, a name no one knows
// beforehand) in the user's runtime folder or else the temporary folder, rather than under a
// fixed name in the shared temporary folder that another user of the machine could take first.
namespace PreviewFile {

// A PDF in a new preview folder that takes the pages as they are made; its one file is the PDF's
// name once committed. Dropped before that, it takes its folder with it. -17 with the reason when
// the folder or the file cannot be made.
Result<std::unique_ptr<PageSink>> open(const PdfStream::Options &options, bool german);
// Removes the PDF and its folder.
void remove(const QString &file);

} // namespace PreviewFile

} // namespace tarvo::report
