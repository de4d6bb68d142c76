/*
 * Opens shipped layouts in the report designer, each inside a fresh context of a local
 * ContextRegistry, and checks what the designer reports and what it prints. openDesigner starts
 * the context, builds the designer in it, and drains events. It returns a guarded pointer, which
 * is null when open() failed. One test saves a user variable and reopens the file to compare, then
 * prints the layout as a PDF through PrintReport. The others check the preview text, that every
 * shipped layout opens with no problems or unknown names, and which names each report type offers.
 */
#include "core/conversions/TarvoDataFixture.h"
#include "platform/data/FileManager.h"
#include "platform/data/View.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Text.h"
#include "report/LayoutFile.h"
#include "report/ui/DesignerVariables.h"
#include "report/ui/ReportDesigner.h"
#include "reports/DefaultReports.h"
#include "reports/PrintReport.h"
#include "reports/PrintTestSupport.h"
#include "reports/ui/ReportWindowOutputs.h"
#include "support/TestFolder.h"

#include <QFile>
#include <QPointer>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace tarvo::reports::ui {
namespace {

// The shipped issue list of a new folder, opened in the designer with the names of an issue
// report, and two issues to print with it.
class ReportDesignerPrintTest : public test::TarvoDataFixture {
  protected:
    void SetUp() override
    {
        TarvoDataFixture::SetUp();
        // Puts the shipped definitions and their layout files into the data folder; both issues
        // belong to program 1.
        ASSERT_TRUE(DefaultReports::ensure(session(), m_dir.path()).ok());
        add("Programs", {{"PrgName", "Tarvo"}});
        add("Bugs", {{"Description", "First issue"}, {"PrgID", 1}});
        add("Bugs", {{"Description", "Second issue"}, {"PrgID", 1}});
    }
    // Every context still open gets a close request, and draining lets them finish before the next
    // test.
    void TearDown() override
    {
        for (int number : registry.numbers())
            registry.post(number, Events::CloseWindow);
        test::drainEvents();
    }

    QPointer<report::ui::ReportDesigner> openDesigner(const QString &file)
    {
        QPointer<report::ui::ReportDesigner> designer;
        // The designer is built inside the context's start callback. A designer that fails to open
        // is deleted later, and the QPointer turns null once events are drained.
        auto started = registry.start([&](Context &c) {
            designer = new report::ui::ReportDesigner(c, file, report::ProjectType::List,
                                                      ReportWindowOutputs::namesOf(core::ReportType::Issues));
            if (!designer->open())
                designer->deleteLater();
        });
        EXPECT_TRUE(started.ok());
        test::drainEvents();
        return designer;
    }

    ContextRegistry registry;
};

TEST_F(ReportDesignerPrintTest, APageBreakVariableAddedInTheDesignerPrintsEachIssueOnANewPageAgain)
{
    const QString layout = m_dir.file(QStringLiteral("Issue_List.rpt"));
    QPointer<report::ui::ReportDesigner> designer = openDesigner(layout);
    ASSERT_TRUE(designer);
    QTableWidget *table = designer->variables()->table();
    // addVariable returns the new row: column 0 holds the name and column 1 the value.
    const int row = designer->variables()->addVariable();
    table->item(row, 0)->setText(QStringLiteral("@Pagebreaks"));
    table->item(row, 1)->setText(QStringLiteral("1"));
    ASSERT_TRUE(designer->save());
    // The layout is captured before closing, so the reopened file can be compared with what was
    // saved.
    const report::ReportLayout saved = designer->layout();
    ASSERT_TRUE(designer->close());
    test::drainEvents();

    QPointer<report::ui::ReportDesigner> again = openDesigner(layout);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->layout(), saved);
    EXPECT_EQ(again->layout().userVariable(QStringLiteral("@Pagebreaks")), QStringLiteral("1"));
    ASSERT_TRUE(again->close());
    test::drainEvents();

