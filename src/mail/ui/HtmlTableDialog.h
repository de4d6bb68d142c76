#pragma once

#include "mail/ui/HtmlEditor.h"
#include "platform/ui/FormFrame.h"
#include "platform/ui/WindowManager.h"

class QComboBox;
class QSpinBox;

namespace tarvo::mail::ui {

// The dialog "Insert Table..." of the HTML toolbar: the size and layout of a new table, opened
// each time with the defaults.
class HtmlTableDialog final : public tarvo::ui::WindowManager {
    Q_OBJECT

  public:
    explicit HtmlTableDialog(Context &context);

    void takeAccepted(const QString &controlName) override;
    // The table as the dialog shows it.
    HtmlEditor::TableLayout layout() const;

  private:
    void finish(int response);

    QSpinBox *m_rows = nullptr;
    QSpinBox *m_columns = nullptr;
    QComboBox *m_alignment = nullptr;
    QSpinBox *m_border = nullptr;
    QSpinBox *m_padding = nullptr;
    QSpinBox *m_spacing = nullptr;
    QSpinBox *m_width = nullptr;
    QComboBox *m_unit = nullptr;
    tarvo::ui::FormFrame m_frame;
};

} // namespace tarvo::mail::ui
