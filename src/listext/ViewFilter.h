#pragma once

#include "platform/runtime/Result.h"

#include <QString>

namespace tarvo::data {
class View;
}
namespace tarvo::data::expr {
class NameTable;
}

namespace tarvo::listext {

// Sets a filter expression of the runtime's language on a view (empty: none): as SQL where the
// expression has an SQL form, otherwise as a test of each whole record in memory, which reads its
// names from `names`; they must then outlive the view's reading. True when the filter runs in
// memory (the view then reads every field, which the test needs).
Result<bool> setViewFilter(data::View &view, const QString &expression, data::expr::NameTable &names);
// Narrows the view's SQL filter by one more expression, which must have an SQL form; a test in
// memory that the view runs stays as it is.
Result<void> narrowViewFilter(data::View &view, const QString &expression,
                              const data::expr::NameTable &names);

} // namespace tarvo::listext
