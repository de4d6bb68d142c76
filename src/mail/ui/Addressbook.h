#pragma once

#include "mail/AddressbookRows.h"
#include "mail/ui/PickerWindow.h"

#include <functional>
#include <vector>

class QTreeWidget;

namespace tarvo::mail::ui {

// "Addressbook": the user picks one recipient for a To or Cc field: a role placeholder, or the
// address of the issue's customer, one of its contacts or a user of the access system. Headings
// can never be chosen.
class Addressbook final : public PickerWindow {
    Q_OBJECT

  public:
    using Chosen = std::function<void(const QString &result)>;

    Addressbook(Context &context, core::AddressbookMode mode, std::vector<AddressbookRows::Row> rows);

    // Opens the address book of the issue window-modal to the caller; chosen gets the result when
    // it closes (empty when nothing was chosen).
    static void pick(Context &context, data::Session *session, core::AddressbookMode mode,
                     const data::Record &issue, QWidget *caller, Chosen chosen);

    QTreeWidget *list() const { return m_list; }

  protected:
    QString chosen() const override;

  private:
    const AddressbookRows::Row *current() const;

    core::AddressbookMode m_mode;
    std::vector<AddressbookRows::Row> m_rows;
    QTreeWidget *m_list = nullptr;
};

} // namespace tarvo::mail::ui
