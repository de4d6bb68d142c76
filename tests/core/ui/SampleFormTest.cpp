/*
 * Runs a sample issue form built on UpdateForm against a real store, on SQLite and on PostgreSQL.
 * The tests cover the form's insert, change, view and delete requests, its field rules, holds
 * between two threads, rollback and retry of a save, translation and access rights.
 * SampleIssueForm builds its widgets, binds each to a Bugs field with its rules, and writes
 * History entries from its history callback. FormFolder opens the dictionary on a temporary
 * folder, gives two Thread objects a session each, and installs the Services access and
 * WindowOpening. run() sets a thread's request and opens the form modally, keeping its response on
 * the Thread, while count() checks rows with SQL on the first thread's connection.
 */
#include "core/dictionary/TarvoDictionary.h"
#include "core/helpers/AddHistory.h"
#include "core/services/Services.h"
#include "core/startup/SettingsRecord.h"
#include "core/ui/WindowOpening.h"
#include "core/ui/frame/FrameFixture.h"
#include "platform/data/Connection.h"
#include "platform/data/Dictionary.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/ErrorClass.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/UpdateForm.h"
#include "support/PostgresServer.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>

#include <gtest/gtest.h>
#include <map>
#include <utility>

namespace tarvo::core::ui::test {
namespace {

using tarvo::ui::UpdateForm;

// An issue form as the forms to come declare themselves: its controls, then a table of its
// fields and rules, then its history.
class SampleIssueForm final : public UpdateForm {
  public:
    SampleIssueForm(Context &context, data::Session &session)
        : UpdateForm(context, QStringLiteral("UpdateBugs"), session, QStringLiteral("Bugs"))
    {
        auto *widget = new QWidget;
        widget->setWindowTitle(QStringLiteral("Sample issue"));
        auto *rows = new QFormLayout(widget);
        rows->addRow(QStringLiteral("Description:"), description = new QLineEdit);
        rows->addRow(QStringLiteral("Status:"), status = new QComboBox);
        status->addItems({QStringLiteral("New"), QStringLiteral("Assigned")});
        rows->addRow(QStringLiteral("Category:"), category = new QLineEdit);
        rows->addRow(QStringLiteral("Date due:"), due = new QLineEdit);
        rows->addRow(QStringLiteral("Text:"), text = new QPlainTextEdit);
        rows->addRow(duplicate = button("Duplicate", "&Duplicate"), ok = button("OK", "&OK"));
        rows->addRow(cancel = button("Cancel", "&Cancel"));
        setWindow(widget);

        // required refuses an empty or blank description, range(1, 4) a category outside 1 to 4,
        // and the @D6 picture a due date it cannot read; the refusal tests below show each
        // message.
        field(QStringLiteral("BUG:Description"), description).required();
        field(QStringLiteral("BUG:Status"), status);
        field(QStringLiteral("BUG:Category"), category).range(1, 4);
        field(QStringLiteral("BUG:DueDate"), due).picture(QStringLiteral("@D6"));
        field(QStringLiteral("BUG:BugText"), text);
        // For a view request the form hides OK and renames Cancel to "&Close", as the first test
        // checks.
        setButtons(ok, cancel);
        // A new record gets category 1, inside the range rule, before the user types anything.
        onPrime([](data::Record &record) { record.setValue(QStringLiteral("BUG:Category"), 1); });
        // The history callback runs inside the save: an error from it rolls the save back, which
        // the tests use by replacing it through onHistory.
        onHistory(
            [this](const data::Record &before, const data::Record &after) { return history(before, after); });
    }

    QPushButton *button(const char *name, const char *caption)
    {
        auto *b = new QPushButton(QString::fromUtf8(caption));
        // Access rights name buttons by form and object name, as "UpdateBugs:?Duplicate" does in
        // the rights test.
        b->setObjectName(QString::fromLatin1(name));
        return b;
    }

