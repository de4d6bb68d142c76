#pragma once

#include "listext/ui/BrowseListModel.h"
#include "support/Eventually.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace tarvo::test {

// Runs the events until no list of the application waits for its loader's worker: a search, a
// sort, the ids of a sorted list, a read anew, a row located, the rows its view asked for, and its
// view asked for no more as it painted what came (false after half a minute).
inline bool listsIdle()
{
    using tarvo::listext::Loading;
    int quiet = 0;
    return eventually([&quiet] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *view = qobject_cast<QAbstractItemView *>(w))
                if (auto *model = qobject_cast<tarvo::listext::ui::BrowseListModel *>(view->model()))
                    if ((model->loader().state() &
                         (Loading::Searching | Loading::Sorting | Loading::Placing | Loading::AwaitingIds)) ||
                        model->loader().asking() || model->loader().locating()) {
                        quiet = 0;
                        return false;
                    }
        // Rows that came are painted at the next round of events, which may ask for more.
        return ++quiet >= 3;
    });
}

// What a view shows in the cell once the row came: the model only asks for a row it does not
// hold, and the row comes later (from the loader's pager, or read as the events are next taken).
inline QVariant shownData(const tarvo::listext::ui::BrowseListModel &model, int row, int column = 0,
                          int role = Qt::DisplayRole)
{
    const QModelIndex index = model.index(row, column);
    // A pass of the events at a time, asked again as a view paints again: what others ask for
    // meanwhile (a model tester asks for the first row) may take the rows' place.
    QDeadlineTimer deadline(30000);
    const tarvo::listext::ListLoader &loader = model.loader();
    while (!loader.heldRow(row) && !deadline.hasExpired()) {
        (void)model.data(index, role);
        if (!loader.asking())
            break;
        QCoreApplication::sendPostedEvents();
        if (!loader.heldRow(row))
            QThread::msleep(1);
    }
    return model.data(index, role);
}

// The row once it is held: asked for as a view asks for it, and the events taken until its page
// came (null for a row outside the list, or after half a minute). What a test reads of a row the
// window's actions would take once it is here.
inline const tarvo::listext::SourceRow *heldRow(const tarvo::listext::ui::BrowseListModel &model, int row)
{
    QDeadlineTimer deadline(30000);
    while (row >= 0 && row < model.rowCount()) {
        if (const tarvo::listext::SourceRow *held = model.sourceRow(row))
            return held;
        if (deadline.hasExpired())
            break;
        QCoreApplication::sendPostedEvents();
        if (!model.loader().heldRow(row))
            QThread::msleep(1);
    }
    return nullptr;
}

// A field's value in the row, and the cell's text, once the row is held (heldRow).
inline QVariant heldValue(const tarvo::listext::ui::BrowseListModel &model, int row, const QString &field)
{
    return heldRow(model, row) ? model.rawValue(row, field) : QVariant();
}
inline QString heldText(const tarvo::listext::ui::BrowseListModel &model, int row, const QString &field)
{
    return heldRow(model, row) ? model.cellText(row, field) : QString();
}

} // namespace tarvo::test
