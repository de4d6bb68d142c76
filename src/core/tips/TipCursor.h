#pragma once

#include "platform/runtime/Result.h"

#include <QString>

#include <optional>

namespace tarvo::data {
class FileManager;
}

namespace tarvo::core {

// One tip of the Tips file; an empty one (ID 0) where the file has none to show.
struct Tip final {
    qint32 id = 0;
    QString caption;
    QString text;
};

// Finds tips in the Tips file by their number: a given one, or the nearest before or after a
// number, so that gaps in the numbering are stepped over.
class TipCursor final {
  public:
    explicit TipCursor(data::FileManager &tips) : m_tips(tips) {}

    // The number of tips in the file.
    Result<qint64> count();
    // The tip of that number; none when the file has no tip numbered so.
    Result<std::optional<Tip>> numbered(qint32 id);
    // The tip with the smallest number above `id`, or the largest below it.
    Result<std::optional<Tip>> after(qint32 id);
    Result<std::optional<Tip>> before(qint32 id);

  private:
    data::FileManager &m_tips;
};

} // namespace tarvo::core
