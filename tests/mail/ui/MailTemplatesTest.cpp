/*
 * Drives the template windows, the form for logged mails, the template popup and the address book
 * through their widgets on a real data folder from TarvoDataFixture. openForm sets the context's
 * thread request and opens UpdateEMailTemplates modally, storing the response its callback gives
 * in m_response. control finds a child of that form's window by object name, and press clicks a
 * button and then handles events. picker waits for the SelectFields window, row finds an entry by
 * the name in its user-role data, and storedTemplate searches the saved EMailTemplates records by
 * clipped name.
 */
#include "core/conversions/TarvoDataFixture.h"
#include "mail/ui/Addressbook.h"
#include "mail/ui/BrowseEMailTemplates.h"
#include "mail/ui/HtmlEditor.h"
#include "mail/ui/SelectFields.h"
#include "mail/ui/SendEMail.h"
#include "mail/ui/UpdateEMailTemplates.h"
#include "mail/ui/UpdateEMails.h"
#include "platform/data/FileManager.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/Text.h"
#include "platform/ui/MemoryWindowPositionStore.h"
#include "support/Eventually.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace tarvo::test {

using mail::ui::Addressbook;
using mail::ui::BrowseEMailTemplates;
using mail::ui::HtmlEditor;
using mail::ui::SelectFields;
using mail::ui::SendEMail;
using mail::ui::UpdateEMails;
using mail::ui::UpdateEMailTemplates;

// The template windows on a real data folder, driven through their widgets as a user would.
class MailTemplatesTest : public TarvoDataFixture {
  protected:
    void SetUp() override
    {
        TarvoDataFixture::SetUp();
        tarvo::ui::WindowManager::setDefaultPositionStore(&m_positions);
    }
    void TearDown() override
    {
        // m_form is a QPointer, so a form that is already deleted reads as null and the delete
        // does nothing. The loop then runs deferred deletes so that no window outlives the
        // position store.
        delete m_form.data();
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        tarvo::ui::WindowManager::setDefaultPositionStore(nullptr);
    }

    UpdateEMailTemplates *openForm(Request request)
    {
        // The response is reset first so that a test can tell a form that never answered, left at
        // None, from one that did.
        m_response = Response::None;
        // The request is set on the context before the form is built, and it decides whether the
        // form opens as Add or Change.
        m_context->setThreadRequest(request);
        auto *form = new UpdateEMailTemplates(*m_context, session());
        form->openModal(nullptr, [this](int r) { m_response = r; });
        m_form = form;
        return form;
    }

    template <typename T> T *control(const char *name) const
    {
        // Only the window of the most recently opened form is searched.
        return m_form->window()->findChild<T *>(QLatin1String(name));
    }

    void press(const char *button)
    {
        auto *b = control<QPushButton>(button);
        // An ASSERT inside a void helper returns only from the helper, so the test goes on with
        // the failure recorded.
        ASSERT_NE(b, nullptr) << button;
        b->click();
        QApplication::processEvents();
    }

    // The open field picker, once it has opened.
    QTreeWidget *picker()
    {
        QTreeWidget *list = nullptr;
        // The picker opens as a top-level window of its own, so the top-level windows are searched
        // until a visible one appears. If none appears, the result is null, and callers assert on
        // that.
        eventually([&list] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("SelectFields") && w->isVisible())
                    list = w->findChild<QTreeWidget *>(QStringLiteral("List"));
            return list != nullptr;
        });
        return list;
    }

    QTreeWidgetItem *row(QTreeWidget *list, const QString &name)
    {
        // Rows are matched on their user-role data, not on the shown text. Only top-level rows are
        // searched, and these include group rows such as Bugs as well as field rows such as
        // BUG:Status.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->data(0, Qt::UserRole).toString() == name)
                return list->topLevelItem(i);
        return nullptr;
    }

    void pickerPress(QTreeWidget *list, const char *button)
    {
        // The button is found in the picker's own window, not in the form's.
        list->window()->findChild<QPushButton *>(QLatin1String(button))->click();
        QApplication::processEvents();
    }

    data::Record storedTemplate(const QString &name)
    {
        // Names are compared after Text::clip. An unknown name gives an invalid record, which
        // tests check with isValid.
        for (const data::Record &r : records(QStringLiteral("EMailTemplates")))
            if (Text::clip(r.text(QStringLiteral("EMT:Template"))) == name)
                return r;
        return {};
    }

    // Context number 1 is shared by every form a test opens.
    std::shared_ptr<Context> m_context = std::make_shared<Context>(1);
    tarvo::ui::MemoryWindowPositionStore m_positions;
    QPointer<UpdateEMailTemplates> m_form;
    int m_response = Response::None;
};

