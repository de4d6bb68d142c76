/*
 * Registers the five files an export line is built from and writes one CSV line per tagged
 * purchase. create opens each file in the order of ExportedFile and pairs it with field
 * information (picture, note and choices per field). The customer slot instead takes the customer
 * browse's registered file. write passes the files in that order to a CsvExport, rereads the buyer
 * and purchase of each tag by key, and takes the attachment, note and program records as the
 * caller gives them. The labels in create, the enum and the record pointers in write must keep one
 * order, since fields are placed by position.
 */
#include "masterdata/programs/ProgramExport.h"

#include "masterdata/customers/CustomerTasks.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/query/CsvExport.h"

#include <QStringList>

namespace tarvo::masterdata {

namespace {

// The files in the order of the export's fields.
enum ExportedFile { AttachmentsFile, CustomerFile, PurchasesFile, NotesFile, ProgramsFile };

// One field's entry of the field information: picture, note and choices.
struct Entry {
    // Only the picture is required; the note and the choices default to empty text.
    const char *picture;
    const char *note = "";
    const char *choices = "";
};

// Each entry becomes picture, separator, note, separator, choices, entry end. For example {"@s35",
// "", "Alpha|Beta|Inactive"} yields "@s35", a separator, nothing, a separator,
// "Alpha|Beta|Inactive" and the end marker.
QString information(std::initializer_list<Entry> entries)
{
    QString text;
    for (const Entry &e : entries)
        text += QString::fromLatin1(e.picture) + QChar(query::RegisteredFile::PartSeparator) +
                QString::fromLatin1(e.note) + QChar(query::RegisteredFile::PartSeparator) +
                QString::fromLatin1(e.choices) + QChar(query::RegisteredFile::EntryEnd);
    return text;
}

// Memos first, then the record's fields in layout order.
QString informationOf(const QString &label)
{
    // One entry per exported memo or field, so each list's length and order must follow the file's
    // layout. Attachments has twelve.
    if (label == QLatin1String("Attachments"))
        return information({{"@s255"},
                            {"@n-14"},
                            {"@n-14"},
                            {"@n-14"},
                            {"@s250"},
                            {"@D017B"},
                            {"@s255"},
                            {"@n3"},
                            {"@D017B"},
                            {"@s3"},
                            {"@D017B"},
                            {"@s3"}});
    // Customer has no branch: create fills its slot from CustomerTasks before field information is
    // asked for. CustomerPrograms has fifteen entries, the last offering four billing periods as
    // choices.
    if (label == QLatin1String("CustomerPrograms"))
        return information({{"@s255"},
                            {"@n-14"},
                            {"@s250", "DO NOT USE!!! THIS FIELD WILL BE DELETED!!!"},
                            {"@n-14"},
                            {"@D017B"},
                            {"@N3"},
                            {"@n12`2"},
                            {"@s3"},
                            {"@s35"},
                            {"@s50"},
                            {"@D017B"},
                            {"@D017B"},
                            {"@n12`2"},
                            {"@s3"},
                            {"@s35", "", "monthly|quarterly|half-yearly|yearly"}});
    if (label == QLatin1String("Notes"))
        return information({{"@s255"},
                            {"@n_7"},
                            {"@n-14"},
                            {"@s35"},
                            {"@D017B"},
                            {"@T08B"},
                            {"@s3"},
                            {"@D017B"},
                            {"@T08B"},
                            {"@s3"}});
    // Every other label gets this seven-entry list. Customer never reaches this function, so in
    // practice this list serves only Programs.
    return information({{"@s255"},
                        {"@n-14"},
                        {"@n-14"},
                        {"@n-14"},
                        {"@s250"},
                        {"@s250"},
                        {"@s35", "", "Alpha|Beta|Inactive"}});
}

} // namespace

Result<ProgramExport> ProgramExport::create(data::Session &session)
{
    ProgramExport exporter(session);
    // The order must follow ExportedFile, because the customer slot is recognised below only by
    // how many files have been registered so far.
    for (const char *label : {"Attachments", "Customer", "CustomerPrograms", "Notes", "Programs"}) {
        data::FileManager *file = session.file(QString::fromLatin1(label));
        if (!file)
            return makeError(2,
                             QStringLiteral("The file %1 is not declared").arg(QString::fromLatin1(label)));
        // The Customer file is still looked up and opened before its slot is replaced, so a
        // missing or unopenable Customer file fails create as well.
        if (auto opened = file->open(); !opened)
            return opened.error();
        // After Attachments one file is registered, which equals CustomerFile (1), so the second
        // label takes the customer browse's file.
        if (exporter.m_files.size() == CustomerFile) {
            // The buyer is exported as the customer browse exports it.
            exporter.m_files.push_back(CustomerTasks(session).customers());
            continue;
        }
        auto registered = query::RegisteredFile::withFieldInformation(file->layoutPtr(),
                                                                      informationOf(file->layout().label()));
        if (!registered)
            return registered.error();
        exporter.m_files.push_back(std::move(registered).value());
    }
    return exporter;
}

Result<int> ProgramExport::write(const data::Record &program, const data::Record &note,
                                 const data::Record &attachment,
                                 const std::vector<listext::TagQueue::Tag> &purchases, QIODevice &out,
                                 const query::CsvExport::Progress &progress) const
{
    std::vector<const query::RegisteredFile *> files;
    for (const query::RegisteredFile &file : m_files)
        files.push_back(&file);
    query::CsvExport csv(std::move(files));
    if (auto begun = csv.begin(out); !begun)
        return begun.error();
    // No null check here: these lookups rely on create having found both labels in the same
    // session.
    data::FileManager &customers = *m_session->file(QStringLiteral("Customer"));
    data::FileManager &bought = *m_session->file(QStringLiteral("CustomerPrograms"));
    qint64 handled = 0;
    for (const listext::TagQueue::Tag &tag : purchases) {
        // `handled` counts every tag reached, skipped ones included. A false answer stops the
        // loop, and the lines written so far are still ended and counted.
        if (progress && !progress(handled++))
            break;
        data::Record customer = customers.newRecord();
        customer.setValue(QStringLiteral("CUS:ID"), tag.id);
        // A buyer that can no longer be found drops the whole line; any other read error aborts
        // the export.
        if (auto found = customers.fetch(QStringLiteral("CUS:KeyID"), customer); !found) {
            if (found.error().code == data::ErrorCode::RecordNotFound)
                continue;
            return found.error();
        }
        data::Record purchase = bought.newRecord();
        purchase.setValue(QStringLiteral("CUP:ID"), tag.id);
        purchase.setValue(QStringLiteral("CUP:PrgID"), tag.second);
        purchase.setValue(QStringLiteral("CUP:PurchasedDate"), tag.third);
        // The purchase is found by customer, program and purchase date together, the three values
        // carried in the tag.
        if (auto found = bought.fetch(QStringLiteral("CUP:KeyIDPrgIDPurchasedDate"), purchase); !found) {
            if (found.error().code != data::ErrorCode::RecordNotFound)
                return found.error();
            // Reset to a cleared record, so the line carries empty purchase fields beside the
            // buyer rather than the key values set above.
            purchase = bought.newRecord();
        }
        // The record pointers must follow the order of m_files: attachment, customer, purchase,
        // note, program.
        if (auto written = csv.write({&attachment, &customer, &purchase, &note, &program}); !written)
            return written.error();
    }
    if (auto ended = csv.end(); !ended)
        return ended.error();
    // The number of lines written, which can be fewer than the tags when buyers were skipped or
    // progress stopped the run.
    return csv.written();
}

} // namespace tarvo::masterdata
