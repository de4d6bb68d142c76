#pragma once

#include "platform/ui/WindowManager.h"

class QListWidget;

namespace tarvo::data {
class Session;
}

namespace tarvo::mail::ui {

// "Send EMail": the small popup under a button that offers "<blank>" and every mail template;
// choosing one opens the mail preview for a new mail to the given address, filled from the
// template. It closes when it loses the focus, and opens nothing for a user without an address.
class SendEMail final : public tarvo::ui::WindowManager {
    Q_OBJECT

  public:
    // What a choice opens: the mail preview of a template mail (the service's, tests answer it),
    // in the template's format ("Text", anything else HTML).
    using Preview = std::function<void(const QString &to, const QString &subject, const QString &priority,
                                       const QString &text, const QString &format)>;

    SendEMail(Context &context, data::Session &session, QString address, Preview preview);

    // Opens the popup with its top left corner at the screen point; false when nothing opened.
    bool openAt(const QPoint &topLeft);
    void choose(int row);
    QListWidget *list() const { return m_list; }

  private:
    data::Session &m_session;
    QString m_address;
    Preview m_preview;
    QListWidget *m_list = nullptr;
    bool m_chosen = false;
};

} // namespace tarvo::mail::ui
