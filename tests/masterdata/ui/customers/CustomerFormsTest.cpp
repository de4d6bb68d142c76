/*
 * Drives the customer, customer-contact and customer-program forms against a real data folder
 * built under a temporary config home, with one customer inserted before each test. The fixture
 * sets the request on a shared Context, opens a form modally and pumps events and deferred deletes
 * with drain. SentNotices records the refresh notices the forms send. TearDown closes the last
 * form and resets the settings, notice and refresh-sender globals that SetUp installed. Concurrent
 * edits come from a second process: changeInOtherProcess reruns this executable filtered to
 * CustomerPeer.Run and passes the folder, row, field and value through environment variables.
 */
#include "masterdata/ui/customers/CustomerForms.h"

#include "core/dictionary/TarvoDictionary.h"
#include "core/services/AccessStandIn.h"
#include "core/services/IssueStandIn.h"
#include "core/services/RefreshNotices.h"
#include "core/services/Services.h"
#include "core/startup/SettingsRecord.h"
#include "core/ui/WindowOpening.h"
#include "listext/ui/IssueFolder.h"
#include "masterdata/ui/customers/UpdateCustomer.h"
#include "masterdata/ui/customers/UpdateCustomerContacts.h"
#include "masterdata/ui/customers/UpdateCustomerPrograms.h"
#include "platform/data/Dictionary.h"
#include "platform/ui/FormFrame.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace tarvo::masterdata::ui {
namespace {

// Environment variable names shared by changeInOtherProcess and CustomerPeer.Run; a non-empty
// folder variable is what makes the peer test run instead of skipping.
const char *kCustomerPeerFolder = "TARVO_CUSTOMER_PEER_FOLDER";
const char *kCustomerPeerRow = "TARVO_CUSTOMER_PEER_ROW";
const char *kCustomerPeerField = "TARVO_CUSTOMER_PEER_FIELD";
const char *kCustomerPeerValue = "TARVO_CUSTOMER_PEER_VALUE";

// Another copy of the program changes one field of the customer: this test program again, as
// CustomerPeer.Run.
void changeInOtherProcess(const QString &folder, qint64 row, const QString &field, const QString &value)
{
    QProcess peer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kCustomerPeerFolder), folder);
    env.insert(QString::fromLatin1(kCustomerPeerRow), QString::number(row));
    env.insert(QString::fromLatin1(kCustomerPeerField), field);
    env.insert(QString::fromLatin1(kCustomerPeerValue), value);
    peer.setProcessEnvironment(env);
    // With merged channels, the failure message below carries the peer's standard output and error
    // together.
    peer.setProcessChannelMode(QProcess::MergedChannels);
    // The peer is this same executable, limited to the one peer test, so the write comes from a
    // separate process with its own session on the folder.
    peer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CustomerPeer.Run")});
    // Blocks for up to 60 seconds without processing this process's events, so the form under test
    // is still open when the peer's change lands.
    ASSERT_TRUE(peer.waitForFinished(60000));
    // A failed assertion in the peer gives a nonzero exit code, and the peer's whole output
    // becomes the failure text.
    ASSERT_EQ(peer.exitCode(), 0) << peer.readAll().toStdString();
}

// Work done in one round can post more events or deleteLater calls, for example a closing form
// that is destroyed and queues further work; five rounds give such chains time to finish.
void drain()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Keeps the refresh notices the forms send.
class SentNotices final : public core::RefreshNotices {
  public:
    // Keeps only the file list of each notice, such as
    // "|Customer|CustomerPrograms|Bugs|CustomerContacts|"; the int argument is dropped.
    void sendRefresh(const QString &files, int) override { sent << files; }
    // Answers false for every query.
    bool needsRefresh(int, qint32 &, qint32 &, const QString &) override { return false; }
    QStringList sent;
};

