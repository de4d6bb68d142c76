#pragma once

#include "core/lists/Translation.h"

#include <QString>

namespace tarvo::core {

// The eight statuses of the issue workflow, at their fixed positions 1 to 8: "New", "Assigned",
// "Postponed", "Investigated", "Resolved", "Verified", "Failed", "Closed".
struct WorkflowStatuses final {
    static constexpr int Count = 8;

    // The English word of a position; empty outside 1 to 8.
    static QString word(int position);
    // The position of a stored status (trailing blanks ignored); 0 for any other text. An issue
    // keeps the word of the language it was saved in, so the word is recognised in the
    // interface's language (through translate), in English and in German alike: a folder whose
    // language changed keeps its issues in the workflow.
    static int position(const QString &status, const TranslateFn &translate = {});
};

} // namespace tarvo::core
