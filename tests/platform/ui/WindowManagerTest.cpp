/*
 * Drives WindowManager through a ContextRegistry: each window is started on a context of its own,
 * events are posted to that context's number, and drain() pumps the loop until closes and
 * deletions have happened. TestWindow adds an OK button that completes and closes, and records the
 * events the base class left unhandled. Its procedure 1 answers at once, while any other number
 * opens a window-modal form on the same context. The fixture points every window at an in-memory
 * position store, so saved places can be checked. At teardown it posts CloseWindow to each
 * remaining context.
 */
#include "platform/ui/WindowManager.h"

#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/RunOnce.h"
#include "platform/ui/MemoryWindowPositionStore.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using tarvo::Context;
using tarvo::ContextRegistry;
using tarvo::RunOnce;
using tarvo::ui::MemoryWindowPositionStore;
using tarvo::ui::WindowManager;
using tarvo::ui::WindowPosition;
namespace Events = tarvo::Events;
using tarvo::Request;
namespace Response = tarvo::Response;

namespace {

// Five rounds, because handling one round of events or deletions can post more; a single round
// could leave a closed window or its context still alive.
void drain()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        // Deletions asked for outside any event loop (a test calling close()) wait for this.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A window as the procedures build them: a widget with an OK button that completes the request,
// recording the events it did not handle itself and the requests its called procedures saw.
class TestWindow : public WindowManager {
  public:
    // The object name is the word takeAccepted compares. Tests post Events::Accepted with "OK" to
    // press the button without a click.
    TestWindow(Context &context, const QString &name) : WindowManager(context, name)
    {
        auto *widget = new QWidget;
        widget->setWindowTitle(name);
        m_ok = new QPushButton(QStringLiteral("OK"), widget);
        m_ok->setObjectName(QStringLiteral("OK"));
        acceptOn(m_ok);
        setWindow(widget);
    }

    // Whatever the base does not take is recorded and still reported as taken. Events the base
    // handles, such as GainFocus, never show here, while SettingsChanged and Refresh do.
    bool takeEvent(int event, const QVariant &data) override
    {
        if (WindowManager::takeEvent(event, data))
            return true;
        otherEvents.push_back(event);
        return true;
    }
    // The response is set before close, so closed and the caller's continuation carry Completed. A
    // window closed any other way answers Cancelled, as the user-close and form tests expect.
    void takeAccepted(const QString &control) override
    {
        if (control == QStringLiteral("OK")) {
            setResponse(Response::Completed);
            close();
        }
    }

    QPushButton *m_ok = nullptr;
    std::vector<int> otherEvents;
    std::vector<Request> requestsSeen;
    int responseToLeave = Response::Completed;

  protected:
    // run's callback receives the value left here, which RunSetsTheRequestAndHandsBackTheResponse
    // checks, so finished comes only after setThreadResponse.
    void runProcedure(int number, std::function<void()> finished) override
    {
        if (number == 1) { // a synchronous one: leaves its answer at once
            requestsSeen.push_back(context().threadRequest());
            context().setThreadResponse(responseToLeave);
            finished();
            return;
        }
        // A form on this window's context, window-modal to it.
        auto *form = new TestWindow(context(), QStringLiteral("UpdateThing"));
        lastForm = form;
        form->openModal(frame(), [finished](int) { finished(); });
    }

  public:
    // A QPointer, so tests can see the form gone once it is deleted.
    QPointer<TestWindow> lastForm;
};

class Windows : public ::testing::Test {
  protected:
    // Installed before any window opens, so every save and load in a test goes to positions.
    void SetUp() override { WindowManager::setDefaultPositionStore(&positions); }
    void TearDown() override
    {
        WindowManager::setDefaultPositionStore(nullptr);
        for (int number : registry.numbers())
            registry.post(number, Events::CloseWindow);
        drain();
    }

