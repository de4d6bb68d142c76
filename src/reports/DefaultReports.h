#pragma once

#include "platform/runtime/Result.h"
#include "platform/runtime/Translator.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tarvo::data {
class FileManager;
class Record;
class Session;
} // namespace tarvo::data

namespace tarvo::reports {

// The layouts and report definitions that ship with the program, so that a new data folder
// prints every report type at once: the issue list and file card, the customer list and labels,
// the program list, the notification rules and the attachment sheet. They are written in the
// folder's language: their headings, captions, column headers and descriptions pass through the
// translator, as the words the definition form offers do.
class DefaultReports final {
  public:
    struct Default {
        int type;      // PRN:TYPE
        int printType; // 1 list, 2 file card, 3 label
        const char *description;
        const char *file;   // in the data folder
        const char *layout; // the ".rpt" contents
        // The contents an earlier version shipped, or null: a folder that still holds them
        // unchanged gets today's.
        const char *before = nullptr;
    };
    static const std::vector<Default> &all();

    // Writes each default layout file the folder lacks, and adds the default definitions of every
    // report type that has none in the session's Print file, in the translator's language.
    // What the folder has stays as it is, except that a shipped layout and a shipped definition's
    // description still exactly as shipped in the other language take the translator's: a folder
    // switched to German after its first start gets German reports too. A layout still exactly as
    // an earlier version shipped it takes today's.
    static Result<void> ensure(data::Session &session, const QString &dataFolder,
                               const Translator &translator = Translator::instance());
    // A shipped layout with its texts in the translator's language.
    static QByteArray layout(const Default &shipped, const Translator &translator);

  private:
    static void relabel(data::FileManager &print, data::Record &definition, const Translator &translator,
                        const Translator &other);
};

} // namespace tarvo::reports
