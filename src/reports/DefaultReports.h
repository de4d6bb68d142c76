#pragma once

#include "platform/runtime/Result.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tarvo::data {
class Session;
}

namespace tarvo::reports {

// The layouts and report definitions that ship with the program, so that a new data folder
// prints every report type at once: the issue list and file card, the customer list and labels,
// the program list, the notification rules and the attachment sheet.
class DefaultReports final {
  public:
    struct Default {
        int type;      // PRN:TYPE
        int printType; // 1 list, 2 file card, 3 label
        const char *description;
        const char *file;   // in the data folder
        const char *layout; // the ".rpt" contents
    };
    static const std::vector<Default> &all();

    // Writes each default layout file the folder lacks, and adds the default definitions of every
    // report type that has none in the session's Print file. Existing files and definitions stay.
    static Result<void> ensure(data::Session &session, const QString &dataFolder);
};

} // namespace tarvo::reports
