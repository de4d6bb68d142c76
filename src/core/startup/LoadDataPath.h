#pragma once

#include "platform/runtime/Context.h"
#include "platform/runtime/Result.h"

#include <QString>

#include <functional>

namespace tarvo::core {

class PathFile;

// How the start-up asks for the data folder when the path file names none that exists.
struct DataPathPrompt final {
    // The code of the error LoadDataPath returns when the user cancelled the dialog: the program
    // ends quietly, having written nothing.
    static constexpr int ErrorCancelled = 1;

    // The path dialog: an insert when there is no record 1, a change when its folder does not
    // exist. Writes the path file on OK and answers true; false when the user cancelled.
    std::function<bool(Request request)> pathsDialog;
    // False when no window can be shown, so the dialog could not ask anyone.
    std::function<bool()> canAsk;
    // When not empty: with no record 1, this folder is made and stored instead of asking (the
    // first run started by scripts/run). Asked for as usual when it cannot be made.
    QString defaultFolder;
};

// The data folder of a stored path: one trailing "/" cut (a lone "/" stays).
QString dataFolderOf(const QString &storedPath);

// LoadDataPath: returns the folder of record 1 once it exists, asking through the path dialog
// while there is no path file, no record or its folder is missing. The error means the program is
// to end: the user cancelled the dialog (ErrorCancelled, nothing written), nobody can be asked, or
// the file failed (both already shown to the user).
Result<QString> LoadDataPath(PathFile &file, const DataPathPrompt &prompt);

// Opens the path file when it exists, runs LoadDataPath and closes it. Only the dialog's OK or
// the first-run folder creates the file. Every failure but a cancel has been shown when the error
// returns.
Result<QString> findDataFolder(PathFile &file, const DataPathPrompt &prompt);

} // namespace tarvo::core
