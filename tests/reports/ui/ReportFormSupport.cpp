#include "ReportFormSupport.h"

#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/ContextRegistry.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace tarvo::test {

QPointer<reports::ui::UpdateReport> openReportForm(ContextRegistry &registry,
                                                   const std::function<data::Session *(Context &)> &sessionOf,
                                                   const std::optional<data::Record> &definition,
                                                   Request request, const data::Record &issue)
{
    QPointer<reports::ui::UpdateReport> form;
    auto started = registry.start([&](Context &c) {
        data::Session *session = sessionOf(c);
        if (definition)
            session->file(QStringLiteral("Print"))->buffer() = *definition;
        c.setThreadRequest(request);
        form = new reports::ui::UpdateReport(c, *session, QString(), issue);
        if (!form->open())
            form->deleteLater();
    });
    EXPECT_TRUE(started.ok());
    drainEvents();
    return form;
}

} // namespace tarvo::test
