/*
 * Drives the Options window the way an administrator would to add a rule for the issue status,
 * with a condition whose rows fill one field and require another, then opens a new-issue form and
 * checks that the form obeys the rule. SetUp seeds a user, a program, two statuses and a settings
 * record before it opens the Options window, and TearDown undoes this in reverse. Field choices
 * come from a picker stub installed by answerPicker, so each SelectField click must be preceded by
 * the answer it should receive.
 */
#include "core/lists/UserQueue.h"
#include "core/startup/SettingsRecord.h"
#include "issues/IssueStoreTest.h"
#include "issues/ui/form/UpdateBugs.h"
#include "masterdata/ui/options/OptionsWindow.h"
#include "masterdata/ui/options/SelectFields.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/ui/FormList.h"
#include "support/ScriptedMessages.h"
#include "support/ShownWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace tarvo::test {

// A field rule set up in the Options window as an administrator does, then an issue form opened.
class FieldRulesFromOptionsTest : public IssueStoreTest {
  protected:
    void SetUp() override
    {
        IssueStoreTest::SetUp();
        // A skipped or failed base setup leaves no store to seed, so the rest is not run.
        if (IsSkipped() || HasFatalFailure())
            return;
        core::UserQueue::global().replace({{QStringLiteral("JDO"), QStringLiteral("Jane Doe"), QString()}});
        add(QStringLiteral("Programs"), {{QStringLiteral("PrgName"), QStringLiteral("Tarvo")}});
        // Sorts 1 and 2 order the two statuses; the form's status list later offers "Closed" from
        // these rows.
        for (const auto &[sort, status] : {std::pair{1, "New"}, std::pair{2, "Closed"}})
            add(QStringLiteral("Status"),
                {{QStringLiteral("SORT"), sort}, {QStringLiteral("STATUS"), status}});
        // The singleton is given the parameter row just stored, as returned by add.
        core::SettingsRecord::instance().set(add(QStringLiteral("Parameter"), {{"Language", "English"}}));
        // The QPointer member turns null if the window deletes itself, which TearDown checks
        // before closing it.
        m_options = new masterdata::ui::OptionsWindow(m_registry.openFirst(), session());
        ASSERT_TRUE(m_options->open());
    }
    void TearDown() override
    {
        // Setting an empty function drops the stub, so it cannot answer picker calls in later
        // tests.
        masterdata::ui::SelectFields::setPicker({});
        if (m_options)
            m_options->close();
        // Pending events run first so that closed windows post their deferred deletes, which are
        // then delivered at once, since no event loop runs between tests.
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::SettingsRecord::instance().clear();
        core::UserQueue::global().clear();
        IssueStoreTest::TearDown();
    }

    // The picker answers the next field choice with `field` and a special value with `special`.
    static void answerPicker(const QString &field, const QString &special = QString())
    {
        // The stub returns `special` only for the call with mode 99 and wrap 1, and `field` for
        // every other call; both are captured by value, so they outlive the arguments.
        masterdata::ui::SelectFields::setPicker(
            [field, special](int wrap, int mode) { return mode == 99 && wrap == 1 ? special : field; });
    }
    static void click(QWidget *window, const char *button)
    {
        auto *b = in<QPushButton>(window, QString::fromLatin1(button));
        // ASSERT in a void helper returns only from the helper, but a missing button then fails
        // the test with its name instead of crashing on a null pointer.
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }

    ScriptedMessages m_messages;
    ContextRegistry m_registry;
    QPointer<masterdata::ui::OptionsWindow> m_options;
};

