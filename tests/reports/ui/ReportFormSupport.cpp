/*
 * Helpers for the report form tests. openReportForm opens the definition form in a new registry
 * context, the way the report list does. exportTo prepares a data folder and points every
 * definition of one report type at a quiet PDF export.
 */
#include "ReportFormSupport.h"

#include "core/startup/DataFileNames.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/ContextRegistry.h"
#include "reports/DefaultReports.h"
#include "reports/ReportFiles.h"
#include "support/TestFolder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace tarvo::test {

QPointer<reports::ui::UpdateReport> openReportForm(ContextRegistry &registry,
                                                   const std::function<data::Session *(Context &)> &sessionOf,
                                                   const std::optional<data::Record> &definition,
                                                   Request request, const data::Record &issue)
{
    QPointer<reports::ui::UpdateReport> form;
    // Order matters inside the callback: the definition goes into the Print buffer and the request
    // onto the context before the form is built, so the form opens on them.
    auto started = registry.start([&](Context &c) {
        data::Session *session = sessionOf(c);
        if (definition)
            session->file(QStringLiteral("Print"))->buffer() = *definition;
        c.setThreadRequest(request);
        form = new reports::ui::UpdateReport(c, *session, QString(), issue);
        // A form that fails to open is deleted later; after drainEvents the returned QPointer is
        // then null.
        if (!form->open())
            form->deleteLater();
    });
    EXPECT_TRUE(started.ok());
    drainEvents();
    return form;
}

void exportTo(data::Session &session, core::ReportType type, const QString &pdf)
{
    // The PDF's folder becomes the data folder, and the shipped definitions are put into
    // ReportFiles::folder().
    core::DataFileNames::nameAll(QFileInfo(pdf).absolutePath());
    ASSERT_TRUE(reports::DefaultReports::ensure(session, reports::ReportFiles::folder()).ok());
    data::FileManager &file = *session.file(QStringLiteral("Print"));
    data::Record r = file.newRecord();
    // Only sorts 1 to 4 are visited; a sort with no definition of the type is skipped.
    for (int sort = 1; sort < 5; ++sort) {
        // Type and sort are set again on each pass, because the previous fetch overwrote r.
        r.setValue(QStringLiteral("PRN:TYPE"), core::storedReportType(type));
        r.setValue(QStringLiteral("PRN:SORT"), sort);
        if (!file.fetch(QStringLiteral("PRN:KeyTypeSort"), r))
            continue;
        // The record as read is kept and passed to update as the before-image.
        const data::Record read = r;
        r.setValue(QStringLiteral("PRN:OUTPUT"), QStringLiteral("PDF"));
        r.setValue(QStringLiteral("PRN:EXPORTFILE"), pdf);
        r.setValue(QStringLiteral("PRN:EXPORTQUIET"), 1);
        r.setValue(QStringLiteral("PRN:EXPORTSHOWRESULT"), 0);
        ASSERT_TRUE(file.update(r, read).ok());
    }
}

} // namespace tarvo::test
