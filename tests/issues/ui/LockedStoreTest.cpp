// A store that another program holds, met on every path that reads or writes: each answers after
// the same short wait with the same words, the cause in the session's language and the engine's
// text after "Details:"; what may still be read is read.
#include "core/startup/LanguageTables.h"
#include "core/startup/SettingsRecord.h"
#include "issues/ui/IssueBrowseFixture.h"
#include "issues/ui/form/UpdateBugs.h"
#include "listext/ViewRowSource.h"
#include "listext/ui/ListsIdle.h"
#include "mail/MailSend.h"
#include "masterdata/ui/customers/BrowseCustomer.h"
#include "masterdata/ui/customers/UpdateCustomer.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/LockWait.h"
#include "platform/data/Session.h"
#include "platform/runtime/ErrorClass.h"
#include "platform/runtime/Translator.h"
#include "reports/DefaultReports.h"
#include "reports/PrintReport.h"
#include "reports/PrintTestSupport.h"
#include "support/Eventually.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace tarvo;

namespace {

// How much the other program holds.
enum class Held {
    Writes,     // SQLite's exclusive transaction, which readers pass in WAL mode; a table lock
                // that lets reads through on the server
    Everything, // SQLite's exclusive locking mode; an access-exclusive table lock on the server
};

// Another program's connection to the store, holding it until it goes.
class OtherProgram final {
  public:
    OtherProgram(const QString &folder, Held held)
    {
        auto store = data::Store::forFolder(folder);
        EXPECT_TRUE(store.ok());
        if (!store)
            return;
        m_store = std::move(store).value();
        auto conn = m_store->connection();
        EXPECT_TRUE(conn.ok()) << conn.error().message.toStdString();
        if (!conn)
            return;
        m_connection = *conn;
        if (m_store->kind() == data::StoreKind::Sqlite) {
            if (held == Held::Everything)
                run(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
            // Everything is taken once no other connection is left, as the workers of the last
            // way end.
            bool taken = false;
            test::eventually(
                [&] { return taken = m_connection->execDirect(QStringLiteral("BEGIN EXCLUSIVE")).ok(); });
            EXPECT_TRUE(taken) << "the store was never free to hold";
            return;
        }
        run(QStringLiteral("BEGIN"));
        auto tables = m_connection->exec(QStringLiteral(
            "SELECT string_agg(quote_ident(tablename), ', ') FROM pg_tables WHERE schemaname = "
            "current_schema()"));
        const bool listed = tables.ok() && (*tables)->next();
        EXPECT_TRUE(listed);
        if (!listed)
            return;
        run(QStringLiteral("LOCK TABLE %1 IN %2 MODE")
                .arg((*tables)->value(0).toString(), held == Held::Everything
                                                         ? QStringLiteral("ACCESS EXCLUSIVE")
                                                         : QStringLiteral("EXCLUSIVE")));
    }
    ~OtherProgram()
    {
        if (m_connection)
            run(QStringLiteral("ROLLBACK"));
        // SQLite's exclusive locking mode lets go of the file only with the connection.
        m_store.reset();
    }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

  private:
    void run(const QString &sql)
    {
        auto done = m_connection->execDirect(sql);
        EXPECT_TRUE(done.ok()) << sql.toStdString() << ": " << done.error().message.toStdString();
    }

    std::unique_ptr<data::Store> m_store;
    data::Connection *m_connection = nullptr;
};

class LockedStore : public test::IssueBrowseFixture, public ::testing::WithParamInterface<data::StoreKind> {
  public:
    void SetUp() override
    {
        setUpFolder(GetParam());
        if (!issues)
            return;
        data::Session &session = issues->session();
        // A folder in use: every file has been opened before, so its table is there to be read.
        for (const data::FileDecl &decl : session.dictionary().decl().files) {
            if (data::FileManager *file = session.file(decl.label)) {
                ASSERT_TRUE(file->open().ok()) << decl.label.toStdString();
            }
        }
        data::FileManager &customers = issues->file(QStringLiteral("Customer"));
        customers.buffer() = customers.newRecord();
        customers.buffer().setValue(QStringLiteral("Searchname"), QStringLiteral("MUELLER"));
        customers.buffer().setValue(QStringLiteral("Lastname"), QStringLiteral("Müller"));
        ASSERT_TRUE(customers.insert(customers.buffer()).ok());
        ASSERT_TRUE(reports::DefaultReports::ensure(session, dir.path()).ok());
        session.setReporter(&reporter);
        context = std::make_shared<Context>(session.context());
    }
    void TearDown() override
    {
        IssueBrowseFixture::TearDown();
        core::LanguageTables::apply(false);
        core::SettingsRecord::instance().clear();
        // The reporter ends before the folder does.
        if (issues)
            issues->session().setReporter(nullptr);
    }