// The customer forms on a real data folder, with settings whose currency is the euro.
class CustomerForms : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Config files the forms write, such as Tarvo/Tarvo.INI in the layout test, land in the
        // temp dir.
        dir.useAsConfigHome();
        const QString folder = dir.file(QStringLiteral("data"));
        QDir().mkpath(folder);
        data = std::make_unique<listext::test::IssueFolder>(folder);
        // Stops the test when the folder could not be set up and prints the folder's error.
        ASSERT_TRUE(data->ok()) << data->error().toStdString();
        // A Parameter record with the euro becomes the global settings record; the purchase test
        // expects EUR in both of its currency fields.
        data::Record settings = data->file(QStringLiteral("Parameter")).newRecord();
        settings.setValue(QStringLiteral("Currency"), QStringLiteral("EUR"));
        core::SettingsRecord::instance().set(settings);
        core::Services::setRefreshNotices(&notices);
        // TearDown resets this to an empty function.
        tarvo::ui::FormFrame::setRefreshSender(&core::ui::WindowOpening::sendRefresh);
        data::FileManager &customers = data->file(QStringLiteral("Customer"));
        // After the insert the buffer still holds the customer, and the tests read its row id and
        // ID from it.
        customers.buffer() = customers.newRecord();
        // The last name holds shell characters; the command test later names this field in a
        // program line as ^CUS:Lastname^.
        customers.buffer().setValue(QStringLiteral("Lastname"), QStringLiteral("x & rm -rf ~"));
        ASSERT_TRUE(customers.insert(customers.buffer()).ok());
    }
    void TearDown() override
    {
        // The QPointer is null when the form has already been deleted, so only a live form is
        // closed.
        if (form)
            form->close();
        // Drained before the globals are cleared, so the closing form's queued work still finds
        // the settings and notices installed.
        drain();
        core::SettingsRecord::instance().clear();
        core::Services::setRefreshNotices(nullptr);
        tarvo::ui::FormFrame::setRefreshSender({});
    }

    // The request stays on the shared Context after opening; CalledIssues reads it from there
    // later.
    template <class Form> Form *open(Request request)
    {
        Context &c = *context;
        c.setThreadRequest(request);
        auto *opened = new Form(c, data->session());
        // Opened with no parent and a callback that ignores the result; the tests check isOpen()
        // and ok() instead.
        opened->openModal(nullptr, [](int) {});
        // Only the last opened form is tracked, and TearDown closes just that one.
        form = opened;
        drain();
        return opened;
    }

    tarvo::test::TempDir dir;
    tarvo::test::ScriptedMessages messages;
    SentNotices notices;
    // The thread the forms run on.
    std::shared_ptr<Context> context = std::make_shared<Context>(2);
    std::unique_ptr<listext::test::IssueFolder> data;
    // QPointer so that the pointer becomes null once the form is deleted.
    QPointer<tarvo::ui::UpdateForm> form;
};

} // namespace

TEST(CustomerPeer, Run)
{
    const QString folder = qEnvironmentVariable(kCustomerPeerFolder);
    // In a normal run the variable is unset and this test skips; only changeInOtherProcess sets
    // it.
    if (folder.isEmpty())
        GTEST_SKIP() << "only run as the other copy of CustomerForms";
    // Opens the dictionary on the folder independently of the fixture, because this code runs in
    // the peer process.
    auto dict = data::Dictionary::open(core::tarvoDictionary(), folder);
    ASSERT_TRUE(dict.ok()) << dict.error().message.toStdString();
    auto session = (*dict)->createSession(1, nullptr);
    data::FileManager &customers = *session->file(QStringLiteral("Customer"));
    data::Record read = customers.newRecord();
    // Fetches the customer by the row id passed in the environment.
    ASSERT_TRUE(customers.fetchRow(qEnvironmentVariable(kCustomerPeerRow).toLongLong(), read));
    data::Record changed = read;
    changed.setValue(qEnvironmentVariable(kCustomerPeerField), qEnvironmentVariable(kCustomerPeerValue));
    // update receives both the changed copy and the record as read; they differ only in the one
    // named field.
    auto written = customers.update(changed, read);
    ASSERT_TRUE(written) << written.error().message.toStdString();
}