    // A new issue gets "Record added"; a change one entry for each changed field.
    Result<void> history(const data::Record &before, const data::Record &after)
    {
        // The settings record is read once per save and passed to every AddHistory call.
        const data::Record settings = SettingsRecord::instance().record();
        // An insert writes a single "Record added" entry with picture S255 and no old or new
        // value.
        if (request() == Request::Insert) {
            AddHistory(session(), settings, QStringLiteral("Record added"), QStringLiteral("S255"), {}, {});
            return {};
        }
        // A change adds one entry for each bound field whose value differs, with both values
        // formatted by that field's picture; a change of status alone gives one BUG:Status entry.
        for (const auto &field : fields()) {
            if (before.value(field->index()) != after.value(field->index()))
                AddHistory(session(), settings, field->name(), field->pictureText(),
                           Picture::format(before.value(field->index()), field->pictureText()),
                           Picture::format(after.value(field->index()), field->pictureText()));
        }
        return {};
    }

    QLineEdit *description = nullptr;
    QComboBox *status = nullptr;
    QLineEdit *category = nullptr;
    QLineEdit *due = nullptr;
    QPlainTextEdit *text = nullptr;
    QPushButton *duplicate = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

// Five rounds of event processing and deferred deletes, so forms closed with deleteLater are gone
// and the QPointers to them read null.
void drain()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// One logical thread of the program with its error object and its data.
struct Thread {
    // The context number also becomes the session number in FormFolder::SetUp; the error object is
    // set up in English.
    explicit Thread(int number) : context(std::make_shared<Context>(number))
    {
        errors.init(QStringLiteral("English"));
    }
    std::shared_ptr<Context> context;
    ErrorClass errors;
    // Members are built in declaration order, so errors exists before the reporter that refers to
    // it.
    data::ErrorClassReporter reporter{errors};
    std::unique_ptr<data::Session> session;
    // The last response the form handed to run()'s callback; run() resets it to Response::None.
    int response = Response::None;
};

// A data folder on the program's dictionary and two threads that edit its issues.
class FormFolder : public testing::Test {
  protected:
    virtual data::StoreKind store() const = 0;

    void SetUp() override
    {
        // For PostgreSQL the tarvo schema is dropped so each test starts empty, and the server's
        // settings are written into the folder before the dictionary opens it; without a server
        // the test is skipped.
        if (store() == data::StoreKind::Postgres) {
            auto &pg = tarvo::test::PostgresServer::instance();
            if (!pg.available())
                GTEST_SKIP() << pg.reason().toStdString();
            ASSERT_TRUE(pg.dropSchema(QStringLiteral("tarvo")));
            pg.writeDatabaseIni(m_dir.path());
        }
        auto dictionary = data::Dictionary::open(tarvoDictionary(), m_dir.path());
        ASSERT_TRUE(dictionary.ok()) << dictionary.error().message.toStdString();
        m_dictionary = std::move(dictionary).value();
        // Each thread gets a session numbered by its context that reports errors through its own
        // reporter.
        for (Thread *thread : {&m_first, &m_second})
            thread->session = m_dictionary->createSession(thread->context->number(), &thread->reporter);
        // Services access and WindowOpening are set for the whole process; TearDown undoes both.
        Services::setAccess(&m_access);
        WindowOpening::install();
    }

    void TearDown() override
    {
        // Forms still waiting for deletion go first while their sessions exist, and the sessions
        // go before the dictionary they came from.
        drain();
        WindowOpening::uninstall();
        Services::setAccess(nullptr);
        m_first.session.reset();
        m_second.session.reset();
        m_dictionary.reset();
    }

    // Runs the form on the thread under the request, as a list's record button does.
    QPointer<SampleIssueForm> run(Thread &thread, Request request)
    {
        thread.response = Response::None;
        thread.context->setThreadRequest(request);
        auto *form = new SampleIssueForm(*thread.context, *thread.session);
        // The callback keeps the thread by reference and stores the response the form gives when
        // it ends.
        form->openModal(nullptr, [&thread](int response) { thread.response = response; });
        // A QPointer, because the form deletes itself once closed and the pointer then reads null.
        return form;
    }

