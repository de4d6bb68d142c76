/*
 * Holds process-wide start-up values behind one mutex. Each getter returns a copy under the lock
 * and each setter assigns under it. reset puts every value back to its default. programVersion is
 * worked out on each call and stores nothing.
 */
#include "core/startup/ProgramGlobals.h"

#include "platform/runtime/DayDate.h"
#include "platform/runtime/ProgramInfo.h"
#include "platform/runtime/Text.h"

#include <mutex>

namespace tarvo::core {

namespace {

// The defaults reset restores: English weekday names until the interface turns German, code 0, and
// files not yet registered.
struct Values {
    QString ownerPassword;
    QString weekdayNames = DayDate::weekdayNames(DayDate::Language::English);
    int charsetCode = 0;
    bool filesRegistered = false;
};

// Written on the GUI thread during the start-up, read by worker threads (mail sender, exports)
// later: the lock keeps a late reader from seeing a half-assigned QString.
std::mutex g_valuesLock;
Values g_values;

} // namespace

QString ProgramGlobals::ownerPassword()
{
    std::lock_guard lock(g_valuesLock);
    return g_values.ownerPassword;
}

void ProgramGlobals::setOwnerPassword(const QString &password)
{
    std::lock_guard lock(g_valuesLock);
    // Kept to a width of 6 through Text::cutTo before it is stored.
    g_values.ownerPassword = Text::cutTo(password, 6);
}

QString ProgramGlobals::weekdayNames()
{
    std::lock_guard lock(g_valuesLock);
    return g_values.weekdayNames;
}

void ProgramGlobals::setWeekdayNames(const QString &names)
{
    std::lock_guard lock(g_valuesLock);
    g_values.weekdayNames = names;
}

int ProgramGlobals::charsetCode()
{
    std::lock_guard lock(g_valuesLock);
    return g_values.charsetCode;
}

void ProgramGlobals::setCharsetCode(int code)
{
    std::lock_guard lock(g_valuesLock);
    g_values.charsetCode = code;
}

bool ProgramGlobals::filesRegistered()
{
    std::lock_guard lock(g_valuesLock);
    return g_values.filesRegistered;
}

void ProgramGlobals::setFilesRegistered(bool registered)
{
    std::lock_guard lock(g_valuesLock);
    g_values.filesRegistered = registered;
}

QString ProgramGlobals::programVersion()
{
    // Needs no lock: it reads no shared value and pads the version to width 10.
    return Text::padTo(ProgramInfo::version(), 10);
}

void ProgramGlobals::reset()
{
    std::lock_guard lock(g_valuesLock);
    // Assigning a fresh Values brings back every member's initialiser, the English weekday names
    // included.
    g_values = Values{};
}

} // namespace tarvo::core
