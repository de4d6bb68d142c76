#pragma once

#include "listext/TagQueue.h"
#include "mail/MailSettings.h"
#include "platform/runtime/Result.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace tarvo::data {
class Session;
}

namespace tarvo::ui {
class WindowManager;
}

namespace tarvo::listext {
class ViewRowSource;
}

namespace tarvo::listext::ui {
class BrowseList;
class TagTools;
} // namespace tarvo::listext::ui

namespace tarvo::mail::ui {

// "Sent EMails" of the mass e-mail form: the log entries of the mass e-mail, newest first, with
// their outcome; saved queries, the text search and the tags that narrow them; the resend and the
// delete of one. The list, its rows and its tools are kept by the form.
class SentMassMails final : public QWidget {
    Q_OBJECT
  public:
    // The settings a resend goes out with; tests give their own.
    using SettingsSource = std::function<Result<MailSettings>()>;
    // The list's column of the outcome icon.
    static constexpr const char *StatusColumn = "StatusIcon";

    SentMassMails(tarvo::ui::WindowManager &form, data::Session &session, QWidget *parent = nullptr);

    // Shows the entries of the mass e-mail, the list as the user left it in "User.ini".
    void open(qint32 massMail);
    static void setSettingsSource(SettingsSource source);

    // Reads the list again, keeping the row the user is on.
    Result<void> reload();
    listext::ui::BrowseList &list() const { return *m_list; }
    listext::ui::TagTools &tools() const { return *m_tools; }
    QPushButton *resendButton() const { return m_resend; }
    QPushButton *deleteButton() const { return m_delete; }
    // The row's log entry: its status (1 sent, 2 error, 3 forwarded); 0 while the row is not held.
    int statusOf(int row) const;
    // The buttons of the tab pressed through the form; false for any other.
    bool takeAccepted(const QString &controlName);
    // Asks, sends the selected entry again and shows the list again.
    void resend();
    // Deletes the selected entry through the form of a logged mail, which asks first.
    void remove();

  private:
    QPushButton *button(const char *name, const char *caption, const char *tip = nullptr);
    Result<void> applyFilter();
    void saveLayout();
    void updateButtons();

    tarvo::ui::WindowManager &m_form;
    data::Session &m_session;
    qint32 m_massMail = 0;
    // Kept by the form, so that they go after the tab's widgets.
    listext::TagQueue *m_tags = nullptr;
    listext::ViewRowSource *m_rows = nullptr;
    listext::ui::BrowseList *m_list = nullptr;
    listext::ui::TagTools *m_tools = nullptr;
    QPushButton *m_resend = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace tarvo::mail::ui
