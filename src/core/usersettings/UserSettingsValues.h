#pragma once

#include "platform/runtime/Result.h"

#include <QString>

namespace tarvo {
class IniFile;
}

namespace tarvo::core {

// The choices in a user's "User.ini" that only concern that user: mail profile, folder for
// temporary files, tray, sort orders of the issue list, date and time stamp, colours and the
// tabs an issue's duplicate takes along.
struct UserSettingsValues final {
    int emailProfile = 1; // 1 the default profile, 2 the one named in profile
    QString profile;
    QString attachPath;
    bool minimizeToTray = true;
    bool startIconized = false;
    bool allowMultiSortOrders = true;
    bool multiSortOrdersReverse = false;
    QString dateTimeStamp; // lines broken by "\n"
    int dateTimeStampInsPos = 1;
    int colorMode = 1;
    qint32 tabColor = 255;
    bool dupCustomFields = true;
    bool dupHardware = true;
    bool dupStepsToRecreate = false;
    bool dupWorkaround = false;
    bool dupStepsToFix = false;
    bool dupVerification = false;
    bool dupAttachments = false;
    bool dupNotes = false;

    static UserSettingsValues read(const IniFile &userIni);
    // Writes every key; the first key that could not be written is the error, the others are
    // still written.
    Result<void> write(IniFile &userIni) const;

    bool operator==(const UserSettingsValues &) const = default;
};

} // namespace tarvo::core
