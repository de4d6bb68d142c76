#pragma once

#include "platform/ui/WindowManager.h"

#include <QTimer>

class QLabel;
class QPlainTextEdit;

namespace tarvo::core::ui {

// The window in which a running copy shows an administrator's maintenance warning or close-down
// notice: the text, who sent it, one button, and a timer after which it closes by itself.
class MaintenanceNotice final : public tarvo::ui::WindowManager {
    Q_OBJECT
  public:
    enum class Kind { Warning, CloseDown };

    MaintenanceNotice(Context &context, Kind kind, const QString &text, const QString &sender,
                      int hundredths);

    bool open() override;
    void takeAccepted(const QString &controlName) override;
    Kind kind() const { return m_kind; }

  private:
    Kind m_kind;
    QTimer m_timer;
};

} // namespace tarvo::core::ui
