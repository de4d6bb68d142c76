#include "platform/ui/FormFrame.h"

#include "platform/runtime/Context.h"
#include "platform/runtime/Messages.h"
#include "platform/ui/ContentSize.h"
#include "support/ScriptedMessages.h"
#include "support/TabWalk.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <memory>

namespace tarvo::ui {
namespace {

// A form's window as the frame sees it: a read-only entry, a one-line entry on the second row,
// a memo, a check box, a list and the standard row; Enter and Escape counted.
class FrameWindow : public testing::Test {
  protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(window.get());
        readOnly = new QLineEdit(window.get());
        readOnly->setReadOnly(true);
        hidden = new QLineEdit(window.get());
        hidden->hide();
        line = new QLineEdit(window.get());
        memo = new QPlainTextEdit(window.get());
        check = new QCheckBox(window.get());
        list = new QListWidget(window.get());
        list->addItem(QStringLiteral("row"));
        for (QWidget *w :
             {static_cast<QWidget *>(readOnly), static_cast<QWidget *>(hidden), static_cast<QWidget *>(line),
              static_cast<QWidget *>(memo), static_cast<QWidget *>(check), static_cast<QWidget *>(list)})
            layout->addWidget(w);
        buttons = FormFrame::makeButtons(window.get(), FormFrame::Help::Shown);
        QObject::connect(buttons.help, &QPushButton::clicked, [this]() { ++helped; });
        frame.watchKeys(
            window.get(), [this]() { ++entered; }, [this]() { ++escaped; });
        window->show();
    }

    // A key goes to the control that has the focus.
    static void press(QWidget *control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        control->setFocus();
        QTest::keyClick(control, key, modifiers);
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    FormFrame frame;
    FormFrame::Buttons buttons;
    QLineEdit *readOnly = nullptr;
    QLineEdit *hidden = nullptr;
    QLineEdit *line = nullptr;
    QPlainTextEdit *memo = nullptr;
    QCheckBox *check = nullptr;
    QListWidget *list = nullptr;
    int entered = 0;
    int escaped = 0;
    int helped = 0;
};

TEST_F(FrameWindow, TheStandardRowIsNamedAndPlacedUnderTheContent)
{
    EXPECT_EQ(buttons.ok->objectName(), QStringLiteral("OK"));
    EXPECT_EQ(buttons.cancel->objectName(), QStringLiteral("Cancel"));
    EXPECT_EQ(buttons.help->objectName(), QStringLiteral("Help"));
    EXPECT_EQ(window->layout()->itemAt(window->layout()->count() - 1)->widget(), buttons.box);
    QWidget other;
    new QVBoxLayout(&other);
    EXPECT_EQ(FormFrame::makeButtons(&other, FormFrame::Help::None).help, nullptr);
}

// The first control that can be edited takes the focus; a read-only or hidden one is passed
// over, and a control that is not the form's field counts only when no field can take it.
TEST_F(FrameWindow, TheFocusGoesToTheFirstShownEditableField)
{
    EXPECT_EQ(FormFrame::firstFocusable(window.get(), {memo, hidden, readOnly, line}), line);
    EXPECT_EQ(FormFrame::firstFocusable(window.get(), {readOnly}), readOnly);
    line->setEnabled(false);
    EXPECT_EQ(FormFrame::firstFocusable(window.get(), {line, memo}), memo);
    EXPECT_EQ(FormFrame::firstFocusable(window.get(), {}), nullptr);
}

// Where Enter and Escape go from each control: a one-line entry and a check box accept, a memo
// and a list keep Enter for themselves, a focused button other than OK is pressed; Escape cancels
// from everywhere.
TEST_F(FrameWindow, EnterAcceptsWhereNoControlNeedsItAndEscapeCancels)
{
    press(line, Qt::Key_Return);
    press(check, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(entered, 2);
    press(memo, Qt::Key_Return);
    press(list, Qt::Key_Return);
    EXPECT_EQ(entered, 2);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("\n"));
    press(buttons.help, Qt::Key_Return);
    EXPECT_EQ(helped, 1);
    EXPECT_EQ(entered, 2);
    press(line, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(entered, 2);
    for (QWidget *w :
         {static_cast<QWidget *>(line), static_cast<QWidget *>(memo), static_cast<QWidget *>(list)})
        press(w, Qt::Key_Escape);
    EXPECT_EQ(escaped, 3);
}

// A dialog that is no update form: the keyboard starts in its first entry, Enter presses OK, and
// Escape presses Cancel at once while nothing was changed, after asking once something was.
TEST(FormFrameButtons, EnterPressesOkAndEscapeAsksOnlyAfterAChange)
{
    ::tarvo::test::ScriptedMessages messages;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *label = new QPushButton(QStringLiteral("Tool"), &window);
    auto *name = new QLineEdit(&window);
    auto *check = new QCheckBox(&window);
    layout->addWidget(label);
    layout->addWidget(name);
    layout->addWidget(check);
    const FormFrame::Buttons row = FormFrame::makeButtons(&window, FormFrame::Help::None);
    int ok = 0;
    int cancel = 0;
    QObject::connect(row.ok, &QPushButton::clicked, [&ok]() { ++ok; });
    QObject::connect(row.cancel, &QPushButton::clicked, [&cancel]() { ++cancel; });
    FormFrame frame;
    frame.watchButtons(&window, row.ok, row.cancel);
    window.show();
    EXPECT_EQ(window.focusWidget(), name);

    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(ok, 1);
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(cancel, 1);
    EXPECT_TRUE(messages.texts().isEmpty());

    check->click();
    EXPECT_TRUE(frame.hasEntries());
    messages.answer(Button::No);
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Are you sure you want to cancel?")});
    messages.answer(Button::Yes);
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(cancel, 2);
}

// A dialog that stands on no window base but has the standard row keeps the size of its contents
// when nothing in it gains from more room (no resize strip under it), with its caption whole; one
// with a text area stays the user's to resize.
TEST(FormFrameButtons, ADialogOfEntriesKeepsItsContentsSize)
{
    for (const bool grows : {false, true}) {
        SCOPED_TRACE(grows);
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("A caption a good deal longer than what the dialog holds"));
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLineEdit(&dialog));
        if (grows)
            layout->addWidget(new QPlainTextEdit(&dialog));
        FormFrame::makeButtons(&dialog, FormFrame::Help::None);
        dialog.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.minimumSize() == dialog.maximumSize(), !grows);
        EXPECT_GE(dialog.width(), captionRoom(&dialog));
    }
}

