#pragma once

#include "core/services/MailServices.h"
#include "platform/data/Record.h"
#include "report/ReportJob.h"

#include <QString>

#include <optional>

namespace tarvo::reports {

// The export of a report definition: the engine's target and its parameters taken from the
// definition, and the mail that carries the exported files to the definition's recipients.
class ReportExportSettings final {
  public:
    // Sets the target named by PRN:OUTPUT ("HTML", "MHTML", "PDF", "RTF", "JPEG", "BMP", "EMF") and
    // its parameters; any other word leaves the job without a target, which its end reports.
    static void apply(report::ReportJob &job, const data::Record &definition);
    // "Picture.BitsPerPixel" of a colour depth and "PDF.FontMode" of a font mode, in either
    // language; empty for a word outside the tables.
    static QString bitsPerPixel(const QString &colourDepth);
    static QString fontMode(const QString &fontEmbedding);
    // Hands the written files (";"-separated) to the mail preview when PRN:EMAIL is set, with the
    // records its placeholders are filled from; the preview's answer, or none when no mail was
    // asked for.
    static std::optional<core::MailOutcome> mail(core::MailServices &mail, int contextNumber,
                                                 const data::Record &definition, const QString &files,
                                                 const core::PlaceholderSources &sources);
};

} // namespace tarvo::reports
