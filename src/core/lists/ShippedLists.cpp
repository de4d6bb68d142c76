/*
 * Writes the built-in status, severity, priority and classification entries into their data files
 * and swaps their words between English and German. fieldsOf maps each list to its file label, its
 * text and sort fields and the optional fields it carries; onFile opens that file around one piece
 * of work; entries holds the shipped words with their sort numbers. fill writes only into lists
 * that have no rows at all, and switchLanguage rewrites only general rows whose text and sort
 * still match a shipped entry of the other language.
 */
#include "core/lists/ShippedLists.h"

#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/View.h"
#include "platform/runtime/Text.h"

namespace tarvo::core {

namespace {

// Where a list keeps its text and its order; the priorities are one list for all programs.
struct ListFields {
    const char *label;
    const char *text;
    const char *sort;
    bool perProgram;
    bool gray;
    bool color;
};

// Per list: only Status has GRAY, Status and Priority have COLOR, and Priority has no PrgID and
// sorts on PRIORITYSORT.
ListFields fieldsOf(ShippedLists::List list)
{
    switch (list) {
    case ShippedLists::List::Status:
        return {"Status", "STATUS", "SORT", true, true, true};
    case ShippedLists::List::Severity:
        return {"Severity", "SEVERITY", "SORT", true, false, false};
    case ShippedLists::List::Priority:
        return {"Priority", "PRIORITY", "PRIORITYSORT", false, false, true};
    case ShippedLists::List::Classification:
        return {"Classification", "CLASSIFICATION", "SORT", true, false, false};
    }
    return {};
}

constexpr qint32 Grey = 12632256;
constexpr qint32 Red = 255;

// Runs `work` on the list's file, opened for it alone.
template <typename Work> Result<void> onFile(data::Session &session, ShippedLists::List list, Work work)
{
    // A list whose file is not declared in the session is skipped as a success. The file is closed
    // only when the open succeeded, and the work's result is returned either way.
    data::FileManager *file = session.file(QString::fromLatin1(fieldsOf(list).label));
    if (!file)
        return {};
    Result<void> done = file->open();
    if (done) {
        done = work(*file, fieldsOf(list));
        file->close();
    }
    return done;
}

} // namespace

// Function-local statics built once on the first call. The sort numbers are what switchLanguage
// matches rows by; the status sorts and grey flag are the same as in the workflow table of
// FillStatusList.
const std::vector<ShippedLists::Entry> &ShippedLists::entries(List list)
{
    static const std::vector<Entry> statuses = {
        {"New", "Neu", 1},
        {"Assigned", "Zugewiesen", 2},
        {"Postponed", "Zurückgestellt", 3},
        {"Investigated", "Untersucht", 4},
        {"Resolved", "Gelöst", 5},
        {"Verified", "Überprüft", 6},
        {"Failed", "Fehlgeschlagen", 7},
        {"Closed", "Geschlossen", 8, true},
    };
    static const std::vector<Entry> severities = {
        {"Critical", "Kritisch", 1},
        {"Major", "Schwer", 2},
        {"Minor", "Leicht", 3},
        {"Cosmetic", "Kosmetisch", 4},
    };
    // Only Low and High carry a colour; Normal keeps the default 0.
    static const std::vector<Entry> priorities = {
        {"Low", "Niedrig", 1, false, Grey},
        {"Normal", "Normal", 2},
        {"High", "Hoch", 3, false, Red},
    };
    static const std::vector<Entry> classifications = {
        {"Function", "Funktion", 1},    {"User interface", "Benutzeroberfläche", 2},
        {"Performance", "Leistung", 3}, {"Documentation", "Dokumentation", 4},
        {"Security", "Sicherheit", 5},
    };
    switch (list) {
    case List::Status:
        return statuses;
    case List::Severity:
        return severities;
    case List::Priority:
        return priorities;
    case List::Classification:
        return classifications;
    }
    return statuses;
}

QString ShippedLists::fileLabel(List list)
{
    return QString::fromLatin1(fieldsOf(list).label);
}

const std::vector<ShippedLists::List> &ShippedLists::all()
{
    static const std::vector<List> lists = {List::Status, List::Severity, List::Priority,
                                            List::Classification};
    return lists;
}

// Stops at the first failing list and returns its error; lists handled before it keep what was
// written.
Result<void> ShippedLists::fill(data::Session &session, bool german)
{
    for (List list : all()) {
        Result<void> filled = onFile(session, list, [&](data::FileManager &file, const ListFields &f) {
            data::View view(file, std::vector<data::KeyComponent>{});
            // The count runs over the whole file, rows of every program included, so a single row
            // leaves the list untouched.
            Result<qint64> held = view.count();
            if (!held)
                return Result<void>(held.error());
            if (*held > 0)
                return Result<void>();
            for (const Entry &e : entries(list)) {
                data::Record record = file.newRecord();
                record.setValue(QString::fromLatin1(f.text),
                                QString::fromUtf8(german ? e.german : e.english));
                record.setValue(QString::fromLatin1(f.sort), e.sort);
                // Per-program lists get PrgID 0, the value the status fill treats as the general
                // entries shared by all programs.
                if (f.perProgram)
                    record.setValue(QStringLiteral("PrgID"), 0);
                if (f.gray)
                    record.setValue(QStringLiteral("GRAY"), e.gray ? 1 : 0);
                if (f.color)
                    record.setValue(QStringLiteral("COLOR"), e.color);
                if (Result<void> added = file.insert(record); !added)
                    return added;
            }
            return Result<void>();
        });
        if (!filled)
            return filled;
    }
    return {};
}

// Same per-list order and early stop as fill.
Result<void> ShippedLists::switchLanguage(data::Session &session, bool german)
{
    for (List list : all()) {
        Result<void> switched = onFile(session, list, [&](data::FileManager &file, const ListFields &f) {
            data::View view(file, std::vector<data::KeyComponent>{});
            // Reads at most the first 1000 rows of the file in one page; rows beyond them are not
            // examined.
            Result<std::vector<data::Record>> rows = view.rowsAfter(nullptr, 1000);
            if (!rows)
                return Result<void>(rows.error());
            const QString textField = QString::fromLatin1(f.text);
            for (const data::Record &row : *rows) {
                // Rows of a particular program are never rewritten.
                if (f.perProgram && row.integer(QStringLiteral("PrgID")) != 0)
                    continue;
                const QString text = Text::clip(row.text(textField));
                // A row changes only when both its sort number and its clipped text equal one
                // shipped entry of the other language. Example with german true: a general status
                // row "Assigned" with sort 2 becomes "Zugewiesen"; "Assigned" with sort 5, or a
                // renamed row, stays.
                for (const Entry &e : entries(list)) {
                    if (row.integer(QString::fromLatin1(f.sort)) != e.sort ||
                        text != QString::fromUtf8(german ? e.english : e.german))
                        continue;
                    data::Record record = row;
                    record.setValue(textField, QString::fromUtf8(german ? e.german : e.english));
                    if (Result<void> written = file.update(record, row); !written)
                        return written;
                }
            }
            return Result<void>();
        });
        if (!switched)
            return switched;
    }
    return {};
}

} // namespace tarvo::core
