#pragma once

#include "listext/ui/BrowseListModel.h"
#include "support/Eventually.h"

#include <QAbstractItemView>
#include <QApplication>

namespace tarvo::test {

// Runs the events until no list of the application waits for its loader's worker: a search, a
// sort, the ids of a sorted list, a read anew (false after half a minute).
inline bool listsIdle()
{
    using tarvo::listext::Loading;
    return eventually([] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *view = qobject_cast<QAbstractItemView *>(w))
                if (auto *model = qobject_cast<tarvo::listext::ui::BrowseListModel *>(view->model()))
                    if (model->loader().state() &
                        (Loading::Searching | Loading::Sorting | Loading::Placing | Loading::AwaitingIds))
                        return false;
        return true;
    });
}

} // namespace tarvo::test