    // The session speaks the language of its settings, as a thread of the program starts to.
    void speak(bool german)
    {
        data::Record settings = issues->file(QStringLiteral("Parameter")).newRecord();
        settings.setValue(QStringLiteral("Language"),
                          german ? QStringLiteral("Deutsch") : QStringLiteral("English"));
        core::SettingsRecord::instance().set(settings);
        const QString language = core::SettingsRecord::instance().values().language();
        core::LanguageTables::apply(isGermanLanguage(language));
        errors.init(language);
    }

    data::Record stored(const QString &label, const QString &key, const char *field, const QVariant &value)
    {
        data::FileManager &file = issues->file(label);
        data::Record record = file.newRecord();
        record.setValue(QLatin1String(field), value);
        EXPECT_TRUE(file.fetch(key, record).ok()) << label.toStdString();
        return record;
    }

    // The ways a user reaches the store, each in two steps: what is done before the store is held,
    // and what meets the hold, which answers whether it got through.
    void chooseIssue()
    {
        issues->file(QStringLiteral("Bugs")).buffer() =
            stored(QStringLiteral("Bugs"), QStringLiteral("KeyID"), "ID", 1);
    }
    bool openIssueForm()
    {
        context->setThreadRequest(Request::Change);
        form = std::make_unique<issues::ui::UpdateBugs>(
            *context, issues->session(), core::SettingsRecord::instance().values(), issues::NewIssueValues{});
        form->setDeleteOnClose(false);
        return form->open();
    }
    void chooseCustomer()
    {
        issues->file(QStringLiteral("Customer")).buffer() =
            stored(QStringLiteral("Customer"), QStringLiteral("KeySearchname"), "Searchname", "MUELLER");
    }
    bool openCustomerForm()
    {
        context->setThreadRequest(Request::Change);
        form = std::make_unique<masterdata::ui::UpdateCustomer>(*context, issues->session());
        form->setDeleteOnClose(false);
        return form->open();
    }
    void closeCustomerList()
    {
        if (customerList)
            registry.post(customerList->context().number(), Events::CloseWindow);
        test::eventually([&] { return !customerList; });
    }
    bool openCustomerList()
    {
        masterdata::ui::BrowseCustomerUser customerUser;
        customerUser.mak = QStringLiteral("ABCD");
        customerUser.userIniPath = user.userIniPath;
        EXPECT_TRUE(registry
                        .start([&](Context &c) {
                            customerList =
                                new masterdata::ui::BrowseCustomer(c, issues->session(), customerUser);
                            customerList->open();
                        })
                        .ok());
        const auto shown = [&] {
            return customerList && customerList->customerList().model().rowCount() > 0 &&
                   test::heldValue(customerList->customerList().model(), 0, QStringLiteral("CUS:Searchname"))
                           .toString()
                           .trimmed() == QStringLiteral("MUELLER");
        };
        test::eventually([&] { return shown() || !messages.texts().isEmpty(); });
        return shown();
    }
    void showPanel()
    {
        ASSERT_NO_FATAL_FAILURE(openBrowse());
        browse->selectCategory(5);
        browse->setShowFixed(true);
        test::drainEvents();
        ASSERT_GT(browse->detailPanel()->shownId(), 0);
    }
    bool writeInPanel()
    {
        auto *estTime = browse->detailPanel()->findChild<QLineEdit *>(QStringLiteral("?BUG:ESTTIME:2"));
        EXPECT_TRUE(estTime);
        if (!estTime)
            return false;
        estTime->setFocus();
        estTime->selectAll();
        const QString typed = QStringLiteral("%1 hours").arg(++typings);
        QTest::keyClicks(estTime, typed);
        QTest::keyClick(estTime, Qt::Key_Return);
        test::drainEvents();
        return issues
                   ->column(QStringLiteral("SELECT \"EstTime\" FROM \"Bugs\" WHERE \"ID\" = ?"),
                            {browse->detailPanel()->shownId()})
                   .value(0)
                   .toString()
                   .trimmed() == typed;
    }
    // The issue list's report of three tagged issues, exported to a PDF without a question.
    void chooseReport()
    {
        data::FileManager &print = issues->file(QStringLiteral("Print"));
        definition = print.newRecord();
        const QVariantList rows = issues->column(
            QStringLiteral("SELECT \"_rid\" FROM \"Print\" WHERE \"DESCRIPTION\" = 'Issue List'"));
        ASSERT_EQ(rows.size(), 1);
        ASSERT_TRUE(print.fetchRow(rows.constFirst().toLongLong(), definition).ok());
        definition.setValue(QStringLiteral("PRN:OUTPUT"), QStringLiteral("PDF"));
        definition.setValue(QStringLiteral("PRN:EXPORTFILE"), pdf());
        definition.setValue(QStringLiteral("PRN:EXPORTQUIET"), 1);
        QFile::remove(pdf());
    }
    QString pdf() const { return dir.file(QStringLiteral("issues.pdf")); }
    bool printReport()
    {
        reports::PrintRequest request;
        request.reportType = core::ReportType::Issues;
        request.layoutFolder = dir.path();
        request.temporaryFolder = dir.file(QStringLiteral("Temp"));
        request.rows =
            listext::ViewRowSource(issues->file(QStringLiteral("Bugs")), QStringLiteral("BUG:KeyID"))
                .reportRows();
        request.taggedIssues = {3, 1, 2};
        test::AnsweringOutputs outputs;
        reports::PrintReport job(issues->session(), outputs, nullptr);
        return job.run(definition, request).ok() && QFileInfo::exists(pdf());
    }
    bool sendMail()
    {
        core::MailMessage message;
        message.logKind = core::MailLogKind::Rule;
        message.owner = {1, core::MailOwnerType::Issue, 0, QStringLiteral("BUG:Status changed"),
                         QStringLiteral("Any")};
        message.to = QStringLiteral("anna@example.org");
        message.subject = QStringLiteral("Issue 1");
        mail::MailSettings settings;
        settings.transport = mail::MailSettings::Smtp;
        settings.smtp.host = QStringLiteral("127.0.0.1");
        settings.smtp.port = 1; // never reached: the mail is logged before it is handed over
        int sent = 0;
        mail::MailSend::send([this] { return &issues->session(); }, message, settings,
                             [&sent](int r) { sent = r; });
        test::eventually([&] { return sent != 0; });
        return sent == mail::MailSend::Sent;
    }

