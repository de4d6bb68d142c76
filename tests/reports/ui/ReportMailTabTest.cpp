/*
 * Drives the mail tab of a customer report definition form. AnsweringPickers stands in for the
 * mail subsystem: it records each address book, field, template and mail-form call and answers at
 * once with a set value. ReportMailTabTest opens the form through openReportForm on the fixture's
 * session and presses its buttons by object name. It then checks the fields, the messages shown,
 * what the pickers were given, and what OK stores. ReportMailWindowsTest runs the same form in the
 * program's own registry, over opened data and the real MailService, and clicks through the
 * windows that service opens.
 */
#include "ReportFormSupport.h"
#include "core/conversions/TarvoDataFixture.h"
#include "core/services/MailStandIn.h"
#include "core/services/Services.h"
#include "core/startup/DataFileNames.h"
#include "core/startup/TarvoData.h"
#include "core/startup/ThreadHooks.h"
#include "mail/ui/MailService.h"
#include "platform/data/FileManager.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Text.h"
#include "platform/ui/FormList.h"
#include "reports/ReportGlobals.h"
#include "reports/ui/UpdateReport.h"
#include "support/Eventually.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace tarvo::reports::ui {
namespace {

// The e-mail subsystem's pickers as a test answers them: each call is noted and answered at once.
class AnsweringPickers final : public core::MailStandIn {
  public:
    // Logs the address book mode and the handed issue's ID, or -1 for an invalid record, then
    // answers synchronously.
    void addressbook(int, core::AddressbookMode mode, const data::Record &issue, QWidget *,
                     Picked picked) override
    {
        calls << QStringLiteral("Addressbook %1").arg(int(mode));
        issues << (issue.isValid() ? issue.integer(QStringLiteral("ID")) : -1);
        picked(answer);
    }
    void selectFields(int, core::FieldWrap wrap, core::FieldSet fields, QWidget *, Picked picked) override
    {
        calls << QStringLiteral("SelectFields %1 %2").arg(int(wrap)).arg(int(fields));
        picked(answer);
    }
    void selectTemplate(int, QWidget *, Picked picked) override
    {
        calls << QStringLiteral("Templates");
        picked(answer);
    }
    // Logs the row handed to the mail form and answers Cancelled, so nothing is changed.
    void updateEMails(int, qint64 row, core::FormDone done) override
    {
        mailRows << row;
        done(Response::Cancelled);
    }
    QString answer;
    QStringList calls;
    QList<qint64> issues;   // the issue handed to each address book; -1: none
    QList<qint64> mailRows; // the row handed to each mail form
};

// The definition form of a customer report that mails its PDF, its mail tab driven through its
// buttons.
class ReportMailTabTest : public test::TarvoDataFixture {
  protected:
    // A type 2 (customer) definition at sort 1 that exports to PDF and mails with subject,
    // priority and text already set.
    void SetUp() override
    {
        TarvoDataFixture::SetUp();
        core::DataFileNames::nameAll(m_dir.path());
        add("Print", {{"PRN:TYPE", 2},
                      {"PRN:SORT", 1},
                      {"PRN:DESCRIPTION", "Customers"},
                      {"PRN:FILENAME", "Customers.rpt"},
                      {"PRN:OUTPUT", "PDF"},
                      {"PRN:EMAIL", 1},
                      {"PRN:EMAILSUBJECT", "Customers"},
                      {"PRN:EMAILPRIORITY", "High"},
                      {"PRN:EMAILTEXT", "Hello"}});
        ReportGlobals::instance().typeLoc = 2;
    }
    // Closes the windows first, then unsets the mail service, so no later code reaches m_pickers
    // after the fixture is gone.
    void TearDown() override
    {
        for (int number : registry.numbers())
            registry.post(number, Events::CloseWindow);
        test::drainEvents();
        core::Services::setMail(nullptr);
    }

    QPointer<UpdateReport> openForm(const data::Record &issue = {})
    {
        // Opens on the first Print record as a Change, with the issue the list was opened over, if
        // one is given.
        return test::openReportForm(
            registry, [this](Context &) { return &session(); }, records("Print").front(), Request::Change,
            issue);
    }

