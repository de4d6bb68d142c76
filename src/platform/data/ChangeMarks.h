#pragma once

#include "platform/runtime/Result.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace tarvo::data {

class Store;

// A data file marked as changed, under the number of its latest change.
struct ChangeMark final {
    QString label;
    qint64 number = 0;
};
using ChangeMarkList = QList<ChangeMark>;

// The latest change of each data file, numbered in one sequence for the whole store. The change
// notices between running copies go out once and are not repeated; a copy that missed one finds
// its files here under a number above the last one it read. One row per file label (the empty
// label: every file), so a reading of what changed is one indexed look-up of a few rows.
class ChangeMarks final {
  public:
    // Marks the files as changed under one new number, in the connection's transaction when one is
    // open; returns the number. No labels: every file.
    static Result<qint64> mark(Store &store, const QStringList &labels);
    // The highest number so far (0: none).
    static Result<qint64> last(Store &store);
    // The files marked after `number`, each with its latest number.
    static Result<ChangeMarkList> since(Store &store, qint64 number);
};

} // namespace tarvo::data

Q_DECLARE_METATYPE(tarvo::data::ChangeMark)