    ErrorClass errors;
    data::ErrorClassReporter reporter{errors};
    std::shared_ptr<Context> context;
    std::unique_ptr<ui::UpdateForm> form;
    data::Record definition;
    QPointer<masterdata::ui::BrowseCustomer> customerList;
    int typings = 0;
};

struct Way {
    const char *name;
    bool writes;                               // held up by a hold on writing alone
    std::function<void(LockedStore &)> before; // done before the store is held
    std::function<bool(LockedStore &)> reach;  // true when it got through
};

TEST_P(LockedStore, EveryPathAnswersAfterTheSameShortWaitInTheSessionsWords)
{
    ASSERT_TRUE(issues) << "no issue folder";
    const Way ways[] = {
        {"the issue form", true, [](LockedStore &t) { t.chooseIssue(); },
         [](LockedStore &t) { return t.openIssueForm(); }},
        {"the customer form", true, [](LockedStore &t) { t.chooseCustomer(); },
         [](LockedStore &t) { return t.openCustomerForm(); }},
        {"the customer list", false, {}, [](LockedStore &t) { return t.openCustomerList(); }},
        {"the issue list's panel", true, [](LockedStore &t) { t.showPanel(); },
         [](LockedStore &t) { return t.writeInPanel(); }},
        {"a report", false, [](LockedStore &t) { t.chooseReport(); },
         [](LockedStore &t) { return t.printReport(); }},
        {"a mail", true, {}, [](LockedStore &t) { return t.sendMail(); }},
    };
    QString details; // the engine's text, the same on every path of one store
    for (const Held held : {Held::Writes, Held::Everything}) {
        for (const bool german : {false, true}) {
            speak(german);
            const QString cause =
                german ? QStringLiteral(
                             "Ein anderer Benutzer oder ein anderes Programm verwendet die Daten gerade. "
                             "Bitte versuchen Sie es gleich noch einmal.")
                       : QStringLiteral(
                             "Another user or program is using the data just now. Please try again in a "
                             "moment.");
            for (const Way &way : ways) {
                SCOPED_TRACE(testing::Message()
                             << way.name << (held == Held::Writes ? ", writes held" : ", all held")
                             << (german ? ", German" : ", English"));
                if (way.before) {
                    ASSERT_NO_FATAL_FAILURE(way.before(*this));
                }
                messages.clear();
                bool through = false;
                {
                    // The path answers while the other program still holds the store: its wait
                    // ended by itself, nobody let go of the lock for it.
                    // SQLite lets a program take the whole file only while no other connection
                    // has it open: this copy lets go of its own, as one just started has none.
                    if (held == Held::Everything && GetParam() == data::StoreKind::Sqlite)
                        issues->session().dictionary().store().releaseConnection();
                    OtherProgram other(dir.file(QStringLiteral("data")), held);
                    through = way.reach(*this);
                }
                const bool refused = way.writes || held == Held::Everything;
                EXPECT_NE(through, refused);
                const QStringList shown = messages.texts();
                if (!refused) {
                    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
                } else {
                    ASSERT_FALSE(shown.isEmpty()) << "said nothing";
                    for (const QString &text : shown) {
                        const QStringList lines = text.split(u'|');
                        ASSERT_GE(lines.size(), 2) << text.toStdString();
                        EXPECT_EQ(lines.at(lines.size() - 2), cause) << text.toStdString();
                        if (details.isEmpty())
                            details = lines.constLast();
                        EXPECT_EQ(lines.constLast(), details) << text.toStdString();
                        EXPECT_TRUE(details.startsWith(QStringLiteral("Details: ")));
                        // What comes before the cause is in the same language.
                        for (const QString &line : lines.mid(0, lines.size() - 2))
                            EXPECT_EQ(Translator::instance().translate(line), line) << text.toStdString();
                    }
                }
                form.reset();
                closeCustomerList();
                closeBrowse();
                test::drainEvents();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, LockedStore,
                         ::testing::Values(data::StoreKind::Sqlite, data::StoreKind::Postgres),
                         [](const ::testing::TestParamInfo<data::StoreKind> &info) {
                             return info.param == data::StoreKind::Sqlite ? std::string("SQLite")
                                                                          : std::string("PostgreSQL");
                         });

} // namespace
