#pragma once

#include "issues/IssueDetailEdit.h"
#include "platform/data/Record.h"

#include <QGroupBox>
#include <QPointer>
#include <QStringList>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tarvo::data {
class Session;
}

namespace tarvo::issues::ui {

// The browse's panel of the selected issue ("Internal Information"): its responsible person, time
// estimate, due date, texts and who created and last changed it. Read again when another issue is
// selected, and when another window or copy changed the issue.
class IssueDetailPanel final : public QGroupBox {
    Q_OBJECT
  public:
    IssueDetailPanel(data::Session &session, QWidget *parent = nullptr);

    // Shows the issue of that number; one that cannot be read leaves the panel disabled and empty.
    void showIssue(qint64 id);
    // The issue's fields the panel shows (besides its ID).
    static const QStringList &shownFields();
    // Shows the issue from a record that holds its ID and every shown field, such as the row a
    // list has just read, without reading it again.
    void showIssue(const data::Record &issue);
    qint64 shownId() const { return m_shown; }
    // The next show fills the panel even for the issue it shows: another window saved it.
    void forgetShown() { m_shown = -1; }
    // Reads the shown issue again: another window or copy may have changed it. A field the user
    // has typed into and not yet left keeps what he typed; writing it later asks when the other
    // user changed that field too.
    void reread();
    // Another window or copy may have changed the shown issue, and the list is read anew: the next
    // show of that issue fills the panel again as reread() does, from the row the list brings
    // (or, shown by its number, read here).
    void showAgainNext() { m_again = m_shown > 0; }
    bool showsAgainNext() const { return m_again; }
    QString createdText() const;
    QString changedText() const;

    // Who changes the issue in the panel, and whether he may: without the change right the
    // fields stay read-only.
    void setUserCode(const QString &code) { m_userCode = code; }
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    // Writes one field of the shown issue at once ("Responsible", "EstTime", "DueDate", "BugText",
    // "WorkaroundText", "ReleaseNotes"), as accepting its control does.
    void commit(const QString &field, const QVariant &value);

  Q_SIGNALS:
    // The shown issue was written, or read again after another user changed the field written:
    // the list shows it anew.
    void issueChanged(qint64 id);
    // "Send EMail" (?IL), with the place below the button where a choice would open.
    void sendEMailPressed(const QString &responsible, const QPoint &below);
    // "Attachments" (?ATTACH) of the shown issue.
    void attachmentsPressed(qint64 id);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // Writes one field of the shown issue; nothing when nothing was written or read again (said).
    std::optional<DetailChange> write(const QString &field, const QVariant &value);
    void writeTyped();
    void clear();
    // Shows the issue; `keepTyped` leaves a field the user has typed into as it is.
    void fill(const data::Record &issue, bool keepTyped = false);
    void showStamps(const data::Record &issue);
    void showResponsibleName(const QString &code);

    data::Session &m_session;
    qint64 m_shown = -1;
    bool m_again = false; // the next show of the shown issue fills the panel again
    // The shown issue as the panel read it: what a field held when the user saw it.
    data::Record m_read;
    QString m_userCode;
    bool m_editable = true;
    QPointer<QLineEdit> m_responsible;
    QPointer<QLabel> m_responsibleName;
    QPointer<QLineEdit> m_estTime;
    QPointer<QLineEdit> m_dueDate;
    QPointer<QPlainTextEdit> m_bugText;
    QPointer<QPlainTextEdit> m_workaround;
    QPointer<QPlainTextEdit> m_releaseNotes;
    QPointer<QPushButton> m_sendEMail;
    QPointer<QPushButton> m_attach;
    QPointer<QLabel> m_created;
    QPointer<QLabel> m_changed;
};

} // namespace tarvo::issues::ui
