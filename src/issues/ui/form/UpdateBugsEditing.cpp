// The issue form's reactions to what the user types and presses.
#include "issues/ui/form/UpdateBugs.h"
#include "issues/ui/form/UpdateBugsParts.h"
#include "platform/data/ErrorClassReporter.h"

namespace tarvo::issues::ui {

using namespace bugform;

// ---------------------------------------------------------------------------------------- editing

void UpdateBugs::takeChange(const tarvo::ui::FormField &f, const QVariant &before)
{
    data::Record &bug = record();
    const QString label = f.name();
    // The record already holds the new value; `before` is the only trace of the old one.
    const QVariant after = bug.value(f.index());
    // applyChange writes to m_save.history() with the changed flag true only under Change, so an
    // insert's field entries do not count as changes of a saved issue. The history list is
    // reloaded only when it has been loaded once.
    auto written = m_rules->applyChange(bug, label, f.pictureText(), before.toString(), after.toString(),
                                        request() == Request::Change, m_save.history());
    if (!written)
        tarvo::data::showError(written.error());
    else if (m_history->isLoaded())
        reload(m_history);
    const QString upper = label.toUpper();
    if (upper == QStringLiteral("BUG:RESPONSIBLE") || upper == QStringLiteral("BUG:FIXEDBY") ||
        upper == QStringLiteral("BUG:VERIFIEDBY")) {
        // mid(4) drops the "BUG:" prefix: "BUG:FixedBy" gives the column FixedBy. When the person
        // is not accepted, focus goes back to the field.
        if (!IssueLookups::acceptPerson(bug, label.mid(4), core::UserQueue::global().rows()))
            selectControl(f.control());
    }
    if (upper == QStringLiteral("BUG:PROGRAMFILE"))
        offerProgramFile(Text::clip(bug.text(QStringLiteral("Programfile"))));
    if (upper == QStringLiteral("BUG:VERSION") || upper == QStringLiteral("BUG:FIXEDVERSION") ||
        upper == QStringLiteral("BUG:VERIFIEDVERSION"))
        offerRelease(Text::clip(bug.value(f.index()).toString()));
    // A new status takes on the values of the matching status row, and the person fields are
    // filled again, because the status can change who is shown.
    if (upper == QStringLiteral("BUG:STATUS")) {
        for (const auto &s : m_statuses)
            if (s.status == Text::clip(bug.text(QStringLiteral("Status"))))
                IssueStatus::take(bug, s);
        fillPersons();
    }
    showIssue();
}

void UpdateBugs::offerProgramFile(const QString &typed)
{
    core::AccessServices *access = core::Services::access();
    // A name is offered only when it is non-empty, is not already in the program-file list, and
    // the user has the InsertPFUT control.
    if (typed.isEmpty() || m_programFile->findText(typed) >= 0 || !access ||
        !access->checkControl(QStringLiteral("BrowseBugs:?InsertPFUT")))
        return;
    // ID 0 marks a new record; the issue's program and the typed name are what UpdateProgramFiles
    // hands to the master-data form.
    m_offered = {0, record().integer(QStringLiteral("PrgID")), typed};
    run(UpdateProgramFiles, Request::Insert, [this](int response) {
        // Only a completed insert flags the program as changed for the caller and refills the
        // lists, so the new name appears as an entry.
        if (response == Response::Completed) {
            if (m_values.changes)
                m_values.changes->programChanged = true;
            fillLists();
            showIssue();
        }
    });
}

void UpdateBugs::offerRelease(const QString &typed)
{
    core::AccessServices *access = core::Services::access();
    const bool mayAdd = access && access->checkControl(QStringLiteral("BrowseBugs:?InsertRUT"));
    // Whether a release is offered is decided by IssueLookups, given the typed text, the known
    // releases, the settings and the access right.
    if (!IssueLookups::offersNewRelease(typed, m_releases, m_settings, mayAdd))
        return;
    m_offered = {0, record().integer(QStringLiteral("PrgID")), typed};
    run(UpdateProgramRelease, Request::Insert, [this](int response) {
        if (response == Response::Completed) {
            if (m_values.changes)
                m_values.changes->programChanged = true;
            fillLists();
            showIssue();
        }
    });
}

void UpdateBugs::takeCategory(int category)
{
    data::Record &bug = record();
    const QVariant before = bug.value(QStringLiteral("Category"));
    // Pressing the category already set changes nothing, so no history entry is written.
    if (before.toLongLong() == category)
        return;
    // The group is not bound to the record, so the value is written here first, then passed
    // through takeChange like any typed field.
    bug.setValue(QStringLiteral("Category"), category);
    if (const tarvo::ui::FormField *f = fieldNamed(QStringLiteral("BUG:Category")))
        takeChange(*f, before);
}

void UpdateBugs::chooseReporter(int row)
{
    // Rows outside the list and heading rows cannot be chosen; they leave the issue unchanged.
    if (row < 0 || row >= int(m_reporters.size()))
        return;
    const ReporterRow &chosen = m_reporters[size_t(row)];
    if (chosen.style == ReporterRow::Heading)
        return;
    takeReporter(chosen);
}

void UpdateBugs::takeReporter(const ReporterRow &row)
{
    data::Record &bug = record();
    const QVariant before = bug.value(QStringLiteral("ReportedBy"));
    ReporterList::choose(bug, row);
    // Another contact of the same customer leaves the reporter's text as it was: nothing for the
    // history, but the contact line shows the new one.
    if (const tarvo::ui::FormField *f = fieldNamed(QStringLiteral("BUG:ReportedBy"));
        f && before != bug.value(f->index()))
        takeChange(*f, before);
    else
        showIssue();
}

void UpdateBugs::pickCustomer()
{
    core::MasterDataServices *masterData = core::Services::masterData();
    if (!masterData || isViewOnly())
        return;
    // The customers of the program the form shows are offered.
    const core::CustomerPick picked =
        masterData->pickCustomer(m_session.context(), record().integer(QStringLiteral("PrgID")));
    // A cancelled pick leaves the reporter as it was.
    if (picked.from == core::CustomerPick::From::Nothing)
        return;
    ReporterRow row;
    row.customer = Text::clip(picked.customer.text(QStringLiteral("Searchname")));
    row.customerId = qint32(picked.customer.integer(QStringLiteral("ID")));
    // Only a pick from the contacts fills the contact; a pick from the customers leaves the row's
    // contact fields at their defaults.
    if (picked.from == core::CustomerPick::From::Contacts) {
        row.contactId = qint32(picked.contact.integer(QStringLiteral("CID")));
        row.contact = ReporterList::contactName(picked.contact);
    }
    takeReporter(row);
}

std::optional<QString> UpdateBugs::reporterValue(const QString &fieldName)
{
    const data::Record &bug = record();
    // A non-zero contact ID reads the contact by KeyCID; otherwise the customer is read by KeyID
    // using ReportedByID.
    const bool contact = bug.integer(QStringLiteral("ReportedByCID")) != 0;
    data::FileManager *file =
        m_session.file(contact ? QStringLiteral("CustomerContacts") : QStringLiteral("Customer"));
    // A missing file or a failed fetch gives nullopt, and callers then do nothing, without a
    // message.
    if (!file)
        return std::nullopt;
    data::Record read = file->newRecord();
    read.setValue(contact ? QStringLiteral("CID") : QStringLiteral("ID"),
                  bug.value(contact ? QStringLiteral("ReportedByCID") : QStringLiteral("ReportedByID")));
    if (!file->fetch(contact ? QStringLiteral("KeyCID") : QStringLiteral("KeyID"), read))
        return std::nullopt;
    return Text::clip(read.text(fieldName));
}

void UpdateBugs::sendMail(const QString &address, QWidget *button)
{
    if (address.isEmpty()) {
        Messages::show(translated("No address specified!"), translated("Error"), MessageIcon::Information);
        return;
    }
    // The mail dialog is placed at the button's lower-left corner, in screen coordinates.
    const QPoint below = button->mapToGlobal(QPoint(0, button->height()));
    core::Services::mail()->sendEMail(m_session.context(), address,
                                      core::PlaceholderSources::forIssue(m_session, record()), below.x(),
                                      below.y());
}

void UpdateBugs::mailReporter(QWidget *mailButton)
{
    if (!takeControls())
        return;
    const data::Record &bug = record();
    // Both IDs at 0 mark a reporter who is an internal user, found by matching the clipped name
    // against the User rows. With no match, nothing is sent and nothing is said.
    if (bug.integer(QStringLiteral("ReportedByCID")) == 0 &&
        bug.integer(QStringLiteral("ReportedByID")) == 0) {
        // An internal user: the address the access library keeps for him.
        const QString reporter = Text::clip(bug.text(QStringLiteral("ReportedBy")));
        for (const ReporterRow &row : m_reporters) {
            if (row.style == ReporterRow::User && Text::clip(row.customer) == reporter) {
                core::AccessServices *access = core::Services::access();
                // Without the access service the address is empty, so sendMail shows "No address
                // specified!".
                sendMail(access ? Text::clip(access->getValue(QStringLiteral("BEN:EMail"), row.userMak))
                                : QString(),
                         mailButton);
                return;
            }
        }
        return;
    }
    if (const auto address = reporterValue(QStringLiteral("EMail")))
        sendMail(*address, mailButton);
}

void UpdateBugs::surfReporter()
{
    if (!takeControls())
        return;
    const auto web = reporterValue(QStringLiteral("Web"));
    if (!web)
        return;
    // An unreadable reporter stays silent; an existing one with no web address gets the message.
    if (web->isEmpty()) {
        Messages::show(translated("No address specified!"), translated("Error"), MessageIcon::Information);
        return;
    }
    // Only web pages and mail addresses are handed on: a stored text never starts a program.
    QUrl url = QUrl::fromUserInput(*web);
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https") ||
        scheme == QStringLiteral("mailto"))
        (void)Desktop::openOrSay(url);
}

