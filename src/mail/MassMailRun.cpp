#include "mail/MassMailRun.h"

#include "core/placeholders/TemplateVariables.h"
#include "mail/EmbeddedImages.h"
#include "mail/MailDelivery.h"
#include "mail/MailLog.h"
#include "mail/SendmailCommand.h"
#include "platform/data/Cursor.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/View.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Text.h"

#include <QHash>

#include <memory>
#include <optional>

namespace tarvo::mail {

namespace {

constexpr int kMassMailType = 99;
constexpr int kSubjectLength = 255;
constexpr int kRunPage = 500;
constexpr qint32 kDayEnd = 8640000; // hundredths in a day, plus one

// Every record of a view, page by page.
std::vector<data::Record> readRows(data::View &view)
{
    std::vector<data::Record> all;
    data::Cursor cursor(view);
    for (;;) {
        auto page = cursor.nextPage(kRunPage);
        if (!page || page->empty())
            return all;
        all.insert(all.end(), page->begin(), page->end());
    }
}

bool fetchBy(data::FileManager *file, const char *key, const char *field, qint64 value, data::Record &into)
{
    if (!file || !file->open())
        return false;
    into = file->newRecord();
    into.setValue(QLatin1String(field), value);
    return bool(file->fetch(QLatin1String(key), into));
}

QString fieldText(const data::Record &record, const char *field)
{
    return Text::clip(record.text(QLatin1String(field)));
}

// The purchases of every customer: program numbers and licences per customer.
struct Purchases final {
    QHash<qint64, QHash<qint64, qint64>> byCustomer;