    // The definition that uses Issue_List.rpt; if several do, the last one read is used.
    data::Record definition;
    for (const data::Record &d : records("Print"))
        if (Text::clip(d.text("PRN:FILENAME")) == QLatin1String("Issue_List.rpt"))
            definition = d;
    definition.setValue("PRN:OUTPUT", "PDF");
    definition.setValue("PRN:EXPORTFILE", m_dir.file(QStringLiteral("issues.pdf")));
    PrintRequest request;
    request.reportType = core::ReportType::Issues;
    request.rows = test::listRows(session(), "Bugs", "BUG:KeyID");
    request.taggedIssues = {1, 2};
    request.layoutFolder = m_dir.path();
    test::AnsweringOutputs outputs;
    // A null mail pointer: this print sends no mail.
    PrintReport job(session(), outputs, nullptr);
    ASSERT_TRUE(job.run(definition, request).ok()) << m_messages.texts().join('\n').toStdString();
    const QString pdf = m_dir.file(QStringLiteral("issues.pdf"));
    // With the page-break variable set, the two tagged issues are expected to fill four pages,
    // with each description appearing twice in the text.
    EXPECT_EQ(test::pdfPages(pdf), 4);
    const QString text = QString::fromUtf8(test::pdfLines(pdf));
    EXPECT_EQ(text.count(QStringLiteral("First issue")), 2) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Second issue")), 2) << text.toStdString();
}

TEST_F(ReportDesignerPrintTest, ThePreviewShowsEachNameForItsContentsAndThePagesNumber)
{
    QPointer<report::ui::ReportDesigner> designer =
        openDesigner(m_dir.file(QStringLiteral("Issue_List.rpt")));
    ASSERT_TRUE(designer);
    // A preview is expected to return 0; its PDF is read and then removed.
    ASSERT_EQ(designer->preview(), 0);
    const QString text = QString::fromUtf8(test::pdfLines(designer->previewFile()));
    QFile::remove(designer->previewFile());
    EXPECT_TRUE(text.contains(QStringLiteral("LL.Records issues"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Bugs.Description"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1"))) << text.toStdString();
}

TEST_F(ReportDesignerPrintTest, EveryShippedLayoutIsWholeAndNamesOnlyNamesOfItsReport)
{
    int checked = 0;
    for (const data::Record &d : records("Print")) {
        const QString file = m_dir.file(Text::clip(d.text("PRN:FILENAME")));
        // The project type is read from the layout file itself; a file whose type cannot be read
        // fails the test.
        const auto type = report::LayoutFile::projectType(file);
        ASSERT_TRUE(type) << file.toStdString();
        QPointer<report::ui::ReportDesigner> designer;
        auto started = registry.start([&](Context &c) {
            designer = new report::ui::ReportDesigner(
                c, file, *type,
                ReportWindowOutputs::namesOf(core::reportTypeOf(qint32(d.integer("PRN:TYPE")))));
            EXPECT_TRUE(designer->open());
        });
        ASSERT_TRUE(started.ok());
        test::drainEvents();
        ASSERT_TRUE(designer);
        EXPECT_EQ(designer->problems(), QStringList()) << file.toStdString();
        EXPECT_EQ(designer->unknownNames(), QStringList()) << file.toStdString();
        ASSERT_TRUE(designer->close());
        test::drainEvents();
        ++checked;
    }
    // At least five shipped definitions must have been checked, so an empty Print table cannot
    // pass.
    EXPECT_GE(checked, 5);
}

TEST(ReportDesignerNames, TheDesignerOffersTheJobsOwnNamesBesideTheFilesOfTheType)
{
    // Issue reports offer the LL.*, page, Bugs, Notes and Attachments names but not "File".
    const QStringList issues = ReportWindowOutputs::namesOf(core::ReportType::Issues);
    for (const char *name : {"LL.Records", "LL.QueryDescription", "LL.Page", "@Page", "Bugs.Description",
                             "Notes.Note", "Attachments.Description"})
        EXPECT_TRUE(issues.contains(QLatin1String(name))) << name;
    EXPECT_FALSE(issues.contains(QStringLiteral("File")));
    // Customer reports offer "File" and the customer names but not "@Page".
    const QStringList customers = ReportWindowOutputs::namesOf(core::ReportType::Customers);
    for (const char *name : {"LL.Records", "File", "Customer.Searchname", "CustomerContacts.Firstname"})
        EXPECT_TRUE(customers.contains(QLatin1String(name))) << name;
    EXPECT_FALSE(customers.contains(QStringLiteral("@Page")));
}

} // namespace
} // namespace tarvo::reports::ui