    // Starts a window on a new context; null when it did not open.
    QPointer<TestWindow> start(const QString &name, RunOnce *once = nullptr, Request request = Request::None)
    {
        QPointer<TestWindow> opened;
        // The request is put on the context before the window is built; the view test shows the
        // window keeping it while the context goes back to None. opened stays null when open()
        // fails, for instance when a run-once window is already running.
        auto number = registry.start([&](Context &c) {
            c.setThreadRequest(request);
            auto *w = new TestWindow(c, name);
            w->setRunOnce(once);
            if (w->open())
                opened = w;
        });
        EXPECT_TRUE(number.ok());
        drain();
        return opened;
    }

    ContextRegistry registry;
    MemoryWindowPositionStore positions;
    RunOnce once{registry}; // outlives the windows, as the program's slots do
};

} // namespace

TEST_F(Windows, CloseWindowEventClosesAndTheNextOpenComesBackWhereItWas)
{
    QPointer<TestWindow> w = start(QStringLiteral("BrowseCustomer"));
    ASSERT_TRUE(w);
    const int number = w->context().number();
    EXPECT_EQ(w->context().currentProcedure(), QStringLiteral("BrowseCustomer"));
    QPointer<QWidget> widget = w->window();
    ASSERT_TRUE(widget->isVisible());
    // Set before closing, because the close is what saves the place that the next open reads.
    widget->setGeometry(120, 80, 500, 300);

    registry.post(number, Events::CloseWindow);
    drain();
    // A null QPointer shows that the manager itself was deleted, not just hidden.
    EXPECT_FALSE(w) << "a closed window is deleted with its manager";
    EXPECT_FALSE(widget);
    EXPECT_EQ(registry.context(number), nullptr) << "the context ends with its window";
    const std::optional<WindowPosition> saved = positions.load(QStringLiteral("browsecustomer"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->geometry, QRect(120, 80, 500, 300));

    QPointer<TestWindow> again = start(QStringLiteral("BrowseCustomer"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->window()->geometry(), QRect(120, 80, 500, 300));
}

// A list the user keeps maximized among the frame's windows opens as a picker over a form at a
// size of its own: maximized it would hide the form it picks for.
TEST_F(Windows, AWindowOpenedOverACallerIsNotMaximizedByItsSavedPlace)
{
    positions.save(QStringLiteral("BrowseEMailTemplates"), WindowPosition{QRect(10, 20, 500, 300), true});
    QPointer<TestWindow> list = start(QStringLiteral("BrowseEMailTemplates"));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->window()->isMaximized()) << "opened on its own, it keeps the user's state";
    list->close();
    drain();

    // The close above saved the list's place again, so the maximized place is written back before
    // the second opening.
    positions.save(QStringLiteral("BrowseEMailTemplates"), WindowPosition{QRect(10, 20, 500, 300), true});
    QWidget caller;
    caller.setGeometry(100, 100, 600, 400);
    caller.show();
    Context &context = registry.openFirst();
    auto *picker = new TestWindow(context, QStringLiteral("BrowseEMailTemplates"));
    // Opened directly on a context over caller, with an empty continuation. It takes the saved
    // size 500x300 but not the saved maximized state.
    ASSERT_TRUE(picker->openModal(&caller, [](int) {}));
    drain();
    EXPECT_FALSE(picker->window()->isMaximized());
    EXPECT_EQ(picker->window()->size(), QSize(500, 300));
    picker->close();
    drain();
}

TEST_F(Windows, GainFocusRestoresAMinimisedWindowAndActivatesIt)
{
    QPointer<TestWindow> a = start(QStringLiteral("Options"));
    QPointer<TestWindow> b = start(QStringLiteral("UserSettings"));
    ASSERT_TRUE(a && b);
    // a is minimized and b made active, so GainFocus has to restore a and also take activation
    // away from b.
    a->window()->showMinimized();
    b->window()->activateWindow();
    drain();
    ASSERT_TRUE(a->window()->isMinimized());

    registry.post(a->context().number(), Events::GainFocus);
    drain();
    EXPECT_FALSE(a->window()->isMinimized());
    EXPECT_TRUE(a->window()->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), a->window());
    EXPECT_TRUE(a->otherEvents.empty());
}

