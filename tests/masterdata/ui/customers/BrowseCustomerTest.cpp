/*
 * Tests the customer browse window against a real data folder, once with SQLite and once with
 * PostgreSQL. The fixture fills the folder with three customers, two contacts of Ferry, and
 * purchases of programs 1 and 2. `openBrowse` starts a registry context that builds and opens the
 * browse with the wanted request, then drains events until the window exists. The helpers read
 * every loaded row of a list (`shown`) and find a customer's row by name (`rowOf`). The tests
 * cover search tagging with a CSV export and import, progress closing before a message, dropping
 * contacts, the picker's filter and returned records, far moves without statements, remembered
 * window places, headings, help and mass update. Each window is closed through its context in
 * `TearDown`.
 */
#include "masterdata/ui/customers/BrowseCustomer.h"

#include "listext/ListLoader.h"
#include "listext/ui/IssueFolder.h"
#include "listext/ui/ListsIdle.h"
#include "listext/ui/MassUpdateWindow.h"
#include "masterdata/customers/CustomerTagQueue.h"
#include "platform/data/Connection.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Messages.h"
#include "platform/ui/WindowManager.h"
#include "support/Eventually.h"
#include "support/Exported.h"
#include "support/ScriptedMessages.h"
#include "support/StatementTrace.h"
#include "support/TempDir.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <thread>

namespace tarvo::masterdata::ui {
namespace {

using listext::test::IssueFolder;

// The customer browse on a real data folder: three customers, two of them with contacts, and
// purchases of two programs.
class BrowseCustomerWindow : public ::testing::TestWithParam<data::StoreKind> {
  protected:
    void SetUp() override
    {
        // When `forTest` yields nothing, `SetUp` stops here and adds no records.
        data = IssueFolder::forTest(dir, GetParam());
        if (!data)
            return;
        // Only Ferry has a direction text; the search test looks for it there.
        ferry = addCustomer("Ferry Ltd", "Take the ferry");
        plain = addCustomer("Plain Inc", "");
        none = addCustomer("Nothing bought", "");
        // Both contacts belong to Ferry; their CIDs are kept to check moves and copies.
        moved = addContact(ferry, "Mover");
        copied = addContact(ferry, "Twin");
        // Ferry bought program 1 and Plain bought program 2. Nothing bought has no purchase, so a
        // picker for program 1 shows Ferry and Nothing bought.
        addPurchase(ferry, 1);
        addPurchase(plain, 2);
        user.mak = QStringLiteral("ABCD");
        user.userIniPath = dir.file(QStringLiteral("User.ini"));
    }
    void TearDown() override
    {
        // `browse` is a `QPointer` and is null once the window object is gone. A live window is
        // closed by an event posted to its own context.
        if (browse)
            registry.post(browse->context().number(), Events::CloseWindow);
        // Draining lets the close run before the fixture members it uses are destroyed.
        tarvo::test::drainEvents();
    }

    qint64 addCustomer(const char *name, const char *direction)
    {
        data::FileManager &customers = data->file(QStringLiteral("Customer"));
        data::Record record = customers.newRecord();
        record.setValue(QStringLiteral("Searchname"), QString::fromUtf8(name));
        record.setValue(QStringLiteral("Lastname"), QString::fromUtf8(name));
        record.setValue(QStringLiteral("Direction"), QString::fromUtf8(direction));
        EXPECT_TRUE(customers.insert(record).ok());
        // The ID is read from the record after the insert; the tests use it as the customer's key
        // in their SQL.
        return record.integer(QStringLiteral("ID"));
    }
    qint64 addContact(qint64 customer, const char *name)
    {
        data::FileManager &contacts = data->file(QStringLiteral("CustomerContacts"));
        data::Record record = contacts.newRecord();
        record.setValue(QStringLiteral("ID"), customer);
        record.setValue(QStringLiteral("Lastname"), QString::fromUtf8(name));
        EXPECT_TRUE(contacts.insert(record).ok());
        // A contact is tied to its customer by `ID` and has its own key, `CID`.
        return record.integer(QStringLiteral("CID"));
    }
    void addPurchase(qint64 customer, qint64 program)
    {
        data::FileManager &purchases = data->file(QStringLiteral("CustomerPrograms"));
        data::Record record = purchases.newRecord();
        record.setValue(QStringLiteral("ID"), customer);
        record.setValue(QStringLiteral("PrgID"), program);
        EXPECT_TRUE(purchases.insert(record).ok());
    }

