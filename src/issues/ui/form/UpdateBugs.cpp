// The issue form: starting it, opening it under a request, OK, Cancel and the delete request.
#include "issues/ui/form/UpdateBugs.h"

#include "issues/ui/form/UpdateBugsParts.h"
#include "platform/data/ErrorClassReporter.h"

namespace tarvo::issues::ui {

using namespace bugform;

UpdateBugs::UpdateBugs(Context &context, data::Session &session, core::SettingsValues settings,
                       NewIssueValues values, int statusPosition, QObject *parent)
    : UpdateForm(context, QStringLiteral("UpdateBugs"), session, kBugs, parent), m_session(session),
      m_settings(std::move(settings)), m_values(std::move(values)), m_statusPosition(statusPosition),
      m_save(session, m_settings)
{
    setKeeper(this);
    setWindow(build());
    const tarvo::ui::FormFrame::Buttons row =
        addButtonRow(QStringLiteral("Adding Bugs Features Support Requests.htm"),
                     tarvo::ui::FormFrame::Help::Shown, m_buttonRow);
    m_ok = row.ok;
    m_cancel = row.cancel;
    registerSubForms();
    onChange(
        [this](const tarvo::ui::FormField &field, const QVariant &before) { takeChange(field, before); });
}

// The destructor cannot report a failure to anyone, so the result of the cancel is dropped; a form
// already closed by OK or Cancel is skipped through isOpen().
UpdateBugs::~UpdateBugs()
{
    // A form that went without OK or Cancel leaves no claimed issue and no hold behind.
    if (isOpen())
        (void)m_save.cancel();
}

// This overload adapts the window-manager call to the context overload: the caller's own window
// becomes the owner of the modal form, and the response is dropped, so the callback takes no
// arguments.
void UpdateBugs::start(tarvo::ui::WindowManager &caller, data::Session &session, NewIssueValues values,
                       std::function<void()> finished, int statusPosition)
{
    start(
        caller.context(), caller.window(), session, std::move(values),
        [finished = std::move(finished)](int) { finished(); }, statusPosition);
}

void UpdateBugs::start(Context &context, QWidget *over, data::Session &session, NewIssueValues values,
                       std::function<void(int response)> finished, int statusPosition)
{
    if (context.threadRequest() == Request::Insert && values.prgId <= 0 && values.duplicateSource <= 0) {
        // An issue belongs to a program: one without would be shown by no list.
        Messages::show(Translator::instance().translate(
                           QStringLiteral("Please first select a program to add records to!")),
                       QStringLiteral("Tarvo"), MessageIcon::Exclamation);
        // Cancelled is set on the context as well as passed to finished, so a caller that reads
        // either one sees the same answer.
        context.setThreadResponse(Response::Cancelled);
        finished(Response::Cancelled);
        return;
    }
    // When the global settings record is not valid, a fresh record of the Parameter file stands
    // in, so the form always gets a settings value to read.
    core::SettingsValues settings = core::SettingsRecord::instance().values();
    if (!settings.record().isValid())
        settings = core::SettingsValues(session.file(QStringLiteral("Parameter"))->newRecord());
    // The settings and values are copied into the form; `values` is kept for the closure below,
    // which primes the copy of a duplicated issue from the same values.
    auto *form = new UpdateBugs(context, session, settings, values, statusPosition);
    // The copy opens over the same window, unless that window has gone meanwhile.
    const QPointer<QWidget> caller(over);
    // overWindow records whether there was a window at all, so a null `over` is not mistaken for a
    // window that has since been destroyed: only a caller pointer that became null after being set
    // stops the duplicate.
    const bool overWindow = over != nullptr;
    form->openModal(over, [form, caller, overWindow, &session, values, finished](int response) {
        // A duplicate source is read only on Completed; any other response yields 0, and finished
        // runs at once.
        const qint32 source = response == Response::Completed ? form->duplicateSource() : 0;
        // Example: the user presses Duplicate on issue 42 and the save succeeds, so source is 42;
        // when the caller window still exists, a new insert starts instead of finished running.
        // The same finished moves down the chain, so it runs once, at the end of the last form.
        if (source <= 0 || (overWindow && !caller)) {
            finished(response);
            return;
        }
        // The saved issue is copied into a new one at once, as the Duplicate button asked.
        NewIssueValues copy = values;
        // With duplicateSource set, the insert check at the top of start passes even when the
        // copied values carry no program.
        copy.duplicateSource = source;
        Context &on = form->context();
        // The chained form reuses the closed form's context, switched to Insert, so it opens as a
        // new issue whatever request the first form had. `session` is captured by reference and
        // must outlive every form in the chain.
        on.setThreadRequest(Request::Insert);
        start(on, caller, session, copy, finished);
    });
}

// The procedure lambda keeps `caller` and `session` by reference, so both must live as long as the
// caller keeps procedure `number`.
void UpdateBugs::registerOn(tarvo::ui::WindowManager &caller, int number, data::Session &session,
                            std::function<qint64()> currentRow, std::function<NewIssueValues()> newIssue,
                            std::function<int()> statusPosition)
{
    caller.setProcedure(number, [&caller, &session, currentRow = std::move(currentRow),
                                 newIssue = std::move(newIssue),
                                 statusPosition = std::move(statusPosition)](std::function<void()> finished) {
        // Change, view and delete need the Bugs buffer to hold the chosen row before the form
        // opens. A missing file, no currentRow callback (row -1), a row of 0 or below, or a failed
        // fetch ends the call without a form, but finished still runs.
        const bool insert = caller.context().threadRequest() == Request::Insert;
        if (!insert) {
            data::FileManager *bugs = session.file(kBugs);
            const qint64 row = currentRow ? currentRow() : -1;
            if (!bugs || row <= 0 || !bugs->fetchRow(row, bugs->buffer())) {
                finished();
                return;
            }
        }
        // The caller may be destroyed while the form is open; the QPointer becomes null then, and
        // the cast below yields null, so following the new row is skipped.
        const QPointer<tarvo::ui::WindowManager> guarded(&caller);
        start(
            caller, session, newIssue ? newIssue() : NewIssueValues{},
            [guarded, &session, insert, finished = std::move(finished)]() {
                // The list goes to the issue just entered (the copy, when it was duplicated).
                auto *lists = qobject_cast<listext::ui::ListWindow *>(guarded.data());
                // The list follows the new row only after an insert that completed; a cancelled
                // insert or any change leaves the list where it was.
                if (lists && insert && lists->context().threadResponse() == Response::Completed)
                    lists->followKey(session.file(kBugs)->buffer().rowId());
                finished();
            },
            statusPosition ? statusPosition() : 0);
    });
}

void UpdateBugs::registerSubForms()
{
    using MakeForm = std::function<tarvo::ui::UpdateForm *()>;
    // The user is taken once, when the procedures are registered, but owner() reads the record
    // each time a sub-form opens, so a note started after a save sees the issue's current ID and
    // PrgID.
    const SubFormUser user = SubFormUser::current();
    auto owner = [this]() {
        const data::Record &bug = record();
        return SubFormOwner{bug.integer(QStringLiteral("ID")), bug.integer(QStringLiteral("PrgID")), bug};
    };
    // Each sub-form opens window-modal over this form, and its response is dropped: the list's own
    // finished callback does the rest.
    auto add = [this](int number, MakeForm make) {
        // The list has put its current row into the file's buffer; an insert primes its own.
        setProcedure(number, [this, make = std::move(make)](std::function<void()> finished) {
            tarvo::ui::UpdateForm *form = make();
            form->openModal(window(), [finished = std::move(finished)](int) { finished(); });
        });
    };
    add(UpdateNotes, [this, user, owner]() -> tarvo::ui::UpdateForm * {
        return new tarvo::issues::ui::UpdateNotes(context(), m_session, user, owner());
    });
    add(UpdateAttachments, [this, user, owner]() -> tarvo::ui::UpdateForm * {
        return new tarvo::issues::ui::UpdateAttachments(context(), m_session, user, owner());
    });
    add(UpdateBugsResponsible, [this, owner]() -> tarvo::ui::UpdateForm * {
        return new tarvo::issues::ui::UpdateBugsResponsible(context(), m_session, owner().issueId);
    });
    // The mail form is the e-mail subsystem's: it opens the list's current mail.
    setProcedure(UpdateEMails, [this](std::function<void()> finished) {
        // The key is read when the procedure runs, so the mail opened is the one current in the
        // mails list at that moment.
        core::Services::mail()->updateEMails(context().number(), m_mails->currentKey(),
                                             [finished = std::move(finished)](int) { finished(); });
    });
    // The program's files and releases are forms of the master data, handed the new one offered.
    setProcedure(UpdateProgramFiles, [this](std::function<void()> finished) {
        // m_offered is filled by offerProgramFile or offerRelease just before they run this
        // procedure, so the form gets the typed name and the issue's program.
        core::Services::masterData()->updateProgramFiles(
            context().number(), m_offered, [finished = std::move(finished)](int, qint64) { finished(); });
    });
    setProcedure(UpdateProgramRelease, [this](std::function<void()> finished) {
        core::Services::masterData()->updateProgramRelease(
            context().number(), m_offered, [finished = std::move(finished)](int, qint64) { finished(); });
    });
}

// ---------------------------------------------------------------------------------------- opening

Request UpdateBugs::open(Request request)
{
    // The request m_save.open yields is the one the form opens under; on failure the error is
    // shown and Request::None is returned.
    auto opened = m_save.open(request, m_values);
    if (!opened) {
        tarvo::data::showError(opened.error());
        return Request::None;
    }
    return *opened;
}

bool UpdateBugs::open()
{
    // A second call on an open form does nothing, so the rules are loaded once.
    if (isOpen())
        return true;
    auto rules = IssueStatusChange::loadRules(m_session);
    // Without the rules the form cannot work. A form set to delete on close is scheduled for
    // deletion here, because it never opened and will not be closed.
    if (!rules) {
        tarvo::data::showError(rules.error());
        if (deletesOnClose())
            deleteLater();
        return false;
    }
    m_rules = std::move(rules).value();
    // The quick status change hides the window before the base open can show it, so the user sees
    // nothing unless the save fails.
    if (m_statusPosition > 0)
        window()->setAttribute(Qt::WA_DontShowOnScreen, true);
    if (!UpdateForm::open())
        return false;
    // A delete shows the issue only to confirm it, so the rules, lists and new-issue defaults of
    // settle are skipped.
    if (request() == Request::Delete)
        return true;
    settle();
    if (m_statusPosition > 0) {
        // The quick status change: the status of that row, then OK as if pressed.
        if (IssueStatus::takePosition(record(), m_statuses, m_statusPosition)) {
            m_rules->applyMarks(record());
            showIssue();
        }
        // If OK does not close the form, the hidden window is made visible so the user can see the
        // refusal and act on it.
        if (!ok()) {
            window()->setAttribute(Qt::WA_DontShowOnScreen, false);
            window()->show();
        }
    }
    return true;
}

bool UpdateBugs::takeEvent(int event, const QVariant &data)
{
    // Any event other than a refresh goes to the base form; a refresh is always taken as handled,
    // even when nothing needed reloading.
    if (event != Events::Refresh)
        return UpdateForm::takeEvent(event, data);
    core::RefreshNotices *notices = core::Services::refreshNotices();
    // needsRefresh compares the notice with the date and time that settle recorded, over the files
    // the form's lists show.
    if (notices && isOpen() &&
        notices->needsRefresh(event, m_refreshDate, m_refreshTime,
                              QStringLiteral("|Bugs|Attachments|EMails|Notes|History|Programfiles|"))) {
        reloadLists();
        markTabs();
    }
    return true;
}

void UpdateBugs::settle()
{
    data::Record &bug = record();
    const bool insert = request() == Request::Insert;
    // A duplicate keeps what it copied: the defaults of a new issue would overwrite it.
    m_rules->configure(bug, insert && m_values.duplicateSource <= 0);
    fillLists();
    if (insert) {
        IssueStatus::settleNew(bug, IssueWorkflow(m_settings), m_statuses, m_releases);
        // The issue as the user starts on it is what the notifications compare with.
        m_save.issue() = bug;
    }
    m_rules->applyMarks(bug);
    // A non-empty CUSTOMIZE1 setting, after clipping, replaces the identifier prompt; an empty one
    // keeps the built-in text.
    if (const QString prompt = Text::clip(m_settings.record().text(QStringLiteral("CUSTOMIZE1")));
        !prompt.isEmpty())
        m_identifierPrompt->setText(prompt);
    // Tab 1 is shown only when the settings enable at least one custom field.
    m_sheet->setTabVisible(1, m_settings.anyCustomFieldEnabled());
    applyButtonTexts();
    chooseFirstField();
    // Duplicate needs a saved issue (no insert), a form that may edit, and access to the
    // ?Duplicate control.
    m_duplicate->setEnabled(!insert && !isViewOnly() && !isDenied(QStringLiteral("?Duplicate")));
    if (insert) {
        // A new issue has no change line to show and nothing saved to print yet.
        m_changed->hide();
        if (QPushButton *print = window()->findChild<QPushButton *>(QStringLiteral("?Print")))
            print->setEnabled(false);
    }
    reload(m_responsible);
    showIssue();
    // These become the baseline that takeEvent hands to needsRefresh.
    m_refreshDate = qint32(DayDate::today());
    m_refreshTime = qint32(DayDate::clock());
}

void UpdateBugs::chooseFirstField()
{
    // Predefined descriptions make the description the place to start whatever the settings say.
    const bool byCategory = Text::clip(m_settings.updateBugFirstField()) == QStringLiteral("Radio button") &&
                            m_description->count() == 0;
    // Example: with the setting "Radio button" and no predefined descriptions, focus goes to
    // category button 1. When the list has entries, or with any other setting, focus goes to the
    // description.
    if (QWidget *first = byCategory ? static_cast<QWidget *>(m_category->button(1)) : m_description)
        selectControl(first);
}

void UpdateBugs::applyButtonTexts()
{
    // Each group applies only when its override flag is set. Buttons that are not found are
    // skipped, and the tooltip button, when named, gets the same text as its tooltip rather than
    // its caption.
    const auto apply = [this](bool on, const QString &text, std::initializer_list<const char *> captions,
                              const char *tooltip) {
        if (!on)
            return;
        for (const char *name : captions)
            if (auto *b = window()->findChild<QPushButton *>(QString::fromLatin1(name)))
                b->setText(text);
        if (auto *b = tooltip ? window()->findChild<QPushButton *>(QString::fromLatin1(tooltip)) : nullptr)
            b->setToolTip(text);
    };
    apply(m_settings.overrideInsert(), m_settings.insertText(), {"?Insert", "?Insert:3"},
          "?ResponsibleInsert");
    apply(m_settings.overrideChange(), m_settings.changeText(), {"?Change", "?Change:3"}, nullptr);
    apply(m_settings.overrideDelete(), m_settings.deleteText(), {"?Delete", "?Delete:4", "?Delete:2"},
          "?ResponsibleDelete");
}

void UpdateBugs::pressDuplicate()
{
    // Only a saved issue being changed can be duplicated; view, insert and delete ignore the
    // button.
    if (isViewOnly() || request() != Request::Change)
        return;
    // The source is set before OK, because the closing closure in start reads duplicateSource()
    // once the form completes. A failed OK resets it, so a later plain OK does not duplicate.
    m_duplicateSource = qint32(record().integer(QStringLiteral("ID")));
    if (!ok())
        m_duplicateSource = 0;
}

Result<QStringList> UpdateBugs::alsoResponsible() const
{
    // record() is reached through a const_cast because this const method needs the current issue's
    // ID.
    return IssueStatusChange::alsoResponsible(
        m_session, const_cast<UpdateBugs *>(this)->record().value(QStringLiteral("ID")));
}

void UpdateBugs::selectLabel(const QString &label)
{
    // The category is a button group and not a bound field, so its label is matched exactly and
    // sent to the first button; an unknown label selects nothing.
    if (label == QStringLiteral("BUG:CATEGORY")) {
        selectControl(m_category->button(1));
        return;
    }
    if (const tarvo::ui::FormField *f = fieldNamed(label))
        selectControl(f->control());
}

// --------------------------------------------------------------------------------- OK and Cancel

bool UpdateBugs::save()
{
    // The persons of the issue are read whole, or the issue is not saved.
    const auto also = alsoResponsible();
    if (!also) {
        tarvo::data::showError(also.error());
        return false;
    }
    // The save gets the loaded rules, the persons read above, the global priority rows and the
    // release from the values the form was started with.
    const SaveResult r = m_save.ok(*m_rules, *also, core::PriorityQueue::global().rows(), m_values.release);
    switch (r.outcome) {
    case SaveResult::Outcome::Saved:
        // The version change is reported only to a caller that passed a changes object.
        if (r.versionChanged && m_values.changes)
            m_values.changes->versionChanged = true;
        return true;
    case SaveResult::Outcome::Stopped:
        // The workflow may have closed the issue or the check set a value: the form shows it.
        showIssue();
        selectLabel(r.select);
        break;
    case SaveResult::Outcome::Refused:
        break;
    case SaveResult::Outcome::Held:
    case SaveResult::Outcome::Failed:
        tarvo::data::showError(r.error);
        break;
    }
    // When a quick status change fails, the hidden window is shown so the user can see the stop or
    // the error.
    if (window()->testAttribute(Qt::WA_DontShowOnScreen)) {
        window()->setAttribute(Qt::WA_DontShowOnScreen, false);
        window()->show();
    }
    return false;
}

bool UpdateBugs::undo()
{
    // When the cancel fails, undo returns false, and the form stays open with its claim and hold
    // unreleased.
    if (auto cancelled = m_save.cancel(); !cancelled) {
        tarvo::data::showError(cancelled.error());
        return false;
    }
    return true;
}

bool UpdateBugs::remove()
{
    // The confirmation is handed to m_save as a callback, so the question is asked only when
    // m_save calls it. A No gives an outcome other than Saved, and nothing is shown.
    const SaveResult r = m_save.remove([this]() {
        return Messages::show(translated("Are you sure you want to delete the highlighted record?"),
                              window()->windowTitle(), MessageIcon::Question,
                              Button::Yes | Button::No) == Button::Yes;
    });
    // Held means another user is editing the issue; this gets the lock message rather than the
    // generic error.
    if (r.outcome == SaveResult::Outcome::Held) {
        Messages::beep(MessageIcon::Asterisk);
        Messages::show(translated("This record is locked because someone else is editing it!"),
                       QStringLiteral("Tarvo"), MessageIcon::Application);
    } else if (r.outcome == SaveResult::Outcome::Failed) {
        tarvo::data::showError(r.error);
    }
    return r.outcome == SaveResult::Outcome::Saved;
}

} // namespace tarvo::issues::ui
