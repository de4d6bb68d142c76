/*
 * Builds the messages of a print that stops on unreadable records or on an attachment it cannot
 * copy, quoting the report and attachment names and writing paths with the platform's separators.
 */
#include "reports/PrintFailure.h"

#include "platform/data/ErrorClassReporter.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "platform/runtime/Translator.h"

#include <QDir>

namespace tarvo::reports {

namespace {

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

// Matches the data file name without regard to case, e.g. 'bugs' gives the translated 'issues'; a
// name that is not in the table falls back to the translated 'records'.
QString PrintFailure::recordsOf(const QString &label)
{
    static const std::pair<const char *, const char *> words[] = {
        {"Bugs", "issues"},
        {"Customer", "customers"},
        {"Programs", "programs"},
        {"EMailEvents", "notification rules"},
        {"Attachments", "attachments"},
        {"AttachmentFiles", "stored attachment files"},
        {"Notes", "notes"},
        {"CustomerContacts", "contacts"},
        {"CustomerPrograms", "programs of the customer"},
        {"Releases", "releases"},
        {"Programfiles", "program files"},
    };
    for (const auto &[file, word] : words) {
        if (label.compare(QLatin1String(file), Qt::CaseInsensitive) == 0) {
            return translatedIn("Print", word);
        }
    }
    return translated("records");
}

Error PrintFailure::unreadable(data::Session &session, const QString &report, const QString &label,
                               const Error &cause)
{
    // Keeps the cause's code for the caller, and adds the store's location and the cause's user
    // message to the text.
    return makeError(
        cause.code, translated("The report %1 cannot be printed: the %2 cannot be read from %3.|%4")
                        .arg(quoted(report), recordsOf(label),
                             QDir::toNativeSeparators(session.store().location()), data::userMessage(cause)));
}

Error PrintFailure::uncopied(const QString &report, const QString &attachment, const QString &copy,
                             const QString &cause)
{
    // The code is FileSystemError whatever the cause, and the cause text is trimmed before it is
    // inserted.
    return makeError(
        data::ErrorCode::FileSystemError,
        translated("The report %1 cannot be printed: the attachment %2 cannot be "
                   "copied to %3.|%4")
            .arg(quoted(report), quoted(attachment), QDir::toNativeSeparators(copy), cause.trimmed()));
}

} // namespace tarvo::reports