    void openBrowse(Request request = Request::None)
    {
        // The request is set on the context before `BrowseCustomer` is built inside it, so the
        // window opens as a browse or as a picker.
        auto started = registry.start([this, request](Context &c) {
            c.setThreadRequest(request);
            browse = new BrowseCustomer(c, data->session(), user);
            browse->open();
        });
        ASSERT_TRUE(started.ok());
        // Draining runs the started context, which sets `browse`; the ASSERT then fails the test
        // if no window was made.
        tarvo::test::drainEvents();
        ASSERT_TRUE(browse);
        browse->frame()->resize(1000, 700);
        tarvo::test::drainEvents();
    }

    QStringList shown(listext::ui::BrowseList &list, const QString &field)
    {
        auto &model = list.model();
        // Fetching until nothing is left makes the values cover every row, not only the first
        // page.
        while (model.canFetchMore({}))
            model.fetchMore({});
        QStringList values;
        for (int r = 0; r < model.rowCount(); ++r)
            values << tarvo::test::heldValue(model, r, field).toString().trimmed();
        return values;
    }

    // This is the connection of the window's own session; `value()` expects the store to have one.
    data::Connection &windowsConnection() { return *data->session().store().connection().value(); }

    int rowOf(const QString &searchname)
    {
        // The result is -1 when no shown row has that search name.
        return int(shown(browse->customerList(), QStringLiteral("CUS:Searchname")).indexOf(searchname));
    }

    tarvo::test::TempDir dir;
    tarvo::test::ScriptedMessages messages;
    ContextRegistry registry;
    std::unique_ptr<IssueFolder> data;
    BrowseCustomerUser user;
    QPointer<BrowseCustomer> browse;
    qint64 ferry = 0, plain = 0, none = 0, moved = 0, copied = 0;
};

TEST_P(BrowseCustomerWindow, ASearchTagsItsHitsAndTheExportImportRoundTripBringsThemBack)
{
    openBrowse();
    // With the second argument false the search finds nothing: it tags nothing, says so, and
    // leaves the only-tagged box disabled.
    browse->searchText(QStringLiteral("FERRY"), false);
    ASSERT_TRUE(tarvo::test::listsIdle());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("No matching records found!")});
    EXPECT_TRUE(CustomerTagQueue::global().isEmpty());
    auto *onlyTagged = browse->window()->findChild<QCheckBox *>(QStringLiteral("?SFLFILTER"));
    EXPECT_FALSE(onlyTagged->isEnabled());

    // The text only stands in the directions of one customer.
    browse->searchText(QStringLiteral("FERRY"), true);
    ASSERT_TRUE(tarvo::test::listsIdle());
    EXPECT_EQ(CustomerTagQueue::global().ids(), std::vector<qint64>{ferry});
    EXPECT_TRUE(onlyTagged->isChecked());
    EXPECT_EQ(shown(browse->customerList(), QStringLiteral("CUS:Searchname")),
              QStringList{QStringLiteral("Ferry Ltd")});
    EXPECT_EQ(browse->window()->findChild<QLabel *>(QStringLiteral("?STR"))->text(),
              QStringLiteral("1 record marked."));

    const QString path = dir.file(QStringLiteral("customers.csv"));
    // `exported` turns the callback-based export into a result holding the number of rows written.
    const auto written =
        tarvo::test::exported([&](auto done) { browse->exportTagged(path, std::move(done)); }).written;
    ASSERT_TRUE(written.ok()) << written.error().message.toStdString();
    EXPECT_EQ(*written, 1);
    // Untagging the last tag shows every customer again.
    browse->tagCurrent(false);
    EXPECT_FALSE(onlyTagged->isChecked());
    EXPECT_EQ(shown(browse->customerList(), QStringLiteral("CUS:Searchname")).size(), 3);

