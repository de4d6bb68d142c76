/*
 * Handles a start with the /Path switch. It stores the folder given as the second parameter in the
 * path file, updating the stored path when one can be read and adding it otherwise. With /Language
 * German it then switches to German for that folder. Failures are shown to the user and give exit
 * code 1; success gives 0.
 */
#include "core/startup/InstallerMode.h"

#include "core/startup/LoadDataPath.h"
#include "core/startup/PathFile.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramInfo.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"

namespace tarvo::core {

bool InstallerMode::requested(const CommandLine &commandLine)
{
    return commandLine.hasSwitch(u"/Path");
}

int InstallerMode::run(const CommandLine &commandLine, PathFile &file, const GermanSwitch &switchToGerman)
{
    auto opened = file.open();
    // A path file that does not exist yet is created and then opened again. A failing create
    // supplies the error shown below.
    if (!opened && opened.error().code == PathFile::ErrorFileNotFound) {
        if (auto made = file.create(); !made)
            opened = made;
        else
            opened = file.open();
    }
    if (!opened) {
        Messages::stop(opened.error().message);
        return 1;
    }

    const QString folder = commandLine.parameter(2);
    int exitCode = 0;
    auto stored = file.read();
    if (stored) {
        if (auto written = file.update(folder); !written) {
            Messages::beep(MessageIcon::Information);
            tarvo::data::showError(written.error(), translated("The path was not updated."));
            exitCode = 1;
        }
    } else if (auto added = file.add(folder); !added) {
        Messages::beep(MessageIcon::Information);
        tarvo::data::showError(added.error(), translated("The path was not set."));
        exitCode = 1;
    }
    file.close();

    if (commandLine.hasSwitch(u"/Language") && commandLine.parameter(4) == QLatin1String("German") &&
        switchToGerman) {
        // The folder is clipped before dataFolderOf derives the data folder. A failed switch
        // leaves the stored path in place and only sets the exit code.
        if (Result<void> switched = switchToGerman(dataFolderOf(Text::clip(folder))); !switched) {
            tarvo::data::showError(switched.error());
            exitCode = 1;
        }
    }
    return exitCode;
}

} // namespace tarvo::core
