#pragma once

#include "platform/ui/UpdateForm.h"

class QTextBrowser;

namespace tarvo::mail::ui {

// The form of one logged mail: a logged mail is only viewed or deleted, never entered or changed
// by hand, so an insert or change request is refused with the error object's message.
class UpdateEMails final : public tarvo::ui::UpdateForm {
    Q_OBJECT

  public:
    UpdateEMails(Context &context, data::Session &session, QObject *parent = nullptr);

    bool open() override;

  private:
    QTextBrowser *m_text = nullptr;
};

} // namespace tarvo::mail::ui