    // The row is deleted directly in the database, so the import has to bring back the same ID and
    // direction from the CSV.
    data->column(QStringLiteral("DELETE FROM \"Customer\" WHERE \"ID\" = %1").arg(ferry));
    auto imported = browse->importFile(path);
    ASSERT_TRUE(imported.ok()) << imported.error().message.toStdString();
    EXPECT_EQ(imported->imported, 1);
    EXPECT_TRUE(shown(browse->customerList(), QStringLiteral("CUS:Searchname"))
                    .contains(QStringLiteral("Ferry Ltd")));
    EXPECT_EQ(
        data->column(QStringLiteral("SELECT \"Direction\" FROM \"Customer\" WHERE \"ID\" = %1").arg(ferry)),
        QVariantList{QStringLiteral("Take the ferry")});
}

// A search that finds nothing has closed its progress window by the time it says so: the window
// would stay up behind the message until that was answered. The search is held until its window
// shows, as it does at once for a text too short for the index.
TEST_P(BrowseCustomerWindow, ASearchWithoutAHitClosesItsProgressBeforeSayingSo)
{
    openBrowse();
    std::atomic<bool> progressShown{false};
    // The watcher runs inside the search and holds it for up to 30 seconds until the timer below
    // has seen the progress window.
    listext::ListLoader::setSearchWatcher([&progressShown](qint64, qint64) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!progressShown && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    QTimer user;
    user.setInterval(1);
    // The timer polls the top-level widgets every millisecond and sets the flag once a progress
    // dialog is visible.
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog *>(w) && w->isVisible())
                progressShown = true;
    });
    user.start();
    // What is on the screen when the message comes.
    class Watching final : public MessageHandler {
      public:
        explicit Watching(MessageHandler &answers) : m_answers(answers) {}
        int show(const MessageRequest &request) override
        {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<QProgressDialog *>(w) && w->isVisible())
                    behind << w->objectName();
            return m_answers.show(request);
        }
        bool stop(const QString &text) override { return m_answers.stop(text); }
        QStringList behind;

      private:
        MessageHandler &m_answers;
    } watching(messages);
    Messages::setHandler(&watching);
    browse->searchText(QStringLiteral("qj"), true);
    const bool idle = tarvo::test::listsIdle();
    // The scripted handler and the watcher are restored before any ASSERT, so a failed one cannot
    // leave the local `watching` installed.
    Messages::setHandler(&messages);
    listext::ListLoader::setSearchWatcher({});
    ASSERT_TRUE(idle);
    // The flag shows the progress window did appear; the empty `behind` list shows it was closed
    // before the message.
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("No matching records found!")});
    EXPECT_TRUE(watching.behind.isEmpty()) << watching.behind.join(u',').toStdString();
}

TEST_P(BrowseCustomerWindow, AContactDroppedOnACustomerMovesOrIsCopied)
{
    openBrowse();
    // The last argument false moves the contact to Plain Inc.; true copies it.
    auto move = browse->dropContact(moved, rowOf(QStringLiteral("Plain Inc")), false);
    ASSERT_TRUE(move.ok());
    // The contacts list follows the customer the contact was dropped on.
    EXPECT_EQ(shown(browse->contactList(), QStringLiteral("CCO:Lastname")),
              QStringList{QStringLiteral("Mover")});
    auto copy = browse->dropContact(copied, rowOf(QStringLiteral("Plain Inc")), true);
    ASSERT_TRUE(copy.ok());
    // A copy gets its own CID, different from the source's.
    EXPECT_NE(*copy, copied);
    EXPECT_EQ(shown(browse->contactList(), QStringLiteral("CCO:Lastname")),
              (QStringList{QStringLiteral("Mover"), QStringLiteral("Twin")}));
    // Ferry now keeps only Twin: Mover moved away, and the copy left the original in place.
    EXPECT_EQ(
        data->column(
            QStringLiteral("SELECT \"Lastname\" FROM \"CustomerContacts\" WHERE \"ID\" = %1").arg(ferry)),
        QVariantList{QStringLiteral("Twin")});
}

