#pragma once

#include "access/AccessRecords.h"
#include "access/ui/AccessWindow.h"

#include <vector>

class QTableWidget;

namespace tarvo::access {

// The login log "Benutzer-Anmeldungen": the successful logins, by code and newest first; rows
// can only be deleted.
class BrowseLogins final : public AccessWindow {
    Q_OBJECT
  public:
    explicit BrowseLogins(QWidget *parent = nullptr);

    QTableWidget *list() const { return m_list; }
    void fill();
    // Asks, then deletes the selected row.
    void deleteRow();

  private:
    QTableWidget *m_list;
    std::vector<LoginRecord> m_rows;
};

} // namespace tarvo::access