    data::Record &buffer(Thread &thread) { return thread.session->file(QStringLiteral("Bugs"))->buffer(); }

    qint64 count(const QString &table, const QString &where = QStringLiteral("1 = 1"))
    {
        // The store's own tables (the holds) are no files of the dictionary.
        if (m_first.session->dictionary().layout(table))
            if (data::FileManager *file = m_first.session->file(table)) {
                EXPECT_TRUE(file->open().ok());
            }
        auto conn = m_first.session->connection();
        EXPECT_TRUE(conn.ok());
        QSqlQuery q((*conn)->database());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where)));
        // -1 means the query gave no row.
        return q.next() ? q.value(0).toLongLong() : -1;
    }

    // Reads the Bugs row with this ID through the KeyID key into a fresh record; a failed fetch is
    // recorded with the ID.
    data::Record stored(qint64 id)
    {
        data::FileManager &bugs = *m_first.session->file(QStringLiteral("Bugs"));
        data::Record record = bugs.newRecord();
        record.setValue(QStringLiteral("BUG:ID"), id);
        EXPECT_TRUE(bugs.fetch(QStringLiteral("KeyID"), record).ok()) << id;
        return record;
    }

    // Inserts an issue with category 1 directly through the first thread's file, outside any form.
    data::Record addIssue(const QString &description)
    {
        data::FileManager &bugs = *m_first.session->file(QStringLiteral("Bugs"));
        data::Record record = bugs.newRecord();
        record.setValue(QStringLiteral("BUG:Description"), description);
        record.setValue(QStringLiteral("BUG:Category"), 1);
        EXPECT_TRUE(bugs.insert(record).ok());
        return record;
    }

    tarvo::test::TempDir m_dir;
    tarvo::test::ScriptedMessages m_messages;
    // Controls named in its refused list come up disabled on the form.
    FakeAccess m_access;
    std::unique_ptr<data::Dictionary> m_dictionary;
    // Two context numbers make two threads that hold records against each other on the same
    // folder.
    Thread m_first{2};
    Thread m_second{3};
};

// The same on SQLite and on PostgreSQL.
class SampleForm : public FormFolder, public testing::WithParamInterface<data::StoreKind> {
  protected:
    data::StoreKind store() const override { return GetParam(); }
};

// Names each instance SQLite or PostgreSQL after its store kind.
INSTANTIATE_TEST_SUITE_P(Stores, SampleForm,
                         testing::Values(data::StoreKind::Sqlite, data::StoreKind::Postgres),
                         [](const auto &info) {
                             return std::string(info.param == data::StoreKind::Sqlite ? "SQLite"
                                                                                      : "PostgreSQL");
                         });

