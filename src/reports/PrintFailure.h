#pragma once

#include "platform/runtime/Result.h"

#include <QString>

namespace tarvo::data {
class Session;
}

namespace tarvo::reports {

// The messages of a print that stops because what it prints cannot be read or copied: they name
// the report, the records in the user's words, where they are kept and what the store answered.
class PrintFailure final {
  public:
    // The records of that data file ("Bugs") could not be read.
    static Error unreadable(data::Session &session, const QString &report, const QString &label,
                            const Error &cause);
    // The attachment's stored file could not be copied to where the layout's picture reads it.
    static Error uncopied(const QString &report, const QString &attachment, const QString &copy,
                          const QString &cause);
    // The records of a data file in the user's words, as the messages name them ("issues").
    static QString recordsOf(const QString &label);
};

} // namespace tarvo::reports