namespace {

// The customer form open here while another copy changes the customer: another field stays, the
// same field is asked about and the form keeps the user's entry until OK writes it.
TEST_F(CustomerForms, AnotherCopysChangeStaysAndTheSameFieldIsAskedAbout)
{
    data::FileManager &customers = data->file(QStringLiteral("Customer"));
    const qint64 row = customers.buffer().rowId();
    const QString folder = dir.file(QStringLiteral("data"));
    // Reads a column of the folder's only customer, value(0), trimmed before it is compared.
    const auto stored = [&](const char *field) {
        return data->column(QStringLiteral("SELECT \"%1\" FROM \"Customer\"").arg(QLatin1String(field)))
            .value(0)
            .toString()
            .trimmed();
    };
    // Sets the text and emits editingFinished, as a user leaving the field would; a missing editor
    // is reported and skipped.
    const auto enter = [](tarvo::ui::UpdateForm *f, const char *name, const QString &text) {
        auto *edit = f->window()->findChild<QLineEdit *>(QLatin1String(name));
        EXPECT_NE(edit, nullptr) << name;
        if (!edit)
            return;
        edit->setText(text);
        Q_EMIT edit->editingFinished();
    };

    auto *customer = open<UpdateCustomer>(Request::Change);
    ASSERT_TRUE(customer->isOpen());
    enter(customer, "CUS:Phone", QStringLiteral("030 1234"));
    // The peer writes City while the form holds the row as it read it, with its own Phone entry
    // not yet stored.
    changeInOtherProcess(folder, row, QStringLiteral("City"), QStringLiteral("Berlin"));
    ASSERT_TRUE(customer->ok());
    drain();
    EXPECT_EQ(stored("City"), QStringLiteral("Berlin"));
    // Both changes are stored: the peer's City and the form's Phone.
    EXPECT_EQ(stored("Phone"), QStringLiteral("030 1234"));

    customer = open<UpdateCustomer>(Request::Change);
    ASSERT_TRUE(customer->isOpen());
    enter(customer, "CUS:City", QStringLiteral("Hamburg"));
    // This time the peer changes the same field the user has just edited.
    changeInOtherProcess(folder, row, QStringLiteral("City"), QStringLiteral("Munich"));
    // The folder's reporter stands for the message and does not answer Yes: the entry stays.
    ASSERT_TRUE(data->ok());
    // The first OK fails and the form stays open.
    EXPECT_FALSE(customer->ok());
    ASSERT_TRUE(customer->isOpen());
    // The reported error names the Customer file.
    EXPECT_TRUE(data->error().contains(QStringLiteral("Customer"))) << data->error().toStdString();
    EXPECT_EQ(customer->window()->findChild<QLineEdit *>(QStringLiteral("CUS:City"))->text().trimmed(),
              QStringLiteral("Hamburg"));
    // The peer's value is still the stored one after the failed OK.
    EXPECT_EQ(stored("City"), QStringLiteral("Munich"));
    // A second OK succeeds and writes Hamburg over Munich, and Phone keeps its earlier value.
    ASSERT_TRUE(customer->ok()) << "saved again over the value seen";
    drain();
    EXPECT_EQ(stored("City"), QStringLiteral("Hamburg"));
    EXPECT_EQ(stored("Phone"), QStringLiteral("030 1234"));
}

TEST_F(CustomerForms, ANewPurchaseTakesTheSettingsCurrencyAndTheFirstPeriod)
{
    auto *purchase = open<UpdateCustomerPrograms>(Request::Insert);
    ASSERT_TRUE(purchase->isOpen());
    const data::Record &r = purchase->record();
    // Both currencies come from the settings record set in SetUp.
    EXPECT_EQ(r.text(QStringLiteral("PurchasedCurrency")), QStringLiteral("EUR"));
    EXPECT_EQ(r.text(QStringLiteral("ContractCurrency")), QStringLiteral("EUR"));
    EXPECT_EQ(r.text(QStringLiteral("ContractPeriod")), QStringLiteral("monthly"));
    // The new purchase carries the ID of the customer in the Customer buffer.
    EXPECT_EQ(r.integer(QStringLiteral("ID")),
              data->file(QStringLiteral("Customer")).buffer().integer(QStringLiteral("ID")));
}

TEST_F(CustomerForms, AnEmptyOrFailingCommandIsReportedAndTheFormStaysOpen)
{
    auto *purchase = open<UpdateCustomerPrograms>(Request::Insert);
    // With no program set, this call gives the first expected message.
    purchase->runCommand();
    // Sets a program path that does not exist, with the last-name placeholder as its argument.
    core::SettingsRecord::instance().update([](data::Record &settings) {
        settings.setValue(QStringLiteral("CUSTOMERREGCODEPROGRAM"),
                          QStringLiteral("/no/such/tool ^CUS:Lastname^"));
    });
    purchase->runCommand();
    // The messages arrive in call order; the second names only the program path, without the
    // argument.
    EXPECT_EQ(messages.texts(),
              (QStringList{QStringLiteral("No program is set for customer programs."),
                           QStringLiteral("The program /no/such/tool cannot be started.")}));
    EXPECT_TRUE(purchase->isOpen());
}

TEST_F(CustomerForms, ACompanyHasNoFirstNameAndANewCustomerIsFoundByItsLastName)
{
    auto *customer = open<UpdateCustomer>(Request::Insert);
    ASSERT_TRUE(customer->isOpen());
    const PersonPages &pages = customer->pages();
    // Choosing Company changes the last-name prompt to "Company:" and empties the first-name
    // prompt; choosing Mrs. brings "Firstname:" back.
    pages.salutation()->setCurrentText(QStringLiteral("Company"));
    EXPECT_EQ(pages.lastnamePrompt()->text(), QStringLiteral("Company:"));
    EXPECT_TRUE(pages.firstnamePrompt()->text().isEmpty());
    pages.salutation()->setCurrentText(QStringLiteral("Mrs."));
    EXPECT_EQ(pages.firstnamePrompt()->text(), QStringLiteral("Firstname:"));

    pages.lastname()->setText(QStringLiteral("Acme"));
    Q_EMIT pages.lastname()->editingFinished();
    ASSERT_TRUE(customer->ok());
    drain();
    // The open lists of customers, their purchases, issues and contacts read again.
    EXPECT_EQ(notices.sent, QStringList{QStringLiteral("|Customer|CustomerPrograms|Bugs|CustomerContacts|")});
    // The search name stored for the new customer is Acme, the same as its last name.
    EXPECT_EQ(
        data->column(QStringLiteral("SELECT \"Searchname\" FROM \"Customer\" WHERE \"Lastname\" = 'Acme'")),
        QVariantList{QStringLiteral("Acme")});
}

// Each form's Help button asks for the form's own page of the help (the contact has none and asks
// for the contents); the pages are missing here, which is said with the page's path.
TEST_F(CustomerForms, EachFormsHelpButtonAsksForItsOwnPage)
{
    // Each entry pairs a form opener with the help page its Help button should ask for.
    const std::pair<std::function<tarvo::ui::UpdateForm *()>, QString> forms[] = {
        {[this]() { return open<UpdateCustomer>(Request::Insert); },
         QStringLiteral("Adding Updating Customers.htm")},
        {[this]() { return open<UpdateCustomerContacts>(Request::Insert); }, QStringLiteral("Tarvo.html")},
        {[this]() { return open<UpdateCustomerPrograms>(Request::Insert); },
         QStringLiteral("UpdatingCustomerPrograms.htm")},
    };
    for (const auto &[opener, page] : forms) {
        tarvo::ui::UpdateForm *opened = opener();
        ASSERT_TRUE(opened->isOpen()) << qPrintable(page);
        // Cleared after opening, so only the Help click's message is compared.
        messages.clear();
        auto *help = opened->window()->findChild<QPushButton *>(QStringLiteral("Help"));
        ASSERT_TRUE(help && help->isEnabled()) << qPrintable(page);
        help->click();
        // The expected text is the application dir plus "/help/" plus the page, for example
        // ".../help/Tarvo.html" for the contact form.
        EXPECT_EQ(messages.texts(),
                  QStringList{QStringLiteral("The help page \"%1/help/%2\" could not be found!")
                                  .arg(QCoreApplication::applicationDirPath(), page)});
        // Closed before the next round so that only one form is open at a time.
        opened->close();
        drain();
    }
}

// The issue form as the customer form calls it: the issue of the row it named, under which request.
class CalledIssues final : public core::IssueStandIn {
  public:
    // Fetches the issue at call.row, records its BUG:ID together with the request the shared
    // Context holds at that moment, and completes at once.
    void updateBugs(int, core::IssueCall call, core::FormDone done) override
    {
        data::Record issue = bugs->newRecord();
        EXPECT_TRUE(bugs->fetchRow(call.row, issue).ok());
        called.emplace_back(issue.integer(QStringLiteral("BUG:ID")), context->threadRequest());
        done(Response::Completed);
    }
    data::FileManager *bugs = nullptr;
    Context *context = nullptr;
    std::vector<std::pair<qint64, Request>> called;
};

TEST_F(CustomerForms, AReportedIssueOpensInTheIssueFormWhichIsTheListsOnlyButton)
{
    data::FileManager &customers = data->file(QStringLiteral("Customer"));
    const qint64 customerId = customers.buffer().integer(QStringLiteral("ID"));
    data::FileManager &bugs = data->file(QStringLiteral("Bugs"));
    // The lowest-ID issue in the folder is marked as reported by this customer, so the form's
    // issue list on page T4 has exactly one row.
    const qint64 issueId =
        data->column(QStringLiteral("SELECT MIN(\"ID\") FROM \"Bugs\"")).value(0).toLongLong();
    data->column(QStringLiteral("UPDATE \"Bugs\" SET \"ReportedByID\" = ? WHERE \"ID\" = ?"),
                 {customerId, issueId});
    CalledIssues issues;
    issues.bugs = &bugs;
    issues.context = context.get();
    // The customer form's issue calls now go to CalledIssues; they are unset again after the
    // click.
    core::Services::setIssues(&issues);

    auto *customer = open<UpdateCustomer>(Request::Change);
    ASSERT_TRUE(customer->isOpen());
    QWidget *window = customer->window();
    // The issue list offers no Insert or Delete button, only Change.
    EXPECT_EQ(window->findChild<QPushButton *>(QStringLiteral("Insert:2")), nullptr);
    EXPECT_EQ(window->findChild<QPushButton *>(QStringLiteral("Delete:2")), nullptr);
    QPushButton *change = window->findChild<QPushButton *>(QStringLiteral("Change:2"));
    ASSERT_NE(change, nullptr);
    QTableView *list = window->findChild<QWidget *>(QStringLiteral("T4"))->findChild<QTableView *>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model()->rowCount(), 1);
    list->setCurrentIndex(list->model()->index(0, 0));
    change->click();
    drain();
    core::Services::setIssues(nullptr);
    // Exactly one call: the selected issue, under Request::Change.
    EXPECT_EQ(issues.called, (std::vector<std::pair<qint64, Request>>{{issueId, Request::Change}}));
}

