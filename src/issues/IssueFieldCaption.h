#pragma once

#include <QString>

namespace tarvo::issues {

// The caption by which the user knows a field of an issue ("BUG:EstTime", any case): the header
// of its column in the issue list, or the prompt of the form for a field the list has no column
// of, in the user's language. A text that names no field of an issue ("Record added") comes back
// as it is.
QString issueFieldCaption(const QString &label);

} // namespace tarvo::issues
