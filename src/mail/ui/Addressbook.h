#pragma once

#include "mail/AddressbookRows.h"
#include "platform/ui/FormFrame.h"
#include "platform/ui/WindowManager.h"

#include <functional>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace tarvo::mail::ui {

// "Addressbook": the user picks one recipient for a To or Cc field: a role placeholder, or the
// address of the customer, one of its contacts or a user of the access system. Headings
// can never be chosen.
class Addressbook final : public tarvo::ui::WindowManager {
    Q_OBJECT

  public:
    using Chosen = std::function<void(const QString &result)>;

    Addressbook(Context &context, int mode, std::vector<AddressbookRows::Row> rows);

    // Opens the address book window-modal to the caller; chosen gets the result when it closes
    // (empty when nothing was chosen).
    static void pick(Context &context, data::Session *session, int mode, QWidget *caller, Chosen chosen);
    // A recipient field with the chosen entry added: the entry alone when the field is empty,
    // else the field, a comma and the entry; the field unchanged for an empty entry.
    static QString appended(const QString &field, const QString &entry);

    bool open() override;
    void takeAccepted(const QString &controlName) override;
    QString result() const { return m_result; }
    QTreeWidget *list() const { return m_list; }

  private:
    // Select takes the current person (not a group heading); Close takes nobody.
    void select();
    void dismiss();
    const AddressbookRows::Row *current() const;

    int m_mode;
    std::vector<AddressbookRows::Row> m_rows;
    QString m_result;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_select = nullptr;
    tarvo::ui::FormFrame m_frame;
};

} // namespace tarvo::mail::ui
