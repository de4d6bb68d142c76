/*
 * Shows a modal progress dialog over a list's window while its loader sorts or places rows, and
 * removes it as soon as the loader leaves those states. The constructor ties follow to the
 * loader's state changes. Follow keeps at most one dialog up at a time, and that dialog's Cancel
 * calls the loader's cancelRead.
 */
#include "listext/ui/LoadProgress.h"

#include "platform/runtime/Translator.h"

#include <QProgressDialog>

namespace tarvo::listext::ui {

LoadProgress::LoadProgress(ListLoader &loader, QWidget *window)
    : QObject(window), m_loader(loader), m_window(window)
{
    connect(&loader, &ListLoader::stateChanged, this, &LoadProgress::follow);
}

LoadProgress::~LoadProgress()
{
    delete m_dialog;
}

void LoadProgress::follow(LoadingStates state)
{
    const bool waits = bool(state & (Loading::Sorting | Loading::Placing));
    if (!waits) {
        if (m_dialog)
            m_dialog->deleteLater();
        m_dialog = nullptr;
        return;
    }
    // When the window is gone nothing is shown. A further waiting state keeps the dialog that is
    // already up instead of making a second one.
    if (m_dialog || !m_window)
        return;
    // The dialog shows itself once the wait took longer than a moment; nothing runs its loop.
    auto *dialog =
        new QProgressDialog(translated("Sorting the list..."), translated("&Cancel"), 0, 0, m_window);
    dialog->setObjectName(QStringLiteral("SORTWINDOW"));
    dialog->setWindowTitle(translated("Sorting..."));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(ShownAfterMs);
    connect(dialog, &QProgressDialog::canceled, &m_loader, &ListLoader::cancelRead);
    dialog->setValue(0);
    m_dialog = dialog;
}

} // namespace tarvo::listext::ui
