/*
 * Declares the list window for e-mail notification rules: it builds its window, opens it, routes
 * accepted controls by name and prints. It also holds the session, the rules' row source and the
 * Print button it exposes.
 */
#pragma once

#include "listext/ui/ListWindow.h"

#include <QPointer>
#include <QPushButton>

namespace tarvo::data {
class Session;
}

namespace tarvo::listext {
class ViewRowSource;
}

namespace tarvo::mail::ui {

// "EMail Notification": the list of notification rules, their form and their printout.
class BrowseEMailEvents final : public listext::ui::ListWindow {
    Q_OBJECT
  public:
    static constexpr int UpdateEMailEvents = 1;

    BrowseEMailEvents(Context &context, data::Session &session, QObject *parent = nullptr);
    ~BrowseEMailEvents() override;

    bool open() override;
    void takeAccepted(const QString &controlName) override;

    QPushButton *printButton() const { return m_print; }

  private:
    QWidget *buildWindow();
    void print();

    data::Session &m_session;
    listext::ViewRowSource *m_rules = nullptr;
    // Held through a QPointer, so printButton returns null once the button has been destroyed with
    // its window.
    QPointer<QPushButton> m_print;
};

} // namespace tarvo::mail::ui
