// What the issue form shows: its lists, the persons, the issue's values and the tabs' marks.
#include "issues/ui/form/UpdateBugs.h"
#include "issues/ui/form/UpdateBugsParts.h"

namespace tarvo::issues::ui {

using namespace bugform;

// Reads the program ID from the record, rebuilds the status, release and priority sources, then
// refills each combo from them. An error is reported in a message box but does not stop the lists
// that follow.
void UpdateBugs::fillLists()
{
    data::Record &bug = record();
    const qint32 prgId = qint32(bug.integer(QStringLiteral("PrgID")));
    auto report = [](const std::optional<Error> &error) {
        if (error)
            Messages::show(error->message, QStringLiteral("Tarvo"), MessageIcon::Exclamation);
    };
    m_statuses.clear();
    // Without an access service no statuses are read, so m_statuses stays empty and the status
    // combo is refilled with nothing.
    if (core::AccessServices *access = core::Services::access()) {
        // The switches of this form's settings, not whatever the run loaded.
        core::WorkflowSettings workflow;
        workflow.enabled = m_settings.workflowEnabled();
        workflow.assignIssue = m_settings.workflowAssignIssue();
        workflow.allowChange = m_settings.workflowAllowChange();
        core::DataStatusSource source(m_session, prgId);
        if (auto r =
                core::FillStatusList(m_statuses, prgId, true, core::CurrentIssue::fromBugsRecord(m_session),
                                     workflow, source, core::accessWorkflowRights(*access));
            !r)
            report(r.error());
    }
    m_releases.clear();
    if (auto r = core::FillReleaseList(m_releases, prgId, m_session); !r)
        report(r.error());
    // FillPriorityList fills the global PriorityQueue, which is read a few lines below, not a
    // member of this form.
    if (auto r = core::FillPriorityList(m_session); !r)
        report(r.error());

    // For an editable box, the text shown before is put back after the items are replaced. For
    // example, a version "2.1" stays shown even when the new list lacks it. setCurrentIndex(-1)
    // keeps the refill itself from selecting the first item.
    auto refill = [](QComboBox *box, const QStringList &items) {
        const QString current = box->currentText();
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(-1);
        if (box->isEditable())
            box->setEditText(current);
    };
    QStringList statuses;
    for (const auto &s : m_statuses)
        statuses << s.status;
    refill(m_status, statuses);
    QStringList priorities;
    for (const auto &p : core::PriorityQueue::global().rows())
        priorities << p.priority;
    refill(m_priority, priorities);
    QStringList releases;
    for (const auto &r : m_releases)
        releases << r.release;
    // The used, fixed and verified version combos all get the same release list.
    for (QComboBox *release : {m_version, m_fixedVersion, m_verifiedVersion})
        refill(release, releases);
    // On an error, severity and classification keep their old items, and no message is shown.
    if (auto r = IssueLookups::programTexts(m_session, QStringLiteral("Severity"), prgId); r)
        refill(m_severity, *r);
    if (auto r = IssueLookups::programTexts(m_session, QStringLiteral("Classification"), prgId); r)
        refill(m_classification, *r);
    const QStringList descriptions = IssueLookups::texts(m_session, QStringLiteral("BugDesc"));
    refill(m_description, descriptions);
    refill(m_reproducible, IssueLookups::texts(m_session, QStringLiteral("Reproducible")));
    refill(m_resolution, IssueLookups::texts(m_session, QStringLiteral("Resolution")));
    QStringList files;
    // The files read before any error are still refilled, since refill runs whatever readKeyOrder
    // returns.
    report(core::readKeyOrder(
        m_session, QStringLiteral("Programfiles"), QStringLiteral("KeyPrgIDFile"), {prgId},
        [&files](const data::Record &r) { files << Text::clip(r.text(QStringLiteral("FILE"))); }));
    refill(m_programFile, files);

    const auto users = core::UserQueue::global().rows();
    // On failure, m_reporters and the combo keep their previous contents.
    if (auto reporters = ReporterList::build(m_session, prgId, users); reporters) {
        m_reporters = std::move(reporters).value();
        QStringList shownRows;
        for (const auto &r : m_reporters)
            shownRows << (r.level > 0 ? QStringLiteral("    ") : QString()) + r.shown;
        refill(m_reportedBy, shownRows);
    }
    // This runs last because fillPersons uses m_statuses, which was refilled above, to decide
    // whether the status combo stays open.
    fillPersons();
}

void UpdateBugs::fillPersons()
{
    // The three person fields offer the users, or under the workflow those its lists allow.
    const auto users = core::UserQueue::global().rows();
    const IssueWorkflow workflow(m_settings);
    const data::Record &bug = record();
    // Without the workflow, all three person combos offer every user.
    std::vector<core::UserQueueEntry> assign = users, fixedBy = users, verifiedBy = users;
    if (workflow.enabled()) {
        const WorkflowGroups groups = workflow.groupsFor(bug.text(QStringLiteral("Status")));
        WorkflowLists lists;
        core::AccessServices *access = core::Services::access();
        workflow.fillLists(
            users, bug.text(QStringLiteral("Status")), groups,
            [access](const QString &mak) {
                return access ? access->getValue(QStringLiteral("WORKFLOWOPTIONS"), mak) : QString();
            },
            lists);
        assign = lists.assign;
        fixedBy = lists.fixed;
        verifiedBy = lists.verified;
        // The list offers only the statuses the workflow allows this user from the issue's
        // status, so the control stays open while it offers one: without it no issue could move.
        if (!isViewOnly()) {
            m_status->setEnabled(!m_statuses.empty());
            m_status->setToolTip(m_statuses.empty()
                                     ? Translator::instance().translate(QStringLiteral(
                                           "The workflow offers you no status after this one."))
                                     : QString());
            // Each group box is paired with its flag in WorkflowGroups. A box whose flag is false
            // is disabled and shows the workflow's hint. In view-only mode, none of these states
            // are touched here.
            const std::pair<QWidget *, bool WorkflowGroups::*> personGroups[] = {
                {m_internal, &WorkflowGroups::internal},
                {m_fixed, &WorkflowGroups::fixed},
                {m_verified, &WorkflowGroups::verified}};
            for (const auto &[box, group] : personGroups) {
                box->setEnabled(groups.*group);
                box->setToolTip(groups.*group ? QString() : workflow.groupHint(group));
            }
        }
    }
    // Unlike refill, no index is reset here. setEditText puts back the person shown before, so a
    // user missing from the allowed list still shows. All three boxes are editable.
    auto fill = [](QComboBox *box, const std::vector<core::UserQueueEntry> &rows) {
        const QString current = box->currentText();
        box->clear();
        for (const auto &u : rows)
            box->addItem(Text::clip(u.userMak));
        box->setEditText(current);
    };
    fill(m_responsibleBox, assign);
    fill(m_fixedBy, fixedBy);
    fill(m_verifiedBy, verifiedBy);
}

// showRecord runs first, so the fields hold the record's values before the names, lines,
// editability, category and tab marks are derived from them.
void UpdateBugs::showIssue()
{
    data::Record &bug = record();
    showRecord();
    const auto users = core::UserQueue::global().rows();
    // An empty value never matches, and the first matching user gives the name. For example, if
    // "ab" matches no user, the label is cleared.
    auto nameOf = [&users](const QString &mak) {
        for (const auto &u : users)
            if (!mak.isEmpty() && Text::clip(u.userMak) == mak)
                return Text::clip(u.userName);
        return QString();
    };
    m_responsibleName->setText(nameOf(Text::clip(bug.text(QStringLiteral("Responsible")))));
    m_fixedName->setText(nameOf(Text::clip(bug.text(QStringLiteral("FixedBy")))));
    m_verifiedName->setText(nameOf(Text::clip(bug.text(QStringLiteral("VerifiedBy")))));
    // A line shows only with its stamp.
    for (const auto &[label, text] :
         {std::pair{m_created, createdLine()}, std::pair{m_changed, changedLine()}}) {
        label->setText(text);
        label->setVisible(!text.isEmpty());
    }
    m_usedTime->setText(usedTimeText());
    // This matches the Network checkbox's toggled handler in hardwareTab, so the network type's
    // state is right on show as well as on toggling.
    m_networkType->setEnabled(IssueLookups::networkTypeEnabled(bug) && !isViewOnly());
    // The marks of the rules: a read-only field cannot be edited, a required one shows it.
    for (const auto &f : fields()) {
        // Field names are compared in upper case, so "BUG:Status" is checked against the rules as
        // "BUG:STATUS".
        const QString label = f->name().toUpper();
        // A field is editable unless the rules make it read-only. Under the workflow, the status
        // field also becomes read-only when no status is offered.
        if (!isViewOnly())
            f->setEditable(!m_rules->isReadOnly(label) &&
                           !(IssueWorkflow(m_settings).enabled() && label == QStringLiteral("BUG:STATUS") &&
                             m_statuses.empty()));
        // A required field gets a pale yellow background, and any other field's style sheet is
        // cleared.
        if (QWidget *c = f->control())
            c->setStyleSheet(m_rules->isRequired(label) ? QStringLiteral("background-color: #fff5cc;")
                                                        : QString());
    }
    showCategory();
    markTabs();
}

void UpdateBugs::showCategory()
{
    const data::Record &bug = record();
    // Only category 1 titles the group "Fixed"; 2, 3, 4 or any other value titles it "Completed".
    const int category = int(bug.integer(QStringLiteral("Category")));
    const bool bugCategory = category == 1;
    m_fixed->setTitle(translated(bugCategory ? "Fixed" : "Completed"));
    QString program;
    data::FileManager *programs = m_session.file(QStringLiteral("Programs"));
    // The program's name comes from fetching Programs by KeyID with the issue's PrgID. If the file
    // is undeclared or the fetch fails, the name stays empty for the caption.
    if (programs) {
        data::Record p = programs->newRecord();
        p.setValue(QStringLiteral("ID"), bug.value(QStringLiteral("PrgID")));
        if (programs->fetch(QStringLiteral("KeyID"), p))
            program = Text::clip(p.text(QStringLiteral("PrgName")));
    }
    window()->setWindowTitle(IssueFormTexts::caption(program, request(), category));
}

void UpdateBugs::markTabs()
{
    // Marks read from the file are used when available. Otherwise they are derived from the record
    // itself.
    auto marks = IssueTabMarks::read(m_session, record());
    IssueTabMarks m = marks ? *marks : IssueTabMarks::ofIssue(record());
    // Once the attachments list has loaded, its row count decides the attachments mark instead of
    // the stored one.
    if (m_attachments->isLoaded())
        m.attachments = m_attachments->rowCount() > 0;
    const QColor marked(Qt::red);
    // The indices follow build's tab order: 1 is "Custom fields" through 8 "Miscellaneous". Index
    // 0 ("General") is never marked.
    const std::pair<int, bool> main[] = {{1, m.customFields}, {2, m.hardware},       {3, m.stepsToRecreate},
                                         {4, m.workaround},   {5, m.stepsToFix},     {6, m.verification},
                                         {7, m.attachments},  {8, m.miscellaneous()}};
    for (const auto &[index, on] : main)
        m_sheet->tabBar()->setTabTextColor(index, on ? marked : QColor());
    // Index 0 is Notes, 1 is History and 2 is Sent EMails, in miscellaneousTab's order.
    const std::pair<int, bool> misc[] = {{0, m.notes}, {1, m.history}, {2, m.sentEMails}};
    for (const auto &[index, on] : misc)
        m_miscSheet->tabBar()->setTabTextColor(index, on ? marked : QColor());
}

QString UpdateBugs::createdLine() const
{
    // record() is not const, hence the const_cast in these const helpers.
    return IssueFormTexts::createdLine(const_cast<UpdateBugs *>(this)->record());
}

QString UpdateBugs::changedLine() const
{
    return IssueFormTexts::changedLine(const_cast<UpdateBugs *>(this)->record());
}

QString UpdateBugs::usedTimeText() const
{
    const data::Record &bug = const_cast<UpdateBugs *>(this)->record();
    const UsedTime used =
        UsedTime::between(bug.integer(QStringLiteral("StartTime")), bug.integer(QStringLiteral("EndTime")));
    // Hours are not padded, while minutes and seconds get two digits. For example, 1 h 5 min 9 s
    // reads "1:05:09".
    return QStringLiteral("%1:%2:%3")
        .arg(used.hours)
        .arg(used.minutes, 2, 10, QLatin1Char('0'))
        .arg(used.seconds, 2, 10, QLatin1Char('0'));
}

} // namespace tarvo::issues::ui
