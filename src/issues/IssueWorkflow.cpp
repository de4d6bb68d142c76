/*
 * Maps the eight workflow statuses to positions and translated text, and derives from a status and
 * the settings which person groups of the issue form are open, who may be picked for them, how a
 * new issue starts and whether saving closes it. groupsFor is the centre: groupHint runs it over
 * every status, and closesOnSave uses the same close rule that groupsFor reads for Verified.
 * fillLists takes the groups from its caller and matches each user's option characters against
 * them. The static helpers need no settings.
 */
#include "issues/IssueWorkflow.h"

#include "core/lists/WorkflowStatuses.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"

namespace tarvo::issues {

namespace {

constexpr int kAllResponsibleWidth = 35;
// Option characters that let a user appear in the fixed and verified lists; the assign list
// instead uses the option at the status's own position.
constexpr int kFixedOption = 5;
constexpr int kVerifiedOption = 6;

// Indexed by position minus one, so the order must match the position constants of IssueWorkflow
// (New 1, Assigned 2, Resolved 5, Verified 6, Closed 8).
const char *const kStatuses[] = {"New",      "Assigned", "Postponed", "Investigated",
                                 "Resolved", "Verified", "Failed",    "Closed"};

bool hasOption(const QString &options, int k)
{
    // k is 1-based: for "0000100" and k 5, at(4) is '1' and the result is true; a text shorter
    // than k gives false instead of reading past its end.
    return options.size() >= k && options.at(k - 1) == QLatin1Char('1');
}

} // namespace

IssueWorkflow::IssueWorkflow(core::SettingsValues settings) : m_settings(std::move(settings)) {}

bool IssueWorkflow::enabled() const
{
    return m_settings.workflowEnabled();
}

QString IssueWorkflow::status(int position)
{
    // Out-of-range positions, including the 0 that position() returns for unknown text, give an
    // empty string.
    if (position < 1 || position > 8)
        return QString();
    return translated((kStatuses[position - 1]));
}

int IssueWorkflow::position(const QString &status)
{
    return core::WorkflowStatuses::position(status);
}

WorkflowGroups IssueWorkflow::groupsFor(const QString &status) const
{
    WorkflowGroups groups;
    // Statuses with no case here (New, Postponed, Investigated, Failed or unknown text) open no
    // group.
    switch (position(status)) {
    case Assigned:
        groups.internal = true;
        break;
    case Verified:
        groups.verified = true;
        // In Verified the fixed group is open only under close rule 2, the same rule under which
        // closesOnSave closes a Verified issue.
        groups.fixed = m_settings.workflowCloseIssue() == 2;
        break;
    case Closed:
        groups.fixed = true;
        break;
    case Resolved:
        groups.verified = true;
        groups.fixed = true;
        break;
    default:
        break;
    }
    return groups;
}

QString IssueWorkflow::groupHint(bool WorkflowGroups::*group) const
{
    const Translator &t = Translator::instance();
    QStringList statuses;
    // Statuses are tested in position order, so the hint lists them in that order; for the fixed
    // group under close rule 1 this gives "Resolved" or "Closed".
    for (int k = 1; k <= 8; ++k)
        if (groupsFor(status(k)).*group)
            statuses << QLatin1Char('"') + status(k) + QLatin1Char('"');
    // "A", "B" or "C"
    QString listed = statuses.value(0);
    // A single entry gets no joiner, and with no entries value(0) gives an empty string, so the
    // sentence ends with no status.
    for (qsizetype i = 1; i < statuses.size(); ++i)
        listed += (i + 1 == statuses.size()
                       ? QLatin1Char(' ') + t.translate(QStringLiteral("or")) + QLatin1Char(' ')
                       : QStringLiteral(", ")) +
                  statuses.at(i);
    return t.translate(QStringLiteral("The workflow opens these fields in the status")) + QLatin1Char(' ') +
           listed + QLatin1Char('.');
}

void IssueWorkflow::fillLists(const std::vector<core::UserQueueEntry> &users, const QString &status,
                              const WorkflowGroups &groups,
                              const std::function<QString(const QString &)> &options,
                              WorkflowLists &lists) const
{
    if (!groups.any())
        return;
    if (groups.internal)
        lists.assign.clear();
    if (groups.fixed)
        lists.fixed.clear();
    if (groups.verified)
        lists.verified.clear();
    // The status position doubles as the option index for the assign list: a user can be assigned
    // in status k only when option k is set, and position 0 assigns no one.
    const int k = position(status);
    for (const core::UserQueueEntry &user : users) {
        const QString userOptions = options(user.userMak);
        if (groups.fixed && hasOption(userOptions, kFixedOption))
            lists.fixed.push_back(user);
        if (groups.verified && hasOption(userOptions, kVerifiedOption))
            lists.verified.push_back(user);
        if (groups.internal && k > 0 && hasOption(userOptions, k))
            lists.assign.push_back(user);
    }
}

void IssueWorkflow::primeNew(data::Record &issue) const
{
    if (!enabled())
        return;
    // Setting value 1 starts new issues as Assigned; any other value starts them as New.
    const bool assign = m_settings.workflowAssignIssue() == 1;
    issue.setValue(QStringLiteral("Status"), status(assign ? Assigned : New));
    // StatusSort holds the position number beside the translated status text.
    issue.setValue(QStringLiteral("StatusSort"), assign ? Assigned : New);
}

bool IssueWorkflow::closesOnSave(const data::Record &issue) const
{
    if (!enabled())
        return false;
    const int k = position(issue.text(QStringLiteral("Status")));
    const int rule = m_settings.workflowCloseIssue();
    // Rule 1 closes on saving a Resolved issue, rule 2 on saving a Verified one; any other rule or
    // status does not close.
    return (k == Resolved && rule == 1) || (k == Verified && rule == 2);
}

bool IssueWorkflow::promptBeforeClose() const
{
    return m_settings.workflowPromptBeforeClose();
}

void IssueWorkflow::close(data::Record &issue)
{
    issue.setValue(QStringLiteral("Status"), status(Closed));
    issue.setValue(QStringLiteral("StatusSort"), Closed);
    issue.setValue(QStringLiteral("Gray"), 1);
}

QString IssueWorkflow::closeQuestion(const data::Record &issue)
{
    static const char *const words[] = {"Bug", "Feature", "Support", "To-Do"};
    const qint64 category = issue.integer(QStringLiteral("Category"));
    // Categories outside 1 to 4 give an empty word, leaving the question without a category.
    const QString word =
        category >= 1 && category <= 4 ? QString::fromLatin1(words[category - 1]) : QString();
    const Translator &t = Translator::instance();
    return t.translate(QStringLiteral("Do you want to close this")) + QLatin1Char(' ') + word +
           QLatin1Char(' ') + t.translate(QStringLiteral("now?"));
}

QString IssueWorkflow::allResponsiblePersons(const QString &responsible, const QStringList &also)
{
    // The whole joined text is cut, not each name: a 20-character responsible person plus one
    // 20-character also-responsible person make 41 characters, of which the last six are lost.
    QString all = Text::clip(responsible);
    for (const QString &person : also)
        all += QLatin1Char('|') + Text::clip(person);
    return Text::cutTo(all, kAllResponsibleWidth);
}

} // namespace tarvo::issues