// After a contact's form has closed, the keys are back on the contact list's Insert, and Enter is
// the customer form's OK rather than Insert again: whether Insert was clicked or reached with the
// keyboard and pressed with Enter.
TEST_F(CustomerForms, EnterAfterAContactsFormClosedIsTheCustomerFormsOk)
{
    const auto shownWindows = [] {
        std::vector<QWidget *> shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                shown.push_back(w);
        return shown;
    };
    // One round clicks Insert with the mouse; the other focuses it as Tab would and presses
    // Return.
    for (const bool keyboard : {false, true}) {
        auto *customer = open<UpdateCustomer>(Request::Change);
        ASSERT_TRUE(customer->isOpen());
        QWidget *window = customer->window();
        window->activateWindow();
        drain();
        QPushButton *insert = nullptr;
        // Looks for the Insert button on tab TAB8; if more than one matches, the last one wins.
        for (QPushButton *b :
             window->findChild<QWidget *>(QStringLiteral("TAB8"))->findChildren<QPushButton *>())
            if (b->objectName().startsWith(QLatin1String("Insert")))
                insert = b;
        ASSERT_NE(insert, nullptr);
        const size_t before = shownWindows().size();
        if (keyboard) {
            insert->setFocus(Qt::TabFocusReason);
            QTest::keyClick(insert, Qt::Key_Return);
        } else {
            QTest::mouseClick(insert, Qt::LeftButton);
        }
        drain();
        const std::vector<QWidget *> shown = shownWindows();
        // Exactly one more visible top-level window: the contact's form.
        ASSERT_EQ(shown.size(), before + 1) << "keyboard " << keyboard << ": the contact's form opens";
        QWidget *contact = nullptr;
        for (QWidget *w : shown)
            if (w != window->window())
                contact = w;
        ASSERT_NE(contact, nullptr);
        // Escape goes to the contact form's focused widget, or to the window itself when nothing
        // there has focus.
        QTest::keyClick(contact->focusWidget() ? contact->focusWidget() : contact, Qt::Key_Escape);
        drain();
        // Back to the window count from before Insert.
        ASSERT_EQ(shownWindows().size(), before) << "keyboard " << keyboard;
        // The window manager gives the customer form back the keys.
        window->activateWindow();
        drain();
        // The keys are back on the Insert button that opened the contact form.
        ASSERT_EQ(window->focusWidget(), insert) << "keyboard " << keyboard;
        QTest::keyClick(insert, Qt::Key_Return);
        drain();
        // Return on Insert now acts as the customer form's OK: the form is closed or already
        // deleted.
        EXPECT_FALSE(form && form->isOpen()) << "keyboard " << keyboard;
        // The customer window is gone and no new window took its place, so the count is one below
        // the start.
        EXPECT_EQ(shownWindows().size(), before - 1) << "keyboard " << keyboard << ": no other form opened";
        for (QWidget *w : shownWindows())
            if (w != window->window())
                w->close();
        drain();
    }
}

