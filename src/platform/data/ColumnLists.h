#pragma once

#include "platform/data/SqlCondition.h"

#include <QString>
#include <QVariantList>

#include <vector>

namespace tarvo::data {

// The terms of a condition, AND-ed at its top level, that hold one column to a few whole numbers
// written out: "PrgID" IN (?, CAST(? AS INTEGER), 7) or "PrgID" = ?. A statement may then read
// the rows of each value apart, one range of an index per value, in place of testing the list on
// every row it passes.
struct ColumnList final {
    struct Value {
        qint64 number = 0;
        QString sql;         // as the condition writes it: "?", "CAST(? AS INTEGER)", "7"
        QVariantList params; // the parameter of `sql`, if it has one
    };
    QString column;            // quoted, as the condition writes it
    std::vector<Value> values; // each number once, in the order written
    SqlCondition rest;         // the condition without this term; empty when it was the only one

    // Every such term of the condition. Nothing for a condition read otherwise than as SQL text
    // of this form (a value set, a list of texts, a term under OR or NOT).
    static std::vector<ColumnList> of(const SqlCondition &condition);
};

} // namespace tarvo::data
