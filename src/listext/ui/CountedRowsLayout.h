#pragma once

#include <QObject>
#include <QPointer>

class QTableView;

namespace tarvo::listext::ui {

class BrowseListModel;

// Lays a table out for the rows its list's count adds after the first page. Rows counted before
// the window painted are laid out at once, so that the table is painted once, with them. Rows
// counted after it (on a thread of their own), below the rows on screen, change only the scroll
// range: laid out anew, the table would paint every row on screen again though none changed.
class CountedRowsLayout final : public QObject {
  public:
    // Lives as long as the view; does nothing once the model is gone or the view shows another.
    CountedRowsLayout(BrowseListModel &model, QTableView *view);

  private:
    void arriving(int firstAdded, bool beforePaint);
    void completed(bool beforePaint);

    // The view's scroll bar signals for as long as the view lives, which may be after the model.
    QPointer<BrowseListModel> m_model;
    QTableView *m_view;
    bool m_rangeOnly = false;
    int m_firstAdded = 0;
    bool m_headerBlocked = false; // the vertical header's signals were blocked before
};

} // namespace tarvo::listext::ui
