#pragma once

#include "platform/runtime/Result.h"

#include <QString>

#include <vector>

namespace tarvo::data {
class FileManager;
}

namespace tarvo::core {

// The tips a new data folder starts with, in English and in German.
class ShippedTips final {
  public:
    struct Entry {
        const char *caption;
        const char *text; // rich text
    };

    static const std::vector<Entry> &english();
    static const std::vector<Entry> &german();

    // Writes the tips in the language into an empty Tips file, numbered from 1; a file that holds
    // tips already is left as it is.
    static Result<void> fill(data::FileManager &tips, bool german);
    // Puts the tips of the other language that the file still holds unchanged into this language.
    static Result<void> switchLanguage(data::FileManager &tips, bool german);
};

} // namespace tarvo::core