TEST_P(SampleForm, InsertsChangesViewsAndDeletesAnIssue)
{
    // Thirty days from today, typed through the @D6 picture and compared as a day number after the
    // save.
    const qint32 dueDay = DayDate::today() + 30;
    QPointer<SampleIssueForm> form = run(m_first, Request::Insert);
    ASSERT_TRUE(form && form->isOpen());
    const qint64 id = form->record().integer(QStringLiteral("BUG:ID"));
    EXPECT_GT(id, 0);
    EXPECT_EQ(count(QStringLiteral("Bugs")), 1) << "the number is claimed while the form is open";
    EXPECT_EQ(form->description->maxLength(), 255);
    form->description->setText(QStringLiteral("Printer jams"));
    form->status->setCurrentIndex(1);
    form->due->setText(Picture::format(dueDay, QStringLiteral("@D6")));
    // OK checks the rules, saves, writes the history entry and ends the form with Completed.
    form->ok->click();
    EXPECT_EQ(m_first.response, Response::Completed);
    data::Record saved = stored(id);
    EXPECT_EQ(saved.text(QStringLiteral("BUG:Description")), QStringLiteral("Printer jams"));
    EXPECT_EQ(saved.text(QStringLiteral("BUG:Status")), QStringLiteral("Assigned"));
    EXPECT_EQ(saved.integer(QStringLiteral("BUG:DueDate")), dueDay);
    EXPECT_EQ(count(QStringLiteral("History"), QStringLiteral("\"FIELD\" = 'Record added'")), 1);
    drain();

    // Change, View and Delete run with no buffer set, on the issue the insert left in the Bugs
    // file.
    form = run(m_first, Request::Change);
    ASSERT_TRUE(form && form->isOpen());
    EXPECT_EQ(form->description->text(), QStringLiteral("Printer jams"));
    EXPECT_EQ(form->due->text(), Picture::format(dueDay, QStringLiteral("@D6")));
    form->status->setCurrentIndex(0);
    form->ok->click();
    EXPECT_EQ(m_first.response, Response::Completed);
    EXPECT_EQ(stored(id).text(QStringLiteral("BUG:Status")), QStringLiteral("New"));
    EXPECT_EQ(count(QStringLiteral("History"), QStringLiteral("\"FIELD\" = 'BUG:Status'")), 1);
    drain();

    // A view shows the record read-only, with OK hidden and the status box disabled.
    form = run(m_first, Request::View);
    ASSERT_TRUE(form && form->isOpen());
    EXPECT_TRUE(form->ok->isHidden());
    EXPECT_EQ(form->cancel->text(), QStringLiteral("&Close"));
    EXPECT_TRUE(form->description->isReadOnly());
    EXPECT_FALSE(form->status->isEnabled());
    form->cancel->click();
    EXPECT_EQ(m_first.response, Response::Cancelled);
    drain();

    // A delete asks, deletes with the relation rules (its history goes too) and shows no window.
    form = run(m_first, Request::Delete);
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->window()->isVisible());
    EXPECT_EQ(m_first.response, Response::Completed);
    EXPECT_TRUE(m_messages.texts().contains(
        QStringLiteral("Are you sure you want to delete the highlighted record?")));
    EXPECT_EQ(count(QStringLiteral("Bugs")), 0);
    // The delete took the issue's "Record added" and status entries with it, so no History row is
    // left.
    EXPECT_EQ(count(QStringLiteral("History")), 0);
}

// Asked to close by another window, a form with typed text asks, and No keeps it. Once the program
// is ending (a close-down), the requests to close, however many, end it without a question whose
// answer could not keep it, and nothing it claimed stays behind.
TEST_P(SampleForm, AClosingDownProgramEndsATypedFormWithoutAQuestion)
{
    QPointer<SampleIssueForm> form = run(m_first, Request::Insert);
    ASSERT_TRUE(form && form->isOpen());
    form->description->setText(QStringLiteral("Half typed"));
    // The scripted No answers the cancel question, so the first CloseWindow keeps the form open.
    m_messages.answer(Button::No);
    form->takeEvent(Events::CloseWindow, {});
    ASSERT_TRUE(form && form->isOpen());
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Are you sure you want to cancel?")});

    // While the WindowManager is ending, each CloseWindow closes without a question; the loop
    // stops as soon as the QPointer reads null, after at most three events.
    tarvo::ui::WindowManager::setEnding(true);
    for (int i = 0; i < 3 && form; ++i)
        form->takeEvent(Events::CloseWindow, {});
    tarvo::ui::WindowManager::setEnding(false);
    EXPECT_TRUE(!form || !form->isOpen());
    EXPECT_EQ(m_first.response, Response::Cancelled);
    // Only the one question from before the close-down was asked.
    EXPECT_EQ(m_messages.texts().size(), 1);
    // The ID the insert claimed left no row behind.
    EXPECT_EQ(count(QStringLiteral("Bugs")), 0);
}

