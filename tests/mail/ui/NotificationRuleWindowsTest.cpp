/*
 * Drives the notification rule form and list on a test data folder. It covers the form's event,
 * value, category, format and template choices, its recipient fields, the rule it saves, and how a
 * later issue change asks about that rule. AskedRules records which rule descriptions the mail
 * service is asked to decide on, and answers that nothing is sent. SetUp stores two statuses for
 * the value box to offer, and start opens a window on a registry context. TearDown removes the
 * address picker, closes every context's window and drains events.
 */
#include "core/conversions/TarvoDataFixture.h"
#include "core/services/MailStandIn.h"
#include "core/services/Services.h"
#include "issues/NotificationTrigger.h"
#include "mail/ui/BrowseEMailEvents.h"
#include "mail/ui/MailTextArea.h"
#include "mail/ui/UpdateEMailEvents.h"
#include "platform/data/FileManager.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Translator.h"
#include "support/Eventually.h"
#include "support/TestFolder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

namespace tarvo::mail::ui {
namespace {

// The mail service as far as the issue form asks it: which rules it was asked about.
class AskedRules final : public core::MailStandIn {
  public:
    core::NotificationMail decideNotification(int, const core::NotificationRequest &request) override
    {
        // Descriptions are recorded so a test can tell which saved rules an issue change reached.
        asked << request.rule.text(QStringLiteral("Description"));
        core::NotificationMail mail;
        // NotSent lets the trigger finish without any mail going out.
        mail.decision = core::MailOutcome::NotSent;
        return mail;
    }
    QStringList asked;
};

// Notification rules written through their form and shown in their list.
class NotificationRuleWindowsTest : public test::TarvoDataFixture {
  protected:
    void SetUp() override
    {
        TarvoDataFixture::SetUp();
        // "Offen" is stored for program 0 and "In Arbeit" for program 1; a status event's value
        // box offers both after "Any".
        for (const auto &[program, status] : {std::pair{0, "Offen"}, std::pair{1, "In Arbeit"}})
            add("Status", {{"STA:PrgID", program}, {"STA:Status", status}});
    }
    void TearDown() override
    {
        // This removes a picker a test installed, so no later test picks through the test's
        // captured locals.
        UpdateEMailEvents::setAddressPicker({});
        for (int number : registry.numbers())
            registry.post(number, Events::CloseWindow);
        test::drainEvents();
    }

    template <typename Window> QPointer<Window> start(Request request)
    {
        QPointer<Window> window;
        auto started = registry.start([&](Context &c) {
            c.setThreadRequest(request);
            window = new Window(c, session());
            // A window that fails to open is deleted later, and the returned QPointer is null
            // after drainEvents.
            if (!window->open())
                window->deleteLater();
        });
        EXPECT_TRUE(started.ok());
        test::drainEvents();
        return window;
    }

    static QStringList values(const UpdateEMailEvents &form)
    {
        QStringList out;
        for (int i = 0; i < form.valueBox()->count(); ++i)
            out << form.valueBox()->itemText(i);
        return out;
    }
    static void chooseEvent(UpdateEMailEvents &form, const QString &event)
    {
        // Events are found by their stored key rather than the shown text, which may be
        // translated.
        const int row = form.eventBox()->findData(event);
        ASSERT_GE(row, 0) << event.toStdString();
        form.eventBox()->setCurrentIndex(row);
        // setCurrentIndex does not emit activated, which only user choices raise, so the signal is
        // raised by hand for the form to react.
        Q_EMIT form.eventBox()->activated(row);
    }

    ContextRegistry registry;
};

TEST_F(NotificationRuleWindowsTest, ANewRuleOffersTheValuesOfItsEvent)
{
    QPointer<UpdateEMailEvents> form = start<UpdateEMailEvents>(Request::Insert);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->eventBox()->currentData().toString(), QStringLiteral("Record entered"));
    EXPECT_EQ(form->eventBox()->count(), 62);
    EXPECT_FALSE(form->valueBox()->isEnabled());
    EXPECT_FALSE(form->onInsertBox()->isEnabled());
    // Category 1 is checked and shows an icon; category 99, clicked below, shows none.
    EXPECT_EQ(form->categories()->checkedId(), 1);
    EXPECT_FALSE(form->categoryIcon()->pixmap().isNull());
    EXPECT_EQ(form->formatBox()->currentText(), QStringLiteral("HTML"));
    EXPECT_EQ(form->priorityBox()->currentText(), QStringLiteral("Normal"));

