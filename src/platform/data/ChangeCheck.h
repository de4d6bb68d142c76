#pragma once

#include "platform/data/Record.h"
#include "platform/runtime/Result.h"

#include <functional>
#include <vector>

namespace tarvo::data {

class FileManager;
class RelationManager;

// What lets several users change one record at once: a change is written only over the values it
// was made from. The row is read again and held for the rest of the transaction (FOR UPDATE on
// PostgreSQL; SQLite's write transaction holds the whole file), every field the change touches
// must still hold what was read, and only those fields are written, so that another user's change
// of any other field stays.
class ChangeCheck final {
  public:
    // Message "Record Changed by Another User".
    static constexpr int MessageChanged = 39;

    // Reads row `rowId` into `record` and holds it until the transaction ends; code 35 when the
    // row is gone. Not reported.
    static Result<void> fetchHeld(FileManager &file, qint64 rowId, Record &record);

    // For a run that writes many rows it read before: reads row `rowId` again into `record` and
    // holds it, as fetchHeld; false, not reported, when another user deleted it meanwhile, so
    // that the run leaves it out and goes on with the others.
    static Result<bool> fetchHeldIfThere(FileManager &file, qint64 rowId, Record &record);

    // Where a record stands for a change that a run makes to many records (a mass update).
    enum class Reach { Ready, Gone, Held };
    // Inside the run's transaction: reads the record whose key fields `record` holds by `key`
    // and, unless another user holds it in a form (Held), again under the row's hold: Ready, with
    // the row as stored in `record`. Gone when the row no longer exists, also when another user
    // deleted it between the two reads, so that the run goes on with the others.
    static Result<Reach> reach(FileManager &file, const QString &key, Record &record);
    // The fields that `record` changes against `read` and that `current` holds neither as read nor
    // as changed: another user changed them too.
    static std::vector<int> conflicts(const Record &record, const Record &read, const Record &current);
    // Reads and holds the row of `record` into `current`; code RecordChanged (not reported: the
    // caller decides what the user sees) when conflicts() finds a field.
    static Result<void> check(FileManager &file, const Record &record, const Record &read, Record &current);
    // `current` with every field that `record` changed against `read`: the user's change carried
    // onto the row as another user left it.
    static Record merged(const Record &record, const Record &read, const Record &current);
    // After a change came back with code RecordChanged: reads the row again and asks whether to
    // reload it. Yes puts the row as stored into `record`, No keeps the user's change on top of
    // it; either way `read` becomes the row as stored, so that saving again writes over it. Code
    // 35 (reported) when the row has gone meanwhile.
    static Result<void> reread(FileManager &file, Record &record, Record &read);

    // A change of a few fields of one stored record that the user makes in one gesture (a drag, a
    // move): in one transaction the row of `record` is read again and held, `change` is applied
    // to it, and only the fields it changed are written, through `relations` when given so that
    // the relation rules apply. A record another user holds in a form is left to that user: code
    // RecordHeld, reported (message 43) unless the change is one the program makes of itself and
    // may leave for later. `record` ends as stored.
    enum class WhenHeld { Report, LeaveQuietly };
    static Result<void> changeOne(FileManager &file, Record &record,
                                  const std::function<void(Record &)> &change,
                                  RelationManager *relations = nullptr, WhenHeld whenHeld = WhenHeld::Report);
};

} // namespace tarvo::data
