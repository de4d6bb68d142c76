#pragma once

#include "core/services/MailPickers.h"
#include "mail/ui/PickerWindow.h"

#include <functional>

class QTreeWidget;

namespace tarvo::mail::ui {

// "Available fields": offers the field names of a set (FieldVocabulary) for the caller to insert
// into a text; hands back the chosen name, caret-wrapped when asked, or empty text when the
// user leaves with Close. Group rows can never be chosen.
class SelectFields final : public PickerWindow {
    Q_OBJECT

  public:
    using Chosen = std::function<void(const QString &result)>;

    SelectFields(Context &context, core::FieldWrap wrap, core::FieldSet fields);

    // Opens the picker window-modal to the caller and hands the result to chosen when it closes.
    static void pick(Context &context, core::FieldWrap wrap, core::FieldSet fields, QWidget *caller,
                     Chosen chosen);

    QTreeWidget *list() const { return m_list; }

  protected:
    QString chosen() const override;

  private:
    QString chosenName() const;

    core::FieldWrap m_wrap;
    QTreeWidget *m_list = nullptr;
};

} // namespace tarvo::mail::ui
