#pragma once

#include "platform/ui/WindowManager.h"

namespace tarvo::core::ui {

// About: the program's name, slogan and version, and the links to the maker's support, sales and
// web page.
class AboutWindow final : public tarvo::ui::WindowManager {
    Q_OBJECT

  public:
    explicit AboutWindow(Context &context);

    bool open() override;
    void takeAccepted(const QString &controlName) override;
    // Opens the link of one of the three labels ("Support", "Sales", "Web").
    void openLink(const QString &controlName);
};

} // namespace tarvo::core::ui
