#pragma once

#include <QString>

#include <vector>

namespace tarvo::data {
class FileManager;
}
namespace tarvo::query {
class TextSearch;
}

namespace tarvo::bench {

class RawDb;
class WindowSearch;

// What the issue browse does after a search with no program selected: the hits tagged, then
// "Show only tagged records", which counts the list and reads its first page under the program
// limit and the tags. Ours through the tag queue, the expression language and a view; raw: the
// hits into a temporary table, then the same count and page joined with it; and, given a window,
// the same search in the issue browse itself until it shows only the tagged rows. Sides
// alternating.
class TaggedBench final {
  public:
    struct Case {
        const char *label;
        QString text;
    };

    TaggedBench(data::FileManager &bugs, const query::TextSearch &search, RawDb &raw, int repetitions)
        : m_bugs(bugs), m_search(search), m_raw(raw), m_repetitions(repetitions)
    {
    }
    // Prints one line per case; false when the sides read different issues.
    bool run(const std::vector<Case> &cases, WindowSearch *window = nullptr);

  private:
    data::FileManager &m_bugs;
    const query::TextSearch &m_search;
    RawDb &m_raw;
    int m_repetitions;
};

} // namespace tarvo::bench
