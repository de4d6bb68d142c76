/*
 * Maps UserSettingsValues to and from a User.ini through one table in which each entry names a
 * section, a key, a default and the member it fills. Read and write walk the same table, so an
 * entry added there is handled both ways. The date and time stamp and the tab colour are handled
 * after the table: the stamp needs its line breaks converted, and the colour is read with its own
 * default of 255.
 */
#include "core/usersettings/UserSettingsValues.h"

#include "core/stamp/StampSource.h"
#include "platform/runtime/IniFile.h"

#include <optional>
#include <vector>

namespace tarvo::core {

namespace {

const QString General = QStringLiteral("User Settings");
const QString Browse = QStringLiteral("BrowseBugs");

// One key of the table: where it lives, its default, and the member it fills.
struct Key {
    const QString *section;
    const char *name;
    // Used only for number and flag keys; text keys are read with no default.
    int defaultValue;
    int UserSettingsValues::*number = nullptr;
    bool UserSettingsValues::*flag = nullptr;
    QString UserSettingsValues::*text = nullptr;
};

const std::vector<Key> &keys()
{
    using V = UserSettingsValues;
    // Built once on first use; the initialisers are positional, so a text entry passes nullptr for
    // number and flag before its member.
    static const std::vector<Key> table = {
        {&General, "EMailProfile", 1, &V::emailProfile},
        {&General, "Profile", 0, nullptr, nullptr, &V::profile},
        {&General, "AttachPath", 0, nullptr, nullptr, &V::attachPath},
        {&General, "MinimizeToTray", 1, nullptr, &V::minimizeToTray},
        {&General, "StartIconized", 0, nullptr, &V::startIconized},
        {&Browse, "AllowMultiSortOrders", 1, nullptr, &V::allowMultiSortOrders},
        {&Browse, "MultiSortOrdersReverse", 0, nullptr, &V::multiSortOrdersReverse},
        {&General, "DateTimeStampInsPos", 1, &V::dateTimeStampInsPos},
        {&General, "Color Mode", 1, &V::colorMode},
        {&General, "Dup_CustomFields", 1, nullptr, &V::dupCustomFields},
        {&General, "Dup_Hardware", 1, nullptr, &V::dupHardware},
        {&General, "Dup_Stepstorecreate", 0, nullptr, &V::dupStepsToRecreate},
        {&General, "Dup_Workaround", 0, nullptr, &V::dupWorkaround},
        {&General, "Dup_Stepstofix", 0, nullptr, &V::dupStepsToFix},
        {&General, "Dup_Verification", 0, nullptr, &V::dupVerification},
        {&General, "Dup_Attachments", 0, nullptr, &V::dupAttachments},
        {&General, "Dup_Notes", 0, nullptr, &V::dupNotes},
    };
    return table;
}

const QString StampKey = QStringLiteral("DateTimeStamp");
const QString TabColorKey = QStringLiteral("Tab Color");

} // namespace

UserSettingsValues UserSettingsValues::read(const IniFile &userIni)
{
    UserSettingsValues values;
    for (const Key &key : keys()) {
        const QString name = QString::fromLatin1(key.name);
        if (key.text)
            values.*key.text = userIni.value(*key.section, name);
        else if (key.flag)
            values.*key.flag = userIni.intValue(*key.section, name, key.defaultValue) != 0;
        else
            values.*key.number = userIni.intValue(*key.section, name, key.defaultValue);
    }
    // Stored on one line with the Windows line breaks encoded; shown with plain line feeds.
    values.dateTimeStamp = decodeUserIniLineBreaks(userIni.value(General, StampKey))
                               .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    values.tabColor = userIni.intValue(General, TabColorKey, 255);
    return values;
}

Result<void> UserSettingsValues::write(IniFile &userIni) const
{
    // Only the first failure is kept; later keys are still written, so one key that fails does not
    // stop the others.
    std::optional<Error> first;
    const auto keep = [&first](const Result<void> &written) {
        if (!written && !first)
            first = written.error();
    };
    for (const Key &key : keys()) {
        const QString name = QString::fromLatin1(key.name);
        QString value;
        if (key.text)
            value = this->*key.text;
        else if (key.flag)
            value = (this->*key.flag) ? QStringLiteral("1") : QStringLiteral("0");
        else
            value = QString::number(this->*key.number);
        keep(userIni.setValue(*key.section, name, value));
    }
    QString stamp = dateTimeStamp;
    // Collapsing to "\n" before expanding keeps existing "\r\n" from doubling: "a\r\nb\nc" becomes
    // "a\r\nb\r\nc".
    stamp.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    keep(userIni.setValue(General, StampKey, encodeUserIniLineBreaks(stamp)));
    keep(userIni.setValue(General, TabColorKey, QString::number(tabColor)));
    // Reached only after every key has been attempted.
    if (first)
        return *first;
    return {};
}

} // namespace tarvo::core