    // The button must exist and be enabled; processEvents lets the click's handlers run before the
    // test checks.
    void press(UpdateReport &form, const char *button)
    {
        auto *b = form.window()->findChild<QPushButton *>(QLatin1String(button));
        ASSERT_TRUE(b) << button;
        ASSERT_TRUE(b->isEnabled()) << button;
        b->click();
        QApplication::processEvents();
    }

    // Rereads the stored definition, not the form's copy.
    data::Record stored() { return records("Print").front(); }

    ContextRegistry registry;
    AnsweringPickers m_pickers;
};

TEST_F(ReportMailTabTest, RecipientsComeFromTheAddressBookOfTheReportsTypeAndAreNeverCut)
{
    core::Services::setMail(&m_pickers);
    QPointer<UpdateReport> form = openForm();
    ASSERT_TRUE(form);
    const QString full = QString(240, QLatin1Char('a')) + QStringLiteral("@x.example");
    const struct {
        const char *button;
        QString before;
        const char *answer;
        QString after;
        bool refused;
    } cases[] = {
        {"To", QString(), "^CUS:EMail^", QStringLiteral("^CUS:EMail^"), false},
        {"Cc", QStringLiteral("boss@example.org "), "anna@example.org",
         QStringLiteral("boss@example.org,anna@example.org"), false},
        {"To", QStringLiteral("x@example.org"), "", QStringLiteral("x@example.org"), false},
        {"Cc", full, "anna@example.org", full, true},
    };
    for (const auto &c : cases) {
        m_messages.clear();
        QLineEdit *field = QByteArray(c.button) == "To" ? form->toEdit() : form->ccEdit();
        field->setText(c.before);
        m_pickers.answer = QString::fromLatin1(c.answer);
        press(*form, c.button);
        EXPECT_EQ(field->text(), c.after) << c.button << " " << c.answer;
        EXPECT_EQ(m_messages.texts(),
                  c.refused ? QStringList{QStringLiteral("The addresses do not fit into the field.")}
                            : QStringList())
            << c.answer;
    }
    // Each press opened the address book in mode 2, the same number as the customer type.
    EXPECT_EQ(m_pickers.calls, QStringList(4, QStringLiteral("Addressbook 2")));
    EXPECT_TRUE(form->cancel());
}

// The address book offers the customer of the issue the report list was opened over; whatever
// issue the session's Bugs buffer holds is not asked about.
TEST_F(ReportMailTabTest, TheAddressBookGetsTheIssueTheListWasOpenedOver)
{
    core::Services::setMail(&m_pickers);
    const data::Record opened = add("Bugs", {{"Description", "Printed"}});
    // The Bugs buffer holds a different issue, "Other", whose ID must never reach the address
    // book.
    session().file(QStringLiteral("Bugs"))->buffer() = add("Bugs", {{"Description", "Other"}});
    const qint64 openedId = opened.integer(QStringLiteral("ID"));
    ASSERT_NE(openedId, session().file(QStringLiteral("Bugs"))->buffer().integer(QStringLiteral("ID")));
    for (const bool withIssue : {true, false}) {
        QPointer<UpdateReport> form = openForm(withIssue ? opened : data::Record());
        ASSERT_TRUE(form);
        press(*form, "To");
        EXPECT_TRUE(form->cancel());
        test::drainEvents();
    }
    // The form opened over an issue hands that issue's ID; the form opened without one hands -1.
    EXPECT_EQ(m_pickers.issues, (QList<qint64>{openedId, -1}));
}

// The sent list's Delete hands the mail form the row of the chosen mail and leaves the session's
// EMails buffer, which holds a mail of another definition, as it was.
TEST_F(ReportMailTabTest, TheSentListHandsTheMailFormTheChosenMail)
{
    core::Services::setMail(&m_pickers);
    // Two sent mails of this definition (type 2, sort 1), while the EMails buffer holds a mail of
    // a type 1 definition.
    const data::Record older =
        add("EMails", {{"EMA:Type", 2}, {"EMA:SORT", 1}, {"EMA:DateSend", 80000}, {"EMA:SUBJECT", "Older"}});
    add("EMails", {{"EMA:Type", 2}, {"EMA:SORT", 1}, {"EMA:DateSend", 80001}, {"EMA:SUBJECT", "Newer"}});
    data::Record &buffer = session().file(QStringLiteral("EMails"))->buffer();
    buffer =
        add("EMails", {{"EMA:Type", 1}, {"EMA:SORT", 1}, {"EMA:DateSend", 80002}, {"EMA:SUBJECT", "Other"}});
    QPointer<UpdateReport> form = openForm();
    ASSERT_TRUE(form);
    tarvo::ui::FormList &sent = *form->sentMails();
    ASSERT_TRUE(sent.reload().ok());
    ASSERT_EQ(sent.rowCount(), 2);
    // The row with index 1 is "Older", so the list shows the newer mail first.
    sent.view()->setCurrentItem(sent.view()->topLevelItem(1));
    sent.press(Request::Delete);
    test::drainEvents();
    EXPECT_EQ(m_pickers.mailRows, QList<qint64>{older.rowId()});
    // The buffer still holds its own mail after the mail form was called.
    EXPECT_EQ(Text::clip(buffer.text(QStringLiteral("EMA:SUBJECT"))), QStringLiteral("Other"));
    EXPECT_TRUE(form->cancel());
}

TEST_F(ReportMailTabTest, FieldsGoInAtTheCursorAndATemplateReplacesOnlyTheText)
{
    core::Services::setMail(&m_pickers);
    QPointer<UpdateReport> form = openForm();
    ASSERT_TRUE(form);
    form->subjectEdit()->setCursorPosition(0);
    // With the cursor at 0, the field is inserted before "Customers"; the expected text shows the
    // trailing blank of the answer dropped.
    m_pickers.answer = QStringLiteral("^Searchname^ ");
    press(*form, "SelectSubjectField");
    EXPECT_EQ(form->subjectEdit()->text(), QStringLiteral("^Searchname^Customers"));
    QTextCursor end = form->textEdit()->textCursor();
    end.movePosition(QTextCursor::End);
    form->textEdit()->setTextCursor(end);
    m_pickers.answer = QStringLiteral("^Firstname^");
    press(*form, "SelectTextField");
    EXPECT_EQ(form->textEdit()->toPlainText(), QStringLiteral("Hello^Firstname^"));
    // Both field pickers are called with the same wrap (1) and field set (2).
    EXPECT_EQ(m_pickers.calls, (QStringList{"SelectFields 1 2", "SelectFields 1 2"}));

    // An empty answer from the template list leaves the text alone.
    m_pickers.answer = QString(); // the template list closed without a choice
    press(*form, "SelectTemplate");
    EXPECT_EQ(form->textEdit()->toPlainText(), QStringLiteral("Hello^Firstname^"));
    m_pickers.answer = QStringLiteral("Dear customer,\nthe list of this month.");
    press(*form, "SelectTemplate");
    // A chosen template replaces only the text; subject and priority stay as they were.
    EXPECT_EQ(form->textEdit()->toPlainText(), m_pickers.answer);
    EXPECT_EQ(form->subjectEdit()->text(), QStringLiteral("^Searchname^Customers"));
    EXPECT_EQ(form->priorityBox()->currentText(), QStringLiteral("High"));

    // A text longer than the definition keeps is refused whole at OK.
    const QString chosen = form->textEdit()->toPlainText();
    // One character over TextCapacity makes OK fail with one message; after the text is restored,
    // OK stores it.
    form->textEdit()->setPlainText(QString(UpdateReport::TextCapacity + 1, QLatin1Char('x')));
    EXPECT_FALSE(form->ok());
    EXPECT_EQ(m_messages.texts().size(), 1);
    form->textEdit()->setPlainText(chosen);
    ASSERT_TRUE(form->ok());
    EXPECT_EQ(Text::clip(stored().text("PRN:EMAILSUBJECT")), QStringLiteral("^Searchname^Customers"));
    // Carriage returns are stripped from the stored text before comparing with the form's plain
    // text.
    EXPECT_EQ(stored().text("PRN:EMAILTEXT").remove(QLatin1Char('\r')), chosen);
}

// The form in the program's setting: a context of the program's registry with its data files, and
// the e-mail subsystem's own service and windows behind the pickers.
class ReportMailWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The static initialiser installs the thread hooks once per process, however many tests
        // run SetUp.
        static const bool hooked = [] {
            core::ThreadHooks::install(ContextRegistry::instance());
            return true;
        }();
        (void)hooked;
        // Opens the frame context, names the data files into the temporary folder, opens the data
        // there, and puts the real mail service behind the pickers.
        ContextRegistry::instance().openFirst();
        core::DataFileNames::nameAll(m_dir.path());
        ASSERT_TRUE(core::TarvoData::open(m_dir.path()).ok());
        core::Services::setMail(&m_service);
        ReportGlobals::instance().typeLoc = 2;
    }
    void TearDown() override
    {
        // Closes every context except the frame, then drops the mail service and closes the data.
        ContextRegistry &registry = ContextRegistry::instance();
        for (int number : registry.numbers())
            if (number != ContextRegistry::FrameNumber)
                registry.post(number, Events::CloseWindow);
        test::drainEvents();
        core::Services::setMail(nullptr);
        core::TarvoData::close();
    }

    data::Session &frameSession()
    {
        return *core::TarvoData::session(*ContextRegistry::instance().context(ContextRegistry::FrameNumber));
    }

    // Inserts through the frame context's session, opening the file first.
    data::Record add(const char *label, const test::FieldValues &values)
    {
        data::FileManager *file = frameSession().file(QLatin1String(label));
        EXPECT_TRUE(file->open().ok());
        data::Record record = file->newRecord();
        for (const auto &[name, value] : values)
            record.setValue(name, value);
        EXPECT_TRUE(file->insert(record).ok());
        return record;
    }

    test::TempDir m_dir;
    test::ScriptedMessages m_messages;
    mail::MailService m_service;
};