// Fields in a column beside a tall group are read as a column: Tab goes down the column and then
// into the group, not from the column's first rows into the group and back.
TEST(FormFrameTab, AColumnBesideATallGroupIsReadBeforeIt)
{
    QWidget window;
    auto *grid = new QGridLayout(&window);
    constexpr int Rows = 8;
    for (int r = 0; r < Rows; ++r) {
        auto *entry = new QLineEdit(&window);
        entry->setObjectName(QStringLiteral("Address%1").arg(r));
        grid->addWidget(entry, r, 0);
    }
    auto *group = new QGroupBox(QStringLiteral("Connectivity"), &window);
    auto *links = new QVBoxLayout(group);
    for (const char *name : {"Phone", "Fax", "Mobile", "Web"}) {
        auto *entry = new QLineEdit(group);
        entry->setObjectName(QLatin1String(name));
        links->addWidget(entry);
    }
    grid->addWidget(group, 0, 1, Rows, 1);
    // A child of no height (a collapsed strip) above everything else.
    auto *strip = new QWidget(&window);
    strip->setGeometry(0, 0, 10, 0);
    FormFrame frame;
    frame.watchKeys(
        &window, [] {}, [] {});
    window.show();
    const QStringList faults = ::tarvo::test::tabWalkFaults(&window);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A look-up beside an entry, pressed from the keyboard: whether it waits for a window of its own, opens
// one and returns, or does its work at once, the next Enter is OK; a look-up that moved the focus
// itself keeps it where it put it.
TEST(FormFrameLookup, AfterALookUpTheKeysAreBackInItsEntry)
{
    enum class LookUp { AtOnce, Waits, OpensAWindow, MovesTheFocus };
    for (const LookUp kind : {LookUp::AtOnce, LookUp::Waits, LookUp::OpensAWindow, LookUp::MovesTheFocus}) {
        SCOPED_TRACE(int(kind));
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *entry = new QLineEdit(&window);
        auto *lookup = new QPushButton(QStringLiteral("..."), &window);
        auto *other = new QLineEdit(&window);
        layout->addWidget(entry);
        layout->addWidget(lookup);
        layout->addWidget(other);
        const FormFrame::Buttons row = FormFrame::makeButtons(&window, FormFrame::Help::None);
        int ok = 0;
        int looked = 0;
        QObject::connect(row.ok, &QPushButton::clicked, [&ok]() { ++ok; });
        QObject::connect(lookup, &QPushButton::clicked, [&]() {
            ++looked;
            if (kind == LookUp::MovesTheFocus) {
                other->setFocus();
            } else if (kind != LookUp::AtOnce) {
                auto *chooser = new QDialog(&window);
                chooser->setAttribute(Qt::WA_DeleteOnClose);
                chooser->setWindowModality(Qt::WindowModal);
                if (kind == LookUp::Waits)
                    QTimer::singleShot(0, chooser, &QDialog::accept);
                else
                    QTimer::singleShot(0, chooser, &QDialog::reject);
                if (kind == LookUp::Waits)
                    chooser->exec();
                else
                    chooser->open();
            }
        });
        FormFrame::returnFocusAfter(lookup, entry);
        FormFrame frame;
        frame.watchButtons(&window, row.ok, row.cancel);
        window.show();
        window.activateWindow();
        lookup->setFocus(Qt::TabFocusReason);
        QTest::keyClick(lookup, Qt::Key_Return);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(looked, 1);
        QWidget *focus = window.focusWidget();
        EXPECT_EQ(focus, kind == LookUp::MovesTheFocus ? other : entry);
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_EQ(looked, 1);
        EXPECT_EQ(ok, 1);
    }
}

TEST(FormFrameCaption, EachRequestHasItsCaptionAndAFormWithoutCaptionsKeepsItsTitle)
{
    FormFrame frame;
    EXPECT_TRUE(frame.caption(Request::Insert).isEmpty());
    frame.setCaptions(QStringLiteral("Add Note..."), QStringLiteral("Change Note..."));
    EXPECT_EQ(frame.caption(Request::Insert), QStringLiteral("Add Note..."));
    EXPECT_EQ(frame.caption(Request::Change), QStringLiteral("Change Note..."));
    EXPECT_EQ(frame.caption(Request::View), QStringLiteral("View Record"));
    frame.setCaptions(QStringLiteral("Add Bug..."), QStringLiteral("Change Bug..."),
                      QStringLiteral("View Bug..."));
    EXPECT_EQ(frame.caption(Request::View), QStringLiteral("View Bug..."));
}

} // namespace
} // namespace tarvo::ui
