#pragma once

#include "platform/runtime/Result.h"
#include "report/ReportLayout.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tarvo::report {

// Reads and writes ".rpt" layout files: UTF-8, INI style, the first line naming the kind of
// project ("[List description]", "[File Card description]", "[Label description]"), then the
// layout's own keys, then one section per object ("[Object:Title]") or table ("[Table:]" for the
// main table, "[Table::Attachments]"). Rectangles are "x,y,width,height" in millimetres; lists of
// texts are separated by "|" (a table's "Aligns=left|right|center" too); in texts "\n" is a line break and
// "\|", "\\" stand for themselves. Errors carry the engine's result codes: -22 for a file that cannot be
// read, -24 for a damaged file or one of another kind than asked for.
class LayoutFile final {
  public:
    // The kind of project a file's first line names; none for a missing or unreadable file or
    // another first line.
    static std::optional<ProjectType> projectType(const QString &path);

    // The layout in the file; with expected set, a file of another kind is refused.
    static Result<ReportLayout> read(const QString &path, std::optional<ProjectType> expected = std::nullopt);
    static Result<ReportLayout> parse(const QByteArray &contents);
    static QByteArray serialize(const ReportLayout &layout);
    // Written to a temporary file and renamed over the old one.
    static Result<void> write(const QString &path, const ReportLayout &layout);
};

} // namespace tarvo::report