TEST_P(BrowseCustomerWindow, ThePickerListsBuyersOfTheProgramAndCustomersWithoutPurchases)
{
    // The program of the issue that asks for its reporter.
    user.prgId = 1;
    openBrowse(Request::Select);
    EXPECT_EQ(shown(browse->customerList(), QStringLiteral("CUS:Searchname")),
              (QStringList{QStringLiteral("Ferry Ltd"), QStringLiteral("Nothing bought")}));
    // A second picker opens beside the first.
    QPointer<BrowseCustomer> first = browse;
    // The second picker is a new window, and the first stays open until it is closed here.
    openBrowse(Request::Select);
    EXPECT_NE(first, browse);
    EXPECT_TRUE(first && first->isOpen());
    if (first)
        registry.post(first->context().number(), Events::CloseWindow);

    browse->customerList().goToRow(rowOf(QStringLiteral("Ferry Ltd")));
    tarvo::test::drainEvents();
    // Row 1 is Ferry's second contact, Twin, whose CID is checked below.
    browse->contactList().goToRow(1);
    // The records chosen go back as values; the session's buffers keep what they held.
    data::Record &customerBuffer = data->session().file(QStringLiteral("Customer"))->buffer();
    data::Record &contactBuffer = data->session().file(QStringLiteral("CustomerContacts"))->buffer();
    // The buffers are reset to new records, so the checks below show that picking left them empty,
    // with ID and CID 0.
    customerBuffer = data->session().file(QStringLiteral("Customer"))->newRecord();
    contactBuffer = data->session().file(QStringLiteral("CustomerContacts"))->newRecord();
    browse->pick(core::CustomerPick::From::Contacts);
    const core::CustomerPick &picked = browse->picked();
    EXPECT_EQ(picked.from, core::CustomerPick::From::Contacts);
    EXPECT_EQ(picked.customer.integer(QStringLiteral("ID")), ferry);
    EXPECT_EQ(picked.contact.integer(QStringLiteral("CID")), copied);
    EXPECT_EQ(customerBuffer.integer(QStringLiteral("ID")), 0);
    EXPECT_EQ(contactBuffer.integer(QStringLiteral("CID")), 0);
}

