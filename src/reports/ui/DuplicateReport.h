#pragma once

#include "platform/data/Record.h"
#include "platform/ui/WindowManager.h"

#include <QPointer>

class QLineEdit;
class QPushButton;

namespace tarvo::data {
class Session;
}

namespace tarvo::ui {
class FormFrame;
}

namespace tarvo::reports::ui {

class UpdateReport;

// "Duplicate report...": copies the layout file of the definition in the thread's Print buffer
// to a new name and adds a definition for the copy through the report definition form, so the
// copy can be changed while the original keeps its layout.
class DuplicateReport final : public tarvo::ui::WindowManager {
    Q_OBJECT
  public:
    // issue: the one the report list was opened over, handed on to the definition form.
    DuplicateReport(Context &context, data::Session &session, data::Record issue = {},
                    QObject *parent = nullptr);
    ~DuplicateReport() override;

    bool open() override;
    // OK: copies and adds; Cancel closes without copying.
    void ok();
    void cancel();

    QLineEdit *newName() const { return m_newName; }
    QLineEdit *currentName() const { return m_current; }
    // The row of the definition added for the copy; 0 when none was.
    qint64 addedRow() const { return m_addedRow; }
    // The definition form of the copy while it is open.
    UpdateReport *runningForm() const { return m_form; }

  private:
    void build();

    data::Session &m_session;
    data::Record m_issue;
    QLineEdit *m_current = nullptr;
    QLineEdit *m_newName = nullptr;
    tarvo::ui::FormFrame *m_frame = nullptr;
    UpdateReport *m_form = nullptr;
    qint64 m_addedRow = 0;
    bool m_busy = false;
};

} // namespace tarvo::reports::ui
