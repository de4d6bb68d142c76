#pragma once

#include "platform/ui/WindowManager.h"

#include <functional>

namespace tarvo::data {
class Session;
}

namespace tarvo::core::ui {

// Systemroutinen, the window "System": repairing the data files and rebuilding the status sort
// numbers of the issues. Both need the files free, so opening it closes every other window but
// the toolbars (a form with unsaved input asks first); its Close button starts the issue browse
// again.
class SystemroutinenWindow final : public tarvo::ui::WindowManager {
    Q_OBJECT

  public:
    // Runs the status-sort rebuild on the window's context (its progress window and messages
    // included).
    using Resort = std::function<void(Context &context)>;

    SystemroutinenWindow(Context &context, Resort resort);

    bool open() override;
    void takeAccepted(const QString &controlName) override;

  private:
    void closeOtherWindows();
    void restartIssues();

    Resort m_resort;
};

} // namespace tarvo::core::ui
