#pragma once

#include "platform/runtime/Result.h"

#include <QString>

namespace tarvo::reports {

// Where the layout files of the report definitions live: in the data folder, beside the data
// every user of it shares. A definition stores the name below that folder; a name that would
// lead out of it names no file.
class ReportFiles final {
  public:
    // The data folder, or the current folder before the data files are named (tests, tools).
    static QString folder();
    // The file a stored name stands for; empty for a name that is empty or leads out of the folder.
    static QString layoutPath(const QString &name);
    // The part of a chosen file's name after its last folder separator ("\" or "/").
    static QString plainName(const QString &chosen);
    // The error code of a copy whose new name is taken.
    static constexpr int TargetExists = 5;
    // Copies the layout `from` to the new name `to`; never over an existing file (TargetExists).
    // The error's message is the file error's text.
    static Result<void> copyLayout(const QString &from, const QString &to);
    // Removes the layout file; false when it could not be removed.
    static bool removeLayout(const QString &name);
};

} // namespace tarvo::reports
