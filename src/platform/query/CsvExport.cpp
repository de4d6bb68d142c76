/*
 * Writes CSV through a CsvWriter in three steps that must come in order. begin() resolves the
 * columns and writes the header, write() adds one line per record or per set of records, and end()
 * flushes and releases the device. Each column pairs an index into m_files with a field, and each
 * value is that file's shown text for the field. writeRecords() runs the whole sequence for a list
 * of key ids fetched from one file.
 */
#include "platform/query/CsvExport.h"

#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"

#include <QFileDevice>

namespace tarvo::query {

CsvExport::CsvExport(const RegisteredFile &file, QStringList fieldNames)
    : m_files{&file}, m_names(std::move(fieldNames))
{
}

CsvExport::CsvExport(std::vector<const RegisteredFile *> files) : m_files(std::move(files)) {}

Result<void> CsvExport::begin(QIODevice &device)
{
    // Columns are rebuilt on every begin(), so the object can start a new export after end().
    m_columns.clear();
    if (m_names.isEmpty()) {
        for (size_t file = 0; file < m_files.size(); ++file)
            for (const QueryField &f : m_files[file]->fields())
                m_columns.push_back({file, &f});
    } else {
        // Named fields are looked up only in the first file. The first unknown name fails before
        // any header is written.
        for (const QString &name : m_names) {
            const QueryField *f = m_files.front()->field(name);
            if (!f)
                return makeError(1, QStringLiteral("%1 is not a field of the export").arg(name));
            m_columns.push_back({0, f});
        }
    }
    m_device = &device;
    m_writer.emplace(device);
    m_written = 0;
    QStringList header;
    for (const Column &c : m_columns)
        header << c.field->name;
    return m_writer->writeRecord(header);
}

Result<void> CsvExport::write(const data::Record &record)
{
    return write(std::vector<const data::Record *>{&record});
}

Result<void> CsvExport::write(const std::vector<const data::Record *> &records)
{
    // Without begin(), or after end(), nothing is written.
    if (!m_writer)
        return makeError(1, QStringLiteral("The export has not begun"));
    if (records.size() != m_files.size())
        return makeError(1, QStringLiteral("The export takes %1 records at a time, not %2")
                                .arg(m_files.size())
                                .arg(records.size()));
    QStringList values;
    values.reserve(qsizetype(m_columns.size()));
    for (const Column &c : m_columns)
        values << m_files[c.file]->shown(*c.field, *records[c.file]);
    auto r = m_writer->writeRecord(values);
    // written() counts only the lines the writer accepted.
    if (r)
        ++m_written;
    return r;
}

Result<void> CsvExport::end()
{
    // Only a file device is flushed and checked; for any other device the writer and device are
    // just released.
    if (auto *file = qobject_cast<QFileDevice *>(m_device); file && !file->flush())
        return makeError(90, QStringLiteral("The export file could not be written: ") + file->errorString());
    m_writer.reset();
    m_device = nullptr;
    return {};
}

Result<int> CsvExport::writeRecords(const RegisteredFile &fields, data::FileManager &file,
                                    const QString &keyName, const std::vector<qint64> &ids, QIODevice &device,
                                    const std::function<void(data::Record &record)> &complete,
                                    const Progress &progress)
{
    const data::RecordLayout &layout = file.layout();
    const int key = layout.keyIndex(keyName);
    // The id fills a single field, so a key of several components cannot be filled from one value.
    if (key < 0 || layout.key(key).components.size() != 1)
        return makeError(5, QStringLiteral("The key %1 does not name one record by one value").arg(keyName));
    const QString idField = layout.key(key).components.front().field;
    CsvExport csv(fields);
    if (auto r = csv.begin(device); !r)
        return r.error();
    data::Record record = file.newRecord();
    qint64 handled = 0;
    for (qint64 id : ids) {
        // progress sees 0, 1, 2… before each id, skipped ids included. Stopping still runs end(),
        // so the lines written so far are flushed and counted.
        if (progress && !progress(handled++))
            break;
        // One record is reused: setting its key field and fetching loads the matching record into
        // it.
        record.setValue(idField, id);
        if (auto found = file.fetch(keyName, record); !found) {
            if (found.error().code == data::ErrorCode::RecordNotFound)
                continue; // gone since it was tagged
            return found.error();
        }
        if (complete)
            complete(record);
        if (auto r = csv.write(record); !r)
            return r.error();
    }
    if (auto r = csv.end(); !r)
        return r.error();
    return csv.written();
}

} // namespace tarvo::query