TEST_F(Windows, UserClosingTheWindowGoesThroughClose)
{
    QPointer<TestWindow> w = start(QStringLiteral("Feedback"));
    ASSERT_TRUE(w);
    std::optional<int> closedWith;
    QObject::connect(w, &WindowManager::closed, [&closedWith](int response) { closedWith = response; });
    const int number = w->context().number();
    // The widget is closed directly, bypassing the manager. OK was never pressed, so the answer is
    // Cancelled.
    w->window()->close();
    drain();
    EXPECT_EQ(closedWith, Response::Cancelled);
    EXPECT_EQ(registry.context(number), nullptr);
}

TEST_F(Windows, ADialogRejectedWithEscapeClosesThroughTheManager)
{
    Context &frame = registry.openFirst();
    // A plain WindowManager around a QDialog. The context holds a receiver only while the dialog
    // is open, and rejecting it still saves its place under "About".
    auto *manager = new WindowManager(frame, QStringLiteral("About"));
    QPointer<QDialog> dialog = new QDialog;
    manager->setWindow(dialog);
    std::optional<int> answer;
    ASSERT_TRUE(manager->openModal(nullptr, [&answer](int response) { answer = response; }));
    EXPECT_TRUE(frame.hasReceiver());
    dialog->reject();
    drain();
    EXPECT_EQ(answer, Response::Cancelled);
    EXPECT_FALSE(frame.hasReceiver());
    EXPECT_FALSE(dialog);
    EXPECT_TRUE(positions.load(QStringLiteral("About")));
}

TEST_F(Windows, RunSetsTheRequestAndHandsBackTheResponse)
{
    QPointer<TestWindow> w = start(QStringLiteral("BrowseBugs"));
    ASSERT_TRUE(w);
    struct Case {
        Request request;
        int leaves;
    };
    // Change leaves Cancelled, showing that the answer follows what the procedure left, not the
    // request.
    for (const Case c :
         {Case{Request::Insert, Response::Completed}, Case{Request::Change, Response::Cancelled},
          Case{Request::Select, Response::Completed}}) {
        w->responseToLeave = c.leaves;
        std::optional<int> answer;
        // Procedure 1 finishes synchronously, so answer is set before run returns.
        w->run(1, c.request, [&answer](int response) { answer = response; });
        EXPECT_EQ(w->requestsSeen.back(), c.request);
        EXPECT_EQ(answer, c.leaves);
    }
}

TEST_F(Windows, AWindowOpenedToViewRunsNothingAndAnswersCancelled)
{
    QPointer<TestWindow> w = start(QStringLiteral("UpdateBugs"), nullptr, Request::View);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->request(), Request::View);
    EXPECT_EQ(w->context().threadRequest(), Request::None)
        << "the request belongs to the window, not the cell";
    std::optional<int> answer;
    // A window opened with Request::View never calls runProcedure (requestsSeen stays empty), and
    // its callback still gets Cancelled.
    w->run(1, Request::Insert, [&answer](int response) { answer = response; });
    EXPECT_EQ(answer, Response::Cancelled);
    EXPECT_TRUE(w->requestsSeen.empty());
}