// The widths the user gave the contacts' and programs' columns are there when the next customer
// form opens, kept with the machine's window positions.
TEST_F(CustomerForms, TheContactsAndProgramsLayoutsAreKeptForTheNextForm)
{
    // Reads the header of a named table in whichever form is currently tracked.
    const auto header = [this](const char *list) {
        return form->window()->findChild<QTableView *>(QString::fromLatin1(list))->horizontalHeader();
    };
    open<UpdateCustomer>(Request::Change);
    // Column 1 of List:3 becomes 177 wide and column 0 of List becomes 133 wide; closing the form
    // keeps both.
    header("List:3")->resizeSection(1, 177);
    header("List")->resizeSection(0, 133);
    form->close();
    drain();
    open<UpdateCustomer>(Request::Change);
    EXPECT_EQ(header("List:3")->sectionSize(1), 177);
    EXPECT_EQ(header("List")->sectionSize(0), 133);
    // The INI sits under the temp config home set by useAsConfigHome.
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("Tarvo/Tarvo.INI"))));
}

// A user "AB" who may see only the issues he is responsible for.
class BoundUser final : public core::AccessStandIn {
  public:
    QString getValue(const QString &key, const QString &) override
    {
        // Only BEN:UserByte1 answers "1"; every other key gives an empty string.
        return key == QLatin1String("BEN:UserByte1") ? QStringLiteral("1") : QString();
    }
    // The initials are lowercase here, while the issues name them in either case.
    QString mak() const override { return QStringLiteral("ab"); }
};

