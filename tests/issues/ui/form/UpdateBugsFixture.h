/*
 * Sets up and drives the issue form tests on a real data folder. SetUp turns mail on in the
 * settings, builds a separate Context from the session's, makes JDO the only entry of the global
 * user queue and adds the program "Tarvo". newIssue and storedIssue both name program 1. openForm
 * sets the request on a context, opens an UpdateBugs form on it and keeps the form in m_forms
 * until TearDown. enter and button then work the form's controls by field label and by object
 * name, as a user would.
 */
#pragma once

#include "core/lists/UserQueue.h"
#include "issues/IssueStoreTest.h"
#include "issues/ui/form/UpdateBugs.h"
#include "platform/runtime/Context.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tarvo::test {

// The issue form on a real data folder, driven through its controls as a user drives it.
class UpdateBugsTest : public IssueStoreTest {
  protected:
    void SetUp() override
    {
        IssueStoreTest::SetUp();
        // When the base SetUp skipped the test or failed fatally there is no usable store, so
        // nothing more is set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        setSettings({{QStringLiteral("ENABLEEMAIL"), 1}});
        // The forms get this separate Context object, so the requests openForm sets on it and the
        // responses the tests read back through threadResponse stay apart from the session's own
        // context.
        m_context = std::make_shared<Context>(session().context());
        core::UserQueue::global().replace({{QStringLiteral("JDO"), QStringLiteral("Jane Doe"), QString()}});
        add(QStringLiteral("Programs"), {{QStringLiteral("PrgName"), QStringLiteral("Tarvo")}});
    }

    void TearDown() override
    {
        // The forms are destroyed first, while the user queue and the store they may still read
        // are still there; the base TearDown comes last.
        m_forms.clear();
        core::UserQueue::global().clear();
        IssueStoreTest::TearDown();
    }

    // Opens the form under the request; it stays the test's after it closes.
    issues::ui::UpdateBugs &openForm(Request request, const issues::NewIssueValues &values = {},
                                     Context *context = nullptr, data::Session *on = nullptr)
    {
        // An explicit context lets a test run a form on another context; without one the fixture's
        // m_context is used, which is where tests read threadResponse.
        Context &ctx = context ? *context : *m_context;
        // The request is set before the form is built and opened, so Insert, Change or View is
        // already in place when the form starts.
        ctx.setThreadRequest(request);
        auto form = std::make_unique<issues::ui::UpdateBugs>(ctx, on ? *on : session(), settings(), values);
        // The form object must outlive its closing: tests still call isOpen, record and sheet on
        // the returned reference after clicking OK or Cancel, and m_forms owns it.
        form->setDeleteOnClose(false);
        // Only the most recent open's result is kept; tests check it with ASSERT_TRUE right after
        // openForm.
        m_opened = form->open();
        m_forms.push_back(std::move(form));
        return *m_forms.back();
    }

    qint32 storedIssue(const QString &description = QStringLiteral("Crash on start"))
    {
        const data::Record issue =
            add(QStringLiteral("Bugs"), {{QStringLiteral("Category"), 1},
                                         {QStringLiteral("PrgID"), 1},
                                         {QStringLiteral("Status"), QStringLiteral("Open")},
                                         {QStringLiteral("Description"), description}});
        // The stored issue is also put into the Bugs buffer; the Change tests open the form right
        // after this call.
        bugBuffer() = issue;
        return qint32(issue.integer(QStringLiteral("ID")));
    }

    static issues::NewIssueValues newIssue()
    {
        issues::NewIssueValues values;
        values.prgId = 1;
        values.category = 1;
        return values;
    }

    // What a user does: types into the control and leaves it.
    static void enter(issues::ui::UpdateBugs &form, const QString &label, const QString &text)
    {
        const ui::FormField *field = form.fieldNamed(label);
        // An ASSERT in a void helper returns only from enter, not from the calling test, which
        // goes on with its next step.
        ASSERT_NE(field, nullptr) << label.toStdString();
        QWidget *c = field->control();
        if (auto *edit = qobject_cast<QLineEdit *>(c)) {
            edit->setText(text);
            // setText emits no editingFinished, so it is emitted here to run whatever the form
            // does when a user leaves the field.
            Q_EMIT edit->editingFinished();
        } else if (auto *combo = qobject_cast<QComboBox *>(c); combo && combo->lineEdit()) {
            combo->lineEdit()->setText(text);
            Q_EMIT combo->lineEdit()->editingFinished();
        } else if (combo) {
            const int row = combo->findText(text);
            // The text must be one of the combo's items; findText returns -1 otherwise and the
            // helper stops there.
            ASSERT_GE(row, 0) << text.toStdString();
            combo->setCurrentIndex(row);
            // setCurrentIndex does not emit activated, which Qt emits only on user interaction, so
            // it is emitted by hand with the chosen row.
            Q_EMIT combo->activated(row);
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(c)) {
            memo->setPlainText(text);
            // A plain text edit has no editing-finished signal; a focus-out event is delivered
            // directly, as when the user tabs away.
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(memo, &out);
        } else {
            FAIL() << "no way to enter " << label.toStdString();
        }
    }

    static QPushButton *button(issues::ui::UpdateBugs &form, const char *name)
    {
        // Buttons are found by object name anywhere under the form's window, so a name like
        // "?CustomerPick" reaches buttons inside tabs too; no match gives null.
        return form.window()->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    // Counts the History rows whose ID is the issue's, which is how the tests tell whether a
    // change or an insert was logged.
    qint64 historyOf(qint32 id) { return count(QStringLiteral("History"), {{QStringLiteral("ID"), id}}); }

    // Answers and records the message boxes the form shows; tests read its texts and clear it
    // between cases.
    ScriptedMessages m_messages;
    std::shared_ptr<Context> m_context;
    // Every form a test opened, kept alive until TearDown.
    std::vector<std::unique_ptr<issues::ui::UpdateBugs>> m_forms;
    bool m_opened = false;
};

} // namespace tarvo::test
