#include "../AccessFixture.h"
#include "access/AccessSession.h"
#include "access/AdminKeyring.h"
#include "access/Vuvuzu.h"
#include "access/ui/BrowseLogins.h"
#include "access/ui/Parameter.h"
#include "access/ui/ProgrammWartungen.h"
#include "access/ui/ResUserCopy.h"
#include "access/ui/UpdateArchivOrdner.h"
#include "access/ui/UpdateBenutzer.h"
#include "access/ui/VerifyPasswort.h"
#include "access/ui/VuvuzuAdministration.h"
#include "access/ui/Vuvuzu_BrowseUsers.h"
#include "access/ui/Vuvuzu_ChangePassword.h"
#include "access/ui/Vuvuzu_TPSFIX.h"
#include "platform/runtime/Messages.h"
#include "support/Mnemonics.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace tarvo::access::test {

namespace {

// One window of the library and how its keys behave.
struct KeysCase {
    const char *window;
    std::function<std::unique_ptr<AccessWindow>()> make;
    // The control the focus starts on.
    const char *firstField;
    // A field to type into; null for a window without one.
    const char *typedField;
    // The button Enter presses; null for a list window, whose Enter is its list's.
    const char *enterButton;
    // Escape asks before throwing away what was typed.
    bool asks;
    // The caption (as the library writes it) of a window opened for a request; null for the others.
    const char *caption = nullptr;
};

class WindowKeys : public AccessFixture, public ::testing::WithParamInterface<KeysCase> {
  protected:
    void SetUp() override
    {
        AccessFixture::SetUp();
        createStore();
        addUser(QStringLiteral("anna"), QStringLiteral("pw"));
    }

    // A fresh window of the case, shown.
    std::unique_ptr<AccessWindow> shown() const
    {
        auto window = GetParam().make();
        window->show();
        return window;
    }

    static void type(QWidget *field)
    {
        field->setFocus();
        if (qobject_cast<QLineEdit *>(field) || qobject_cast<QAbstractSpinBox *>(field))
            QTest::keyClicks(field, QStringLiteral("7"));
        else if (auto *button = qobject_cast<QAbstractButton *>(field))
            button->click();
    }
};

std::string caseName(const ::testing::TestParamInfo<KeysCase> &info)
{
    return info.param.window;
}

} // namespace

