/*
 * Stores a window's geometry as the four integer keys X, Y, Width and Height in one section of the
 * library's ini file, and opens the file again on every load and save.
 */
#include "access/ui/VuvuzuPositions.h"

#include "access/VuvuzuPaths.h"
#include "platform/runtime/IniFile.h"

namespace tarvo::access {

std::optional<ui::WindowPosition> VuvuzuPositions::load(const QString &section) const
{
    const IniFile ini(VuvuzuPaths::vuvuzuIni());
    const QRect place(ini.intValue(section, QStringLiteral("X"), 0),
                      ini.intValue(section, QStringLiteral("Y"), 0),
                      ini.intValue(section, QStringLiteral("Width"), 0),
                      ini.intValue(section, QStringLiteral("Height"), 0));
    // Absent keys read as the default 0 passed above, so a zero or negative size means no stored
    // position and the caller keeps its own. X and Y may be 0 or negative.
    if (place.width() <= 0 || place.height() <= 0)
        return std::nullopt;
    return ui::WindowPosition{place, false};
}

void VuvuzuPositions::save(const QString &section, const ui::WindowPosition &position)
{
    IniFile ini(VuvuzuPaths::vuvuzuIni());
    // Only the geometry is written, and the results of the four writes are not checked.
    const QRect &r = position.geometry;
    (void)ini.setIntValue(section, QStringLiteral("X"), r.x());
    (void)ini.setIntValue(section, QStringLiteral("Y"), r.y());
    (void)ini.setIntValue(section, QStringLiteral("Width"), r.width());
    (void)ini.setIntValue(section, QStringLiteral("Height"), r.height());
}

} // namespace tarvo::access