TEST_P(FieldRulesFromOptionsTest, ARuleSetInTheWindowIsObeyedByTheIssueForm)
{
    auto *rules = m_options->window()->findChild<ui::FormList *>(QStringLiteral("FieldRuleList"));
    ASSERT_NE(rules, nullptr);
    // Insert on the rule list opens the rule editor as a separate shown window, which is found by
    // its object name.
    rules->press(Request::Insert);
    QWidget *rule = shownWindow(QStringLiteral("UpdateFieldConfig"));
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->windowTitle(), QStringLiteral("Add field config..."));
    answerPicker(QStringLiteral("BUG:Status"));
    click(rule, "SelectField");
    EXPECT_TRUE(in<QCheckBox>(rule, "FIE:READONLY")->isEnabled());
    EXPECT_FALSE(in<QPushButton>(rule, "SelectDefault")->isEnabled());
    in<QCheckBox>(rule, "FIE:REQUIRED")->setChecked(true);
    in<QLineEdit>(rule, "FIE:DEFAULT")->setText(QStringLiteral("New"));

    // A condition with one row that fills a value and one that makes a field required.
    in<ui::FormList>(rule, "ConditionList")->press(Request::Insert);
    QWidget *condition = shownWindow(QStringLiteral("UpdateFieldConditions"));
    ASSERT_NE(condition, nullptr);
    in<QLineEdit>(condition, "FIC:CONDITION")->setText(QStringLiteral("Closed"));
    // Each set-value row gets its own picker answer before its SelectField click: the first row
    // fills a fixed text, the second only marks its target required.
    for (const auto &[target, required] :
         {std::pair{"BUG:Resolution", false}, std::pair{"BUG:FixedBy", true}}) {
        in<ui::FormList>(condition, "SetValueList")->press(Request::Insert);
        QWidget *row = shownWindow(QStringLiteral("UpdateFieldSetValue"));
        ASSERT_NE(row, nullptr);
        answerPicker(QString::fromLatin1(target), QStringLiteral("^Date^"));
        click(row, "SelectField");
        if (required)
            in<QCheckBox>(row, "FIS:REQUIRED")->click();
        else
            in<QLineEdit>(row, "FIS:VALUE")->setText(QStringLiteral("Fixed"));
        click(row, "OK");
        // OK must close the row editor, or the next Insert would find the old window under the
        // same name.
        ASSERT_EQ(shownWindow(QStringLiteral("UpdateFieldSetValue")), nullptr);
    }
    EXPECT_EQ(in<ui::FormList>(condition, "SetValueList")->rowCount(), 2);
    click(condition, "OK");
    click(rule, "OK");
    ASSERT_EQ(shownWindow(QStringLiteral("UpdateFieldConfig")), nullptr);
    // The new first row holds the chosen field, a check mark for the ticked required box, an empty
    // cell and the default text.
    EXPECT_EQ(rules->cells(0), (QStringList{"BUG:Status", QStringLiteral("\u2713"), QString(), "New"}));

    auto context = std::make_shared<Context>(session().context());
    // The request is set on the context before the form is built from it.
    context->setThreadRequest(Request::Insert);
    issues::NewIssueValues values;
    values.prgId = 1;
    values.category = 1;
    issues::ui::UpdateBugs form(*context, session(), settings(), values);
    // The form lives on the stack, so it must not delete itself when it closes.
    form.setDeleteOnClose(false);
    ASSERT_TRUE(form.open());
    // The rule's default fills the status of the new issue.
    EXPECT_EQ(form.record().text(QStringLiteral("BUG:Status")).trimmed(), QStringLiteral("New"));
    auto *status = qobject_cast<QComboBox *>(form.fieldNamed(QStringLiteral("BUG:Status"))->control());
    ASSERT_NE(status, nullptr);
    // A required control is marked through its style sheet, so a non-empty sheet stands for the
    // mark.
    EXPECT_FALSE(status->styleSheet().isEmpty()) << "the required mark shows";
    const int closed = status->findText(QStringLiteral("Closed"));
    ASSERT_GE(closed, 0);
    status->setCurrentIndex(closed);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it to make the form apply the condition.
    Q_EMIT status->activated(closed);
    EXPECT_EQ(form.record().text(QStringLiteral("BUG:Resolution")).trimmed(), QStringLiteral("Fixed"));
    EXPECT_FALSE(form.fieldNamed(QStringLiteral("BUG:FixedBy"))->control()->styleSheet().isEmpty())
        << "the condition made the fixer required";
    form.window()->findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
}

TARVO_REAL_STORE_SUITE(FieldRulesFromOptionsTest);

} // namespace tarvo::test