    static Purchases read(data::Session &session)
    {
        Purchases p;
        data::FileManager *file = session.file(QStringLiteral("CustomerPrograms"));
        if (!file || !file->open())
            return p;
        data::View view(*file, QStringLiteral("KeyIDPrgIDPurchasedDate"));
        view.setColumns({QStringLiteral("ID"), QStringLiteral("PrgID"), QStringLiteral("PurchasedLicenses")});
        for (const data::Record &r : readRows(view))
            p.byCustomer[r.integer(QStringLiteral("ID"))][r.integer(QStringLiteral("PrgID"))] +=
                r.integer(QStringLiteral("PurchasedLicenses"));
        return p;
    }
    // A customer who bought the program, or who bought nothing at all.
    bool mayReceive(qint64 customer, qint64 program) const
    {
        const auto it = byCustomer.constFind(customer);
        return it == byCustomer.cend() || it->contains(program);
    }
    qint64 licenses(qint64 customer, qint64 program) const
    {
        return byCustomer.value(customer).value(program);
    }
};

} // namespace

MassMailRun::MassMailRun(data::Session &session, MailSettings settings)
    : m_session(session), m_settings(std::move(settings))
{
}

MassMailRecipients MassMailRun::recipients(qint32 massMailId)
{
    MassMailRecipients r;
    if (!fetchBy(m_session.file(QStringLiteral("MassEMails")), "KeyID", "ID", massMailId, r.massMail))
        return r;
    const qint64 programId = r.massMail.integer(QStringLiteral("PRGID"));
    if (!fetchBy(m_session.file(QStringLiteral("Programs")), "KeyID", "ID", programId, r.program))
        return r;
    r.found = true;

    // The program's highest release, for the release placeholders.
    if (data::FileManager *releases = m_session.file(QStringLiteral("Releases"));
        releases && releases->open()) {
        data::View view(*releases, QStringLiteral("KeyPrgIDRelease"));
        view.setRange({programId});
        data::Cursor cursor(view);
        auto first = cursor.next();
        r.release = first && *first ? **first : releases->newRecord();
    }

    const Purchases purchases = Purchases::read(m_session);
    data::FileManager *customers = m_session.file(QStringLiteral("Customer"));
    if (!customers || !customers->open())
        return r;
    if (r.massMail.integer(QStringLiteral("SENDTOALL")) != 0) {
        data::View view(*customers, QStringLiteral("KeyLastnameFirstname"));
        for (const data::Record &customer : readRows(view)) {
            const qint64 id = customer.integer(QStringLiteral("ID"));
            const QString address = fieldText(customer, "EMail");
            if (fieldText(customer, "Status").toUpper() == QLatin1String("DISABLED") || address.isEmpty() ||
                !purchases.mayReceive(id, programId))
                continue;
            ++r.candidates;
            r.valid.push_back({false, qint32(id), address, customer, purchases.licenses(id, programId)});
        }
        return r;
    }

    const QString list = Text::clip(r.massMail.text(QStringLiteral("RECEIPIENTS")));
    r.candidates = std::max(0, int(list.count(QLatin1Char('|'))) - 1);
    data::FileManager *contacts = m_session.file(QStringLiteral("CustomerContacts"));
    for (const QString &entry : list.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 number = entry.mid(1).toLongLong(&ok);
        if (!ok)
            continue;
        data::Record record;
        MassMailRecipient recipient;
        recipient.number = qint32(number);
        if (entry.startsWith(QLatin1Char('A'))) {
            if (!fetchBy(customers, "KeyID", "ID", number, record))
                continue;
            recipient.licenses = purchases.licenses(number, programId);
        } else if (entry.startsWith(QLatin1Char('B'))) {
            if (!fetchBy(contacts, "KeyCID", "CID", number, record))
                continue;
            recipient.contact = true;
        } else {
            continue;
        }
        recipient.address = fieldText(record, "EMail");
        recipient.record = record;
        if (!recipient.address.isEmpty())
            r.valid.push_back(std::move(recipient));
    }
    return r;
}

MassMailRun::Before MassMailRun::loggedBefore(qint32 massMailId)
{
    Before before;
    data::FileManager *emails = m_session.file(QStringLiteral("EMails"));
    if (!emails || !emails->open())
        return before;
    data::View view(*emails, QStringLiteral("KeyIDTypeDateSendTimeSend"));
    view.setRange({massMailId, kMassMailType});
    view.setColumns({QStringLiteral("ADDRESS"), QStringLiteral("Status")});
    for (const data::Record &entry : readRows(view)) {
        const qint64 status = entry.integer(QStringLiteral("Status"));
        const QString address = fieldText(entry, "ADDRESS").toLower();
        if (status == MailLog::Sent || status == MailLog::Forwarded)
            before.sent.insert(address);
        else if (status == MailLog::Uncertain)
            before.uncertain.insert(address);
    }
    return before;
}

std::pair<qint32, qint32> MassMailRun::nextStamp()
{
    // One run logs faster than a clock of hundredths moves: each entry takes the next hundredth.
    qint32 date = qint32(DayDate::today());
    qint32 time = qint32(DayDate::clock());
    if (date == m_lastDate && time <= m_lastTime)
        time = std::min(m_lastTime + 1, kDayEnd - 1);
    m_lastDate = date;
    m_lastTime = time;
    return {date, time};
}

Result<void> MassMailRun::send(const core::MailMessage &message, std::unique_ptr<SmtpClient> &client,
                               std::optional<Error> &serverDown, MassMailOutcome &outcome)
{
    auto envelope = MailDelivery::envelope(MailDelivery::content(message, m_settings),
                                           MailDelivery::recipients(message), m_settings);
    if (envelope && m_settings.transport != MailSettings::MailCommand &&
        m_settings.transport != MailSettings::Smtp)
        envelope = makeError(-37, QStringLiteral("No way to send mail is chosen in the settings."));
    if (!envelope) {
        write(message, MailLog::Failed, outcome);
        return envelope.error();
    }
    // Committed before the mail leaves: a program killed from here on leaves the entry uncertain.
    const auto [date, time] = nextStamp();
    auto begun = MailLog::begin(m_session, message, m_settings.sendBy, date, time);
    if (!begun)
        return begun.error();
    Result<void> sent;
    if (m_settings.transport == MailSettings::MailCommand) {
        sent = SendmailCommand(m_settings.mailCommand)
                   .send(envelope->from, envelope->recipients, envelope->data);
    } else {
        if (!client || !client->isConnected()) {
            client = std::make_unique<SmtpClient>(m_settings.smtp);
            if (auto connected = client->connect(m_settings.from); !connected)
                serverDown = connected.error();
        }
        sent = serverDown ? Result<void>(*serverDown) : client->transfer(*envelope);
    }
    if (auto settled = MailLog::settle(m_session, *begun, sent ? MailLog::Sent : MailLog::Failed);
        !settled && outcome.firstError.isEmpty())
        outcome.firstError = settled.error().message;
    return sent;
}

void MassMailRun::write(const core::MailMessage &message, int status, MassMailOutcome &outcome)
{
    const auto [date, time] = nextStamp();
    if (auto written = MailLog::write(m_session, message, status, m_settings.sendBy, date, time);
        !written && outcome.firstError.isEmpty())
        outcome.firstError = written.error().message;
}

MassMailOutcome MassMailRun::run(qint32 massMailId, const std::atomic_bool &cancel, const Progress &progress)
{
    MassMailOutcome outcome;
    MassMailRecipients found = recipients(massMailId);
    outcome.candidates = found.candidates;
    if (!found.found)
        return outcome;
    const Before before = loggedBefore(massMailId);

    core::PlaceholderSources sources;
    sources.program = found.program;
    sources.release = found.release;
    sources.programName = [&found](qint64) -> std::optional<QString> {
        return fieldText(found.program, "PrgName");
    };
    const QString format = fieldText(found.massMail, "FORMAT");
    const QString subject = found.massMail.text(QStringLiteral("SUBJECT"));
    const QString text = found.massMail.text(QStringLiteral("Text"));
    const bool html = format.compare(QLatin1String("Text"), Qt::CaseInsensitive) != 0;

    std::unique_ptr<SmtpClient> client;
    std::optional<Error> serverDown; // the server could not be reached: no further try this run
    int done = 0;
    const int total = std::max(1, int(found.valid.size()));
    for (const MassMailRecipient &recipient : found.valid) {
        ++done;
        const QString address = recipient.address.toLower();
        if (before.sent.contains(address) || before.uncertain.contains(address)) {
            ++(before.sent.contains(address) ? outcome.sentBefore : outcome.uncertain);
            if (progress)
                progress(done, total);
            continue;
        }
        ++outcome.valid;
        qint64 licenses = recipient.licenses;
        sources.customer = recipient.contact ? data::Record() : recipient.record;
        sources.contact = recipient.contact ? recipient.record : data::Record();
        sources.purchasedLicenses = [licenses] { return licenses; };
        const int mode = recipient.contact ? core::TemplateVariables::MassMailToContact
                                           : core::TemplateVariables::MassMailToCustomer;
        core::MailMessage message;
        message.logKind = 4;
        message.owner.id = massMailId;
        message.owner.type = kMassMailType;
        message.to = recipient.address;
        message.subject = core::TemplateVariables::fill(mode, subject, sources).left(kSubjectLength);
        message.showErrors = false;
        message.format = format;
        message.priority = fieldText(found.massMail, "PRIORITY");
        message.text = core::TemplateVariables::fill(mode, text, sources,
                                                     html ? core::TemplateVariables::Markup::Html
                                                          : core::TemplateVariables::Markup::Text)
                           .left(core::TemplateVariables::MaxLength);
        if (html) {
            EmbeddedImages::Rewritten rewritten = EmbeddedImages::rewrite(
                message.text, QString::number(massMailId) + QLatin1Char('.') + QString::number(done));
            message.text = rewritten.html;
            message.images = rewritten.images;
            for (const QString &source : rewritten.leftOut)
                if (!outcome.picturesLeftOut.contains(source))
                    outcome.picturesLeftOut << source;
        }

        Result<void> sent = makeError(-37, QStringLiteral("Sending was cancelled."));
        bool tried = false;
        if (serverDown) {
            sent = *serverDown;
        } else if (!cancel.load()) {
            sent = send(message, client, serverDown, outcome);
            tried = true;
        } else {
            outcome.cancelled = true;
        }
        // A mail not handed over is logged as not sent in one step: nothing about it is uncertain.
        if (!tried)
            write(message, MailLog::Failed, outcome);
        if (sent) {
            ++outcome.sent;
        } else {
            ++outcome.notSent;
            if (outcome.firstError.isEmpty() && !outcome.cancelled)
                outcome.firstError = sent.error().message;
        }
        if (progress)
            progress(done, total);
    }
    if (client && client->isConnected())
        client->quit();
    return outcome;
}

} // namespace tarvo::mail
