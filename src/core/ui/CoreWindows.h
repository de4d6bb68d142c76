#pragma once

namespace tarvo::core::ui {

// Registers the core's own windows that the frame's menu and toolbars start: tip of the day,
// about, feedback, key features, system routines and user settings.
class CoreWindows final {
  public:
    static void install();
};

} // namespace tarvo::core::ui
