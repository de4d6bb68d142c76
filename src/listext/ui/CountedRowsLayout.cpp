#include "listext/ui/CountedRowsLayout.h"

#include "listext/ui/BrowseListModel.h"

#include <QHeaderView>
#include <QTableView>

namespace tarvo::listext::ui {

CountedRowsLayout::CountedRowsLayout(BrowseListModel &model, QTableView *view)
    : QObject(view), m_model(&model), m_view(view)
{
    connect(&model, &BrowseListModel::countArriving, this, &CountedRowsLayout::arriving);
    connect(&model, &BrowseListModel::countCompleted, this, &CountedRowsLayout::completed);
}

void CountedRowsLayout::arriving(int firstAdded, bool beforePaint)
{
    // The rows on screen reach the bottom of the viewport and all stand above the new ones.
    const int lastShown = m_view->rowAt(m_view->viewport()->height() - 1);
    m_rangeOnly = !beforePaint && m_view->isVisible() && lastShown >= 0 && lastShown < firstAdded;
    m_firstAdded = firstAdded;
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
        // A table scrolled as far as it went showed its last row at its bottom; with rows after
        // it, it shows a whole row at its top again, and the first rows added come on screen.
        const int lastShown = m_view->rowAt(m_view->viewport()->height() - 1);
        if (lastShown < 0 || lastShown >= m_firstAdded)
            m_view->viewport()->update();
    } else if (beforePaint) {
        m_view->doItemsLayout();
    }
}

} // namespace tarvo::listext::ui