TEST_P(WindowKeys, FocusStartsOnTheFirstFieldEnterAcceptsEscapeCancels)
{
    const KeysCase &c = GetParam();
    const QString cancelQuestion =
        AccessSession::tr(QStringLiteral("Sind Sie sicher, dass Sie abbrechen möchten?"));

    // Untouched: the focus is on the first field, and Escape closes without a question.
    auto untouched = shown();
    if (c.caption) {
        EXPECT_EQ(untouched->windowTitle(), AccessSession::tr(QString::fromUtf8(c.caption)));
    }
    ASSERT_NE(untouched->focusWidget(), nullptr);
    EXPECT_EQ(untouched->focusWidget()->objectName(), QLatin1String(c.firstField));
    QTest::keyClick(untouched->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(untouched->isVisible());
    EXPECT_EQ(untouched->result(), QDialog::Rejected);
    EXPECT_TRUE(m_messages.texts().isEmpty()) << qPrintable(m_messages.texts().join(u'\n'));

    // Typed into: Escape asks first where the window says so; No keeps the entries.
    if (c.typedField) {
        auto typedInto = shown();
        auto *field = typedInto->findChild<QWidget *>(QLatin1String(c.typedField));
        ASSERT_NE(field, nullptr);
        type(field);
        if (c.asks) {
            m_messages.answer(Button::No);
            QTest::keyClick(field, Qt::Key_Escape);
            EXPECT_TRUE(typedInto->isVisible());
            EXPECT_EQ(m_messages.texts(), QStringList{cancelQuestion});
            m_messages.answer(Button::Yes);
        }
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_FALSE(typedInto->isVisible());
        EXPECT_EQ(typedInto->result(), QDialog::Rejected);
        m_messages.clear();
    }

    // Enter in the first field presses the window's button, once.
    if (!c.enterButton)
        return;
    auto entered = shown();
    auto *button = entered->findChild<QAbstractButton *>(QLatin1String(c.enterButton));
    ASSERT_NE(button, nullptr);
    QSignalSpy pressed(button, &QAbstractButton::clicked);
    QTest::keyClick(entered->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1);
}

// Each Alt key of the window, its menu bar's included, reaches one control, in German and in
// English.
TEST_P(WindowKeys, EachAltKeyReachesOneControlInBothLanguages)
{
    for (const bool english : {false, true}) {
        AccessSession::change([english](SessionState &s) { s.english = english; });
        auto window = shown();
        QApplication::processEvents();
        const QStringList clashes = tarvo::test::mnemonicClashes(window.get());
        EXPECT_TRUE(clashes.isEmpty())
            << (english ? "English:\n" : "German:\n") << clashes.join(u'\n').toStdString();
        window->reject();
    }
}

INSTANTIATE_TEST_SUITE_P(
    AccessWindows, WindowKeys,
    ::testing::Values(
        KeysCase{"UpdateBenutzer",
                 [] { return std::make_unique<UpdateBenutzer>(Request::Insert, QString()); }, "Typ", "NAME",
                 "OK", true, "Benutzer · Neuanlage"},
        KeysCase{"UpdateBenutzerChange",
                 [] { return std::make_unique<UpdateBenutzer>(Request::Change, QStringLiteral("anna")); },
                 "Typ", "NAME", "OK", true, "Benutzer · Ändern"},
        KeysCase{"Parameter", [] { return std::make_unique<Parameter>(); }, "DISABLESECCHECK",
                 "DISABLESECCHECK", "OK", true},
        KeysCase{"UpdateArchivOrdner",
                 [] { return std::make_unique<UpdateArchivOrdner>(Request::Insert, 1, QString()); }, "Ordner",
                 "Ordner", "OK", true, "Gesperrter Archiv Ordner · Neuanlage"},
        KeysCase{"ResUserCopy", [] { return std::make_unique<ResUserCopy>(); }, "MAK", "MAK", "OK", true},
        KeysCase{"VerifyPasswort", [] { return std::make_unique<VerifyPasswort>(); }, "Passwort", "Passwort",
                 "OK", false},
        KeysCase{"Vuvuzu_ChangePassword",
                 [] {
                     auto window =
                         std::make_unique<Vuvuzu_ChangePassword>(QStringLiteral("anna"), false, false);
                     window->setVerifier([] { return QString(); });
                     return window;
                 },
                 "AltesPasswort", "NeuesPasswort", "OK", false},
        KeysCase{"Vuvuzu_BrowseUsers",
                 [] { return std::make_unique<Vuvuzu_BrowseUsers>(QStringLiteral("anna")); }, "List", nullptr,
                 "Select", false},
        KeysCase{"Vuvuzu_TPSFIX", [] { return std::make_unique<Vuvuzu_TPSFIX>(); }, "Datei", "Datei", "Start",
                 false},
        KeysCase{"VuvuzuAdministration", [] { return std::make_unique<VuvuzuAdministration>(); }, "List",
                 nullptr, nullptr, false},
        KeysCase{"BrowseLogins", [] { return std::make_unique<BrowseLogins>(); }, "List", nullptr, nullptr,
                 false},
        KeysCase{"ProgrammWartungen",
                 [] {
                     // The window sends only for a login that opened the administrator's key.
                     EXPECT_TRUE(AdminKeyring::unlock(PFAD(),
                                                      AdminKeyring::userHolder(QStringLiteral("anna")),
                                                      QStringLiteral("pw"), *AccessSession::repository())
                                     .ok());
                     return std::make_unique<ProgrammWartungen>();
                 },
                 "List", nullptr, nullptr, false}),
    caseName);

} // namespace tarvo::access::test