TEST_P(SampleForm, TheSecondThreadGetsTheHoldMessageAndViewsUntilTheFirstHasSaved)
{
    const data::Record issue = addIssue(QStringLiteral("Shared"));
    // Both threads' Bugs buffers hold the same issue before either opens it for a change.
    buffer(m_first) = issue;
    buffer(m_second) = issue;
    QPointer<SampleIssueForm> first = run(m_first, Request::Change);
    ASSERT_TRUE(first && first->isOpen());
    EXPECT_FALSE(first->isViewOnly());

    // The second thread finds the issue held by the first, opens it view-only and shows the hold
    // message.
    QPointer<SampleIssueForm> second = run(m_second, Request::Change);
    ASSERT_TRUE(second && second->isOpen());
    EXPECT_TRUE(second->isViewOnly());
    EXPECT_TRUE(second->ok->isHidden());
    ASSERT_FALSE(m_messages.texts().isEmpty());
    EXPECT_TRUE(m_messages.texts().last().contains(QStringLiteral("is being edited by another user")))
        << m_messages.texts().last().toStdString();
    second->cancel->click();
    EXPECT_EQ(m_second.response, Response::Cancelled);
    drain();

    // A delete of a held record views it and deletes nothing.
    second = run(m_second, Request::Delete);
    ASSERT_TRUE(second && second->isOpen());
    EXPECT_TRUE(second->isViewOnly());
    second->cancel->click();
    EXPECT_EQ(count(QStringLiteral("Bugs")), 1);

    first->description->setText(QStringLiteral("Shared and changed"));
    first->ok->click();
    EXPECT_EQ(m_first.response, Response::Completed);
    drain();

    // The hold went with the commit, and the second thread reads what the first saved.
    second = run(m_second, Request::Change);
    ASSERT_TRUE(second && second->isOpen());
    EXPECT_FALSE(second->isViewOnly());
    EXPECT_EQ(second->description->text(), QStringLiteral("Shared and changed"));
    second->cancel->click();
}

TEST_P(SampleForm, ClosingANewIssueLeavesNothingBehindNotEvenWhatASubFormAddedUnderIt)
{
    QPointer<SampleIssueForm> form = run(m_first, Request::Insert);
    ASSERT_TRUE(form && form->isOpen());
    const qint64 id = form->record().integer(QStringLiteral("BUG:ID"));
    // A Notes row under the claimed ID, written while the new issue is open; cancelling the insert
    // must remove it too.
    data::FileManager &notes = *m_first.session->file(QStringLiteral("Notes"));
    data::Record note = notes.newRecord();
    ASSERT_TRUE(note.setValue(QStringLiteral("NOTE:ID"), id));
    ASSERT_TRUE(note.setValue(QStringLiteral("NOTE:Note"), QStringLiteral("written by a sub-form")));
    ASSERT_TRUE(notes.insert(note).ok());
    form->description->setText(QStringLiteral("Never saved"));

    form->window()->close(); // the title bar's close is Cancel
    EXPECT_EQ(m_first.response, Response::Cancelled);
    EXPECT_EQ(count(QStringLiteral("Bugs")), 0);
    EXPECT_EQ(count(QStringLiteral("Notes")), 0);
    // The store's holds table is empty again once the claim is dropped.
    EXPECT_EQ(count(QStringLiteral("_tarvo_holds")), 0);
    drain();

    // The file has forgotten the claim: the next issue is saved as a new one.
    form = run(m_first, Request::Insert);
    ASSERT_TRUE(form && form->isOpen());
    form->description->setText(QStringLiteral("Saved"));
    form->ok->click();
    EXPECT_EQ(m_first.response, Response::Completed)
        << m_messages.texts().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(count(QStringLiteral("Bugs")), 1);
}

