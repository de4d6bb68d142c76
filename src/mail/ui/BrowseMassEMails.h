#pragma once

#include "listext/ui/ListWindow.h"

#include <QPointer>
#include <QPushButton>

#include <functional>

namespace tarvo::data {
class Session;
}

namespace tarvo::mail::ui {

// "Mass EMails": the list of mass e-mails, their form, their duplicate, and the sending of one.
class BrowseMassEMails final : public listext::ui::ListWindow {
    Q_OBJECT
  public:
    static constexpr int UpdateMassEMails = 1;
    // Starts the run of a mass e-mail (its window); tests watch it.
    using Starter = std::function<void(qint32 massMailId)>;

    BrowseMassEMails(Context &context, data::Session &session, QObject *parent = nullptr);
    ~BrowseMassEMails() override;

    bool open() override;
    void takeAccepted(const QString &controlName) override;

    static void setStarter(Starter starter);

    // Asks, then starts the run of the selected mass e-mail.
    void send();
    // Copies the selected mass e-mail under "Copy of" and its description.
    void duplicate();

    QPushButton *sendButton() const { return m_send; }
    QPushButton *duplicateButton() const { return m_duplicate; }

  private:
    QWidget *buildWindow();
    void follow();

    data::Session &m_session;
    QPointer<QPushButton> m_send;
    QPointer<QPushButton> m_duplicate;
};

} // namespace tarvo::mail::ui
