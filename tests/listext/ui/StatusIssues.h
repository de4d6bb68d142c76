#pragma once

#include "listext/ColumnDefinition.h"
#include "platform/data/FileManager.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace tarvo::listext::test {

// The columns of a list of issues by their ID and Status, both sortable.
inline ColumnDefinitions statusColumns()
{
    ColumnDefinition id;
    id.field = QStringLiteral("BUG:ID");
    id.header = id.description = QStringLiteral("ID");
    id.picture = QStringLiteral("@n_7");
    id.sortable = true;
    ColumnDefinition status;
    status.field = QStringLiteral("BUG:Status");
    status.header = status.description = QStringLiteral("Status");
    status.picture = QStringLiteral("@s20");
    status.sortable = true;
    return {id, status};
}

// Issues 1 to n, issue i with the status statuses[i % statuses.size()]: a list whose Status order has
// ties across its pages.
inline void addStatusIssues(data::FileManager &bugs, int n, const QStringList &statuses)
{
    for (int i = 1; i <= n; ++i) {
        data::Record r = bugs.newRecord();
        r.setValue(QStringLiteral("ID"), i);
        r.setValue(QStringLiteral("Status"), statuses.at(i % statuses.size()));
        ASSERT_TRUE(bugs.insert(r).ok());
    }
}

} // namespace tarvo::listext::test