TEST_F(Windows, AFormFinishesThroughItsContinuationWithoutBlockingOtherWindows)
{
    QPointer<TestWindow> browse = start(QStringLiteral("BrowseBugs"));
    QPointer<TestWindow> other = start(QStringLiteral("BrowseCustomer"));
    ASSERT_TRUE(browse && other);
    const int browseNumber = browse->context().number();

    std::optional<int> answer;
    // Procedure 2 opens a form, and run returns at once. The answer comes only through the
    // continuation when the form closes.
    browse->run(2, Request::Insert, [&answer](int response) { answer = response; });
    QPointer<TestWindow> form = browse->lastForm;
    ASSERT_TRUE(form && form->isOpen());
    EXPECT_FALSE(answer) << "run returns while the form is open";
    EXPECT_EQ(form->request(), Request::Insert);
    // Modal to the browse window only and parented to it, which lets other windows go on taking
    // events.
    EXPECT_EQ(form->window()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(form->window()->parentWidget(), browse->window());
    EXPECT_EQ(browse->context().procedures(),
              (QStringList{QStringLiteral("BrowseBugs"), QStringLiteral("UpdateThing")}));

    // The other window goes on taking its events while the form is open.
    registry.post(other->context().number(), Events::SettingsChanged);
    drain();
    EXPECT_EQ(other->otherEvents, (std::vector<int>{Events::SettingsChanged}));

    // Events of the browse's context reach the form while it is open, and the browse after.
    registry.post(browseNumber, Events::Accepted, QStringLiteral("OK"));
    drain();
    EXPECT_EQ(answer, Response::Completed);
    EXPECT_FALSE(form);
    ASSERT_TRUE(browse && browse->isOpen());
    EXPECT_EQ(browse->context().procedures(), QStringList{QStringLiteral("BrowseBugs")});
    registry.post(browseNumber, Events::Refresh);
    drain();
    EXPECT_EQ(browse->otherEvents, (std::vector<int>{Events::Refresh}));
}

TEST_F(Windows, AFormClosedWithoutOkAnswersCancelled)
{
    QPointer<TestWindow> browse = start(QStringLiteral("BrowseBugs"));
    ASSERT_TRUE(browse);
    std::optional<int> answer;
    browse->run(2, Request::Change, [&answer](int response) { answer = response; });
    ASSERT_TRUE(browse->lastForm);
    // Closes only the form; the browse on the same context stays open.
    registry.post(browse->context().number(), Events::CloseWindow);
    drain();
    EXPECT_EQ(answer, Response::Cancelled);
    EXPECT_TRUE(browse && browse->isOpen()) << "the close event took the form only";
}

TEST_F(Windows, AWindowClosingUnderItsFormTakesTheFormAlong)
{
    QPointer<TestWindow> browse = start(QStringLiteral("BrowseBugs"));
    ASSERT_TRUE(browse);
    const int number = browse->context().number();
    bool calledBack = false;
    browse->run(2, Request::Insert, [&calledBack](int) { calledBack = true; });
    QPointer<TestWindow> form = browse->lastForm;
    ASSERT_TRUE(form);
    // Closing the browse deletes its form as well. The continuation is not called, and the context
    // ends with both.
    browse->close();
    drain();
    EXPECT_FALSE(browse);
    EXPECT_FALSE(form);
    EXPECT_FALSE(calledBack) << "the caller was gone when its form ended";
    EXPECT_EQ(registry.context(number), nullptr);
}

TEST_F(Windows, ARunOnceWindowOpensOnceAndASecondStartBringsItForward)
{
    QPointer<TestWindow> first = start(QStringLiteral("BrowseEMailTemplates"), &once);
    ASSERT_TRUE(first);
    // Minimized so the test can see the second start bring it forward.
    first->window()->showMinimized();
    drain();

    // The second start opens nothing, and its context is ended, leaving only the first one's
    // number registered.
    EXPECT_FALSE(start(QStringLiteral("BrowseEMailTemplates"), &once));
    EXPECT_FALSE(first->window()->isMinimized()) << "the running one was brought forward";
    EXPECT_EQ(registry.numbers(), QList<int>{first->context().number()});

    // A selection opens a second one beside it.
    QPointer<TestWindow> picker = start(QStringLiteral("BrowseEMailTemplates"), &once, Request::Select);
    ASSERT_TRUE(picker);
    picker->close();

    first->close();
    drain();
    // Once the first closes, the slot is free again (number 0) and a new start succeeds.
    EXPECT_EQ(once.number(), 0);
    EXPECT_TRUE(start(QStringLiteral("BrowseEMailTemplates"), &once));
}

namespace {

// A window shown in an MDI area, as the program's browses are.
class MdiWindow final : public TestWindow {
  public:
    // The widget sits in an MDI sub-window that is kept on close. The default size applies to that
    // sub-window, which frame() returns.
    MdiWindow(Context &context, QMdiArea &area) : TestWindow(context, QStringLiteral("BrowseThing"))
    {
        m_child = area.addSubWindow(window());
        m_child->setAttribute(Qt::WA_DeleteOnClose, false);
        setDefaultSize(QSize(500, 300));
    }
    // A QPointer, so it reads null if the area deletes the sub-window first.
    QWidget *frame() const override { return m_child; }

  private:
    QPointer<QWidget> m_child;
};

} // namespace

// A window the user has not sized opens at its own size, or, while the area shows its windows
// maximized, maximized over the whole area like them: never at its own size behind a maximized mark.
TEST_F(Windows, AWindowWithoutAPlaceOfItsOwnOpensAtItsSizeOrMaximizedAmongMaximizedOnes)
{
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    const auto openIn = [&] {
        QPointer<MdiWindow> opened;
        auto number = registry.start([&](Context &c) {
            auto *w = new MdiWindow(c, area);
            if (w->open())
                opened = w;
        });
        EXPECT_TRUE(number.ok());
        drain();
        return opened;
    };
    QPointer<MdiWindow> first = openIn();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame()->size(), QSize(500, 300));
    // Maximizing the first makes the area show its windows maximized, so the second must open
    // maximized and fill the viewport.
    first->frame()->showMaximized();
    drain();

    QPointer<MdiWindow> second = openIn();
    ASSERT_TRUE(second);
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow *>(second->frame()));
    drain();
    EXPECT_TRUE(second->frame()->isMaximized());
    EXPECT_EQ(second->frame()->size(), area.viewport()->size());
    // The windows close before their area goes, as the frame closes its windows first.
    for (const QPointer<MdiWindow> &w : {first, second})
        if (w)
            w->close();
    drain();
}