TEST_F(MailTemplatesTest, TemplateWrittenWithTheEditorAndThePicker)
{
    UpdateEMailTemplates *form = openForm(Request::Insert);
    EXPECT_EQ(form->window()->windowTitle(), QStringLiteral("Add EMail template..."));
    QTest::keyClicks(control<QLineEdit>("EMT:Template"), QStringLiteral("Welcome"));
    auto *subject = control<QLineEdit>("EMT:EMailSubject");
    // The subject is typed with two spaces and the cursor placed at 6, between them, so a picked
    // field lands there.
    QTest::keyClicks(subject, QStringLiteral("Issue  opened"));
    subject->setCursorPosition(6);

    // Close inserts nothing; a group row cannot be chosen; a field goes in at the cursor.
    press("SelectSubjectField");
    QTreeWidget *list = picker();
    ASSERT_NE(list, nullptr);
    pickerPress(list, "Close");
    // Close leaves the subject as it was.
    EXPECT_EQ(subject->text(), QStringLiteral("Issue  opened"));
    press("SelectSubjectField");
    list = picker();
    ASSERT_NE(list, nullptr);
    list->setCurrentItem(row(list, QStringLiteral("Bugs")));
    // While a group row is current, Select stays disabled.
    EXPECT_FALSE(list->window()->findChild<QPushButton *>(QStringLiteral("Select"))->isEnabled());
    list->setCurrentItem(row(list, QStringLiteral("BUG:Status")));
    pickerPress(list, "Select");
    EXPECT_EQ(subject->text(), QStringLiteral("Issue ^BUG:Status^ opened"));
    // The cursor ends up after the inserted field: 6 plus the 12 characters of ^BUG:Status^ gives
    // 18.
    EXPECT_EQ(subject->cursorPosition(), 18);

    // The text: typed in the HTML editor, a field picked into it by a double click.
    HtmlEditor *editor = form->htmlEditor();
    ASSERT_TRUE(editor->isVisible());
    QTest::keyClicks(editor, QStringLiteral("Dear customer, issue "));
    press("SelectTextField");
    list = picker();
    ASSERT_NE(list, nullptr);
    QTreeWidgetItem *id = row(list, QStringLiteral("BUG:ID"));
    list->setCurrentItem(id);
    // The double click is emitted directly as the signal, and it inserts the field at the editor's
    // cursor, after the typed words.
    Q_EMIT list->itemDoubleClicked(id, 0);
    QApplication::processEvents();
    // Everything is selected and made bold, so the stored HTML wraps the whole line, picked field
    // included, in one bold span.
    editor->selectAll();
    editor->run(HtmlEditor::Bold);

    auto *priority = control<QComboBox>("EMT:EMailPriority");
    priority->setCurrentText(QStringLiteral("High"));
    press("OK");
    // On failure, the shown messages are printed to explain why OK was refused.
    EXPECT_EQ(m_response, Response::Completed) << m_messages.texts().join('|').toStdString();
    const data::Record stored = storedTemplate(QStringLiteral("Welcome"));
    ASSERT_TRUE(stored.isValid());
    EXPECT_EQ(Text::clip(stored.text(QStringLiteral("EMT:EMailSubject"))),
              QStringLiteral("Issue ^BUG:Status^ opened"));
    EXPECT_EQ(
        stored.text(QStringLiteral("EMT:EMailText")),
        QStringLiteral("<div><span style=\"font-weight:700\">Dear customer, issue ^BUG:ID^</span></div>"));
    // Without choosing a format, the template is stored as HTML, while the priority is the one
    // picked.
    EXPECT_EQ(Text::clip(stored.text(QStringLiteral("EMT:EMailFormat"))), QStringLiteral("HTML"));
    EXPECT_EQ(Text::clip(stored.text(QStringLiteral("EMT:EMailPriority"))), QStringLiteral("High"));
}

