/*
 * Writes and settles the mail log entries in the EMails file. insertEntry builds every entry.
 * write() keeps it with a given status, while begin() and beginEntry() keep it as Uncertain and
 * hand back its row or the record itself. The two settle() overloads later change only the entry's
 * status, and they pass over an entry that was never written.
 */
#include "mail/MailLog.h"

#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Translator.h"

namespace tarvo::mail {

namespace {

constexpr qint32 kLastTime = 8640000; // 23:59:59.99 as hundredths + 1
constexpr int kMaxTries = 1000;

} // namespace

Result<void> MailLog::write(data::Session &session, const core::MailMessage &message, int status,
                            const QString &sendBy, qint32 date, qint32 time)
{
    // The inserted record is dropped; only success or the error is passed on.
    auto written = insertEntry(session, message, status, sendBy, date, time);
    if (!written)
        return written.error();
    return {};
}

Result<qint64> MailLog::begin(data::Session &session, const core::MailMessage &message, const QString &sendBy,
                              qint32 date, qint32 time)
{
    auto written = insertEntry(session, message, Uncertain, sendBy, date, time);
    if (!written)
        return written.error();
    return written->rowId();
}

Result<data::Record> MailLog::beginEntry(data::Session &session, const core::MailMessage &message,
                                         const QString &sendBy, qint32 date, qint32 time)
{
    return insertEntry(session, message, Uncertain, sendBy, date, time);
}

Result<void> MailLog::settle(data::Session &session, qint64 row, int status)
{
    // A row of 0 or less stands for an entry never written, and it settles as success without
    // opening the file.
    if (row <= 0)
        return {};
    data::FileManager *emails = session.file(QStringLiteral("EMails"));
    if (!emails)
        return makeError(2, QStringLiteral("The mail log file is not declared"));
    if (auto opened = emails->open(); !opened)
        return opened;
    data::Record entry = emails->newRecord();
    if (auto read = emails->fetchRow(row, entry); !read)
        return read;
    // Only the status is written, checked against the entry as it was read.
    const data::Record read = entry;
    entry.setValue(QStringLiteral("Status"), status);
    return emails->update(entry, read);
}

Result<void> MailLog::settle(data::Session &session, const data::Record &begun, int status)
{
    // An empty record, as a None log kind gives, has no row and settles as success.
    if (begun.rowId() <= 0)
        return {};
    data::FileManager *emails = session.file(QStringLiteral("EMails"));
    if (!emails)
        return makeError(2, QStringLiteral("The mail log file is not declared"));
    // The entry as it was written stands for the entry as read: the update's own check still
    // finds a status someone else set meanwhile.
    data::Record entry = begun;
    entry.setValue(QStringLiteral("Status"), status);
    return emails->update(entry, begun);
}

QString MailLog::uncertainNote(int count)
{
    // A zero or negative count gives no note; 3 gives a sentence starting "3 recipients may have
    // received it already".
    if (count <= 0)
        return {};
    return QString::number(count) + QLatin1Char(' ') +
           translated("recipients may have received it already: the program ended while it was being sent "
                      "to them. They are marked as uncertain in the list of sent mails; resend it from there "
                      "to those who need it.");
}

Result<data::Record> MailLog::insertEntry(data::Session &session, const core::MailMessage &message,
                                          int status, const QString &sendBy, qint32 date, qint32 time)
{
    // A None log kind gives an empty record and touches no file.
    if (message.logKind == core::MailLogKind::None)
        return data::Record();
    data::FileManager *emails = session.file(QStringLiteral("EMails"));
    if (!emails)
        return makeError(2, QStringLiteral("The mail log file is not declared"));
    if (auto opened = emails->open(); !opened)
        return opened.error();
    data::Record entry = emails->newRecord();
    entry.setValue(QStringLiteral("ID"), message.owner.id);
    entry.setValue(QStringLiteral("Type"), core::storedMailOwnerType(message.owner.type));
    entry.setValue(QStringLiteral("SORT"), message.owner.sort);
    entry.setValue(QStringLiteral("EVENTFIELD"), message.owner.eventField);
    entry.setValue(QStringLiteral("EVENTVALUE"), message.owner.eventValue);
    entry.setValue(QStringLiteral("Status"), status);
    entry.setValue(QStringLiteral("Format"), message.format);
    entry.setValue(QStringLiteral("SUBJECT"), message.subject);
    entry.setValue(QStringLiteral("ADDRESS"), message.to);
    entry.setValue(QStringLiteral("CC"), message.cc);
    entry.setValue(QStringLiteral("Priority"), message.priority);
    entry.setValue(QStringLiteral("Text"), message.text);
    // Only the first three characters of sendBy are stored.
    entry.setValue(QStringLiteral("SendBy"), sendBy.left(3));
    entry.setValue(QStringLiteral("DateSend"), date);
    // The log's key holds one entry per owner and hundredth: a second mail in the same hundredth
    // takes the next free one instead of being refused.
    for (int tries = 0; tries < kMaxTries; ++tries) {
        entry.setValue(QStringLiteral("TimeSend"), time);
        data::Record existing = entry;
        // The search stops at the first time the key lookup finds no entry, or at kLastTime. For
        // example, with 4500 and 4501 taken, the entry gets 4502. After kMaxTries taken times, the
        // entry keeps the last time tried and the insert decides.
        if (!emails->fetch(QStringLiteral("KeyIDTypeDateSendTimeSend"), existing) || time >= kLastTime)
            break;
        ++time;
    }
    // An insert error is passed on; on success the record is returned with its final TimeSend.
    if (auto inserted = emails->insert(entry); !inserted)
        return inserted.error();
    return entry;
}

} // namespace tarvo::mail