TEST_P(SampleForm, AFailedSaveRollsBackAndASecondOkSavesTheSameNewIssue)
{
    QPointer<SampleIssueForm> form = run(m_first, Request::Insert);
    ASSERT_TRUE(form && form->isOpen());
    const qint64 id = form->record().integer(QStringLiteral("BUG:ID"));
    bool failOnce = true;
    // Fails on the first call only: std::exchange sets failOnce to false and returns its old
    // value, so the second save goes through.
    form->onHistory([&failOnce](const data::Record &, const data::Record &) -> Result<void> {
        if (!std::exchange(failOnce, false))
            return {};
        return makeError(90, QStringLiteral("history refused"));
    });
    form->description->setText(QStringLiteral("Second time lucky"));
    form->ok->click();
    EXPECT_TRUE(form->isOpen());
    // The claimed row may still be there with an empty description, so only rows with a
    // description count as saved.
    EXPECT_EQ(count(QStringLiteral("Bugs"), QStringLiteral("\"Description\" <> ''")), 0) << "rolled back";
    EXPECT_TRUE(m_messages.texts().last().contains(QStringLiteral("history refused")));

    // The second OK saves under the same ID claimed when the form opened.
    form->ok->click();
    EXPECT_EQ(m_first.response, Response::Completed)
        << m_messages.texts().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(count(QStringLiteral("Bugs")), 1);
    EXPECT_EQ(stored(id).text(QStringLiteral("BUG:Description")), QStringLiteral("Second time lucky"));
}

// The server ends the save's transaction for a deadlock with another copy: the save runs again
// before anything is shown, and the user sees the form close as after any OK.
TEST_P(SampleForm, ACollidedSaveRunsAgainBeforeTheUserHearsOfIt)
{
    const data::Record issue = addIssue(QStringLiteral("Before"));
    buffer(m_first) = issue;
    QPointer<SampleIssueForm> form = run(m_first, Request::Change);
    ASSERT_TRUE(form && form->isOpen());
    int attempts = 0;
    data::Session &session = *m_first.session;
    // The first attempt fails as a deadlock; later ones call the form's own history, so the
    // retried save finishes normally.
    form->onHistory([&](const data::Record &before, const data::Record &after) -> Result<void> {
        if (++attempts > 1)
            return form->history(before, after);
        auto conn = session.connection();
        // On PostgreSQL the server itself raises SQLSTATE 40P01, its deadlock code; on SQLite the
        // Collision error code is returned directly.
        if (store() == data::StoreKind::Postgres) {
            // The server's own word for it, as a deadlock gives it.
            auto raised = (*conn)->execDirect(QStringLiteral(
                "DO $$ BEGIN RAISE EXCEPTION 'deadlock detected' USING ERRCODE = '40P01'; END $$"));
            EXPECT_FALSE(raised);
            return raised;
        }
        return makeError(data::ErrorCode::Collision, QStringLiteral("deadlock detected"));
    });
    form->description->setText(QStringLiteral("After"));
    form->ok->click();
    EXPECT_EQ(m_first.response, Response::Completed);
    // attempts reaches 2: the save ran once more, and no message was shown.
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(stored(issue.integer(QStringLiteral("BUG:ID"))).text(QStringLiteral("BUG:Description")),
              QStringLiteral("After"));
    // Only the attempt that succeeded left a History entry; the first was rolled back.
    EXPECT_EQ(count(QStringLiteral("History")), 1);
}

TEST_P(SampleForm, OpensTranslatedAndUnderTheUsersRights)
{
    static const TranslationPair pairs[] = {{"Sample issue", "Beispielvorgang"}};
    Translator::instance().addTable(pairs);
    // German is chosen through the settings record's Language; the title is then translated
    // through the pair just added.
    data::Record settings(m_dictionary->layout(QStringLiteral("Parameter")));
    settings.setValue(QStringLiteral("Language"), QStringLiteral("Deutsch"));
    SettingsRecord::instance().set(settings);
    // Refusing the form name with the button's object name disables that one button and leaves OK
    // enabled.
    m_access.refused = {QStringLiteral("UpdateBugs:?Duplicate")};

    QPointer<SampleIssueForm> form = run(m_first, Request::Insert);
    ASSERT_TRUE(form && form->isOpen());
    EXPECT_EQ(form->window()->windowTitle(), QStringLiteral("Beispielvorgang"));
    EXPECT_FALSE(form->duplicate->isEnabled());
    EXPECT_TRUE(form->ok->isEnabled());
    form->cancel->click();
    // Cleared by hand, since no TearDown of this fixture clears the singleton.
    SettingsRecord::instance().clear();
}

