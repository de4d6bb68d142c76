/*
 * Describes the EMails log to the query library for one mass e-mail's list. It supplies a filter
 * limited to type 99 with the mass e-mail's number left as a named value, the date and time fields
 * that separate entries, and field information built from a table. search registers the view's
 * layout with that information and runs a text search keyed by EMA:ID and those tag fields.
 */
#include "mail/MassMailLog.h"

#include "platform/data/FileManager.h"

namespace tarvo::mail {

namespace {

// One field's picture, note and value list; the note and values default to empty.
struct Entry {
    const char *picture;
    const char *note = "";
    const char *values = "";
};

// The memo first, then the fields in the record's order.
const Entry kEntries[] = {
    {"@s255"},                                            // Text
    {"@n-14"},                                            // ID
    {"@n3", "0=Bugs, 99=Mass EMails, Else=Print"},        // Type
    {"@n-14", "Relation to Print"},                       // SORT
    {"@s255"},                                            // EVENTFIELD
    {"@s255"},                                            // EVENTVALUE
    {"@n3", "1=Success 2=Error 3=Forwarded 4=Uncertain"}, // Status
    {"@s35", "", "HTML|Text"},                            // Format
    {"@s255"},                                            // SUBJECT
    {"@s255"},                                            // ADDRESS
    {"@s255"},                                            // CC
    {"@s7"},                                              // Priority
    {"@D017B"},                                           // DateSend
    {"@T07B"},                                            // TimeSend
    {"@s3"},                                              // SendBy
};

} // namespace

QString MassMailLog::filter()
{
    // Yields "EMA:ID = MassMailID AND EMA:Type = 99"; the caller binds the number under that name.
    return QStringLiteral("EMA:ID = %1 AND EMA:Type = %2").arg(numberName()).arg(MassMailType);
}

QStringList MassMailLog::tagFields()
{
    return {QStringLiteral("EMA:DateSend"), QStringLiteral("EMA:TimeSend")};
}

QString MassMailLog::fieldInformation()
{
    const QChar part(query::RegisteredFile::PartSeparator);
    QString text;
    // Each entry is the picture, note and values split by PartSeparator and closed by EntryEnd, in
    // the table's order, which must follow the record's.
    for (const Entry &e : kEntries)
        text += QLatin1String(e.picture) + part + QLatin1String(e.note) + part + QLatin1String(e.values) +
                QChar(query::RegisteredFile::EntryEnd);
    return text;
}

Result<query::RegisteredFile> MassMailLog::registered(const data::LayoutPtr &emails)
{
    return query::RegisteredFile::withFieldInformation(emails, fieldInformation());
}

Result<std::vector<query::TextSearch::Key>> MassMailLog::search(const data::View &view, const QString &text,
                                                                bool ignoreCase,
                                                                const query::TextSearch::Progress &progress)
{
    // A registration failure is returned before any search is made.
    auto file = registered(view.file().layoutPtr());
    if (!file)
        return file.error();
    return query::TextSearch(*file, QStringLiteral("EMA:ID"), tagFields())
        .searchKeys(view, text, ignoreCase, progress);
}

} // namespace tarvo::mail
