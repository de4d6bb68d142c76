#pragma once

#include "platform/runtime/IniFile.h"
#include "platform/runtime/Result.h"

#include <QObject>
#include <QPointer>
#include <QSplitter>
#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace tarvo::issues::ui {

// The bars between the browse's panes: they come back where the user left them (kept in the
// program's INI file) and keep their place from the window's edge while the window resizes; the
// panes after them take the difference.
class BrowseBars final : public QObject {
    Q_OBJECT
  public:
    struct Bar final {
        const char *key;      // in the program's INI file ("HSplit Pos")
        const char *fallback; // the place without one; 0 leaves the bar where the layout puts it
        QSplitter *splitter;
    };

    BrowseBars(IniFile programIni, QString section, std::function<void(const Error &)> report);

    // Puts the bars where the user left them and follows the window's size from now on.
    void restore(const std::vector<Bar> &bars);
    // The user moved the bar: its place is kept.
    void save(QSplitter *splitter);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void place(QSplitter *splitter);

    IniFile m_programIni;
    QString m_section;
    std::function<void(const Error &)> m_report;
    std::vector<std::pair<const char *, QPointer<QSplitter>>> m_keys;
    // Where the bars are: the size of the pane before each, kept while the window resizes.
    std::map<QSplitter *, int> m_positions;
};

} // namespace tarvo::issues::ui
