#pragma once

#include "platform/ui/WindowPositionStore.h"

namespace tarvo::access {

// The library's window positions: "Vuvuzu.ini", one section per window with "X", "Y", "Width"
// and "Height".
class VuvuzuPositions final : public ui::WindowPositionStore {
  public:
    std::optional<ui::WindowPosition> load(const QString &section) const override;
    void save(const QString &section, const ui::WindowPosition &position) override;
};

} // namespace tarvo::access
