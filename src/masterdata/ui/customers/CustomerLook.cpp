#include "masterdata/ui/customers/CustomerLook.h"

namespace tarvo::masterdata::ui {

namespace {

// The text colour of a disabled customer or contact (00BBGGRR).
constexpr int DisabledColour = 12615808;

} // namespace

listext::ui::RowLook disabledLook(const QString &status)
{
    listext::ui::RowLook look;
    // Only the exact word marks a disabled row.
    if (status == QLatin1String("disabled"))
        look.colors = {DisabledColour, 0xFFFFFF, 0xFFFFFF, DisabledColour};
    return look;
}

} // namespace tarvo::masterdata::ui
