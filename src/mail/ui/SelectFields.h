#pragma once

#include "platform/ui/FormFrame.h"
#include "platform/ui/WindowManager.h"

#include <functional>

class QPushButton;
class QTreeWidget;

namespace tarvo::mail::ui {

// "Available fields": offers the field names of a mode (FieldVocabulary) for the caller to insert
// into a text; hands back the chosen name, caret-wrapped when wrap is 1, or empty text when the
// user leaves with Close. Group rows can never be chosen.
class SelectFields final : public tarvo::ui::WindowManager {
    Q_OBJECT

  public:
    using Chosen = std::function<void(const QString &result)>;

    SelectFields(Context &context, int wrap, int mode);

    // Opens the picker window-modal to the caller and hands the result to chosen when it closes.
    static void pick(Context &context, int wrap, int mode, QWidget *caller, Chosen chosen);

    bool open() override;
    void takeAccepted(const QString &controlName) override;
    QString result() const { return m_result; }
    QTreeWidget *list() const { return m_list; }

  private:
    // Select takes the chosen field; Close takes none.
    void select();
    void dismiss();
    QString chosenName() const;

    int m_wrap;
    QString m_result;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_select = nullptr;
    tarvo::ui::FormFrame m_frame;
};

} // namespace tarvo::mail::ui
