#pragma once

#include "platform/data/Record.h"
#include "platform/runtime/Result.h"

namespace tarvo::data {

class FileManager;

// A record that its parent's deletion takes with it (a note of an issue, an issue of a program)
// is never written under a parent that was deleted, and its parent stays until the write's
// transaction ends: on PostgreSQL the parent row is locked against deletion (FOR KEY SHARE), and
// a deletion locks the parent before it looks for children, so the two take turns; on SQLite the
// write transaction holds the whole file. A deletion leaves a note of the parent it removed, so a
// write that comes after it (a form opened before) finds the parent gone, not merely missing. No
// child is ever left behind without its parent.
class ParentRows final {
  public:
    // Checks and holds every parent of `record` whose deletion cascades to it. With `was` (the row
    // as stored), only the parents that the change moves the record to. A link of zero or blank
    // names no parent. Code RestrictedByRelation, not reported, when a parent was deleted.
    static Result<void> hold(FileManager &child, const Record &record, const Record *was = nullptr);
    // Notes, in the deletion's transaction, that `stored` went with its children.
    static Result<void> forget(FileManager &parent, const Record &stored);
    // Whether records of this file have such parents at all.
    static bool anyFor(FileManager &child);
};

} // namespace tarvo::data
