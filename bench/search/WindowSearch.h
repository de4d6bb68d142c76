#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace tarvo::bench {

class BenchFolder;

// The issue browse window itself, offscreen, opened as a user limited to 30 of the 50 programs
// with no program selected, tab "all" and the fixed issues shown: what the list shows is the
// program limit alone. A search there tags its hits and shows only them, as the user sees it.
class WindowSearch final {
  public:
    struct Shown {
        qint64 count = 0;
        std::vector<qint64> page; // the first 100 rows' IDs
    };

    WindowSearch(BenchFolder &folder, const QString &programLimit);
    ~WindowSearch();
    WindowSearch(const WindowSearch &) = delete;
    WindowSearch &operator=(const WindowSearch &) = delete;

    // Runs the search until the window is idle; what the list shows then.
    Shown search(const QString &text, bool ignoreCase = false);

  private:
    struct Window;
    std::unique_ptr<Window> m_window;
};

} // namespace tarvo::bench
