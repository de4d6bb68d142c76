#pragma once

#include "core/services/MailServices.h"
#include "platform/data/Record.h"

namespace tarvo::test {

// The mail windows a test double of the mail subsystem does not stand for: none opens, nothing is
// picked, and nothing is said.
class QuietMail : public core::MailServices {
  public:
    void sendEMail(int, const QString &, const core::PlaceholderSources &, int, int) override {}
    void browseEMailEvents() override {}
    void browseEMailTemplates() override {}
    void browseMassEMails() override {}
    void addressbook(int, core::AddressbookMode, const data::Record &, QWidget *, Picked picked) override
    {
        picked({});
    }
    void selectFields(int, core::FieldWrap, core::FieldSet, QWidget *, Picked picked) override { picked({}); }
    void selectTemplate(int, QWidget *, Picked picked) override { picked({}); }
};

} // namespace tarvo::test