TEST_F(ReportMailWindowsTest, TheMailWindowsAnswerTheTab)
{
    const data::Record definition = add("Print", {{"PRN:TYPE", 2},
                                                  {"PRN:SORT", 1},
                                                  {"PRN:DESCRIPTION", "Customers"},
                                                  {"PRN:OUTPUT", "PDF"},
                                                  {"PRN:EMAIL", 1},
                                                  {"PRN:EMAILSUBJECT", "Customers"}});
    // An HTML template whose subject the form must not take.
    add("EMailTemplates", {{"EMT:Template", "Monthly"},
                           {"EMT:EMailSubject", "Not taken"},
                           {"EMT:EMailText", "<p>Dear <b>customer</b>,</p><p>the list.</p>"},
                           {"EMT:EMailFormat", "HTML"}});
    QPointer<UpdateReport> form = test::openReportForm(ContextRegistry::instance(), &core::TarvoData::session,
                                                       definition, Request::Change);
    ASSERT_TRUE(form) << m_messages.texts().join('|').toStdString();
    auto press = [&form](const char *button) {
        form->window()->findChild<QPushButton *>(QLatin1String(button))->click();
        QApplication::processEvents();
    };
    // Polls until a visible top-level window with that object name exists and returns it; if
    // several match, the last found is used.
    auto shown = [](const char *name) -> QWidget * {
        QWidget *found = nullptr;
        test::eventually([&found, name] {
            for (QWidget *w : QApplication::allWidgets())
                if (w->isWindow() && w->objectName() == QLatin1String(name) && w->isVisible())
                    found = w;
            return found != nullptr;
        });
        return found;
    };

    press("To");
    QWidget *book = shown("Addressbook");
    ASSERT_TRUE(book) << m_messages.texts().join('|').toStdString();
    // Selecting in the address book puts the customer e-mail placeholder into To.
    book->findChild<QPushButton *>(QStringLiteral("Select"))->click();
    test::drainEvents();
    EXPECT_EQ(form->toEdit()->text(), QStringLiteral("^CUS:EMail^"));

    form->subjectEdit()->setCursorPosition(int(form->subjectEdit()->text().size()));
    press("SelectSubjectField");
    QWidget *fields = shown("SelectFields");
    ASSERT_TRUE(fields);
    auto *list = fields->findChild<QTreeWidget *>(QStringLiteral("List"));
    // The current entry's name is read from its UserRole data; the subject then becomes
    // "Customers^name^", since the cursor was placed at the end.
    const QString name = list->currentItem()->data(0, Qt::UserRole).toString();
    ASSERT_FALSE(name.isEmpty());
    fields->findChild<QPushButton *>(QStringLiteral("Select"))->click();
    test::drainEvents();
    const QString subject = QStringLiteral("Customers^") + name + QLatin1Char('^');
    EXPECT_EQ(form->subjectEdit()->text(), subject);

    press("SelectTemplate");
    QWidget *templates = shown("BrowseEMailTemplates");
    ASSERT_TRUE(templates);
    auto *view = templates->findChild<QTableView *>();
    // Waits until the template list has loaded its one row before choosing it.
    ASSERT_TRUE(view && test::eventually([view] { return view->model()->rowCount() == 1; }));
    view->setCurrentIndex(view->model()->index(0, 0));
    templates->findChild<QPushButton *>(QStringLiteral("Select"))->click();
    test::drainEvents();
    // The HTML template arrives as plain text, with its paragraphs as lines and its tags gone.
    EXPECT_EQ(form->textEdit()->toPlainText(), QStringLiteral("Dear customer,\nthe list."));
    EXPECT_EQ(form->subjectEdit()->text(), subject) << "the template's subject is not taken";
    ASSERT_TRUE(form->ok());
    data::Record stored = frameSession().file("Print")->newRecord();
    stored.setValue("PRN:TYPE", 2);
    stored.setValue("PRN:SORT", 1);
    // The definition is read back by its type and sort to check what OK stored.
    ASSERT_TRUE(frameSession().file("Print")->fetch("PRN:KeyTypeSort", stored).ok());
    EXPECT_EQ(Text::clip(stored.text("PRN:EMAILADDRESS")), QStringLiteral("^CUS:EMail^"));
    EXPECT_EQ(Text::clip(stored.text("PRN:EMAILSUBJECT")), subject);
}

