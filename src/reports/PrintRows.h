#pragma once

#include "core/services/ReportServices.h"
#include "platform/data/Record.h"
#include "platform/runtime/Result.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace tarvo::data {
class FileManager;
class Session;
class View;
} // namespace tarvo::data

namespace tarvo::reports {

// The rows a print reads, from the values a list handed over: a view of the print's own over the
// list's file, in the list's order, with the list's filter (tested in memory on the print's own
// copy of the filter's names where it has no SQL form), read a page at a time.
class PrintRows final {
  public:
    // `narrowedBy`: a further condition on the same names, which must have an SQL form.
    static Result<std::unique_ptr<PrintRows>> open(data::Session &session, core::ReportRows rows,
                                                   const QString &narrowedBy = {});
    // Every row of the file in the order of that key, for a caller that has no list of its own.
    static Result<core::ReportRows> wholeFile(data::Session &session, const QString &label,
                                              const QString &key);
    ~PrintRows();

    // The data file the rows are of ("Customer").
    const QString &label() const { return m_rows.file; }
    // Reads only these fields and those of the order, unless the filter is tested in memory.
    void readOnly(const QStringList &fields);
    Result<qint64> count();
    // How many rows a print reads at a time.
    static constexpr int pageOfRows = 200;
    // Up to n rows after the last one read (from the first at the start); empty at the end.
    Result<std::vector<data::Record>> next(int n);

  private:
    PrintRows() = default;

    core::ReportRows m_rows; // holds the names a filter tested in memory reads
    std::unique_ptr<data::View> m_view;
    bool m_inMemory = false;
    std::optional<data::Record> m_anchor;
    bool m_end = false;
};

// Every row of a view from its start, a page at a time; false from `row` stops.
Result<void> forEachRow(data::View &view, const std::function<bool(const data::Record &)> &row);

// The tagged issues in the order in which the issue list shows them, found a page at a time as
// the print asks for them: a query of the list's rows narrowed to the tagged issues, or, for many
// tagged issues, the list's issue numbers read on its index and looked up among the tagged ones.
// Then those that the list does not show, in the order in which they were tagged.
class TaggedOrder final {
  public:
    // From `walkFrom` tagged issues on, the list's numbers are read and the tagged ones picked.
    TaggedOrder(data::Session &session, std::optional<core::ReportRows> rows, std::vector<qint64> tagged,
                std::size_t walkFrom = 10000);
    ~TaggedOrder();

    // The next issue's ID; none after the last. An error when the list's rows cannot be read:
    // the tagged issues are then in no order that the user asked for.
    Result<std::optional<qint64>> next();

  private:
    Result<void> readPage();

    data::Session &m_session;
    std::optional<core::ReportRows> m_listRows;
    std::unique_ptr<PrintRows> m_rows;
    std::vector<qint64> m_tagged;
    std::vector<qint64> m_page;
    size_t m_inPage = 0;
    bool m_listDone = false;
    std::size_t m_walkFrom;
    // The tagged issues not printed yet: it shrinks as the print goes.
    std::unordered_set<qint64> m_unplaced;
    size_t m_rest = 0;
};

} // namespace tarvo::reports
