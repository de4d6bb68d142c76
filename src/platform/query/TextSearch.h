#pragma once

#include "platform/data/View.h"
#include "platform/query/RegisteredFile.h"

#include <QSet>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace tarvo::data {
class SqlDialect;
}

namespace tarvo::query {

// The text search of a list: which records hold a text in one of their text fields or memos,
// or in one of their numbers as the list shows them (never in a number's stored form), with or
// without regard to case. Where it can, the store finds the records itself: through the file's
// text index, or by comparing each field in SQL; only numbers as shown, and the rows a PostgreSQL
// index merely narrows to, are compared here. Each way finds the same records.
class TextSearch final {
  public:
    // The values that tell a hit apart: its ID, then those of up to two further fields (0 where
    // there are none).
    using Key = std::array<qint64, 3>;

    // `idField` names the field whose values the search returns ("BUG:ID"); `furtherFields` those
    // that tell apart the records of one ID (a mass e-mail's log entries by their date and time).
    TextSearch(const RegisteredFile &file, const QString &idField, const QStringList &furtherFields = {});

    // Whether the record holds the text. The text is taken without trailing blanks; a blank
    // text is in no record. "Case Insensitive" compares the texts case-folded.
    bool matches(const data::Record &record, const QString &text, bool ignoreCase) const;

    // Called after each page of records read with the number read so far; false stops the search.
    // A statement that fails while it says false (one its caller stopped) ends the search with
    // what it found, not with an error.
    using Progress = std::function<bool(qint64 read)>;

    // Whether the text is too short for the file's text index: such a search reads every record,
    // in parts (on PostgreSQL several at once), and tells its progress after each: progressTotal()
    // in proportion to the part of the file scanned.
    static bool readsEveryRecord(const QString &text);

    // The number a search's progress is told against: the list's rows where the view has counted
    // them, else the file's highest row id (one index lookup; no count of the list).
    static Result<qint64> progressTotal(const data::View &view);

    // The hits in no particular order, for a caller that keeps them as a set (tags them): the
    // list is then read in whatever order the store reads it fastest, not in the view's.
    void setAnyOrder(bool anyOrder) { m_anyOrder = anyOrder; }

    // The IDs of the records of the view that hold the text, in the view's order, or ascending
    // when the rows the text index named were compared here (on PostgreSQL), or in the view's
    // order within each part of a search that reads every record. The view is the
    // list's own (its order, range and filters); the search reads a copy of it. A blank text
    // searches nothing and finds nothing. Without `useIndex` every record is read and compared
    // here: the plain scan that the other ways must agree with.
    Result<std::vector<qint64>> search(const data::View &view, const QString &text, bool ignoreCase,
                                       const Progress &progress = {}, bool useIndex = true) const;
    // The same hits told by the ID and the further fields.
    Result<std::vector<Key>> searchKeys(const data::View &view, const QString &text, bool ignoreCase,
                                        const Progress &progress = {}, bool useIndex = true) const;

  private:
    // searchKeys() but for its stop: a statement stopped there fails here.
    Result<std::vector<Key>> keysOf(const data::View &view, const QString &text, bool ignoreCase,
                                    const Progress &progress, bool useIndex) const;
    // Whether the text (case-folded for a search without regard to case) can stand inside a
    // number as shown: then the numbers are compared too, and no text index can serve the search.
    bool mayBeInNumber(const QString &wanted) const;
    bool holds(const data::Record &record, const QString &wanted, bool ignoreCase, bool numbers) const;
    // The condition under which the store itself finds exactly the rows whose texts hold the
    // text: each field compared with every spelling the comparison takes as the text. None when
    // there are too many spellings.
    std::optional<data::SqlCondition> scanCondition(const data::SqlDialect &dialect, const QString &wanted,
                                                    bool ignoreCase) const;
    // The IDs of the view's rows within the list's filter that the condition (if any) and `keep`
    // (if given, asked with each row id) keep, read in the view's order without their texts.
    Result<std::vector<Key>> idsWhere(data::View &view, const data::SqlCondition &listFilter,
                                      const data::SqlCondition &rows, const Progress &progress,
                                      const std::function<bool(qint64 rowId)> &keep = {}) const;
    // The file opened for a read in parts of row ids: its highest row id, and what each part's share
    // of the progress is told against (the list's length where it is known, else that row id, as
    // the caller's progress window takes it).
    struct RowSpan {
        qint64 top = 0;
        qint64 total = 0;
    };
    Result<RowSpan> rowSpan(data::View &view) const;
    // The filter narrowed to the rows the condition selects (either may be empty).
    static data::SqlCondition narrowed(const data::SqlCondition &filter, const data::SqlCondition &rows);
    // The rows whose row ids are after `from`, up to `to`.
    static data::SqlCondition rowIdsIn(qint64 from, qint64 to);
    // As idsWhere, the file read in parts of row ids with the progress after each; the IDs in the
    // view's order within each part.
    Result<std::vector<Key>> idsInParts(data::View &view, const data::SqlCondition &listFilter,
                                        const data::SqlCondition &rows, const Progress &progress) const;
    // The hits among the view's rows within the list's filter, each row's texts (and numbers) compared
    // here, read in parts of row ids in no particular order; the progress after each part.
    Result<std::vector<Key>> comparedInParts(data::View &view, const data::SqlCondition &listFilter,
                                             const QString &wanted, bool ignoreCase, bool numbers,
                                             const Progress &progress) const;
    // The IDs of the view's rows within the list's filter among the rows the index found.
    Result<std::vector<Key>> idsFound(data::View &view, const data::SqlCondition &listFilter,
                                      const data::SqlCondition &foundRows, const Progress &progress) const;
    // The search over the rows the text index named, by their ids, within the list's filter.
    Result<std::vector<Key>> searchRows(data::View &view, const data::SqlCondition &listFilter,
                                        const std::vector<qint64> &rows, const QString &wanted,
                                        bool ignoreCase, const Progress &progress) const;

    // The key of a record read whole.
    Key keyOf(const data::Record &record) const;
    // The names of the key's fields, the ID first.
    QStringList keyFieldNames() const;

    const RegisteredFile &m_file;
    std::vector<int> m_keyFields;              // the ID's field, then the further ones
    std::vector<int> m_texts;                  // text fields and memos
    std::vector<const QueryField *> m_numbers; // every other field, compared as shown
    QSet<uint> m_numberCharacters;             // what numbers as shown are written with
    bool m_anyOrder = false;
};

} // namespace tarvo::query
