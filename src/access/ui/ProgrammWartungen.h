#pragma once

#include "access/ui/AccessWindow.h"

#include <memory>

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace tarvo::net {
class NetNode;
}

namespace tarvo::access {

class NetCloseAppClient;

// "Programm-Wartungen": the running copies of the product on this data folder, to which the
// administrator sends a warning or which he closes down before maintenance.
class ProgrammWartungen final : public AccessWindow {
    Q_OBJECT
  public:
    explicit ProgrammWartungen(QWidget *parent = nullptr);
    ~ProgrammWartungen() override;

    QTreeWidget *list() const { return m_list; }
    QPlainTextEdit *warningText() const { return m_warning; }
    // The text shown when none is stored, with the product's name in it.
    static QString defaultWarning(const QString &product);
    static QString defaultWarning(const QString &product, bool english);

    void refresh();
    void sendWarning();
    void closeDown();
    // Keeps the warning text for the next opening.
    void done(int result) override;

  private:
    void showServers();
    void updateButtons();
    // The marked copies' network names.
    QStringList marked() const;
    // A copy refused a request: the administrator learns which, those that answer at about the
    // same time in one message.
    void refusedBy(const QString &copy);
    void showRefusals();

    std::unique_ptr<net::NetNode> m_node;
    std::unique_ptr<NetCloseAppClient> m_client;
    QTreeWidget *m_list;
    QPlainTextEdit *m_warning;
    QPushButton *m_send;
    QPushButton *m_close;
    QStringList m_refusedBy;
};

} // namespace tarvo::access
