#pragma once

#include "platform/runtime/Result.h"

#include <QString>

namespace tarvo::data {

// Why the database engine refused a statement. An error the engine raised carries the engine's
// own text, which is no message for a user: they are told the cause in their words
// (userMessage in ErrorClassReporter.h) and see that text only as a detail.
enum class EngineCause {
    None,           // the program made the error itself: its text is in the user's words
    Unknown,        // the engine failed for a reason not told apart below
    Duplicate,      // another record holds the same unique values
    Busy,           // another connection holds the database or the rows (locked, busy)
    ConnectionLost, // the connection to the database server broke or could not be made
    DiskFull,       // no room left where the data lies
    ReadOnly,       // the data may be read but not changed (read-only file or folder, no right)
    Collision,      // the transaction collided with another one and was rolled back
    Damaged,        // the data file or its index is damaged
};

// The stores make their errors here: the error with the engine's text, noted with its cause, so
// that whichever layer shows it later can tell the user why. The note is kept by the text (the
// same text of the same engine has the same cause), for the most recent texts of the process.
Error engineError(int code, const QString &text, EngineCause cause);
// The cause noted for an error's text; None for a text no store made (the program's own), also
// for the text without the "location: " a data file's message puts before it.
EngineCause engineCauseOf(const QString &text);

} // namespace tarvo::data
