#pragma once

#include "issues/IssueRowLook.h"

#include <QObject>
#include <QString>

#include <functional>

namespace tarvo::data {
class Session;
}

namespace tarvo::listext::ui {
class BrowseList;
class ListWindow;
} // namespace tarvo::listext::ui

namespace tarvo::issues::ui {

// The status part of the issue list's popup: "Set Status" with the statuses of the selected
// program, and the "less than" and "greater than" filters of the status column, which compare the
// statuses' sort numbers.
class BrowseStatusMenu final : public QObject {
    Q_OBJECT
  public:
    // `look` gives the statuses and whether the workflow runs; `release` the release the browse
    // shows.
    BrowseStatusMenu(listext::ui::ListWindow &window, listext::ui::BrowseList &issues, data::Session &session,
                     const IssueRowLook &look, std::function<QString()> release);

    // Takes over the popup's status filters and builds "Set Status" each time the popup shows.
    void install();
    // Rebuilds the popup's "Set Status" part for the current issue.
    void build();
    // The current issue's sort number becomes the bound of the status column's "less than" (-1)
    // or "greater than" (+1) filter.
    void filterByOrder(int direction);
    // Sets the status at a position (from 1) of the status list on the issue and saves it.
    void change(qint64 id, int position);

  Q_SIGNALS:
    // The save of a status change ran: the issue shows again.
    void statusChanged();

  private:
    void routeFilters();

    listext::ui::ListWindow &m_window;
    listext::ui::BrowseList &m_issues;
    data::Session &m_session;
    const IssueRowLook &m_look;
    std::function<QString()> m_release;
};

} // namespace tarvo::issues::ui
