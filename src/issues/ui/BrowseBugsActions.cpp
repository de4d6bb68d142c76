// What the issue browse does for the issue list's buttons: mail, attachments, mass update, print.
#include "issues/ui/BrowseBugs.h"
#include "issues/ui/BrowseBugsParts.h"

namespace tarvo::issues::ui {

using namespace browse;

void BrowseBugs::sendEMail(const QString &responsible, const QPoint &below)
{
    // The mail is of the current row's issue: a row still to be read sends none.
    const data::Record issue = currentIssue();
    if (!issue.isValid())
        return;
    core::AccessServices *access = core::Services::access();
    const QString address =
        responsible.trimmed().isEmpty() || !access
            ? QString()
            : access->getValue(QStringLiteral("BEN:EMail"), responsible.trimmed()).trimmed();
    core::MailServices *mail = core::Services::mail();
    if (address.isEmpty() || !mail) {
        Messages::show(translated("No address specified!"), translated("Error"), MessageIcon::Exclamation);
        return;
    }
    mail->sendEMail(context().number(), address, core::PlaceholderSources::forIssue(m_session, issue),
                    below.x(), below.y());
}

data::Record BrowseBugs::currentIssue() const
{
    const listext::ui::BrowseListModel &model = issueList().model();
    const int row = issueList().currentRow();
    // A row still to be read (its ids or its page still to come) is no issue yet: nothing acts
    // on another.
    const listext::SourceRow *read = row >= 0 ? model.loader().rowShown(row) : nullptr;
    data::FileManager &bugs = *m_session.file(QStringLiteral("Bugs"));
    const qint64 id = read ? model.fieldValue(*read, QStringLiteral("BUG:ID")).toLongLong() : 0;
    if (id <= 0)
        return {};
    data::Record issue = bugs.newRecord();
    const listext::RowSource &source = model.source();
    const data::RecordLayout &layout = issue.layout();
    bool whole = true;
    for (int i = 0; i < layout.fieldCount() && whole; ++i) {
        const int inRow = source.fieldIndex(QStringLiteral("BUG:") + layout.field(i).name);
        whole = inRow >= 0;
        if (whole)
            issue.setValue(i, read->values.value(inRow));
    }
    if (whole)
        return issue;
    issue = bugs.newRecord();
    issue.setValue(QStringLiteral("ID"), id);
    if (!bugs.fetch(QStringLiteral("BUG:KeyID"), issue))
        return {};
    return issue;
}

Result<std::vector<std::pair<qint64, QString>>> BrowseBugs::attachmentsOf(qint64 bugId) const
{
    std::vector<std::pair<qint64, QString>> attachments;
    if (std::optional<Error> failed = core::readKeyOrder(
            m_session, QStringLiteral("Attachments"), QStringLiteral("ATT:KeyBugIDDescription"), {bugId},
            [&attachments](const data::Record &r) {
                attachments.emplace_back(r.integer(QStringLiteral("ID")),
                                         r.text(QStringLiteral("Description")).trimmed());
            }))
        return *failed;
    return attachments;
}

void BrowseBugs::chooseAttachment(qint64 bugId)
{
    auto attachments = attachmentsOf(bugId);
    if (!attachments) {
        showError(attachments.error());
        return;
    }
    // Every attachment is offered, however many there are, each by its own number.
    QMenu menu;
    for (const auto &[id, description] : *attachments) {
        QString text = description;
        menu.addAction(text.replace(QLatin1Char('&'), QStringLiteral("&&")))->setData(id);
    }
    if (QAction *chosen = menu.exec(QCursor::pos()))
        openAttachment(chosen->data().toLongLong());
}

SubFormUser BrowseBugs::formUser() const
{
    SubFormUser user = SubFormUser::current();
    user.mak = m_user.mak;
    user.userIniPath = m_user.userIniPath;
    return user;
}

void BrowseBugs::openAttachment(qint64 attachmentId)
{
    data::FileManager &attachments = *m_session.file(QStringLiteral("Attachments"));
    data::Record chosen = attachments.newRecord();
    chosen.setValue(QStringLiteral("ID"), attachmentId);
    if (!attachments.fetch(QStringLiteral("ATT:KeyID"), chosen))
        return;
    // The attachment's issue as the list and its panel show it; another issue's attachment (the
    // selection moved meanwhile) leaves its form to read its issue itself.
    const qint64 issueId = chosen.integer(QStringLiteral("BUGID"));
    data::Record issue = currentIssue();
    if (issue.isValid() && issue.integer(QStringLiteral("ID")) != issueId)
        issue = data::Record();
    // The form edits its file's buffer, opened for a change of the chosen row.
    attachments.buffer() = chosen;
    const Request before = context().threadRequest();
    context().setThreadRequest(Request::Change);
    auto *form = new tarvo::issues::ui::UpdateAttachments(
        context(), m_session, formUser(),
        SubFormOwner{issueId, chosen.integer(QStringLiteral("PrgID")), issue});
    QPointer<BrowseBugs> self(this);
    const bool opened = form->openModal(frame(), [self, before](int) {
        if (self)
            self->context().setThreadRequest(before);
    });
    if (!opened)
        form->deleteLater();
}

void BrowseBugs::massUpdate()
{
    data::Record settings = core::SettingsRecord::instance().record();
    if (!settings.isValid())
        settings = m_session.file(QStringLiteral("Parameter"))->newRecord();
    IssueMassUpdate run(m_session, settings);
    // The priorities are offered and sorted by the list that otherwise only colouring fills.
    if (auto r = core::FillPriorityList(m_session); !r) {
        showError(r.error());
        return;
    }
    auto file = run.offeredFields();
    if (!file) {
        showError(file.error());
        return;
    }
    auto choices = run.choices(m_filter.prgId, m_look.statuses, core::PriorityQueue::global().rows(),
                               core::UserQueue::global().rows());
    if (!choices) {
        showError(choices.error());
        return;
    }
    query::MassUpdate update(*file, std::move(choices).value());
    std::optional<IssueMassUpdate::Outcome> done;
    std::size_t tagged = 0;
    m_tools->massUpdate(update, [&](const std::vector<qint64> &ids, const query::MassUpdate &values) {
        auto outcome = run.run(ids, values, m_look.statuses, core::PriorityQueue::global().rows());
        if (!outcome)
            return Result<void>(outcome.error());
        done = *outcome;
        tagged = ids.size();
        return Result<void>();
    });
    if (done) {
        QString text = translated("Mass update finished.") + QLatin1Char('|') +
                       translated("%1 of %2 tagged issues changed.").arg(done->changed).arg(tagged);
        // The tagged issues it left out, each kind named by their numbers on a line of its own.
        const auto named = [&](const char *what, const std::vector<qint64> &ids) {
            if (ids.empty())
                return;
            QStringList numbers;
            for (qint64 id : ids)
                numbers << QString::number(id);
            text += QLatin1Char('|') + translated(what).arg(numbers.join(QStringLiteral(", ")));
        };
        named("These records no longer exist: %1", done->gone);
        named("These records are being edited by another user and were left unchanged: %1", done->held);
        Messages::show(text, translated("Mass Update"), MessageIcon::Information);
    }
}

Result<std::shared_ptr<const query::RegisteredFile>> BrowseBugs::searchFile()
{
    // Only ever made and replaced here, on the window's thread: a search holds its own share.
    if (!m_searchFile) {
        auto file = registeredIssues(m_session.file(QStringLiteral("Bugs"))->layoutPtr());
        if (!file)
            return file.error();
        m_searchFile = std::make_shared<const query::RegisteredFile>(std::move(file).value());
    }
    return m_searchFile;
}

void BrowseBugs::printIssues()
{
    core::Services::reports()->browseReports(
        context().number(),
        core::ReportRequest(core::ReportType::Issues, m_issues->reportRows(), m_tools->queryDescription()));
    reloadIssues();
}

void BrowseBugs::printPrograms()
{
    core::Services::reports()->browseReports(context().number(),
                                             core::ReportRequest(core::ReportType::Programs));
    reloadIssues();
}

} // namespace tarvo::issues::ui