TEST_F(CustomerForms, ABoundUserSeesOnlyTheReportedIssuesNamingHisInitialsWholeUntilTheStateIsOff)
{
    const qint64 customerId = data->file(QStringLiteral("Customer")).buffer().integer(QStringLiteral("ID"));
    const QVariantList ids =
        data->column(QStringLiteral("SELECT \"ID\" FROM \"Bugs\" ORDER BY \"ID\" LIMIT 3"));
    ASSERT_EQ(ids.size(), 3);
    // "AB|CD" names AB as a whole entry, "ABC" holds AB only as part of a longer entry, and
    // "cd|ab" names it in lowercase; only the first and the last count, so two rows are expected.
    const char *persons[] = {"AB|CD", "ABC", "cd|ab"};
    for (int i = 0; i < 3; ++i)
        data->column(QStringLiteral("UPDATE \"Bugs\" SET \"ReportedByID\" = ?, \"AllResponsiblePersons\" = ? "
                                    "WHERE \"ID\" = ?"),
                     {customerId, QString::fromLatin1(persons[i]), ids.at(i)});
    BoundUser user;
    core::Services::setAccess(&user);

    auto *customer = open<UpdateCustomer>(Request::Change);
    ASSERT_TRUE(customer->isOpen());
    ASSERT_NE(customer->onlyMine(), nullptr);
    EXPECT_TRUE(customer->onlyMine()->isChecked());
    // The box starts checked but is not shown to the user.
    EXPECT_FALSE(customer->onlyMine()->isVisible());
    EXPECT_EQ(customer->issues().model().rowCount(), 2);
    // Unchecking it lists all three issues.
    customer->onlyMine()->setChecked(false);
    drain();
    EXPECT_EQ(customer->issues().model().rowCount(), 3);
    // The form is closed before the access service is unset.
    customer->close();
    drain();
    core::Services::setAccess(nullptr);
}

TEST_F(CustomerForms, WithTheBritishInterfaceTheCountyIsChosenFromTheListAndStoredAsTheProvince)
{
    core::SettingsRecord::instance().update([](data::Record &settings) {
        // The British interface is chosen before the form opens.
        settings.setValue(QStringLiteral("Language"), QStringLiteral("English (UK)"));
    });
    auto *customer = open<UpdateCustomer>(Request::Insert);
    auto *county = customer->window()->findChild<QComboBox *>(QStringLiteral("CUS:Province:2"));
    ASSERT_TRUE(county);
    // The county list has 92 entries.
    EXPECT_EQ(county->count(), 92);
    county->setCurrentText(QStringLiteral("Newry & Mourne"));
    customer->pages().lastname()->setText(QStringLiteral("Belfast Ltd"));
    ASSERT_TRUE(customer->ok());
    // The chosen county text is stored in the Province column.
    EXPECT_EQ(data->column(
                  QStringLiteral("SELECT \"Province\" FROM \"Customer\" WHERE \"Lastname\" = 'Belfast Ltd'")),
              QVariantList{QStringLiteral("Newry & Mourne")});
}

} // namespace
} // namespace tarvo::masterdata::ui
