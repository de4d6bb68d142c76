#pragma once

#include "listext/ui/BrowseListModel.h"

#include <QString>

namespace tarvo::masterdata::ui {

// How the lists of customers draw a row whose status is exactly "disabled".
listext::ui::RowLook disabledLook(const QString &status);

} // namespace tarvo::masterdata::ui
