#include "core/ui/system/SystemroutinenWindow.h"

#include "CoreWindowsFixture.h"
#include "core/services/IssueStandIn.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/ErrorClass.h"
#include "platform/runtime/Events.h"
#include "platform/ui/UpdateForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo::core::ui::test {
namespace {

// A form of the Tips file with one entry, reporting through the error object as forms do.
class TipForm final : public tarvo::ui::UpdateForm {
  public:
    // The form builds its own widget: one line edit and OK and Cancel buttons, named so they can
    // be found by name.
    TipForm(Context &context, data::Session &session)
        : UpdateForm(context, QStringLiteral("UpdateTips"), session, QStringLiteral("Tips"))
    {
        auto *widget = new QWidget;
        auto *rows = new QVBoxLayout(widget);
        rows->addWidget(caption = new QLineEdit);
        auto *ok = new QPushButton(QStringLiteral("OK"));
        ok->setObjectName(QStringLiteral("OK"));
        auto *cancel = new QPushButton(QStringLiteral("Cancel"));
        cancel->setObjectName(QStringLiteral("Cancel"));
        rows->addWidget(ok);
        rows->addWidget(cancel);
        setWindow(widget);
        // The edit is bound to TIP:DESC; text typed into it is what makes the form ask before
        // closing in the tests below.
        field(QStringLiteral("TIP:DESC"), caption);
        setButtons(ok, cancel);
    }
    QLineEdit *caption = nullptr;
};

// The issue browse that the Close button starts again.
class RestartedIssues final : public IssueStandIn {
  public:
    explicit RestartedIssues(std::function<int()> start) : m_start(std::move(start)) {}
    // Each restart is counted, and the context number of the newly opened noting browse is
    // returned.
    int browseBugs() override
    {
        ++starts;
        return m_start();
    }
    int starts = 0;

  private:
    std::function<int()> m_start;
};

class SystemRoutines : public CoreWindowsFixture {
  protected:
    void SetUp() override
    {
        CoreWindowsFixture::SetUp();
        // The error object is set up before any form is built, because forms report through the
        // reporter made from it.
        m_errors.init(QStringLiteral("English"));
        Services::setIssues(&m_issues);
    }
    void TearDown() override
    {
        CoreWindowsFixture::TearDown();
        Services::setIssues(nullptr);
    }
    NotingWindow *noting(const char *procedure)
    {
        // Each noting window gets a context of its own, under the procedure name given.
        return start<NotingWindow>([procedure](Context &context) {
            return new NotingWindow(context, QString::fromLatin1(procedure));
        });
    }
    TipForm *form()
    {
        return start<TipForm>([this](Context &context) {
            // The insert request is set on the context before the form is built on it.
            context.setThreadRequest(Request::Insert);
            // The session reports through m_reporter and is held by the fixture until TearDown, so
            // it outlives the form.
            m_sessions.push_back(m_dictionary->createSession(context.number(), &m_reporter));
            return new TipForm(context, *m_sessions.back());
        });
    }

    ErrorClass m_errors;
    data::ErrorClassReporter m_reporter{m_errors};
    // A restart opens a new noting BrowseBugs window through the fixture.
    RestartedIssues m_issues{[this]() { return noting("BrowseBugs")->context().number(); }};
    // This counts calls of the resort callback handed to the window.
    int m_resorts = 0;
};

TEST_F(SystemRoutines, CloseOtherWindowsButToolbarsAndAFormWithInputAsksFirst)
{
    NotingWindow *toolbar = noting("ToolbarStandard");
    // Registered as the standard toolbar, this window must be left open.
    FrameGlobals::instance().setToolbarContext(ToolbarKind::Standard, toolbar->context().ref());
    // Guarded because the system window closes it and it deletes itself.
    QPointer<NotingWindow> issues = noting("BrowseBugs");
    FrameGlobals::instance().setBrowseBugsThread(issues->context().number());
    TipForm *typed = form();
    typed->caption->setText(QStringLiteral("Half a tip"));
    // This form has no input, so it closes without a question.
    QPointer<TipForm> untouched = form();

    m_messages.answer(Button::No); // keep the typed form
    SystemroutinenWindow *system = start<SystemroutinenWindow>([this](Context &context) {
        return new SystemroutinenWindow(context, [this](Context &) { ++m_resorts; });
    });
    // The closing happens from the events, so the test waits until both the browse and the
    // untouched form are gone.
    ASSERT_TRUE(tarvo::test::eventually([&]() { return !issues && !untouched; }));
    settle();
    EXPECT_TRUE(toolbar->isOpen());
    EXPECT_TRUE(typed->isOpen());
    EXPECT_EQ(typed->caption->text(), QStringLiteral("Half a tip"));
    ASSERT_EQ(m_messages.texts().size(), 1);
    // Only the typed form asked, and it asked once.
    EXPECT_TRUE(m_messages.texts().front().contains(QStringLiteral("Are you sure you want to cancel?")));
    EXPECT_TRUE(system->isOpen());

    // The resort button calls the callback that was passed in once.
    system->window()->findChild<QPushButton *>(QStringLiteral("ResortStatusSort"))->click();
    EXPECT_EQ(m_resorts, 1);
    // Close starts the browse again through the issue service, because the old browse was closed.
    system->window()->findChild<QPushButton *>(QStringLiteral("Close"))->click();
    EXPECT_FALSE(system->isOpen());
    EXPECT_EQ(m_issues.starts, 1);
    const int restarted = FrameGlobals::instance().browseBugsThread();
    EXPECT_NE(restarted, 0);
    // The registry reports BrowseBugs running on the new context.
    EXPECT_TRUE(m_registry.context(restarted)->procedures().contains(QStringLiteral("BrowseBugs")));
}

TEST_F(SystemRoutines, CloseBringsBackAnIssueBrowseThatStayedOpenInsteadOfASecond)
{
    NotingWindow *issues = noting("BrowseBugs");
    FrameGlobals::instance().setBrowseBugsThread(issues->context().number());
    // The form runs on the browse's context, so answering No to the form also keeps the browse.
    TipForm *typed = start<TipForm>([this, issues](Context &) {
        // The form runs on the browse's context, as forms called from a list do.
        Context &browse = issues->context();
        browse.setThreadRequest(Request::Insert);
        m_sessions.push_back(m_dictionary->createSession(browse.number(), &m_reporter));
        return new TipForm(browse, *m_sessions.back());
    });
    typed->caption->setText(QStringLiteral("Half a tip"));
    m_messages.answer(Button::No);
    // The system window gets no resort callback here.
    SystemroutinenWindow *system =
        start<SystemroutinenWindow>([](Context &context) { return new SystemroutinenWindow(context, {}); });
    settle();
    EXPECT_TRUE(issues->isOpen() && typed->isOpen());
    // Since the browse stayed open, Close brings that one back and starts none.
    system->window()->findChild<QPushButton *>(QStringLiteral("Close"))->click();
    EXPECT_EQ(m_issues.starts, 0);
    EXPECT_EQ(FrameGlobals::instance().browseBugsThread(), issues->context().number());
}

} // namespace
} // namespace tarvo::core::ui::test
