/*
 * Imports CSV text into one data file inside a single transaction. The first row names the fields;
 * each further row is read into a record, validated and inserted under a savepoint of its own.
 * Refusals that concern only the row (a wrong value count, an unreadable value, or one of three
 * store codes) go into an ImportReport with reasons in the user's words. Any other store failure
 * returns before the outer commit. While rows are written, the session's reporter is swapped for a
 * collector, so the field errors the store reports feed those reasons.
 */
#include "platform/query/CsvImport.h"

#include "platform/data/ErrorCode.h"
#include "platform/data/ErrorReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"
#include "platform/query/CsvReader.h"
#include "platform/runtime/Translator.h"

#include <QDir>

namespace tarvo::query {

namespace {

// Keeps the file errors of refused lines for the report instead of a message per line.
class CollectingReporter final : public data::ErrorReporter {
  public:
    // Each report overwrites the last, so only a line's latest error is kept; run() clears it
    // before each line.
    int report(const data::FileError &error) override
    {
        last = error;
        return 4; // No
    }
    data::FileError last;
};

// Puts the session's own reporter back however the import ends.
class ReporterSwap final {
  public:
    // The previous reporter is read before the new one is set, and the destructor restores it,
    // covering every early return in run().
    ReporterSwap(data::Session &session, data::ErrorReporter *reporter)
        : m_session(session), m_previous(session.reporter())
    {
        m_session.setReporter(reporter);
    }
    ~ReporterSwap() { m_session.setReporter(m_previous); }
    ReporterSwap(const ReporterSwap &) = delete;
    ReporterSwap &operator=(const ReporterSwap &) = delete;