TEST_F(MailTemplatesTest, ATextThatDoesNotFitIsRefusedNeverCut)
{
    struct Case {
        const char *format;
        int typed;
        bool fits;
    };
    // The HTML editor wraps a line in a block of its own: 11 characters, nothing more.
    const Case cases[] = {
        {"HTML", UpdateEMailTemplates::TextCapacity - 11, true},
        {"HTML", UpdateEMailTemplates::TextCapacity - 10, false},
        {"Text", UpdateEMailTemplates::TextCapacity, true},
        {"Text", UpdateEMailTemplates::TextCapacity + 1, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        m_messages.clear();
        // Each case gets its own name, T1 to T4, so its record can be found apart from the others.
        const QString name = QStringLiteral("T%1").arg(++n);
        openForm(Request::Insert);
        control<QLineEdit>("EMT:Template")->setText(name);
        control<QComboBox>("EMT:EMailFormat")->setCurrentText(QString::fromLatin1(c.format));
        const QString text(c.typed, QLatin1Char('x'));
        // HTML text goes into the rich editor and Text into the plain editor, following the format
        // chosen just before.
        if (QByteArray(c.format) == "HTML")
            m_form->htmlEditor()->insertPlainText(text);
        else
            m_form->plainText()->setPlainText(text);
        press("OK");
        const data::Record stored = storedTemplate(name);
        if (c.fits) {
            EXPECT_EQ(m_response, Response::Completed) << name.toStdString();
            EXPECT_TRUE(stored.text(QStringLiteral("EMT:EMailText")).contains(text)) << name.toStdString();
            continue;
        }
        // A refused OK gives no response, and the form stays open for another try.
        EXPECT_EQ(m_response, Response::None) << name.toStdString();
        EXPECT_FALSE(stored.isValid()) << name.toStdString();
        ASSERT_EQ(m_messages.texts().size(), 1) << name.toStdString();
        EXPECT_TRUE(m_messages.texts().first().contains(QLatin1String("too long"))) << name.toStdString();
        // Shortened, the same text is stored whole.
        if (QByteArray(c.format) == "HTML") {
            m_form->htmlEditor()->clear();
            m_form->htmlEditor()->insertPlainText(QStringLiteral("short"));
        } else {
            m_form->plainText()->setPlainText(QStringLiteral("short"));
        }
        press("OK");
        EXPECT_EQ(m_response, Response::Completed) << name.toStdString();
        EXPECT_TRUE(
            storedTemplate(name).text(QStringLiteral("EMT:EMailText")).contains(QLatin1String("short")));
    }
}

TEST_F(MailTemplatesTest, EscapeAsksBeforeATypedTextIsThrownAway)
{
    UpdateEMailTemplates *form = openForm(Request::Insert);
    QTest::keyClicks(form->htmlEditor(), QStringLiteral("A long letter"));
    // The scripted No is queued before Escape, since the question is asked while the key is
    // handled.
    m_errors.answers = {Button::No};
    QTest::keyClick(form->window(), Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(m_errors.errors.size(), 1U);
    EXPECT_EQ(m_errors.errors.front().messageNumber, tarvo::ui::UpdateForm::MessageConfirmCancel);
    // Answering No keeps the form open with the typed text intact.
    EXPECT_TRUE(form->isOpen());
    EXPECT_EQ(form->htmlEditor()->toPlainText(), QStringLiteral("A long letter"));
}

TEST_F(MailTemplatesTest, AChangeKeepsTheStoredTextUntilTheTextIsEdited)
{
    const QString original = QStringLiteral("<p>Hello <b>you</b></p>");
    // The text is stored directly, so the test can check later that it comes back unchanged.
    add("EMailTemplates", {{"Template", "Kept"}, {"EMailSubject", "Old"}, {"EMailText", original}});
    // The stored record is put into the file buffer, which is where the change form starts from.
    session().file(QStringLiteral("EMailTemplates"))->buffer() = storedTemplate(QStringLiteral("Kept"));
    openForm(Request::Change);
    // In Change the format cannot be switched, and the editor shows the text without its tags.
    EXPECT_FALSE(control<QComboBox>("EMT:EMailFormat")->isEnabled());
    EXPECT_EQ(m_form->htmlEditor()->toPlainText(), QStringLiteral("Hello you"));
    control<QLineEdit>("EMT:EMailSubject")->setText(QStringLiteral("New"));
    press("OK");
    ASSERT_EQ(m_response, Response::Completed) << m_messages.texts().join('|').toStdString();
    // Only the subject was edited, so the stored text still equals the original exactly, not the
    // editor's rendering of it.
    EXPECT_EQ(storedTemplate(QStringLiteral("Kept")).text(QStringLiteral("EMT:EMailText")), original);
    EXPECT_EQ(Text::clip(storedTemplate(QStringLiteral("Kept")).text(QStringLiteral("EMT:EMailSubject"))),
              QStringLiteral("New"));
}

TEST_F(MailTemplatesTest, ListPreviewsTheHighlightedTemplateAndHandsBackTheChosenOne)
{
    add("EMailTemplates", {{"Template", "A html"},
                           {"EMailSubject", "Sa"},
                           {"EMailText", "<b>bold</b>"},
                           {"EMailFormat", "HTML"}});
    add("EMailTemplates", {{"Template", "B text"},
                           {"EMailSubject", "Sb"},
                           {"EMailText", "<b>raw</b>"},
                           {"EMailFormat", "Text"}});
    // Under Select, the list must hand a choice back. With setDeleteOnClose off and a QPointer
    // held, the test can still read the list after it answers and then delete it itself.
    m_context->setThreadRequest(Request::Select);
    QPointer<BrowseEMailTemplates> list = new BrowseEMailTemplates(*m_context, session());
    list->setDeleteOnClose(false);
    int response = Response::None;
    ASSERT_TRUE(list->openModal(nullptr, [&response](int r) { response = r; }));
    QTableView *view = list->list().view();
    // The test waits until the model shows both templates, since the rows need not be there right
    // after opening.
    ASSERT_TRUE(eventually([&] { return view->model()->rowCount() == 2; }));

    // Row 0 is the HTML template: the preview switches to the read-only HTML view, which shows the
    // rendered text without tags.
    view->setCurrentIndex(view->model()->index(0, 0));
    QApplication::processEvents();
    EXPECT_EQ(list->subject()->text(), QStringLiteral("Sa"));
    EXPECT_EQ(list->preview()->currentWidget(), list->htmlPreview());
    EXPECT_EQ(list->htmlPreview()->toPlainText(), QStringLiteral("bold"));
    EXPECT_TRUE(list->htmlPreview()->isReadOnly());

    view->setCurrentIndex(view->model()->index(1, 0));
    QApplication::processEvents();
    // Row 1 is the Text template, and the plain view shows its tags literally.
    EXPECT_EQ(list->preview()->currentWidget(), list->plainPreview());
    EXPECT_EQ(list->plainPreview()->toPlainText(), QStringLiteral("<b>raw</b>"));

    // Enter on the list chooses, as Select does: it opens no form to change the template.
    QTest::keyClick(view, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(response, Response::Completed);
    // The chosen template is left in the file buffer, clipped to its name here.
    EXPECT_EQ(
        Text::clip(
            session().file(QStringLiteral("EMailTemplates"))->buffer().text(QStringLiteral("EMT:Template"))),
        QStringLiteral("B text"));
    delete list.data();
}

TEST_F(MailTemplatesTest, PopupOffersTheTemplatesAndOpensOnlyWhatStillExists)
{
    add("EMailTemplates", {{"Template", "Reply"},
                           {"EMailSubject", "Re: ^BUG:ID^"},
                           {"EMailText", "Thanks"},
                           {"EMailPriority", "High"},
                           {"EMailFormat", "HTML"}});
    // This template has only a name; the test deletes it later, after the popup has been filled.
    add("EMailTemplates", {{"Template", "Gone"}});
    QStringList opened;
    // Each popup records every mail it asks to open as one line: to, subject, priority, text and
    // format, joined by bars.
    const auto popup = [&]() {
        auto *p = new SendEMail(*m_context, session(), QStringLiteral("kunde@example.org"),
                                [&opened](const QString &to, const QString &subject, const QString &priority,
                                          const QString &text, const QString &format) {
                                    opened << QStringList{to, subject, priority, text, format}.join('|');
                                });
        p->setDeleteOnClose(false);
        EXPECT_TRUE(p->openAt(QPoint(10, 10)));
        return p;
    };
    std::unique_ptr<SendEMail> p(popup());
    QStringList offered;
    for (int i = 0; i < p->list()->count(); ++i)
        offered << p->list()->item(i)->text();
    // <blank> comes first, followed by the templates in name order.
    EXPECT_EQ(offered, QStringList({"<blank>", "Gone", "Reply"}));
    // Index 2 is Reply: choosing it closes the popup and opens one mail filled from that template
    // and the popup's address.
    p->choose(2);
    EXPECT_FALSE(p->isOpen());
    EXPECT_EQ(opened, QStringList({"kunde@example.org|Re: ^BUG:ID^|High|Thanks|HTML"}));

    p.reset(popup());
    p->choose(0);
    // The blank entry opens a mail with only the address and the Text format.
    EXPECT_EQ(opened.last(), QStringLiteral("kunde@example.org||||Text"));

    // Deleted by another user after the popup was filled: nothing opens, the popup closes.
    p.reset(popup());
    exec(QStringLiteral("DELETE FROM EMailTemplates WHERE TEMPLATE = 'Gone'"));
    // Index 1 is the deleted Gone, so opened keeps its two entries.
    p->choose(1);
    EXPECT_FALSE(p->isOpen());
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(MailTemplatesTest, ALoggedMailIsOnlyViewedOrDeleted)
{
    // Stores one logged mail whose subject the View form must show.
    add("EMails", {{"ID", 5},
                   {"Type", 0},
                   {"DateSend", 80000},
                   {"TimeSend", 100},
                   {"SUBJECT", "Logged"},
                   {"Format", "Text"},
                   {"Text", "body"}});
    data::Record &buffer = session().file(QStringLiteral("EMails"))->buffer();
    // The logged record is put into the EMails buffer, which the form is opened on.
    buffer = records(QStringLiteral("EMails")).front();
    // The error object's messages 23 and 41 ("Invalid Request"), and nothing opens.
    for (const Request request : {Request::Insert, Request::Change}) {
        m_errors.errors.clear();
        m_context->setThreadRequest(request);
        std::unique_ptr<UpdateEMails> form(new UpdateEMails(*m_context, session()));
        form->setDeleteOnClose(false);
        int response = Response::None;
        form->openModal(nullptr, [&response](int r) { response = r; });
        // Under Insert or Change, the form answers Cancelled at once and never opens.
        EXPECT_EQ(response, Response::Cancelled);
        EXPECT_FALSE(form->isOpen());
        ASSERT_EQ(m_errors.errors.size(), 1U);
        EXPECT_EQ(m_errors.errors.front().messageNumber, request == Request::Insert ? 23 : 41);
    }
    // The refused requests leave the single logged record in place.
    EXPECT_EQ(records(QStringLiteral("EMails")).size(), 1U);

    m_context->setThreadRequest(Request::View);
    std::unique_ptr<UpdateEMails> view(new UpdateEMails(*m_context, session()));
    view->setDeleteOnClose(false);
    // Under View the form opens and shows the stored subject.
    view->openModal(nullptr, [](int) {});
    ASSERT_TRUE(view->isOpen());
    EXPECT_EQ(view->window()->findChild<QLineEdit *>(QStringLiteral("EMA:Subject"))->text(),
              QStringLiteral("Logged"));
    // Viewed, the form only closes.
    view->window()->findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
    EXPECT_FALSE(view->isOpen());
}

TEST_F(MailTemplatesTest, AddressbookHandsBackAPersonNeverAHeading)
{
    using Row = mail::AddressbookRows::Row;
    // The first row is a heading with no address, bold grey and flagged; the second is a person
    // with an address.
    const std::vector<Row> rows = {{"Internal Users", {}, 0, mail::AddressbookRows::BoldGrey, true},
                                   {"Anna Berg", "anna@example.org", 1, mail::AddressbookRows::Grey, false}};
    const auto run = [&](const std::function<void(Addressbook &)> &act) {
        auto *book = new Addressbook(*m_context, core::AddressbookMode::Addresses, rows);
        QString result = QStringLiteral("<none>");
        book->openModal(nullptr, [&result, book](int) { result = book->result(); });
        act(*book);
        QApplication::processEvents();
        return result;
    };
    const auto button = [](Addressbook &b, const char *name) {
        return b.window()->findChild<QPushButton *>(QLatin1String(name));
    };
    // A heading: Select is off and a double click does nothing; Close gives nothing.
    EXPECT_EQ(run([&](Addressbook &b) {
                  EXPECT_FALSE(button(b, "Select")->isEnabled());
                  Q_EMIT b.list()->itemDoubleClicked(b.list()->topLevelItem(0), 0);
                  EXPECT_TRUE(b.isOpen());
                  button(b, "Close")->click();
              }),
              QString());
    // Selecting the person and double-clicking hands back the person's address.
    EXPECT_EQ(run([&](Addressbook &b) {
                  b.list()->setCurrentItem(b.list()->topLevelItem(1));
                  Q_EMIT b.list()->itemDoubleClicked(b.list()->topLevelItem(1), 0);
              }),
              QStringLiteral("anna@example.org"));
}

} // namespace tarvo::test
