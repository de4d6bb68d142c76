#include "issues/IssueDetailEdit.h"

#include "core/services/MailServices.h"
#include "core/services/RefreshNotices.h"
#include "core/services/Services.h"
#include "issues/IssueSnapshot.h"
#include "issues/NotificationTrigger.h"
#include "platform/data/ChangeCheck.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/DayDate.h"

#include <algorithm>

namespace tarvo::issues {

IssueDetailEdit::IssueDetailEdit(data::Session &session, core::SettingsValues settings, QString userCode)
    : m_session(session), m_settings(std::move(settings)), m_userCode(std::move(userCode))
{
}

Result<DetailChange> IssueDetailEdit::change(qint64 id, const QString &field, const QVariant &value,
                                             const QVariant &shown,
                                             const std::vector<core::UserQueueEntry> &users)
{
    DetailChange done;
    data::FileManager &bugs = *m_session.file(QStringLiteral("Bugs"));
    data::Record stored = bugs.newRecord();
    stored.setValue(QStringLiteral("ID"), id);
    if (id <= 0)
        return done;
    // An issue gone meanwhile is left alone; one that cannot be read (a store another program
    // holds) is said like any failed write.
    if (auto read = bugs.fetch(QStringLiteral("BUG:KeyID"), stored); !read)
        return read.error().code == data::ErrorCode::RecordNotFound ? Result<DetailChange>(done)
                                                                    : Result<DetailChange>(read.error());
    QVariant newValue = value;
    if (field.compare(QLatin1String("Responsible"), Qt::CaseInsensitive) == 0) {
        const QString code = value.toString().trimmed();
        const bool known = std::any_of(users.begin(), users.end(), [&code](const core::UserQueueEntry &u) {
            return u.userMak.trimmed().compare(code, Qt::CaseInsensitive) == 0;
        });
        if (!code.isEmpty() && !known) {
            done.responsibleRefused = true;
            newValue = QString();
        } else {
            newValue = code;
        }
    }
    // Only the edited field and the stamps are written, over the field as the user saw it: another
    // user's change of it meanwhile is not written over unasked.
    data::Record read = stored;
    if (shown.isValid())
        read.setValue(field, shown);
    data::Record issue = stored;
    issue.setValue(field, newValue);
    issue.setValue(QStringLiteral("ChangedDate"), DayDate::today());
    issue.setValue(QStringLiteral("ChangedTime"), DayDate::clock());
    issue.setValue(QStringLiteral("ChangedBy"), m_userCode.left(core::UserQueueEntry::MakWidth));
    for (;;) {
        auto written = bugs.update(issue, read);
        if (written)
            break;
        if (written.error().code != data::ErrorCode::RecordChanged)
            return written.error();
        // The question; a row gone meanwhile is said there and nothing is written.
        if (!data::ChangeCheck::reread(bugs, issue, read))
            return done;
        stored = read;
        if (issue.sameValues(read)) {
            done.reloaded = true;
            done.issue = read;
            return done;
        }
    }
    done.written = true;
    done.issue = issue;
    // The change is stored whatever the rules decide; they only say who hears of it.
    IssueSnapshot snapshot;
    snapshot.take(IssueSnapshot::Copy, stored, m_settings);
    NotificationTrigger trigger(m_session, m_settings);
    auto pending = trigger.decide(TriggerCaller::Form, IssueEvent::Changed, issue, snapshot.issue());
    if (pending && !pending->cancelled())
        if (core::MailServices *mail = core::Services::mail())
            pending.value().send(m_session.context(), *mail);
    // The lists of the other windows and copies read the issue again.
    if (core::RefreshNotices *notices = core::Services::refreshNotices())
        notices->sendRefresh(QStringLiteral("|Bugs|"));
    return done;
}

} // namespace tarvo::issues