// Ctrl+End, and a click on a far row, in a customer list longer than the rows it holds: the move
// runs no statement on the window's connection. Until the customer's row is here the contacts list
// is empty and greyed and a tag takes nothing; then the contacts shown are that customer's, never
// another's.
TEST_P(BrowseCustomerWindow, AFarMoveReadsNothingAndTheContactsComeWithTheCustomersRow)
{
    // After the three, sixty customers with a contact each, of the customer's name.
    for (int i = 0; i < 60; ++i) {
        // The names are padded to three digits and sort after the first three customers. Row 30
        // therefore holds Zed 027 (30 − 3), and the last row, 62, holds Zed 059.
        const QByteArray name = QStringLiteral("Zed %1").arg(i, 3, 10, QLatin1Char('0')).toUtf8();
        addContact(addCustomer(name.constData(), ""), name.constData());
    }
    openBrowse();
    listext::ui::BrowseList &customers = browse->customerList();
    // With pages of 10 and a window of two pages, the far rows are not held after the reload, as
    // the ASSERT on `heldRow` checks.
    customers.model().setPageSize(10);
    customers.model().setWindowPages(2);
    ASSERT_TRUE(customers.reload().ok());
    const struct {
        const char *what;
        std::function<void()> move;
        int row;
        QString name;
    } moves[] = {
        {"Ctrl+End", [&] { QTest::keyClick(customers.view(), Qt::Key_End, Qt::ControlModifier); }, 62,
         QStringLiteral("Zed 059")},
        {"far row",
         [&] {
             // The current column is kept, or 0 when there is no current index.
             const int column = std::max(customers.view()->currentIndex().column(), 0);
             customers.view()->setCurrentIndex(customers.model().index(30, column));
         },
         30, QStringLiteral("Zed 027")},
    };
    for (const auto &m : moves) {
        SCOPED_TRACE(m.what);
        ASSERT_TRUE(tarvo::test::listsIdle());
        // The count must be finished before the row count is checked as 63 (3 + 60).
        ASSERT_TRUE(tarvo::test::eventually([&] { return !customers.model().countPending(); }));
        ASSERT_EQ(customers.model().rowCount(), 63);
        ASSERT_EQ(customers.model().loader().heldRow(m.row), nullptr);
        // Tags are recorded first: untagging while the row is not yet held must leave them
        // unchanged.
        const std::vector<qint64> tagged = CustomerTagQueue::global().ids();
        // `statementsOn` records what runs on the window's connection while the move and untag
        // run; the test expects nothing.
        const QStringList statements = tarvo::test::statementsOn(windowsConnection(), [&] {
            m.move();
            browse->tagCurrent(false);
        });
        EXPECT_TRUE(statements.isEmpty()) << statements.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(customers.currentRow(), m.row);
        EXPECT_EQ(customers.currentHeld(), nullptr);
        EXPECT_FALSE(browse->contactList().panel()->isEnabled());
        EXPECT_EQ(browse->contactList().model().rowCount(), 0) << "the contacts of another customer";
        EXPECT_EQ(CustomerTagQueue::global().ids(), tagged) << "a tag taken from another row";

        // The contacts panel is enabled once the customer's row has arrived; only then are its
        // name and contacts checked.
        ASSERT_TRUE(tarvo::test::eventually([&] { return browse->contactList().panel()->isEnabled(); }));
        ASSERT_TRUE(tarvo::test::listsIdle());
        EXPECT_EQ(customers.currentRow(), m.row);
        EXPECT_EQ(customers.currentValue(QStringLiteral("CUS:Searchname")).toString().trimmed(), m.name);
        EXPECT_EQ(shown(browse->contactList(), QStringLiteral("CCO:Lastname")), QStringList{m.name});
    }
}

// Window places kept in memory, by section.
class MemoryPositions final : public tarvo::ui::WindowPositionStore {
  public:
    // A section that was never saved yields `nullopt`.
    std::optional<tarvo::ui::WindowPosition> load(const QString &section) const override
    {
        const auto it = saved.find(section);
        return it != saved.end() ? std::optional(it->second) : std::nullopt;
    }
    void save(const QString &section, const tarvo::ui::WindowPosition &position) override
    {
        saved[section] = position;
    }
    std::map<QString, tarvo::ui::WindowPosition> saved;
};

// A picker keeps its place apart: picking a reporter neither moves nor resizes the customer
// window, nor does the customer window move the next picker.
TEST_P(BrowseCustomerWindow, ThePickerKeepsItsPlaceApartFromTheCustomerWindow)
{
    MemoryPositions positions;
    // The store is set before the windows open and unset before the checks. Each window saves its
    // place as it closes.
    tarvo::ui::WindowManager::setDefaultPositionStore(&positions);
    // Both wider than the window's least width.
    const auto openAndClose = [this](Request request, QSize size) {
        openBrowse(request);
        browse->frame()->resize(size);
        tarvo::test::drainEvents();
        registry.post(browse->context().number(), Events::CloseWindow);
        tarvo::test::drainEvents();
    };
    // The browse saves under `BrowseCustomer` and the picker under `BrowseCustomerSelect`, so
    // neither size overwrites the other.
    openAndClose(Request::None, QSize(1100, 640));
    openAndClose(Request::Select, QSize(1000, 410));
    tarvo::ui::WindowManager::setDefaultPositionStore(nullptr);
    ASSERT_TRUE(positions.saved.count(QStringLiteral("BrowseCustomer")));
    EXPECT_EQ(positions.saved[QStringLiteral("BrowseCustomer")].geometry.size(), QSize(1100, 640));
    ASSERT_TRUE(positions.saved.count(QStringLiteral("BrowseCustomerSelect")));
    EXPECT_EQ(positions.saved[QStringLiteral("BrowseCustomerSelect")].geometry.size(), QSize(1000, 410));
}

