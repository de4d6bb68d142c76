#include "mail/MassMailRun.h"

#include "core/placeholders/TemplateVariables.h"
#include "mail/EmbeddedImages.h"
#include "mail/MailDelivery.h"
#include "mail/MailLog.h"
#include "mail/SendmailCommand.h"
#include "platform/data/Cursor.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/Transaction.h"
#include "platform/data/View.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "platform/runtime/Worker.h"

#include <QHash>

#include <memory>
#include <optional>
#include <utility>

namespace tarvo::mail {

namespace {

constexpr int kSubjectLength = 255;
constexpr int kRunPage = 500;
constexpr qint32 kDayEnd = 8640000; // the time value of 23:59:59.99, the last of a day
// The mails filled and built ahead of the sending.
constexpr std::size_t kAhead = 32;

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
    view.setRange({massMailId, core::storedMailOwnerType(core::MailOwnerType::MassMail)});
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
    // One run logs faster than a clock of hundredths moves: each entry takes the next hundredth,
    // and past the day's last one the first of the next day, so that a run near midnight does not
    // run out of stamps (the log holds one entry per owner and hundredth).
    // One reading of the clock for both: read apart, a date before midnight could meet a time after.
    const QDateTime now = Clock::nowAtOffset();
    qint32 date = qint32(DayDate::fromDate(now.date()));
    qint32 time = qint32(DayDate::fromTime(now.time()));
    if (date < m_lastDate || (date == m_lastDate && time <= m_lastTime)) {
        date = m_lastDate;
        time = m_lastTime + 1;
        if (time > kDayEnd) {
            ++date;
            time = 1;
        }
    }
    m_lastDate = date;
    m_lastTime = time;
    return {date, time};
}

MassMailRun::Filling::Filling(const Template &tmpl)
    : sources(tmpl.sources), toCustomer(core::TemplateVariables::MassMailToCustomer, sources),
      toContact(core::TemplateVariables::MassMailToContact, sources)
{
}

MassMailRun::Prepared MassMailRun::prepare(const Template &tmpl, Filling &filling,
                                           const MassMailRecipient &recipient, int place,
                                           bool withEnvelope) const
{
    Prepared p;
    core::PlaceholderSources &sources = filling.sources;
    const qint64 licenses = recipient.licenses;
    sources.customer = recipient.contact ? data::Record() : recipient.record;
    sources.contact = recipient.contact ? recipient.record : data::Record();
    sources.purchasedLicenses = [licenses] { return licenses; };
    const core::TemplateVariables::Filler &filler =
        recipient.contact ? filling.toContact : filling.toCustomer;
    core::MailMessage &message = p.message;
    message.logKind = core::MailLogKind::MassMail;
    message.owner.id = tmpl.massMailId;
    message.owner.type = core::MailOwnerType::MassMail;
    message.to = recipient.address;
    message.subject = filler.fill(tmpl.subject).left(kSubjectLength);
    message.showErrors = false;
    message.format = tmpl.format;
    message.priority = tmpl.priority;
    message.text = filler
                       .fill(tmpl.text, tmpl.html ? core::TemplateVariables::Markup::Html
                                                  : core::TemplateVariables::Markup::Text)
                       .left(core::TemplateVariables::MaxLength);
    if (tmpl.html) {
        EmbeddedImages::Rewritten rewritten = EmbeddedImages::rewrite(
            message.text, QString::number(tmpl.massMailId) + QLatin1Char('.') + QString::number(place));
        message.text = rewritten.html;
        message.images = rewritten.images;
        p.picturesLeftOut = rewritten.leftOut;
    }
    if (!withEnvelope)
        return p;
    MimeContent content = MailDelivery::content(message, m_settings);
    // The plain alternative from the template's, as long as the HTML was not cut at its length.
    if (tmpl.html && tmpl.plain.usable() && message.text.size() < core::TemplateVariables::MaxLength)
        content.plain = tmpl.plain.of(
            tmpl.plain.placeholders().isEmpty() ? QString() : filler.fill(tmpl.plain.placeholders()));
    p.envelope = MailDelivery::envelope(content, MailDelivery::recipients(message), m_settings);
    return p;
}

Result<void> MassMailRun::send(Prepared &prepared, std::unique_ptr<SmtpClient> &client,
                               std::optional<Error> &serverDown, MassMailOutcome &outcome)
{
    const core::MailMessage &message = prepared.message;
    if (!prepared.envelope)
        prepared.envelope = MailDelivery::envelope(MailDelivery::content(message, m_settings),
                                                   MailDelivery::recipients(message), m_settings);
    Result<SmtpEnvelope> &envelope = *prepared.envelope;
    if (envelope && m_settings.transport != MailSettings::MailCommand &&
        m_settings.transport != MailSettings::Smtp)
        envelope = makeError(-37, translated("No way to send mail is chosen in the settings."));
    if (!envelope) {
        const auto [date, time] = nextStamp();
        m_notSent.push_back({message, date, time});
        return envelope.error();
    }
    // The entry is committed before the mail leaves: a program killed from here on leaves it
    // uncertain. Over SMTP it is written while the server takes the sender.
    std::optional<data::Record> begun;
    std::optional<Error> notBegun;
    const auto begin = [&]() -> Result<void> {
        auto written = writeLog(outcome, &message);
        if (!written) {
            notBegun = written.error();
            return written.error();
        }
        begun = std::move(*written);
        return {};
    };
    Result<void> sent;
    if (m_settings.transport == MailSettings::MailCommand) {
        if (auto ready = begin(); !ready)
            return ready;
        sent = SendmailCommand(m_settings.mailCommand)
                   .send(envelope->from, envelope->recipients, envelope->data);
    } else {
        if (!client || !client->isConnected()) {
            client = std::make_unique<SmtpClient>(m_settings.smtp);
            if (auto connected = client->connect(m_settings.from); !connected)
                serverDown = connected.error();
        }
        sent = serverDown ? Result<void>(*serverDown) : client->transfer(*envelope, begin);
    }
    if (notBegun)
        return *notBegun; // neither sent nor logged, as when the log cannot be written at all
    if (!begun) {
        // It ended before the entry was begun: not handed over, so not sent in one step.
        const auto [date, time] = nextStamp();
        m_notSent.push_back({message, date, time});
    } else if (begun->rowId() > 0) {
        m_unsettled = std::make_pair(std::move(*begun), sent ? MailLog::Sent : MailLog::Failed);
    }
    return sent;
}

Result<data::Record> MassMailRun::writeLog(MassMailOutcome &outcome, const core::MailMessage *next)
{
    if (!m_unsettled && m_notSent.empty() && !next)
        return data::Record();
    const auto note = [&outcome](const Result<void> &written) {
        if (!written && outcome.firstError.isEmpty())
            outcome.firstError = written.error().message;
    };
    // One commit for the lot: a mail's outcome waits for the entry of the next one, so that a
    // mass e-mail costs one transaction per mail, and a kill leaves no more than the one mail it
    // interrupted uncertain.
    auto connection = m_session.connection();
    std::optional<data::Transaction> transaction;
    if (connection)
        transaction.emplace(**connection);
    if (m_unsettled)
        note(MailLog::settle(m_session, m_unsettled->first, m_unsettled->second));
    m_unsettled.reset();
    for (const NotSent &entry : m_notSent)
        note(MailLog::write(m_session, entry.message, MailLog::Failed, m_settings.sendBy, entry.date,
                            entry.time));
    m_notSent.clear();
    Result<data::Record> begun = data::Record();
    if (next) {
        const auto [date, time] = nextStamp();
        begun = MailLog::beginEntry(m_session, *next, m_settings.sendBy, date, time);
    }
    if (transaction) {
        // What was written holds even when the begun entry failed: that mail is then not sent.
        if (auto committed = transaction->commit(); !committed) {
            note(committed);
            return committed.error();
        }
    }
    return begun;
}

MassMailOutcome MassMailRun::run(qint32 massMailId, const std::atomic_bool &cancel, const Progress &progress)
{
    MassMailOutcome outcome;
    MassMailRecipients found = recipients(massMailId);
    outcome.candidates = found.candidates;
    if (!found.found)
        return outcome;
    const Before before = loggedBefore(massMailId);
    m_unsettled.reset();
    m_notSent.clear();

    Template tmpl;
    tmpl.massMailId = massMailId;
    tmpl.sources.program = found.program;
    tmpl.sources.release = found.release;
    tmpl.sources.programName =
        [name = fieldText(found.program, "PrgName")](qint64) -> std::optional<QString> { return name; };
    tmpl.format = fieldText(found.massMail, "FORMAT");
    tmpl.priority = fieldText(found.massMail, "PRIORITY");
    tmpl.subject = found.massMail.text(QStringLiteral("SUBJECT"));
    tmpl.text = found.massMail.text(QStringLiteral("Text"));
    tmpl.html = tmpl.format.compare(QLatin1String("Text"), Qt::CaseInsensitive) != 0;
    if (tmpl.html)
        tmpl.plain = MassMailPlainText(tmpl.text);

    // The recipients still to send, each with its place in the run; those left out count as done.
    std::vector<std::pair<int, const MassMailRecipient *>> todo;
    const int total = std::max(1, int(found.valid.size()));
    int done = 0;
    int place = 0;
    for (const MassMailRecipient &recipient : found.valid) {
        ++place;
        const QString address = recipient.address.toLower();
        if (before.sent.contains(address) || before.uncertain.contains(address)) {
            ++(before.sent.contains(address) ? outcome.sentBefore : outcome.uncertain);
            if (progress)
                progress(++done, total);
            continue;
        }
        todo.emplace_back(place, &recipient);
    }

    std::unique_ptr<SmtpClient> client;
    std::optional<Error> serverDown; // the server could not be reached: no further try this run
    // While one stretch of mails goes out, the next is filled and built on a worker of its own:
    // the server's time per mail hides the building. Once nothing more is handed over (a cancel,
    // the server down), the mails are only filled, for their entries.
    std::atomic_bool handingOver{true};
    std::vector<Prepared> ahead; // the worker's until it has run the task that fills it
    Worker preparing(QStringLiteral("PrepareMassEMails")); // after what its tasks reach: it ends first
    const auto prepareFrom = [&](std::size_t from) {
        preparing.post([&, from](WorkerStop &) {
            Filling filling(tmpl);
            for (std::size_t i = from; i < std::min(todo.size(), from + kAhead); ++i)
                ahead.push_back(prepare(tmpl, filling, *todo[i].second, todo[i].first, handingOver.load()));
        });
    };
    if (!todo.empty())
        prepareFrom(0);
    for (std::size_t from = 0; from < todo.size(); from += kAhead) {
        preparing.finish();
        std::vector<Prepared> stretch = std::exchange(ahead, {});
        if (from + kAhead < todo.size())
            prepareFrom(from + kAhead);
        for (Prepared &prepared : stretch) {
            ++outcome.valid;
            for (const QString &source : prepared.picturesLeftOut)
                if (!outcome.picturesLeftOut.contains(source))
                    outcome.picturesLeftOut << source;
            Result<void> sent = makeError(-37, QStringLiteral("Sending was cancelled."));
            bool tried = false;
            if (serverDown) {
                sent = *serverDown;
            } else if (!cancel.load()) {
                sent = send(prepared, client, serverDown, outcome);
                tried = true;
            } else {
                outcome.cancelled = true;
            }
            if (serverDown || outcome.cancelled)
                handingOver = false;
            // A mail not handed over is logged as not sent in one step: nothing about it is uncertain.
            if (!tried) {
                const auto [date, time] = nextStamp();
                m_notSent.push_back({std::move(prepared.message), date, time});
            }
            if (sent) {
                ++outcome.sent;
            } else {
                ++outcome.notSent;
                if (outcome.firstError.isEmpty() && !outcome.cancelled)
                    outcome.firstError = sent.error().message;
            }
            if (progress)
                progress(++done, total);
        }
        // A failure of the log is in the outcome's first error.
        if (!m_notSent.empty())
            (void)writeLog(outcome);
    }
    (void)writeLog(outcome);
    if (client && client->isConnected())
        client->quit();
    return outcome;
}

} // namespace tarvo::mail
