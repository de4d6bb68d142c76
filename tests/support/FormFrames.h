#pragma once

// The frame every form and dialog shares, checked form by form: the caption, the control that
// takes the user's first key, Enter that finishes and Escape that cancels (asking first when
// something was typed). A test program includes this header in one file and instantiates
// FormFrames with its update forms and WindowKeys with its other forms.

#include "core/dictionary/TarvoDictionary.h"
#include "core/startup/SettingsRecord.h"
#include "platform/data/Dictionary.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/ErrorClass.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/TranslateWindow.h"
#include "platform/ui/UpdateForm.h"
#include "support/Mnemonics.h"
#include "support/ScriptedMessages.h"
#include "support/TabWalk.h"
#include "support/TempDir.h"
#include "support/TestFolder.h"

#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace tarvo::test {

using StoredValues = std::vector<std::pair<const char *, QVariant>>;

// One update form as its list opens it: the file it edits, the stored row a change opens on, its
// captions and the control that takes the user's first key.
struct FrameCase {
    const char *form;
    std::function<ui::UpdateForm *(Context &, data::Session &)> make;
    const char *file;
    StoredValues stored;
    const char *add;
    const char *change;
    const char *first;
};

// One form that is no update of a record of its own (a question, a view, a preview, a dialog of
// settings): opened on the row it shows, it takes the first key in `first`; Enter finishes it with
// `enterResponse` (or, where it needs more first, keeps it open) and Escape cancels it, asking
// first once something was typed into `typed` (a form where nothing is typed has none).
struct KeysCase {
    const char *form;
    std::function<ui::WindowManager *(Context &, data::Session &)> make;
    const char *file; // the row it opens on, or null
    StoredValues stored;
    Request request;
    const char *caption;
    const char *first;
    int enterResponse;
    bool enterCloses = true;
    const char *typed = nullptr;
};

template <class Form> std::function<ui::UpdateForm *(Context &, data::Session &)> maker()
{
    return [](Context &c, data::Session &s) { return new Form(c, s); };
}

inline void PrintTo(const FrameCase &c, std::ostream *os)
{
    *os << c.form;
}

inline void PrintTo(const KeysCase &c, std::ostream *os)
{
    *os << c.form;
}

// A fresh data folder with the program and the customer that the forms' rows belong to in their
// buffers, and the form under test.
template <class Case> class FormFixture : public testing::TestWithParam<Case> {
  protected:
    void SetUp() override
    {
        m_home.useAsConfigHome();
        m_errors.init(QStringLiteral("English"));
        auto dictionary = data::Dictionary::open(core::tarvoDictionary(), m_data.path());
        ASSERT_TRUE(dictionary.ok()) << dictionary.error().message.toStdString();
        m_dictionary = std::move(dictionary).value();
        m_session = m_dictionary->createSession(m_context->number(), &m_reporter);
        data::Record settings = m_session->file(QStringLiteral("Parameter"))->newRecord();
        settings.setValue(QStringLiteral("Currency"), QStringLiteral("EUR"));
        core::SettingsRecord::instance().set(settings);
        buffer(QStringLiteral("Programs")) =
            add(QStringLiteral("Programs"), {{"PRG:PrgName", QStringLiteral("Tarvo")}});
        buffer(QStringLiteral("Customer")) =
            add(QStringLiteral("Customer"), {{"Lastname", QStringLiteral("Acme")}});
    }

    void TearDown() override
    {
        if (m_form)
            m_form->close();
        drainEvents();
        core::SettingsRecord::instance().clear();
        m_session.reset();
        m_dictionary.reset();
    }

    data::Record add(const QString &label, const StoredValues &values)
    {
        data::FileManager &file = *m_session->file(label);
        data::Record record = file.newRecord();
        for (const auto &[name, value] : values)
            record.setValue(QString::fromLatin1(name), value);
        EXPECT_TRUE(file.insert(record).ok())
            << qPrintable(label + m_messages.texts().join(QLatin1Char('|')));
        return record;
    }

    data::Record &buffer(const QString &label) { return m_session->file(label)->buffer(); }

    // Puts the stored row (added once) or a new one of the caller's program in the file's buffer.
    void prepareBuffer(const char *fileName, const StoredValues &stored, Request request)
    {
        if (!fileName)
            return;
        const QString file = QString::fromLatin1(fileName);
        if (request != Request::Insert) {
            if (!m_stored)
                m_stored = add(file, stored);
            buffer(file) = *m_stored;
            return;
        }
        // A new entry belongs to the program or customer the caller chose.
        data::Record &entry = buffer(file);
        entry = m_session->file(file)->newRecord();
        for (const auto &[name, value] : stored)
            if (QString::fromLatin1(name).endsWith(QLatin1String("PRGID"), Qt::CaseInsensitive))
                entry.setValue(QString::fromLatin1(name), value);
    }

    template <class Window>
    Window *start(Request request, const std::function<Window *(Context &, data::Session &)> &make)
    {
        m_response = Response::None;
        m_context->setThreadRequest(request);
        Window *window = make(*m_context, *m_session);
        window->openModal(nullptr, [this](int response) { m_response = response; });
        m_form = window;
        return window;
    }

    // The control that has the focus; a combo box's own line edit stands for the box.
    static QWidget *focusedControl(QWidget *focus)
    {
        return focus && focus->objectName().isEmpty() ? focus->parentWidget() : focus;
    }

    TempDir m_data;
    TempDir m_home;
    ScriptedMessages m_messages;
    std::shared_ptr<Context> m_context = std::make_shared<Context>(2);
    ErrorClass m_errors;
    data::ErrorClassReporter m_reporter{m_errors};
    std::unique_ptr<data::Dictionary> m_dictionary;
    std::unique_ptr<data::Session> m_session;
    QPointer<ui::WindowManager> m_form;
    std::optional<data::Record> m_stored;
    int m_response = Response::None;
};

