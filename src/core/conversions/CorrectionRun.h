#pragma once

#include "platform/data/Record.h"
#include "platform/runtime/Result.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo::data {
class Connection;
class FileManager;
class Session;
class View;
} // namespace tarvo::data

namespace tarvo::core {

class CorrectionProgress;

// What every data correction works with: managers whose failed writes stay quiet (the
// corrections go on past a record that cannot be written), its progress, one transaction for
// all its writes, and walks over a file a page at a time.
class CorrectionRun final {
  public:
    CorrectionRun(data::Session &session, CorrectionProgress &progress);
    ~CorrectionRun();
    CorrectionRun(const CorrectionRun &) = delete;
    CorrectionRun &operator=(const CorrectionRun &) = delete;

    // The text a message shows for an error of the conversion.
    static QString errorText(const Error &error);

    data::FileManager &file(const QString &label);
    CorrectionProgress &progress() const { return m_progress; }

    // The number of records of a file (0 when it cannot be read).
    qint64 count(const QString &label);
    // The number of records the view reads (0 when it cannot be read).
    qint64 count(data::View &view);
    // Calls visit for every record of the view in its order, reading a page at a time.
    Result<void> forEach(data::View &view, const std::function<void(data::Record &)> &visit);
    // Every record of a file in stored order, which writes to the visited records do not move.
    Result<void> forEach(const QString &label, const std::function<void(data::Record &)> &visit);
    // The file's first record in stored order, none when it is empty.
    std::optional<data::Record> firstRecord(const QString &label);

    // Writes the fields of a record read before as `stored` that it changes, through the checked
    // write, or adds a new one; a failure is returned, not reported, and marks the correction as
    // failed (see failure()).
    Result<void> write(data::FileManager &file, data::Record &record, const data::Record &stored);
    Result<void> add(data::FileManager &file, data::Record &record);

    // A row that a statement found to change: its row id and the value its field is to take.
    struct RowValue {
        qint64 row;
        QVariant value;
    };
    // The rows a statement selects as (row id, value), in the order it gives them. A failure marks
    // the correction as failed and shows the stop message.
    std::optional<std::vector<RowValue>> rowValues(data::Connection &conn, const QString &sql);
    // The rows of the issue file a resumable correction commits at a time.
    static constexpr size_t IssueBatch = 50000;

    // Gives each row its value of `field`: it is read and the field written where it still differs.
    // Committed every `batch` rows when the correction is resumable, else in one transaction;
    // each committed part counts as its share of `steps` progress steps.
    void setField(data::FileManager &file, const QString &field, const std::vector<RowValue> &rows,
                  size_t batch, qint64 steps);

    // Runs the correction in one transaction, so that it is either fully written or not at all.
    // A transaction that cannot start or commit shows the stop message.
    void inTransaction(const std::function<void()> &body);

    // The connection for statements that write `written` from `read`: both opened, the first for
    // writing. Null, the stop message shown, when either cannot be.
    data::Connection *statementConnection(data::FileManager &written, data::FileManager &read);
    // Shows an error as the stop message.
    static void stop(const Error &error);

    // Takes the planner's statistics of a file anew after a correction wrote many of its rows.
    Result<void> tookBulkWrites(const QString &label);

    // PRG:ID of the program with exactly this name, none when no program has it.
    std::optional<qint64> programId(const QString &name);

    // The first read or write of the correction that failed: it was not completed and is not
    // recorded as applied. A correction that writes other than through write() and add() tells
    // its failures here.
    void fail(const Error &error);
    const std::optional<Error> &failure() const { return m_failure; }

  private:
    Result<void> guarded(const std::function<Result<void>()> &write);
    Result<void> guardedWrite(const std::function<Result<void>()> &write);

    std::unique_ptr<data::Session> m_session;
    CorrectionProgress &m_progress;
    std::optional<data::Record> m_program;
    std::optional<Error> m_failure;
};

} // namespace tarvo::core