void UpdateBugs::mailPerson(const QString &fieldName, QWidget *mailButton)
{
    if (!takeControls())
        return;
    // The person field holds initials: "BUG:Responsible" reads the column Responsible. No initials
    // or no access service gives an empty address, which sendMail reports.
    const QString initials = Text::clip(record().text(fieldName.mid(4)));
    core::AccessServices *access = core::Services::access();
    sendMail(access && !initials.isEmpty()
                 ? Text::clip(access->getValue(QStringLiteral("BEN:EMail"), initials))
                 : QString(),
             mailButton);
}

void UpdateBugs::stamp(QPlainTextEdit *text)
{
    // A read-only text, or a view-only form, gets no stamp.
    if (isViewOnly() || text->isReadOnly())
        return;
    const QString line = shown(DayDate::today(), kDate) + QLatin1Char(' ') + shown(DayDate::clock(), kTime) +
                         QLatin1Char(' ') + initials() + QStringLiteral(": ");
    text->moveCursor(QTextCursor::End);
    // An empty text starts with the stamp; otherwise the stamp begins a new line at the end, and
    // focus is put there for typing.
    if (!text->toPlainText().isEmpty())
        text->insertPlainText(QStringLiteral("\n"));
    text->insertPlainText(line);
    text->setFocus();
}

void UpdateBugs::showMail(qint64 key)
{
    data::FileManager *file = m_session.file(QStringLiteral("EMails"));
    data::Record mail = file->newRecord();
    // A negative key or a row that cannot be fetched clears the mail view.
    if (key < 0 || !file->fetchRow(key, mail)) {
        m_mailText->clear();
        return;
    }
    const QString text = mail.text(QStringLiteral("Text"));
    // Only a format of HTML, in any case after clipping, is shown as HTML; every other format is
    // shown as plain text.
    if (Text::clip(mail.text(QStringLiteral("Format")))
            .compare(QStringLiteral("HTML"), Qt::CaseInsensitive) == 0)
        m_mailText->setHtml(text);
    else
        m_mailText->setPlainText(text);
}

void UpdateBugs::showAttachmentNotes(qint64 key)
{
    data::FileManager *file = m_session.file(QStringLiteral("Attachments"));
    data::Record attachment = file->newRecord();
    // A negative key or a failed fetch shows no notes.
    m_attachmentNotes->setText(
        key >= 0 && file->fetchRow(key, attachment) ? attachment.text(QStringLiteral("Notes")) : QString());
}

} // namespace tarvo::issues::ui
