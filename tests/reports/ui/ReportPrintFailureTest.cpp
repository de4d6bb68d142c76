#include "ReportFormSupport.h"
#include "core/conversions/TarvoDataFixture.h"
#include "platform/data/FileManager.h"
#include "platform/data/Store.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Translator.h"
#include "reports/ui/BrowseReports.h"
#include "reports/ui/ReportService.h"
#include "support/TestFolder.h"

#include <QCheckBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tarvo::reports::ui {
namespace {

// The report list over the customers with the program's print job behind it, every customer
// report exported quietly to one PDF file.
class ReportListFailureTest : public test::TarvoDataFixture {
  protected:
    void TearDown() override
    {
        for (int number : registry.numbers())
            registry.post(number, Events::CloseWindow);
        test::drainEvents();
        Translator::instance().clear();
    }

    QPointer<BrowseReports> openCustomerReports()
    {
        QPointer<BrowseReports> browse;
        auto started = registry.start([&](Context &c) {
            browse = new BrowseReports(c, session(), core::ReportRequest(core::ReportType::Customers),
                                       m_dir.path() + "/User.ini");
            EXPECT_TRUE(browse->open());
        });
        EXPECT_TRUE(started.ok());
        test::drainEvents();
        return browse;
    }

    ContextRegistry registry;
};

// The customers cannot be read: Print says so in the user's language, naming the report, the
// records, the data file and the store's answer, writes no file and leaves the list open (though
// the user chose to close it after printing), so that the report is not taken for printed.
TEST_F(ReportListFailureTest, APrintWhoseRecordsCannotBeReadSaysSoAndKeepsTheListOpen)
{
    const QString pdf = m_dir.path() + QStringLiteral("/customers.pdf");
    test::exportTo(session(), core::ReportType::Customers, pdf);
    add("Customer", {{"CUS:Searchname", "ACME"}, {"CUS:Lastname", "Acme Ltd"}});
    exec(QStringLiteral("DROP TABLE \"%1\"").arg(session().file("Customer")->layout().table()));
    ReportService service; // registers the program's print job
    for (const bool german : {false, true}) {
        SCOPED_TRACE(german ? "German" : "English");
        if (german)
            Translator::instance().addTable();
        m_messages.clear();
        QPointer<BrowseReports> browse = openCustomerReports();
        ASSERT_TRUE(browse);
        browse->list().goToRow(0);
        const QString report = browse->list().model().rawValue(0, "PRN:DESCRIPTION").toString().trimmed();
        QCheckBox *closeAfter = browse->window()->findChild<QCheckBox *>(QStringLiteral("CLOSE:2"));
        ASSERT_TRUE(closeAfter);
        closeAfter->setChecked(true);
        browse->button("DRUCKE")->click();
        test::drainEvents();
        const QString expected =
            (german ? QStringLiteral(
                          "Der Bericht \"%1\" kann nicht gedruckt werden: Die Kunden können nicht aus %2 "
                          "gelesen werden.|Die Daten konnten nicht gelesen oder gespeichert werden.|"
                          "Details: no such table")
                    : QStringLiteral(
                          "The report \"%1\" cannot be printed: the customers cannot be read from %2.|"
                          "The data could not be read or stored.|Details: no such table"))
                .arg(report, session().store().location());
        ASSERT_EQ(m_messages.texts().size(), 1) << m_messages.texts().join('\n').toStdString();
        EXPECT_TRUE(m_messages.texts().constFirst().startsWith(expected))
            << m_messages.texts().constFirst().toStdString();
        EXPECT_TRUE(browse && browse->isOpen()) << "the list stays open after a print that stopped";
        EXPECT_FALSE(QFile::exists(pdf));
        for (int number : registry.numbers())
            registry.post(number, Events::CloseWindow);
        test::drainEvents();
    }
}

} // namespace
} // namespace tarvo::reports::ui