namespace {

// A form of entries keeps the size its contents need, also where the user left it larger: the
// window manager draws no resize handle along its bottom, the strip under every dialog; tabs of
// entries only count as entries. A window with a list, a text area or a tab that holds one is the
// user's to resize.
TEST_F(Windows, AFormOfEntriesKeepsItsContentsSizeAndOneWithAListIsResizable)
{
    struct Case {
        const char *name;
        std::function<QWidget *()> grows; // nullptr: entries only
        bool fixed;
    };
    // Two tabs of line edits count as entries only and stay fixed, while a tab holding a list
    // makes the window resizable.
    const Case cases[] = {
        {"UpdateRelease", nullptr, true},
        {"UpdateNotes", [] { return new QPlainTextEdit; }, false},
        {"BrowseRelease", [] { return new QListWidget; }, false},
        {"UpdateCustomer",
         [] {
             auto *tabs = new QTabWidget;
             tabs->addTab(new QLineEdit, QStringLiteral("General"));
             tabs->addTab(new QListWidget, QStringLiteral("Contacts"));
             return tabs;
         },
         false},
        {"UpdateOptions",
         [] {
             auto *tabs = new QTabWidget;
             tabs->addTab(new QLineEdit, QStringLiteral("General"));
             tabs->addTab(new QLineEdit, QStringLiteral("Master"));
             return tabs;
         },
         true},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        // A larger saved place is written before each case. A fixed form ignores it and takes its
        // sizeHint, while a resizable one takes 700x500.
        positions.save(name, WindowPosition{QRect(40, 40, 700, 500), false});
        QPointer<WindowManager> opened;
        ASSERT_TRUE(registry
                        .start([&](Context &context) {
                            auto *form = new TestWindow(context, name);
                            QWidget *window = form->window();
                            // The layout is built before open(), so open() sees the contents it
                            // sizes by. m_ok goes in last, below any growing widget.
                            auto *layout = new QVBoxLayout(window);
                            layout->addWidget(new QLabel(QStringLiteral("Release:")));
                            layout->addWidget(new QLineEdit);
                            if (c.grows)
                                layout->addWidget(c.grows(), 1);
                            layout->addWidget(form->m_ok);
                            if (form->open())
                                opened = form;
                        })
                        .ok());
        drain();
        ASSERT_TRUE(opened) << c.name;
        QWidget *window = opened->window();
        // A fixed size shows as equal minimum and maximum size.
        EXPECT_EQ(window->minimumSize() == window->maximumSize(), c.fixed) << c.name;
        if (c.fixed)
            EXPECT_EQ(window->size(), window->sizeHint()) << c.name;
        else
            EXPECT_EQ(window->size(), QSize(700, 500)) << c.name;
        opened->close();
        drain();
    }
}

} // namespace
