/*
 * Decides, for one save of an issue, which notification mails the rules of EMailEvents call for,
 * and gathers them unsent in a PendingNotifications that sends them later at most once. decide
 * checks the caller's e-mail setting, walks the record-event rules, then, for entered or changed
 * issues, walks the rules of each compared field whose value differs from the snapshot. walk reads
 * the rules for one event text, keeps those its predicate accepts and asks the mail service to
 * decide each one, adding every answer to the pending set. A cancelled answer marks the whole set
 * cancelled, which blocks send.
 */
#include "issues/NotificationTrigger.h"

#include "core/lists/ReadKeyOrder.h"
#include "core/services/Services.h"
#include "issues/DeclaredFile.h"
#include "issues/IssueFieldTable.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Picture.h"
#include "platform/runtime/Text.h"

namespace tarvo::issues {

namespace {

constexpr int kMemoValueWidth = 255;

// These texts are the key values that walk reads the record-event rules by.
QString eventTextOf(IssueEvent event)
{
    switch (event) {
    case IssueEvent::Entered:
        return QStringLiteral("Record entered");
    case IssueEvent::Changed:
        return QStringLiteral("Record changed");
    case IssueEvent::Deleted:
        return QStringLiteral("Record deleted");
    }
    return {};
}

bool categoryMatches(const data::Record &rule, const data::Record &issue)
{
    const qint64 category = rule.integer(QStringLiteral("Category"));
    // A rule category of 99 matches any issue; any other value must equal the issue's category.
    return category == 99 || category == issue.integer(QStringLiteral("Category"));
}

} // namespace

void PendingNotifications::add(core::NotificationMail mail)
{
    // One cancelled mail cancels the whole set; the mail is kept all the same, so its decision can
    // still be read through mails().
    if (mail.decision == core::MailOutcome::Cancelled)
        m_cancelled = true;
    m_mails.push_back(std::move(mail));
}

int PendingNotifications::send(int contextNumber, core::MailServices &mail)
{
    if (m_sent || m_cancelled)
        return 0;
    // Marked before the loop, so a send in which nothing goes out still counts as the one attempt.
    m_sent = true;
    int sent = 0;
    for (const core::NotificationMail &m : m_mails) {
        // Only mails decided as Sent are handed to the service, and only those it reports as Sent
        // are counted.
        if (m.decision == core::MailOutcome::Sent &&
            mail.sendNotification(contextNumber, m) == core::MailOutcome::Sent)
            ++sent;
    }
    return sent;
}

NotificationTrigger::NotificationTrigger(data::Session &session, core::SettingsValues settings)
    : m_session(session), m_settings(std::move(settings))
{
}

bool NotificationTrigger::enabledFor(TriggerCaller caller) const
{
    if (!m_userHasEMail)
        return false;
    // Form saves follow the general e-mail setting, mass updates a setting of their own.
    return caller == TriggerCaller::Form ? m_settings.emailEnabled() : m_settings.emailOnMassUpdate();
}

QString NotificationTrigger::valueText(const data::Record &issue, const QString &label)
{
    ValueText kind = ValueText::Text;
    // The last compared field whose label matches case-insensitively decides the kind; a label not
    // in the table is shown as plain text.
    for (const ComparedField &f : IssueFieldTable::compared()) {
        if (f.label.compare(label, Qt::CaseInsensitive) == 0)
            kind = f.text;
    }
    const QVariant value = issue.value(label);
    QString text;
    switch (kind) {
    case ValueText::Text:
        text = value.toString();
        break;
    case ValueText::Memo:
        text = data::Record::cutToWidth(value.toString(), kMemoValueWidth);
        break;
    case ValueText::Digits:
        text = Picture::format(value, QStringLiteral("@n_7"));
        break;
    case ValueText::SignedThousands:
        text = Picture::format(value, QStringLiteral("@n-14"));
        break;
    case ValueText::Date:
        text = Picture::format(value, QStringLiteral("@D017B"));
        break;
    case ValueText::Time:
        text = Picture::format(value, QStringLiteral("@T08B"));
        break;
    }
    // Only blanks are dropped: a memo's line breaks are part of its value.
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == QLatin1Char(' '))
        ++first;
    return Text::clip(text.mid(first));
}

