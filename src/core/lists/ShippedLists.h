#pragma once

#include "platform/runtime/Result.h"

#include <QString>

#include <vector>

namespace tarvo::data {
class Session;
}

namespace tarvo::core {

// The status, severity, priority and classification lists a new data folder starts with, in
// English and in German. The statuses are those of the workflow with its sort numbers and grey
// flag, the priorities the three words and colours of the mail priorities; the German words are
// those the workflow and the mail compare with.
class ShippedLists final {
  public:
    enum class List { Status, Severity, Priority, Classification };

    struct Entry {
        const char *english;
        const char *german;
        int sort;
        bool gray = false;
        qint32 color = 0; // Windows colour: red in the low byte
    };

    static const std::vector<Entry> &entries(List list);
    // The data file of the list ("Status", "Severity", ...).
    static QString fileLabel(List list);
    static const std::vector<List> &all();

    // Writes each list that holds no entry at all in the language; a list with entries, even
    // ones of a program, is left as it is.
    static Result<void> fill(data::Session &session, bool german);
    // Puts the general entries still as shipped in the other language into this one; entries
    // the users changed or added stay.
    static Result<void> switchLanguage(data::Session &session, bool german);
};

} // namespace tarvo::core
