/*
 * Picks the desktop in force from an atomic pointer that setInstance sets. When that pointer is
 * null it falls back to a function-local QtDesktop. openOrSay wraps openUrl so that an address
 * nothing opens is reported to the user.
 */
#include "platform/desktop/Desktop.h"

#include "platform/desktop/QtDesktop.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramInfo.h"
#include "platform/runtime/Translator.h"

#include <atomic>

namespace tarvo {

namespace {
// Null until setInstance stores a replacement. It is atomic, so a store and a load on different
// threads do not race.
std::atomic<Desktop *> g_desktop{nullptr};
} // namespace

Desktop &Desktop::instance()
{
    if (Desktop *desktop = g_desktop.load())
        return *desktop;
    // Built on the first call that finds no replacement, then kept for the rest of the run.
    static QtDesktop real;
    return real;
}

bool Desktop::openOrSay(const QUrl &url)
{
    if (instance().openUrl(url))
        return true;
    const QString address = url.isLocalFile() ? url.toLocalFile() : url.toDisplayString();
    Messages::show(Translator::instance()
                       .translate(QStringLiteral("No program on this computer opens \"%1\"."))
                       .arg(address),
                   ProgramInfo::productName(), MessageIcon::Exclamation);
    return false;
}

void Desktop::setInstance(Desktop *desktop)
{
    g_desktop.store(desktop);
}

} // namespace tarvo
