#pragma once

#include "listext/ListLoader.h"

#include <QObject>
#include <QPointer>

class QProgressDialog;
class QWidget;

namespace tarvo::listext::ui {

// The window a list shows while a read anew waits for its loader's worker longer than a moment (a
// sort no index serves, the ids that find the row a refresh keeps): modal to the list's window,
// its Cancel stops the read. Nothing waits for it: it comes and goes with the loader's state.
class LoadProgress final : public QObject {
  public:
    LoadProgress(ListLoader &loader, QWidget *window);
    ~LoadProgress() override;

    // A wait that ends within this long shows no window.
    static constexpr int ShownAfterMs = 300;

  private:
    void follow(LoadingStates state);

    ListLoader &m_loader;
    QPointer<QWidget> m_window;
    QPointer<QProgressDialog> m_dialog;
};

} // namespace tarvo::listext::ui
