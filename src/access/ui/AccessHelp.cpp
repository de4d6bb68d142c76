/*
 * Turns a help topic into a page of the help file chosen for the session and opens it, reporting
 * each failure in a refusal message. The page is looked up in a folder named after the help file,
 * under the program's folder and beside the executable. install and bind tie a button and the
 * window's help key to show.
 */
#include "access/ui/AccessHelp.h"

#include "access/AccessMessages.h"
#include "access/AccessSession.h"
#include "access/VuvuzuPaths.h"
#include "platform/desktop/HelpPages.h"
#include "platform/ui/HelpKey.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>

namespace tarvo::access {

QString AccessHelp::page(const QString &topic)
{
    const QString helpFile = AccessSession::state().helpFile.trimmed();
    if (helpFile.isEmpty())
        return QString();
    // The base name drops the extension: "Vuvuzu.chm" gives the folder "/help/Vuvuzu".
    const QString folder = QStringLiteral("/help/") + QFileInfo(helpFile).completeBaseName();
    return HelpPages::page(
        {VuvuzuPaths::programFolder() + folder, QCoreApplication::applicationDirPath() + folder}, topic);
}

bool AccessHelp::show(const QString &topic)
{
    const QString path = page(topic);
    if (path.isEmpty()) {
        AccessMessages::refuse({QStringLiteral("No help file is set for the chosen language!")});
        return false;
    }
    switch (HelpPages::open(path)) {
    case HelpPages::Outcome::Opened:
        return true;
    case HelpPages::Outcome::NotFound:
        AccessMessages::refuse(
            {QStringLiteral("The help page \""), path, QStringLiteral("\" could not be found!")});
        return false;
    case HelpPages::Outcome::NotOpened:
        AccessMessages::refuse(
            {QStringLiteral("The help page \""), path, QStringLiteral("\" could not be opened!")});
        return false;
    }
    // Reached only for an outcome outside the three cases.
    return false;
}

QPushButton *AccessHelp::install(QWidget *window, std::function<QString()> topic)
{
    auto *button = new QPushButton(QStringLiteral("&Hilfe"), window);
    button->setObjectName(QStringLiteral("Help"));
    bind(window, button, std::move(topic));
    return button;
}

void AccessHelp::bind(QWidget *window, QAbstractButton *button, std::function<QString()> topic)
{
    // Without auto-default, Enter does not press Help in a dialog.
    if (auto *push = qobject_cast<QPushButton *>(button))
        push->setAutoDefault(false);
    ui::HelpKey::bind(window, button, [topic = std::move(topic)] {
        // The topic is asked for at each press, and an empty one opens nothing.
        if (const QString t = topic(); !t.isEmpty())
            show(t);
    });
}

} // namespace tarvo::access
