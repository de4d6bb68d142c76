/*
 * Finds the data folder at start-up. LoadDataPath loops: it reads record 1 of the path file and
 * returns its folder once that folder exists; otherwise it makes and stores the first-run default
 * folder, or hands the choice to the path dialog, and then reads again. findDataFolder wraps it,
 * opening the file beforehand only when it exists and closing it afterwards on every path. The
 * loop ends only with a folder, a cancel, an error already shown, or when no window can ask.
 */
#include "core/startup/LoadDataPath.h"

#include "core/startup/ErrorWithCode.h"
#include "core/startup/PathFile.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramInfo.h"

#include <QDir>
#include <QFileInfo>

namespace tarvo::core {

namespace {

// Opens the file, creating it first when it does not exist; failures stop as the runtime does.
Result<void> openOrCreate(PathFile &file)
{
    // Only ErrorFileNotFound (no file or no table) leads on to creating; success and any other
    // failure go back unchanged.
    auto opened = file.open();
    if (opened || opened.error().code != PathFile::ErrorFileNotFound)
        return opened;
    if (auto made = file.create(); !made) {
        Messages::stop(made.error().message);
        return made;
    }
    // create drops its own connection, so the file has to be opened again before it can be
    // written.
    if (auto again = file.open(); !again) {
        Messages::stop(again.error().message);
        return again;
    }
    return {};
}

// The message when the dialog would be needed but cannot appear: Insert names no folder, Change
// names the missing one. The code is not ErrorCancelled, so the caller ends with a failure.
Error cannotAsk(Request request, const QString &folder)
{
    const QString text =
        request == Request::Insert
            ? QStringLiteral("No data folder is set, and no window can be shown to ask for one.")
            : QStringLiteral("The data folder \"%1\" does not exist, and no window can be shown to "
                             "ask for another one.")
                  .arg(folder);
    Messages::show(text, ProgramInfo::productName(), MessageIcon::Exclamation);
    return makeError(PathFile::ErrorFileNotFound, text);
}

} // namespace

// "/data/x/" gives "/data/x" and "/" stays "/". An empty stored path stays empty, which
// LoadDataPath treats as a missing folder and answers with a Change dialog.
QString dataFolderOf(const QString &storedPath)
{
    QString folder = storedPath;
    if (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

Result<QString> LoadDataPath(PathFile &file, const DataPathPrompt &prompt)
{
    // Tries the first-run folder at most once per call. If storing it still left no readable
    // record 1, the loop would otherwise make and add it forever.
    bool defaultTried = false;
    for (;;) {
        // A path file that is not there yet holds no record: the dialog's OK makes it.
        Result<QString> stored = makeError(PathFile::ErrorRecordNotFound, QString());
        // The first round uses the connection findDataFolder opened. Later rounds reopen the file,
        // which was closed before the dialog, so the read sees what the dialog wrote.
        Result<void> opened = file.isOpen() ? Result<void>() : file.open();
        if (opened)
            stored = file.read();
        else if (opened.error().code != PathFile::ErrorFileNotFound)
            stored = opened.error();
        Request request = Request::Insert;
        QString folder;
        if (stored) {
            folder = dataFolderOf(*stored);
            if (!folder.isEmpty() && QFileInfo(folder).isDir())
                return folder;
            request = Request::Change;
        } else if (stored.error().code != PathFile::ErrorRecordNotFound) {
            Messages::stop(stored.error().message);
            return stored.error();
        }

        // Only when there is no record 1 at all. A stored folder that has gone missing always goes
        // to the dialog.
        if (request == Request::Insert && !prompt.defaultFolder.isEmpty() && !defaultTried) {
            defaultTried = true;
            if (!QDir().mkpath(prompt.defaultFolder)) {
                Messages::show(
                    QStringLiteral("The data folder \"%1\" could not be created.").arg(prompt.defaultFolder),
                    ProgramInfo::productName(), MessageIcon::Exclamation);
            } else if (auto made = openOrCreate(file); !made) {
                return made.error();
            } else if (auto added = file.add(prompt.defaultFolder); !added) {
                Messages::stop(added.error().message);
                return added.error();
            } else {
                // Reads the record just added, so the folder is returned through the same isDir
                // check as any other.
                continue;
            }
        }

        // Without a window the dialog would return at once and this loop would never end.
        if (!prompt.canAsk || !prompt.canAsk() || !prompt.pathsDialog)
            return cannotAsk(request, folder);
        // The dialog writes the path file while this connection is closed; the next round opens it
        // afresh.
        file.close();
        // Cancel, Escape or the close button: the user does not want to go on without a folder.
        if (!prompt.pathsDialog(request))
            return makeError(DataPathPrompt::ErrorCancelled, QString());
    }
}

Result<QString> findDataFolder(PathFile &file, const DataPathPrompt &prompt)
{
    auto opened = file.open();
    // A missing file is not an error here: LoadDataPath reads it as "no record 1" and asks for an
    // insert.
    if (!opened && opened.error().code != PathFile::ErrorFileNotFound) {
        Messages::show(QStringLiteral("Error opening file ") + file.fileName() + QStringLiteral("!|Error: ") +
                           withCode(opened.error()),
                       ProgramInfo::productName(), MessageIcon::Information);
        file.close();
        return opened.error();
    }
    auto folder = LoadDataPath(file, prompt);
    file.close();
    return folder;
}

} // namespace tarvo::core