Result<bool> NotificationTrigger::walk(const core::PlaceholderSources &sources, const QString &eventText,
                                       const std::function<bool(const data::Record &)> &fires,
                                       bool stopOnCancel, PendingNotifications &pending)
{
    // The rules file must be declared and opened before readKeyOrder reads it; either failure is
    // returned as the error.
    auto declared = declaredFile(m_session, QStringLiteral("EMailEvents"));
    if (!declared)
        return declared.error();
    data::FileManager *rules = *declared;
    if (auto opened = rules->open(); !opened)
        return opened.error();
    // Accepted rules are collected first and previewed only after the read has ended.
    std::vector<data::Record> matching;
    const auto failed =
        core::readKeyOrder(m_session, QStringLiteral("EMailEvents"), QStringLiteral("KeyEventFieldCategory"),
                           {eventText}, [&](const data::Record &rule) {
                               if (fires(rule))
                                   matching.push_back(rule);
                           });
    if (failed)
        return *failed;
    core::MailServices *mail = core::Services::mail();
    // A missing mail service is an error only when some rule matched; with no match walk returns
    // true without one.
    if (!matching.empty() && !mail)
        return makeError(0, QStringLiteral("No e-mail service to ask."));
    const qint32 issueId = qint32(sources.issue.integer(QStringLiteral("ID")));
    // One request serves every rule: only its rule changes in the loop, while the sources stay the
    // issue's.
    core::NotificationRequest request{{}, sources};
    bool cancelled = false;
    for (const data::Record &rule : matching) {
        request.rule = rule;
        core::NotificationMail decided = mail->decideNotification(m_session.context(), request);
        decided.issueId = issueId;
        // Fields the service left empty are taken from the rule, so each pending mail names the
        // event field and value it came from.
        if (decided.eventField.isEmpty())
            decided.eventField = rule.text(QStringLiteral("EventField"));
        if (decided.eventValue.isEmpty())
            decided.eventValue = rule.text(QStringLiteral("EventValue"));
        const bool thisCancelled = decided.decision == core::MailOutcome::Cancelled;
        pending.add(std::move(decided));
        // Without stopOnCancel the loop goes on and later rules are still asked, but the result
        // stays false.
        if (thisCancelled) {
            cancelled = true;
            if (stopOnCancel)
                break;
        }
    }
    return !cancelled;
}

Result<PendingNotifications> NotificationTrigger::decide(TriggerCaller caller, IssueEvent event,
                                                         const data::Record &issue,
                                                         const data::Record &before)
{
    PendingNotifications pending;
    if (!enabledFor(caller))
        return pending;
    // Every rule's mail is filled from the issue as it is being saved.
    const core::PlaceholderSources sources = core::PlaceholderSources::forIssue(m_session, issue);
    auto records = walk(
        sources, eventTextOf(event), [&](const data::Record &rule) { return categoryMatches(rule, issue); },
        false, pending);
    if (!records)
        return records.error();
    // A cancelled record-event preview or a deletion ends here: field rules are only walked for
    // entered or changed issues that no preview cancelled.
    if (!*records || event == IssueEvent::Deleted)
        return pending;

    const data::Record empty(issue.layoutPtr());
    // Without a valid snapshot an empty record of the same layout is compared against, so every
    // compared field of a new issue that differs from an empty value counts as changed.
    const data::Record &old = before.isValid() ? before : empty;
    for (const ComparedField &field : IssueFieldTable::compared()) {
        if (old.value(field.label) == issue.value(field.label))
            continue;
        const QString value = valueText(issue, field.label);
        auto fired = walk(
            sources, field.label + QStringLiteral(" changed"),
            [&](const data::Record &rule) {
                if (!categoryMatches(rule, issue))
                    return false;
                // Rules whose EventInsert is 0 do not fire for a newly entered issue.
                if (event == IssueEvent::Entered && rule.integer(QStringLiteral("EventInsert")) == 0)
                    return false;
                const QString wanted = Text::clip(rule.text(QStringLiteral("EventValue")));
                // EventValue "Any" fires on every change of the field; otherwise the clipped rule
                // value must equal the field's value text exactly.
                return wanted == QStringLiteral("Any") || wanted == value;
            },
            true, pending);
        if (!fired)
            return fired.error();
        // A cancelled field preview skips the remaining fields; pending already carries the
        // cancellation.
        if (!*fired)
            return pending;
    }
    return pending;
}

} // namespace tarvo::issues
