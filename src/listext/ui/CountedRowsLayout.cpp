#include "listext/ui/CountedRowsLayout.h"

#include "listext/ui/BrowseListModel.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace tarvo::listext::ui {

CountedRowsLayout::CountedRowsLayout(BrowseListModel &model, QTableView *view)
    : QObject(view), m_model(&model), m_view(view)
{
    connect(&model, &BrowseListModel::countArriving, this, &CountedRowsLayout::arriving);
    connect(&model, &BrowseListModel::countCompleted, this, &CountedRowsLayout::completed);
    // After the view's own handling of the move, before it paints.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &CountedRowsLayout::scrolled);
}

void CountedRowsLayout::scrolled()
{
    // A hidden table shows no row.
    if (!m_model || m_view->model() != m_model || !m_model->countEstimated() || !m_view->isVisible())
        return;
    // The rows on screen, once the table is laid out for them (not while the list is read anew);
    // below the last row, the viewport shows the list's end.
    const int top = m_view->rowAt(0);
    const int bottom = m_view->rowAt(m_view->viewport()->height() - 1);
    if (top < 0)
        return;
    const int lastShown = bottom < 0 ? m_model->rowCount() - 1 : bottom;
    if (lastShown < m_model->firstHeld() + m_model->heldCount())
        return;
    // A failed count leaves the list as read; the next read reports it.
    (void)m_model->completeCount();
}

void CountedRowsLayout::arriving(int firstAdded, bool beforePaint)
{
    // The rows on screen reach the bottom of the viewport and all stand above the new ones.
    const int lastShown = m_view->rowAt(m_view->viewport()->height() - 1);
    m_rangeOnly = !beforePaint && m_view->isVisible() && lastShown >= 0 && lastShown < firstAdded;
    // The table learns of new rows from its vertical header's new sections and lays itself out
    // anew, its whole viewport with it; the header's word is held back and the table told of its
    // scroll range alone.
    if (m_rangeOnly)
        m_headerBlocked = m_view->verticalHeader()->blockSignals(true);
}

void CountedRowsLayout::completed(bool beforePaint)
{
    if (m_rangeOnly) {
        m_rangeOnly = false;
        m_view->verticalHeader()->blockSignals(m_headerBlocked);
        QMetaObject::invokeMethod(m_view, "updateGeometries");
    } else if (beforePaint) {
        m_view->doItemsLayout();
    }
}

} // namespace tarvo::listext::ui