// A fault in a form's table shows at once, and such a form never opens.
class BrokenForm final : public UpdateForm {
  public:
    BrokenForm(Context &context, data::Session &session)
        : UpdateForm(context, QStringLiteral("UpdateBroken"), session, QStringLiteral("Bugs"))
    {
        setWindow(new QWidget);
        // BUG:Nonesuch is not a Bugs field, so the constructor records a table error and shows its
        // message at once.
        field(QStringLiteral("BUG:Nonesuch"), new QLineEdit(window()));
    }
};

TEST_P(SampleForm, AnUnknownFieldNameIsAnErrorAtOnce)
{
    m_first.context->setThreadRequest(Request::Insert);
    QPointer<BrokenForm> form = new BrokenForm(*m_first.context, *m_first.session);
    ASSERT_TRUE(form->tableError().has_value());
    ASSERT_FALSE(m_messages.texts().isEmpty());
    // The message names the file on disk and its table.
    const QString text = m_messages.texts().last();
    EXPECT_TRUE(text.startsWith(QStringLiteral("BUG:Nonesuch is not a field of "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("(table Bugs)."))) << text.toStdString();
    int response = Response::None;
    // openModal refuses, still calls back with Cancelled, and claims no row.
    EXPECT_FALSE(form->openModal(nullptr, [&response](int r) { response = r; }));
    EXPECT_EQ(response, Response::Cancelled);
    EXPECT_EQ(count(QStringLiteral("Bugs")), 0);
    drain();
    EXPECT_TRUE(form.isNull()) << "a form that did not open goes by itself";
}

// What a refused OK shows, and what the user did to get it: the field named by its prompt.
struct Refusal {
    const char *name;
    const char *description;
    const char *category;
    const char *due;
    const char *message;
};

class SampleFormRefusal : public FormFolder, public testing::WithParamInterface<Refusal> {
  protected:
    // Refusals run on SQLite only; a refused OK writes nothing to the store.
    data::StoreKind store() const override { return data::StoreKind::Sqlite; }
};

TEST_P(SampleFormRefusal, KeepsTheFormOpenWithItsMessageAndCancelLeavesNoClaimedRow)
{
    const Refusal &refusal = GetParam();
    QPointer<SampleIssueForm> form = run(m_first, Request::Insert);
    ASSERT_TRUE(form && form->isOpen());
    form->description->setText(QString::fromUtf8(refusal.description));
    form->category->setText(QString::fromUtf8(refusal.category));
    form->due->setText(QString::fromUtf8(refusal.due));
    form->ok->click();
    EXPECT_TRUE(form->isOpen());
    EXPECT_EQ(m_first.response, Response::None);
    ASSERT_FALSE(m_messages.texts().isEmpty());
    EXPECT_EQ(m_messages.texts().last(), QString::fromUtf8(refusal.message));
    EXPECT_EQ(count(QStringLiteral("Bugs"), QStringLiteral("\"Description\" <> ''")), 0)
        << "nothing was written";

    form->cancel->click();
    EXPECT_EQ(m_first.response, Response::Cancelled);
    EXPECT_EQ(count(QStringLiteral("Bugs")), 0);
    EXPECT_EQ(count(QStringLiteral("_tarvo_holds")), 0);
}

// BlankIsEmpty shows a description of blanks counts as empty; each message names the field by its
// prompt without the colon, as "Date due:" gives "Date due".
INSTANTIATE_TEST_SUITE_P(
    Rules, SampleFormRefusal,
    testing::Values(Refusal{"Required", "", "1", "", "A value for Description is required."},
                    Refusal{"BlankIsEmpty", "   ", "1", "", "A value for Description is required."},
                    Refusal{"Range", "Jams", "9", "", "The value of Category must be in range 1 .. 4."},
                    Refusal{"Picture", "Jams", "1", "soon", "The entry for Date due is not valid: soon"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvo::core::ui::test