// Shows every tab of the window once, as a user looking through it would, and goes back to the
// first.
inline void lookThroughTabs(QWidget *window)
{
    drainEvents();
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            drainEvents();
        }
        tabs->setCurrentIndex(0);
        drainEvents();
    }
}

// Escape on a window nobody typed in closes it without a question.
inline void expectEscapeWithoutQuestion(QWidget *window, const ScriptedMessages &messages)
{
    QWidget *focus = window->focusWidget();
    QTest::keyClick(focus ? focus : window, Qt::Key_Escape);
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join(QLatin1Char('|')));
}

// A program may have forms of only one of the two kinds.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FormFrames);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WindowKeys);

class FormFrames : public FormFixture<FrameCase> {
  protected:
    ui::UpdateForm *open(Request request)
    {
        const FrameCase &c = GetParam();
        prepareBuffer(c.file, c.stored, request);
        return start(request, c.make);
    }
};

// A new record is captioned for adding and what the user types lands in the first field; Escape
// asks before it throws the entry away, and No keeps the form.
TEST_P(FormFrames, AnInsertIsCaptionedAddAndEscapeAsksBeforeDroppingTheTyping)
{
    ui::UpdateForm *form = open(Request::Insert);
    ASSERT_TRUE(form->isOpen());
    EXPECT_EQ(form->window()->windowTitle(), QString::fromLatin1(GetParam().add));
    QWidget *focus = form->window()->focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focusedControl(focus)->objectName().toUpper(), QString::fromLatin1(GetParam().first).toUpper());

    // Typed into the first one-line entry when the first field is a choice.
    QWidget *typed = focus;
    if (!qobject_cast<QLineEdit *>(typed)) {
        for (QLineEdit *edit : form->window()->findChildren<QLineEdit *>())
            if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly()) {
                typed = edit;
                break;
            }
    }
    QTest::keyClicks(typed, QStringLiteral("x"));
    m_messages.answer(Button::No);
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Are you sure you want to cancel?")});
    ASSERT_TRUE(form->isOpen());
    m_messages.answer(Button::Yes);
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(m_form && m_form->isOpen());
    EXPECT_EQ(m_response, Response::Cancelled);
}

// A stored record is captioned for changing; Escape without typing closes at once, and Enter in the
// first field is OK.
TEST_P(FormFrames, AChangeIsCaptionedChangeAndEnterAcceptsWhileEscapeDoesNotAsk)
{
    ui::UpdateForm *form = open(Request::Change);
    ASSERT_TRUE(form->isOpen());
    EXPECT_EQ(form->window()->windowTitle(), QString::fromLatin1(GetParam().change));
    QWidget *focus = form->window()->focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_TRUE(m_messages.texts().isEmpty()) << qPrintable(m_messages.texts().join(QLatin1Char('|')));
    EXPECT_EQ(m_response, Response::Cancelled);
    drainEvents();

    form = open(Request::Change);
    ASSERT_TRUE(form->isOpen());
    focus = form->window()->focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(m_response, Response::Completed) << qPrintable(m_messages.texts().join(QLatin1Char('|')));
}

// What the form fills in itself as it opens (times, dates, defaults, lists) is no entry of the
// user's: Escape on a new record nobody typed in, after looking through its tabs, closes it at once.
TEST_P(FormFrames, AnUntouchedInsertClosesOnEscapeWithoutAQuestion)
{
    ui::UpdateForm *form = open(Request::Insert);
    ASSERT_TRUE(form->isOpen());
    lookThroughTabs(form->window());
    expectEscapeWithoutQuestion(form->window(), m_messages);
    EXPECT_FALSE(m_form && m_form->isOpen());
    EXPECT_EQ(m_response, Response::Cancelled);
}

// Tab reaches every control of a stored record's form, on every tab, in reading order, in English
// and in German (whose longer texts move the controls).
TEST_P(FormFrames, TabReachesEveryControlInReadingOrderInBothLanguages)
{
    for (const bool german : {false, true}) {
        Translator::instance().clear();
        if (german)
            Translator::instance().addTable();
        ui::UpdateForm *form = open(Request::Change);
        ASSERT_TRUE(form->isOpen());
        if (german)
            ui::translateWindow(form->window());
        const QStringList faults = tabWalkFaults(form->window());
        EXPECT_TRUE(faults.isEmpty())
            << (german ? "German:\n" : "English:\n") << faults.join(QLatin1Char('\n')).toStdString();
        form->close();
        drainEvents();
    }
    Translator::instance().clear();
}