  private:
    data::Session &m_session;
    data::ErrorReporter *m_previous;
};

bool refusesLineOnly(int code)
{
    // Only these three codes refuse a single row; any other store error stops the whole import.
    return code == data::ErrorCode::DuplicateKey || code == data::ErrorCode::InvalidRecordDeclaration ||
           code == data::ErrorCode::RestrictedByRelation;
}

// A failure of the store in the user's words, the store's own text on a line after it.
Error storeFailure(const Error &error, const QString &what)
{
    // A message that is empty after trimming leaves only the user's sentence; otherwise the detail
    // follows after the "|" separator and a translated label.
    const QString detail = error.message.trimmed();
    return makeError(error.code, detail.isEmpty() ? what
                                                  : what + QStringLiteral("|") + translated("Details:") +
                                                        QLatin1Char(' ') + detail);
}

// The field as the user knows it and its value in the record: "ID 42".
QString shownValue(const RegisteredFile &fields, const data::Record &record, int index)
{
    const data::RecordLayout &layout = fields.layout();
    // A field the registration offers uses its shown name and shown value; any other field falls
    // back to the layout's name and its raw value, trimmed.
    if (const QueryField *offered = fields.field(layout.fullFieldName(index)))
        return offered->shownName() + QLatin1Char(' ') + fields.shown(*offered, record);
    return layout.field(index).name + QLatin1Char(' ') + record.value(index).toString().trimmed();
}

// The values of the unique key that another record holds already, as "ID 42"; empty when none is
// found (another user removed it meanwhile).
QString takenKey(data::FileManager &file, const RegisteredFile &fields, const data::Record &record)
{
    const data::RecordLayout &layout = fields.layout();
    for (int k = 0; k < layout.keyCount(); ++k) {
        const data::KeyDecl &key = layout.key(k);
        // Non-unique and dynamic keys are skipped.
        if (!key.unique || key.dynamic)
            continue;
        // A copy is fetched, so the refused record keeps its values. The first unique key that
        // finds a stored record names the clash, shown from the refused record's own values for
        // that key.
        data::Record other = record;
        if (!file.fetch(key.name, other))
            continue;
        QStringList values;
        for (const data::KeyComponent &component : key.components)
            values << shownValue(fields, record, layout.fieldIndex(component.field));
        return values.join(QStringLiteral(", "));
    }
    return {};
}

// Why a line was refused, in the user's words.
QString reasonOf(data::FileManager &file, const RegisteredFile &fields, const data::Record &record,
                 const Error &error, const data::FileError &reported)
{
    if (error.code == data::ErrorCode::DuplicateKey) {
        const QString taken = takenKey(file, fields, record);
        return taken.isEmpty() ? translated("another record holds the same values already")
                               : translated("%1 already exists").arg(taken);
    }
    if (error.code == data::ErrorCode::RestrictedByRelation)
        return translated("a related record does not allow it");
    // A field reported through the collector, together with a message, gives the range sentence,
    // with the message as the range.
    const int field = reported.field.isEmpty() ? -1 : fields.layout().fieldIndex(reported.field);
    if (field >= 0 && !reported.message.isEmpty()) {
        const QueryField *offered = fields.field(reported.field);
        return translated("%1 must lie within %2")
            .arg(offered ? offered->shownName() : fields.layout().field(field).name, reported.message);
    }
    // Otherwise the store's own message is the reason.
    return error.message;
}

} // namespace

QString ImportReport::text() const
{
    QStringList lines;
    // The total counts refused rows too: 8 imported and 2 refused read "8 of 10 rows imported."
    lines << translated("%1 of %2 rows imported.").arg(imported).arg(imported + qsizetype(refused.size()));
    if (!refused.empty())
        lines << translated("Not imported:");
    for (const RefusedRow &r : refused)
        lines << translated("Row %1: %2").arg(r.line).arg(r.reason);
    return lines.join(u'\n');
}

Result<ImportReport> CsvImport::run(const QString &csvText)
{
    // A parse error rejects the whole text before the store is touched.
    auto parsed = CsvReader::parse(csvText);
    if (!parsed)
        return parsed.error().rewrapped(parsed.error().message + QLatin1Char(' ') +
                                        translated("Nothing was imported."));
    const std::vector<CsvRow> &rows = *parsed;
    if (rows.empty())
        return makeError(1, translated("The import file holds no header line. Nothing was imported."));

    std::vector<const QueryField *> columns;
    for (const QString &name : rows.front().fields) {
        const QueryField *f = m_fields.field(name);
        if (!f)
            return makeError(1, translated("The header names %1, which is not a field to import. Nothing was "
                                           "imported.")
                                    .arg(name.isEmpty() ? translated("an empty field") : name));
        // Each header name must map to its own field; an empty name is reported as such.
        if (std::find(columns.begin(), columns.end(), f) != columns.end())
            return makeError(1, translated("The header names %1 twice. Nothing was imported.").arg(f->name));
        columns.push_back(f);
    }

    // The store's failures: what did not happen and where, in the user's words.
    const QString location = QDir::toNativeSeparators(m_file.session().store().location());
    // Every failure before a row is written shares one message naming the store's location.
    const auto unwritable = [&](const Error &error) {
        return storeFailure(error,
                            translated("The import cannot write to %1. Nothing was imported.").arg(location));
    };
    if (auto opened = m_file.checkWritable(); !opened)
        return unwritable(opened.error());
    auto conn = m_file.connection();
    if (!conn)
        return unwritable(conn.error());
    // All rows go into this one transaction and are kept only by its commit at the end.
    data::Transaction transaction(**conn);
    if (!transaction.started())
        return unwritable(transaction.started().error());

    CollectingReporter collector;
    ReporterSwap swap(m_file.session(), &collector);
    ImportReport report;
    for (size_t r = 1; r < rows.size(); ++r) {
        const CsvRow &row = rows[r];
        // A row with too many or too few values is refused without reading any of them.
        if (row.fields.size() != qsizetype(columns.size())) {
            report.refused.push_back({row.line, translated("%1 values where the header names %2")
                                                    .arg(row.fields.size())
                                                    .arg(columns.size())});
            continue;
        }
        data::Record record = m_file.newRecord();
        QString refusal;
        // Reading stops at the first value that fails, and that value's message becomes the
        // refusal.
        for (size_t c = 0; c < columns.size() && refusal.isEmpty(); ++c) {
            auto value = m_fields.read(*columns[c], row.fields.at(qsizetype(c)));
            if (value)
                record.setValue(columns[c]->index, *value);
            else
                refusal = value.error().message;
        }
        if (refusal.isEmpty()) {
            Result<void> added;
            {
                // Each line in a savepoint of its own: a refused line leaves the transaction usable.
                data::Transaction line(**conn);
                if (!line.started())
                    return unwritable(line.started().error());
                // Cleared so that a reason is never taken from an earlier line's report.
                collector.last = {};
                // validate, insert and the savepoint's commit run in turn, each only if the step
                // before succeeded.
                added = m_file.validate(record);
                if (added)
                    added = m_file.insert(record);
                if (added)
                    added = line.commit();
            }
            if (!added) {
                // The whole import is undone: the rows before were not imported either.
                if (!refusesLineOnly(added.error().code))
                    return storeFailure(added.error(),
                                        translated("The import stopped at row %1: the record cannot be "
                                                   "written to %2. Nothing was imported.")
                                            .arg(row.line)
                                            .arg(location));
                // Only row-level refusals get here; the savepoint has already gone out of scope.
                refusal = reasonOf(m_file, m_fields, record, added.error(), collector.last);
            }
        }
        if (refusal.isEmpty())
            ++report.imported;
        else
            report.refused.push_back({row.line, refusal});
    }
    // Refused rows do not prevent the commit; the imported rows are kept together.
    if (auto committed = transaction.commit(); !committed)
        return unwritable(committed.error());
    return report;
}

} // namespace tarvo::query
