/*
 * Reads and writes the frame's per-user values in an INI file: the toolbar switch string under
 * Toolbars, three values under User Settings, and for each toolbar kind a docked flag plus a
 * section with its position and size. Every read falls back to a default when a key is missing, so
 * a fresh file yields the struct's defaults or those of the toolbar's description. The file's path
 * comes from the access services' user folder, or from the program folder while there is none.
 */
#include "core/frame/FrameUserSettings.h"

#include "core/services/AccessServices.h"
#include "core/services/Services.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/ProgramFolder.h"

#include <QDir>

namespace tarvo::core {

namespace {

// Toolbars names both the section and the key of the switch string, and it is also the section
// that holds each toolbar's docked flag.
const QString Toolbars = QStringLiteral("Toolbars");
const QString UserSettings = QStringLiteral("User Settings");

// The docked flag goes in the shared Toolbars section under a key built from the description name,
// while position and size go in a section of their own.
QString dockedKey(ToolbarKind kind)
{
    return QStringLiteral("Toolbar%1Docked").arg(toolbarDescription(kind).name);
}
QString placeSection(ToolbarKind kind)
{
    return QStringLiteral("Toolbar_%1").arg(toolbarDescription(kind).name);
}

} // namespace

FrameUserSettings FrameUserSettings::read(const IniFile &userIni)
{
    FrameUserSettings settings;
    // A missing key reads as "11111", which goes through the same parser as a stored string.
    settings.toolbars = parseToolbarSwitches(userIni.value(Toolbars, Toolbars, QStringLiteral("11111")));
    // Only a stored 1 counts as true, so any other number, such as 2, reads as false; the same
    // holds for StartIconized.
    settings.minimizeToTray = userIni.intValue(UserSettings, QStringLiteral("MinimizeToTray"), 1) == 1;
    settings.startIconized = userIni.intValue(UserSettings, QStringLiteral("StartIconized"), 0) == 1;
    settings.tabColor = userIni.intValue(UserSettings, QStringLiteral("Tab Color"), 255);
    return settings;
}

Result<void> FrameUserSettings::writeToolbars(IniFile &userIni, const ToolbarSwitches &switches)
{
    return userIni.setValue(Toolbars, Toolbars, formatToolbarSwitches(switches));
}

QString FrameUserSettings::userIniPath(const AccessServices &access)
{
    return QDir(access.makOrdner()).filePath(QStringLiteral("User.ini"));
}

QString FrameUserSettings::currentUserIniPath()
{
    const AccessServices *access = Services::access();
    // A missing access service and an empty user folder both fall back to User.ini beside the
    // program.
    return !access || access->makOrdner().isEmpty() ? ProgramFolder::filePath(QStringLiteral("User.ini"))
                                                    : userIniPath(*access);
}

ToolbarPlace readToolbarPlace(const IniFile &userIni, ToolbarKind kind)
{
    const ToolbarPlace defaults = toolbarDescription(kind).defaultPlace;
    const QString section = placeSection(kind);
    ToolbarPlace place;
    place.docked = userIni.intValue(Toolbars, dockedKey(kind), defaults.docked);
    place.x = userIni.intValue(section, QStringLiteral("XPos"), defaults.x);
    place.y = userIni.intValue(section, QStringLiteral("YPos"), defaults.y);
    place.width = userIni.intValue(section, QStringLiteral("Width"), defaults.width);
    place.height = userIni.intValue(section, QStringLiteral("Height"), defaults.height);
    return place;
}

Result<void> writeToolbarPlace(IniFile &userIni, ToolbarKind kind, const ToolbarPlace &place)
{
    const QString section = placeSection(kind);
    // The initializer list builds every result before the loop checks any of them, so all five
    // writes run. The first failure in list order is returned, but the keys after it may already
    // be written.
    for (auto write : {userIni.setIntValue(Toolbars, dockedKey(kind), place.docked),
                       userIni.setIntValue(section, QStringLiteral("XPos"), place.x),
                       userIni.setIntValue(section, QStringLiteral("YPos"), place.y),
                       userIni.setIntValue(section, QStringLiteral("Width"), place.width),
                       userIni.setIntValue(section, QStringLiteral("Height"), place.height)}) {
        if (!write)
            return write;
    }
    return {};
}

} // namespace tarvo::core