// Each Alt key of a stored record's form reaches one control, on every tab, in English and in
// German (whose texts come with letters of their own).
TEST_P(FormFrames, EachAltKeyReachesOneControlInBothLanguages)
{
    for (const bool german : {false, true}) {
        Translator::instance().clear();
        if (german)
            Translator::instance().addTable();
        ui::UpdateForm *form = open(Request::Change);
        ASSERT_TRUE(form->isOpen());
        // As the program opens it: an English window only has its keys sorted out.
        ui::translateWindow(form->window());
        form->window()->show();
        drainEvents();
        const QStringList clashes = mnemonicClashes(form->window());
        EXPECT_TRUE(clashes.isEmpty())
            << (german ? "German:\n" : "English:\n") << clashes.join(QLatin1Char('\n')).toStdString();
        form->close();
        drainEvents();
    }
    Translator::instance().clear();
}

class WindowKeys : public FormFixture<KeysCase> {
  protected:
    ui::WindowManager *open()
    {
        const KeysCase &c = GetParam();
        prepareBuffer(c.file, c.stored, c.request);
        return start(c.request, c.make);
    }
};

// The form opens captioned with the focus on its first control; Escape cancels it without a
// question, and Enter finishes it (or, refused, leaves the focus where the entry is missing).
TEST_P(WindowKeys, FocusStartsOnTheFirstControlEnterFinishesEscapeCancels)
{
    const KeysCase &c = GetParam();
    ui::WindowManager *window = open();
    ASSERT_TRUE(window->isOpen());
    EXPECT_EQ(window->window()->windowTitle(), QString::fromLatin1(c.caption));
    QWidget *focus = window->window()->focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focusedControl(focus)->objectName().toUpper(), QString::fromLatin1(c.first).toUpper());
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_TRUE(m_messages.texts().isEmpty()) << qPrintable(m_messages.texts().join(QLatin1Char('|')));
    EXPECT_FALSE(m_form && m_form->isOpen());
    EXPECT_EQ(m_response, Response::Cancelled);
    drainEvents();

    window = open();
    ASSERT_TRUE(window->isOpen());
    focus = window->window()->focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Return);
    if (!c.enterCloses) {
        ASSERT_TRUE(m_form && m_form->isOpen());
        EXPECT_EQ(focusedControl(window->window()->focusWidget()), focusedControl(focus));
        return;
    }
    EXPECT_FALSE(m_form && m_form->isOpen()) << qPrintable(m_messages.texts().join(QLatin1Char('|')));
    EXPECT_EQ(m_response, c.enterResponse);
}

// Looking through the tabs of the window is no entry: Escape closes it without a question.
TEST_P(WindowKeys, LookingThroughTheTabsIsNoEntry)
{
    ui::WindowManager *window = open();
    ASSERT_TRUE(window->isOpen());
    lookThroughTabs(window->window());
    expectEscapeWithoutQuestion(window->window(), m_messages);
    EXPECT_FALSE(m_form && m_form->isOpen());
    EXPECT_EQ(m_response, Response::Cancelled);
}

// Once something was typed, Escape asks before it throws the entry away, and No keeps the form.
TEST_P(WindowKeys, EscapeAsksBeforeDroppingWhatWasTyped)
{
    const KeysCase &c = GetParam();
    if (!c.typed)
        return; // nothing is typed in this form
    ui::WindowManager *window = open();
    ASSERT_TRUE(window->isOpen());
    auto *typed = window->window()->findChild<QWidget *>(QString::fromLatin1(c.typed));
    ASSERT_NE(typed, nullptr) << c.typed;
    typed->setFocus();
    QTest::keyClicks(typed, QStringLiteral("x"));
    m_messages.answer(Button::No);
    QTest::keyClick(typed, Qt::Key_Escape);
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Are you sure you want to cancel?")});
    ASSERT_TRUE(m_form && m_form->isOpen());
    m_messages.answer(Button::Yes);
    QTest::keyClick(typed, Qt::Key_Escape);
    EXPECT_FALSE(m_form && m_form->isOpen());
    EXPECT_EQ(m_response, Response::Cancelled);
}

// Each Alt key of the form reaches one control, in English and in German.
TEST_P(WindowKeys, EachAltKeyReachesOneControlInBothLanguages)
{
    for (const bool german : {false, true}) {
        Translator::instance().clear();
        if (german)
            Translator::instance().addTable();
        ui::WindowManager *window = open();
        ASSERT_TRUE(window->isOpen());
        ui::translateWindow(window->window());
        window->window()->show();
        drainEvents();
        const QStringList clashes = mnemonicClashes(window->window());
        EXPECT_TRUE(clashes.isEmpty())
            << (german ? "German:\n" : "English:\n") << clashes.join(QLatin1Char('\n')).toStdString();
        window->close();
        drainEvents();
    }
    Translator::instance().clear();
}

} // namespace tarvo::test