    // A status event fills the value box with "Any" and the stored statuses, and enables it along
    // with the on-insert box.
    chooseEvent(*form, QStringLiteral("BUG:Status changed"));
    EXPECT_EQ(values(*form),
              (QStringList{QStringLiteral("Any"), QStringLiteral("Offen"), QStringLiteral("In Arbeit")}));
    EXPECT_TRUE(form->valueBox()->isEnabled());
    EXPECT_TRUE(form->onInsertBox()->isEnabled());
    form->valueBox()->setEditText(QStringLiteral("Offen"));
    // A description event offers only "Any". A record event offers nothing and disables the box,
    // but the typed "Offen" is kept.
    chooseEvent(*form, QStringLiteral("BUG:Description changed"));
    EXPECT_EQ(values(*form), QStringList{QStringLiteral("Any")});
    chooseEvent(*form, QStringLiteral("Record changed"));
    EXPECT_TRUE(values(*form).isEmpty());
    EXPECT_FALSE(form->valueBox()->isEnabled());
    EXPECT_EQ(form->valueBox()->currentText(), QStringLiteral("Offen")) << "the value stays";

    form->categories()->button(99)->click();
    EXPECT_TRUE(form->categoryIcon()->pixmap().isNull());
    form->formatBox()->setCurrentText(QStringLiteral("Text"));
    EXPECT_FALSE(form->textArea()->isHtml());
}

TEST_F(NotificationRuleWindowsTest, RecipientsAreJoinedAndNeverCutOffAtTheFieldsCapacity)
{
    QPointer<UpdateEMailEvents> form = start<UpdateEMailEvents>(Request::Insert);
    ASSERT_TRUE(form);
    form->window()->findChild<QLineEdit *>(QStringLiteral("EME:DESCRIPTION"))->setText(QStringLiteral("Neu"));
    // Each click of To takes the next pick, and the picks are joined by a comma without a space.
    QStringList picks{QStringLiteral("^Responsible^"), QStringLiteral("^Reported by^")};
    UpdateEMailEvents::setAddressPicker([&](QWidget *) { return picks.takeFirst(); });
    QPushButton *to = form->window()->findChild<QPushButton *>(QStringLiteral("To"));
    to->click();
    to->click();
    EXPECT_EQ(form->toEdit()->text(), QStringLiteral("^Responsible^,^Reported by^"));

    // A choice that does not fit is refused whole, and so is a list typed too long.
    const QString full = QString(240, QLatin1Char('a')) + QStringLiteral("@example.org");
    form->ccEdit()->setText(full);
    UpdateEMailEvents::setAddressPicker([](QWidget *) { return QStringLiteral("^Fixed by^"); });
    form->window()->findChild<QPushButton *>(QStringLiteral("Cc"))->click();
    // The refused choice leaves the field as it was, with one message.
    EXPECT_EQ(form->ccEdit()->text(), full);
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(m_messages.texts().at(0),
              QStringLiteral("The addresses do not fit into the field.|Put them into a second rule."));
    form->ccEdit()->setText(full + QStringLiteral(",b@example.org"));
    // A list typed too long is refused at save: a second message appears, no rule is stored and
    // the text is kept whole.
    EXPECT_FALSE(form->ok());
    EXPECT_EQ(m_messages.texts().size(), 2);
    EXPECT_TRUE(records(QStringLiteral("EMailEvents")).empty());
    EXPECT_EQ(form->ccEdit()->text(), full + QStringLiteral(",b@example.org"));
}

TEST_F(NotificationRuleWindowsTest, SelectTemplateTakesSubjectAndTextFromTheTemplateList)
{
    add("EMailTemplates", {{"Template", "Closed"},
                           {"EMailSubject", "Closed: ^BUG:ID^"},
                           {"EMailText", "<div><b>done</b></div>"},
                           {"EMailFormat", "HTML"},
                           {"EMailPriority", "High"}});
    add("EMailTemplates", {{"Template", "Opened"}, {"EMailSubject", "Opened"}, {"EMailText", "new"}});
    QPointer<UpdateEMailEvents> form = start<UpdateEMailEvents>(Request::Insert);
    ASSERT_TRUE(form);
    form->subjectEdit()->setText(QStringLiteral("typed"));
    QPushButton *button = form->window()->findChild<QPushButton *>(QStringLiteral("SelectTemplate"));
    // Opens the template list from the form, waits for both templates, marks the given row and
    // leaves by the named button.
    const auto pick = [&](const char *leaveBy, int row) {
        button->click();
        test::drainEvents();
        auto *list = form->window()->findChild<QWidget *>(QStringLiteral("BrowseEMailTemplates"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isVisible());
        auto *view = list->findChild<QTableView *>();
        // The row count is polled until both templates are in.
        ASSERT_TRUE(test::eventually([&] { return view->model()->rowCount() == 2; }));
        view->setCurrentIndex(view->model()->index(row, 0));
        list->findChild<QPushButton *>(QLatin1String(leaveBy))->click();
        test::drainEvents();
    };

    // Closing the list takes nothing.
    pick("Close", 0);
    EXPECT_EQ(form->subjectEdit()->text(), QStringLiteral("typed"));
    EXPECT_TRUE(form->textArea()->text().isEmpty());

    // Row 0 is the "Closed" template; Select copies its subject and text.
    pick("Select", 0);
    EXPECT_EQ(form->subjectEdit()->text(), QStringLiteral("Closed: ^BUG:ID^"));
    // The editor holds the HTML in its own rendering, so the bold tag appears as font-weight:700.
    EXPECT_TRUE(form->textArea()->text().contains(QLatin1String("font-weight:700\">done<")))
        << form->textArea()->text().toStdString();
    EXPECT_EQ(form->priorityBox()->currentText(), QStringLiteral("Normal")) << "the rule keeps its priority";
}

TEST_F(NotificationRuleWindowsTest, ARuleWrittenThroughTheFormFiresWhenAnIssueChanges)
{
    QPointer<UpdateEMailEvents> form = start<UpdateEMailEvents>(Request::Insert);
    ASSERT_TRUE(form);
    form->window()
        ->findChild<QLineEdit *>(QStringLiteral("EME:DESCRIPTION"))
        ->setText(QStringLiteral("Status"));
    // Category 99 stands for all categories, so the rule also applies to the issue's category 3.
    form->categories()->button(99)->click();
    chooseEvent(*form, QStringLiteral("BUG:Status changed"));
    // "Any" matches every new status.
    form->valueBox()->setEditText(QStringLiteral("Any"));
    form->toEdit()->setText(QStringLiteral("qa@example.org"));
    form->formatBox()->setCurrentText(QStringLiteral("Text"));
    form->textArea()->plainBox()->setPlainText(QStringLiteral("^BUG:STATUS^"));
    ASSERT_TRUE(form->ok());
    const auto rules = records(QStringLiteral("EMailEvents"));
    ASSERT_EQ(rules.size(), 1u);
    // The event is stored by its key, and the text as typed.
    EXPECT_EQ(rules[0].text(QStringLiteral("EventField")), QStringLiteral("BUG:Status changed"));
    EXPECT_EQ(rules[0].integer(QStringLiteral("Category")), 99);
    EXPECT_EQ(rules[0].text(QStringLiteral("EMailText")), QStringLiteral("^BUG:STATUS^"));

    AskedRules mail;
    // The trigger asks the service set here. It is reset before the assertions, so no failing
    // check leaves the service pointing at the local object.
    core::Services::setMail(&mail);
    core::SettingsValues settings(session().file(QStringLiteral("Parameter"))->newRecord());
    // The settings record has e-mail switched on for the trigger.
    settings.setEmailEnabled(true);
    data::Record issue = session().file(QStringLiteral("Bugs"))->newRecord();
    issue.setValue(QStringLiteral("Category"), 3);
    issue.setValue(QStringLiteral("Status"), QStringLiteral("Offen"));
    // before keeps "Offen" and issue then moves to "In Arbeit": a status change of the kind the
    // rule listens for.
    const data::Record before = issue;
    issue.setValue(QStringLiteral("Status"), QStringLiteral("In Arbeit"));
    issues::NotificationTrigger trigger(session(), settings);
    auto pending = trigger.decide(issues::TriggerCaller::Form, issues::IssueEvent::Changed, issue, before);
    core::Services::setMail(nullptr);
    ASSERT_TRUE(pending.ok());
    // Only the rule saved through the form was asked about.
    EXPECT_EQ(mail.asked, QStringList{QStringLiteral("Status")});
}

TEST_F(NotificationRuleWindowsTest, TheListShowsCategoryAndPriorityOfEachRule)
{
    add("EMailEvents", {{"EME:Description", "Alle"},
                        {"EME:Category", 99},
                        {"EME:EventField", "Record deleted"},
                        {"EME:EMailPriority", "High"}});
    add("EMailEvents", {{"EME:Description", "Fehler"},
                        {"EME:Category", 1},
                        {"EME:EventField", "Record entered"},
                        {"EME:EMailPriority", "Normal"}});
    QPointer<BrowseEMailEvents> list = start<BrowseEMailEvents>(Request::None);
    ASSERT_TRUE(list);
    auto &model = list->list().model();
    ASSERT_EQ(model.rowCount(), 2);
    const int iconColumn = model.columnOf(QStringLiteral("CategoryIcon"));
    const int subject = model.columnOf(QStringLiteral("EME:EMAILSUBJECT"));
    ASSERT_GE(iconColumn, 0);
    ASSERT_GE(subject, 0);
    // Row 0 is "Alle" with category 99 and High priority; row 1 is "Fehler" with category 1 and
    // Normal priority.
    EXPECT_FALSE(model.index(0, iconColumn).data(Qt::DecorationRole).isValid()) << "all categories: no icon";
    EXPECT_TRUE(model.index(1, iconColumn).data(Qt::DecorationRole).isValid());
    // High priority colours the subject red, while Normal leaves the role unset.
    EXPECT_EQ(model.index(0, subject).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_FALSE(model.index(1, subject).data(Qt::ForegroundRole).isValid());
    // Only the mail's own columns take its priority's colour.
    const int description = model.columnOf(QStringLiteral("EME:DESCRIPTION"));
    ASSERT_GE(description, 0);
    EXPECT_FALSE(model.index(0, description).data(Qt::ForegroundRole).isValid());
}

// A German user reads the record events in German in the list, as the rule's form offers them;
// the field events keep their names.
TEST_F(NotificationRuleWindowsTest, TheListShowsTheRecordEventsInTheUsersLanguage)
{
    add("EMailEvents", {{"EME:Description", "Alle"}, {"EME:EventField", "Record deleted"}});
    add("EMailEvents", {{"EME:Description", "Status"}, {"EME:EventField", "BUG:Status changed"}});
    // The table is loaded before the list opens, so the list shows its rows in German.
    Translator::instance().addTable();
    QPointer<BrowseEMailEvents> list = start<BrowseEMailEvents>(Request::None);
    ASSERT_TRUE(list);
    auto &model = list->list().model();
    const int event = model.columnOf(QStringLiteral("EME:EVENTFIELD"));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, event).data().toString(), QString::fromUtf8("Vorgang gelöscht"));
    EXPECT_EQ(model.index(1, event).data().toString(), QStringLiteral("BUG:Status changed"));
    // This fixture's TearDown does not clear the table, so the test clears it itself.
    Translator::instance().clear();
}

} // namespace
} // namespace tarvo::mail::ui