// Every column the list shows has a heading, and the window closes from a button of its own.
TEST_P(BrowseCustomerWindow, EveryShownColumnHasAHeadingAndCloseEndsTheWindow)
{
    openBrowse();
    QTableView *view = browse->customerList().view();
    // Hidden columns and the tag column are skipped; every other column must have a non-blank
    // heading.
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        const QString field = browse->customerList().model().shownDefinition(c).field;
        // The tag column shows only its mark.
        if (field.compare(QLatin1String("TagField"), Qt::CaseInsensitive) == 0)
            continue;
        EXPECT_FALSE(view->model()->headerData(c, Qt::Horizontal).toString().trimmed().isEmpty())
            << field.toStdString();
    }
    auto *close = browse->frame()->findChild<QPushButton *>(QStringLiteral("Close"));
    ASSERT_NE(close, nullptr);
    close->click();
    tarvo::test::drainEvents();
    // After the close, `browse` is either null or no longer open.
    EXPECT_TRUE(!browse || !browse->isOpen());
}

TEST_P(BrowseCustomerWindow, ItsHelpButtonAsksForThePageOfCustomers)
{
    openBrowse();
    browse->frame()->findChild<QPushButton *>(QStringLiteral("?HELP"))->click();
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("The help page \"%1/help/Maintaining Customer Information.htm\" "
                                         "could not be found!")
                              .arg(QCoreApplication::applicationDirPath())});
}

TEST_P(BrowseCustomerWindow, MassUpdateWritesTheChosenValuesIntoEveryTaggedCustomerAlone)
{
    openBrowse();
    browse->customerList().goToRow(rowOf(QStringLiteral("Ferry Ltd")));
    // Ferry and Plain are tagged; Nothing bought stays untagged and must not change.
    browse->tagCurrent(true);
    browse->customerList().goToRow(rowOf(QStringLiteral("Plain Inc")));
    browse->tagCurrent(true);
    int offered = -1;
    // The asker stands in for the mass update dialog. It records the number of tagged customers,
    // tries three values, and accepts.
    listext::ui::MassUpdateWindow::setAsker([&](QWidget *, query::MassUpdate &update, int tagged) {
        offered = tagged;
        // The number is no field to change; a salutation must be one of the list's.
        EXPECT_FALSE(update.setValue(QStringLiteral("CUS:ID"), QStringLiteral("7")).ok());
        EXPECT_FALSE(update.setValue(QStringLiteral("CUS:Address"), QStringLiteral("Sir")).ok());
        EXPECT_TRUE(update.setValue(QStringLiteral("CUS:Status"), QStringLiteral("disabled")).ok());
        return true;
    });
    // The window takes the mass update as if that button was pressed.
    browse->takeAccepted(QStringLiteral("?AKTUALISIEREN"));
    listext::ui::MassUpdateWindow::setAsker({});
    EXPECT_EQ(offered, 2);
    // Only the two tagged customers have the new status; the statement orders the IDs so the list
    // compares exactly.
    EXPECT_EQ(data->column(QStringLiteral("SELECT \"ID\" FROM \"Customer\" WHERE \"Status\" = 'disabled' "
                                          "AND \"ChangedBy\" = 'ABC' ORDER BY \"ID\"")),
              (QVariantList{ferry, plain}));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

// The suite runs once per store. The name generator labels the runs "SQLite" and "PostgreSQL".
INSTANTIATE_TEST_SUITE_P(Stores, BrowseCustomerWindow,
                         ::testing::Values(data::StoreKind::Sqlite, data::StoreKind::Postgres),
                         [](const ::testing::TestParamInfo<data::StoreKind> &info) {
                             return std::string(info.param == data::StoreKind::Sqlite ? "SQLite"
                                                                                      : "PostgreSQL");
                         });

} // namespace
} // namespace tarvo::masterdata::ui
