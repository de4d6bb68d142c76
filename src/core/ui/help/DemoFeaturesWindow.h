#pragma once

#include "platform/ui/WindowManager.h"

class QCheckBox;

namespace tarvo::core::ui {

// Demo_Features, the window "Key Features": nine features of the program, each with a demo that
// has the issue browse or the frame press the button or menu item concerned. It stands at the
// right edge of the issue browse; several may be open.
class DemoFeaturesWindow final : public tarvo::ui::WindowManager {
    Q_OBJECT

  public:
    DemoFeaturesWindow(Context &context, QString userIniPath, bool german);

    bool open() override;
    void takeAccepted(const QString &controlName) override;

    // Shows feature 1 to 9: DemoFeature and the event to the window that shows it.
    void demo(int feature);

  private:
    void placeBesideIssues();

    QString m_userIniPath;
    bool m_german;
    QCheckBox *m_showOnStartUp = nullptr;
};

} // namespace tarvo::core::ui