// The mail form deletes the mail chosen in the sent list, whatever mail the session's EMails buffer
// held before; the list shows what is left.
TEST_F(ReportMailWindowsTest, TheMailFormDeletesTheMailChosenInTheSentList)
{
    const data::Record definition = add(
        "Print", {{"PRN:TYPE", 2}, {"PRN:SORT", 1}, {"PRN:DESCRIPTION", "Customers"}, {"PRN:OUTPUT", "PDF"}});
    add("EMails", {{"EMA:Type", 2}, {"EMA:SORT", 1}, {"EMA:DateSend", 80000}, {"EMA:SUBJECT", "Older"}});
    const data::Record newer =
        add("EMails", {{"EMA:Type", 2}, {"EMA:SORT", 1}, {"EMA:DateSend", 80001}, {"EMA:SUBJECT", "Newer"}});
    const data::Record other =
        add("EMails", {{"EMA:Type", 1}, {"EMA:SORT", 1}, {"EMA:DateSend", 80002}, {"EMA:SUBJECT", "Other"}});
    QPointer<UpdateReport> form = test::openReportForm(ContextRegistry::instance(), &core::TarvoData::session,
                                                       definition, Request::Change);
    ASSERT_TRUE(form) << m_messages.texts().join('|').toStdString();
    // The form context's EMails buffer is set to a mail of another definition only after the form
    // is open.
    core::TarvoData::session(form->context())->file(QStringLiteral("EMails"))->buffer() = other;
    tarvo::ui::FormList &sent = *form->sentMails();
    ASSERT_TRUE(sent.reload().ok());
    ASSERT_EQ(sent.rowCount(), 2);
    sent.view()->setCurrentItem(sent.view()->topLevelItem(1));
    // Answers Yes to the confirmation the delete asks.
    m_messages.answer(Button::Yes);
    sent.press(Request::Delete);
    ASSERT_TRUE(test::eventually([&sent] { return sent.rowCount() == 1; }))
        << m_messages.texts().join('|').toStdString();
    EXPECT_EQ(m_messages.texts(),
              QStringList{QStringLiteral("Are you sure you want to delete the highlighted record?")});
    // After the delete, the list keeps the newer mail as the current row.
    EXPECT_EQ(sent.currentKey(), newer.rowId());
    data::FileManager &mails = *frameSession().file(QStringLiteral("EMails"));
    data::Record kept = mails.newRecord();
    // The mail that was in the buffer must still be stored.
    ASSERT_TRUE(mails.fetchRow(other.rowId(), kept).ok()) << "the buffer's mail is kept";
    EXPECT_TRUE(form->cancel());
}

} // namespace
} // namespace tarvo::reports::ui
