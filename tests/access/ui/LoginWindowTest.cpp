/*
 * Exercises the login, change-password and user-picker dialogs through the VUVUZU_* entry points
 * and the session functions MAK, MAKORDNER and PFAD. VUVUZU_LOGIN and VUVUZU_BROWSEUSERS return
 * only once their window is closed. So each test first queues its interaction with
 * QTimer::singleShot(0), which runs once the window's event loop turns; the queued code finds the
 * visible window by object name, fills its fields and clicks its buttons. Afterwards the test
 * checks the returned value, the recorded messages, the session and the stored users and options.
 * LoginWindow starts with a store holding anna with password pw, while NewDataFolder starts with
 * none.
 */
#include "../AccessFixture.h"
#include "access/AccessSession.h"
#include "access/PasswordHash.h"
#include "access/Vuvuzu.h"
#include "access/ui/Parameter.h"
#include "access/ui/Vuvuzu_BrowseUsers.h"
#include "access/ui/Vuvuzu_ChangePassword.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <tuple>

namespace tarvo::access::test {

namespace {

// Creates the access store and adds anna with password pw before each test.
class LoginWindow : public AccessFixture {
  protected:
    void SetUp() override
    {
        AccessFixture::SetUp();
        createStore();
        addUser(QStringLiteral("anna"), QStringLiteral("pw"));
    }

    // Presses a window's button on the next turn of the event loop.
    static void later(const std::function<void()> &action) { QTimer::singleShot(0, action); }

    // Returns the first visible top-level widget with that object name, or null; hidden windows
    // left from earlier dialogs are skipped.
    static QWidget *activeDialog(const char *name)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String(name))
                return w;
        return nullptr;
    }
};

// The open SQL connections to a database file.
int connectionsTo(const QString &file)
{
    // QSqlDatabase::database with open set to false only looks a connection up, so counting does
    // not reopen a closed store.
    int n = 0;
    for (const QString &name : QSqlDatabase::connectionNames())
        if (QSqlDatabase::database(name, false).databaseName() == file)
            ++n;
    return n;
}

// A data folder without an access store.
class NewDataFolder : public AccessFixture {};

} // namespace

TEST_F(NewDataFolder, YesCreatesTheStoreAndTheDefaultMasterGetsInOnlyWithANewPassword)
{
    // Command-line style arguments give the default master's code and password and ask for a login
    // without a click.
    AccessSession::setArguments(QStringList{QStringLiteral("tarvo"), QStringLiteral("/User=wkz"),
                                            QStringLiteral("/Password=tramb"), QStringLiteral("/AutoLogin")});
    // Yes answers the question whether the missing store should be created.
    m_messages.answer(Button::Yes);
    bool changeOffered = false;
    // Runs once the login has reached the forced password change; every top-level window is
    // scanned and the last visible match kept.
    QTimer::singleShot(0, [&] {
        QWidget *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("Vuvuzu_ChangePassword"))
                window = w;
        auto *change = qobject_cast<Vuvuzu_ChangePassword *>(window);
        changeOffered = change != nullptr;
        ASSERT_NE(change, nullptr);
        // The dialog's verifier is replaced so that it yields the same new password that is typed.
        change->setVerifier([] { return QStringLiteral("Str0ng"); });
        // The login has just checked the old password: only the new one is asked for.
        if (change->oldPasswordField()->isVisible()) {
            ADD_FAILURE() << "the old password is asked for again";
            change->oldPasswordField()->setText(QStringLiteral("tramb"));
        }
        change->newPasswordField()->setText(QStringLiteral("Str0ng"));
        change->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    });
    // 1 means the login succeeded.
    EXPECT_EQ(VUVUZU_LOGIN(QStringLiteral("Tarvo.sec"), QStringLiteral("English"), QStringLiteral("4.1")), 1);
    EXPECT_TRUE(changeOffered);
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("/Vuvuzu.db")));
    // The first message is the question about the missing store, naming its full path in the data
    // folder.
    EXPECT_EQ(m_messages.texts().value(0),
              QStringLiteral("The Security file \"") + dataFolder() +
                  QStringLiteral("/Vuvuzu.db\" could not be found!|Should it be created now?"));
    EXPECT_TRUE(m_messages.texts().contains(
        QStringLiteral("Your Password is expired.|You now have to change your Password.")));
    EXPECT_EQ(MAK(), QStringLiteral("wkz"));
    EXPECT_EQ(VUVUZU_GETVALUE(QStringLiteral("StatusBenutzer")), QStringLiteral("Master Login"));
    auto options = AccessSession::repository()->options();
    ASSERT_TRUE(options.ok() && options->has_value());
    // The new master password is stored as a hash, and the expiry flag is reset to 0.
    EXPECT_TRUE(PasswordHash::verify((*options)->masterPassword, QStringLiteral("Str0ng")));
    EXPECT_EQ((*options)->masterAbgelaufen, 0);
}

TEST_F(LoginWindow, UnloadClosesTheStoreAndForgetsTheLogin)
{
    AccessSession::setArguments(QStringList{QStringLiteral("tarvo"), QStringLiteral("/User=anna"),
                                            QStringLiteral("/Password=pw"), QStringLiteral("/AutoLogin")});
    ASSERT_EQ(VUVUZU_LOGIN(QStringLiteral("Tarvo.sec"), QStringLiteral("English"), QStringLiteral("4.1")), 1);
    const QString store = dataFolder() + QStringLiteral("/Vuvuzu.db");
    // After login the store has at least one open connection.
    ASSERT_GT(connectionsTo(store), 0);
    // The check returns 0 here, since anna holds no rights.
    ASSERT_EQ(VUVUZU_CHECKCONTROL(QStringLiteral("UpdateBugs:?Insert")), 0); // anna holds no rights

    // Unloading closes every connection to the store and empties the session's code and path; with
    // no login the same check then returns 1.
    VUVUZU_UNLOAD();
    EXPECT_EQ(connectionsTo(store), 0);
    EXPECT_TRUE(MAK().isEmpty());
    EXPECT_TRUE(PFAD().isEmpty());
    EXPECT_EQ(VUVUZU_CHECKCONTROL(QStringLiteral("UpdateBugs:?Insert")), 1);
}

TEST_F(LoginWindow, SwitchesLogInWithoutAClick)
{
    // The switch names are matched without regard to case.
    AccessSession::setArguments(QStringList{QStringLiteral("tarvo"), QStringLiteral("/user=anna"),
                                            QStringLiteral("/PASSWORD=pw"), QStringLiteral("/AutoLogin")});
    EXPECT_EQ(VUVUZU_LOGIN(QStringLiteral("Tarvo.sec"), QStringLiteral("English"), QStringLiteral("4.1")), 1);
    EXPECT_EQ(MAK(), QStringLiteral("anna"));
    // The user's folder is the program folder plus the user's code.
    EXPECT_EQ(MAKORDNER(), programFolder() + QStringLiteral("/anna"));
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

TEST_F(LoginWindow, AFailedAutoLoginShowsTheWindow)
{
    AccessSession::setArguments(QStringList{QStringLiteral("tarvo"), QStringLiteral("/User=anna"),
                                            QStringLiteral("/Password=bad"), QStringLiteral("/AutoLogin")});
    bool shown = false;
    // The wrong password makes the automatic login fail, so the window opens and this code runs
    // inside it.
    later([&] {
        QWidget *window = activeDialog("Vuvuzu_Login");
        shown = window != nullptr;
        if (!window)
            return;
        // The refusal leaves the focus on the field to correct.
        EXPECT_EQ(window->focusWidget()->objectName(), QStringLiteral("Passwort2"));
        window->findChild<QPushButton *>(QStringLiteral("Cancel2"))->click();
    });
    EXPECT_EQ(VUVUZU_LOGIN(QStringLiteral("Tarvo.sec"), QStringLiteral("English"), QStringLiteral("4.1")), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Invalid Password for User anna.")});
    EXPECT_TRUE(MAK().isEmpty());
    // Cancelling leaves no user, and the user's folder falls back to the program folder itself.
    EXPECT_EQ(MAKORDNER(), programFolder());
}

TEST_F(LoginWindow, TypingAndPressingLogin)
{
    later([&] {
        QWidget *window = activeDialog("Vuvuzu_Login");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Tarvo"));
        // With no arguments the window opens with the keys in the code field.
        EXPECT_EQ(window->focusWidget()->objectName(), QStringLiteral("MAK2"));
        // The code is typed in capitals; the check after the call shows the login stores it as
        // "anna".
        window->findChild<QLineEdit *>(QStringLiteral("MAK2"))->setText(QStringLiteral("ANNA"));
        window->findChild<QLineEdit *>(QStringLiteral("Passwort2"))->setText(QStringLiteral("pw"));
        window->findChild<QPushButton *>(QStringLiteral("OK2"))->click();
    });
    EXPECT_EQ(VUVUZU_LOGIN(QStringLiteral("Tarvo.sec"), QStringLiteral("English"), QStringLiteral("4.1")), 1);
    EXPECT_EQ(MAK(), QStringLiteral("anna"));
}

// The login, the password and the options dialogs hold entries only: they keep the size their contents need,
// so that the window manager draws no resize handle under them, and still show their caption whole.
// A window with a list stays the user's to resize.
TEST_F(LoginWindow, DialogsOfEntriesKeepTheirSizeWithTheirCaptionWhole)
{
    // A window is fixed when its minimum and maximum sizes are equal; its width must exceed the
    // caption's drawn width by at least 100 pixels.
    const auto fixedWithCaption = [](QWidget *window) {
        QStringList faults;
        if (window->minimumSize() != window->maximumSize())
            faults << window->objectName() + QStringLiteral(" can be resized");
        const int caption = window->fontMetrics().horizontalAdvance(window->windowTitle());
        if (window->width() < caption + 100)
            faults << window->objectName() + QStringLiteral(" is too narrow for its caption");
        return faults;
    };
    QStringList faults;
    later([&] {
        QWidget *window = activeDialog("Vuvuzu_Login");
        ASSERT_NE(window, nullptr);
        faults << fixedWithCaption(window);
        window->findChild<QPushButton *>(QStringLiteral("Cancel2"))->click();
    });
    // Cancel makes the login return 0.
    EXPECT_EQ(VUVUZU_LOGIN(QStringLiteral("Tarvo.sec"), QStringLiteral("English"), QStringLiteral("4.1")), 0);
    // The password and options dialogs are built directly, shown and given one event-loop turn so
    // their sizes are final.
    Vuvuzu_ChangePassword change(QStringLiteral("anna"), false, false);
    change.show();
    QApplication::processEvents();
    faults << fixedWithCaption(&change);
    // Tabs of entries only gain nothing from more room either.
    Parameter options;
    ASSERT_TRUE(options.isReady());
    options.show();
    QApplication::processEvents();
    faults << fixedWithCaption(&options);
    Vuvuzu_BrowseUsers users(QStringLiteral("anna"));
    users.show();
    QApplication::processEvents();
    // The user picker holds a list, so its minimum and maximum sizes must differ.
    EXPECT_NE(users.minimumSize(), users.maximumSize());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The login window's group is named in the session's language.
TEST_F(LoginWindow, TheLoginGroupSpeaksTheSessionsLanguage)
{
    // The language is passed as the login's second argument; each run collects every group title
    // of the window and cancels.
    for (const auto &[language, group] : {std::pair{"English", "Login"}, std::pair{"Deutsch", "Anmeldung"}}) {
        QStringList groups;
        later([&] {
            QWidget *window = activeDialog("Vuvuzu_Login");
            ASSERT_NE(window, nullptr);
            for (const QGroupBox *box : window->findChildren<QGroupBox *>())
                groups << box->title();
            window->findChild<QPushButton *>(QStringLiteral("Cancel2"))->click();
        });
        EXPECT_EQ(
            VUVUZU_LOGIN(QStringLiteral("Tarvo.sec"), QString::fromLatin1(language), QStringLiteral("4.1")),
            0);
        EXPECT_TRUE(groups.contains(QString::fromLatin1(group)))
            << language << ": " << groups.join(u',').toStdString();
    }
}

TEST_F(LoginWindow, OneEnterIsOneAttempt)
{
    // Two failed attempts are the limit for an account.
    setOptions([](OptionsRecord &o) {
        o.disableUser = 1;
        o.noLogins = 2;
    });
    // bert is added so the second security file is tried on an account with no earlier failures.
    addUser(QStringLiteral("bert"), QStringLiteral("pw"));
    // Tarvo's own page, and the plain page of any other security file.
    for (const auto &[securityFile, suffix, code] :
         {std::tuple{"Tarvo.sec", "2", "anna"}, std::tuple{"Other.sec", "", "bert"}}) {
        m_messages.clear();
        int refusals = -1;
        later([&] {
            QWidget *window = activeDialog("Vuvuzu_Login");
            ASSERT_NE(window, nullptr);
            const auto field = [&](const char *name) {
                return window->findChild<QLineEdit *>(QLatin1String(name) + QLatin1String(suffix));
            };
            field("MAK")->setText(QLatin1String(code));
            field("Passwort")->setText(QStringLiteral("wrong"));
            // Enter in either field, as a user types it: the key goes to the field and on to the window.
            for (const char *name : {"MAK", "Passwort"}) {
                field(name)->setFocus();
                // sendEvent delivers each key at once, so the messages can be counted straight
                // after the loop.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(field(name), &press);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(field(name), &release);
            }
            refusals = int(m_messages.texts().size());
            window->findChild<QPushButton *>(QStringLiteral("Cancel") + QLatin1String(suffix))->click();
        });
        EXPECT_EQ(VUVUZU_LOGIN(QLatin1String(securityFile), QStringLiteral("English"), QStringLiteral("4.1")),
                  0);
        // Two attempts, one per Enter, reach the limit of two.
        EXPECT_EQ(refusals, 2) << securityFile << ": " << qPrintable(m_messages.texts().join(u'\n'));
        EXPECT_EQ(m_messages.texts().value(0),
                  QStringLiteral("Invalid Password for User ") + QLatin1String(code) + QStringLiteral("."));
        EXPECT_EQ(m_messages.texts().value(1), QStringLiteral("Your login failed for 2 times!"));
        // Each Enter is counted once in the stored failure count.
        EXPECT_EQ(storedUser(QLatin1String(code)).fehlversuche, 2) << securityFile;
    }
}

// Typed into the window, the right and a wrong password of a disabled account get the same
// answer and are both counted; after each refusal the keys are back in the field to retype, with
// its text selected so that the next key replaces it.
TEST_F(LoginWindow, ARefusalSelectsWhatIsRetypedAndADisabledAccountAnswersAlike)
{
    // Five failures are allowed, so none of these attempts reaches the limit.
    setOptions([](OptionsRecord &o) {
        o.disableUser = 1;
        o.noLogins = 5;
    });
    // ab is inactive with the password "right"; its count before the attempts is taken as the
    // base.
    addUser(QStringLiteral("ab"), QStringLiteral("right"), [](UserRecord &u) { u.inaktiv = 1; });
    const qint32 counted = storedUser(QStringLiteral("ab")).fehlversuche;
    struct Attempt {
        const char *code;
        const char *password;
        const char *message;
        const char *field; // where the keys are, its text selected
    };
    // A wrong password leaves the keys in the password field, while a disabled or unknown account
    // sends them back to the code field.
    const Attempt attempts[] = {
        {"anna", "wrong", "Invalid Password for User anna.", "Passwort2"},
        {"ab", "right", "Your User account is disabled!", "MAK2"},
        {"ab", "wrong", "Your User account is disabled!", "MAK2"},
        {"nobody", "x", "nobody is not a valid User!", "MAK2"},
    };
    QStringList faults;
    later([&] {
        QWidget *window = activeDialog("Vuvuzu_Login");
        ASSERT_NE(window, nullptr);
        auto *code = window->findChild<QLineEdit *>(QStringLiteral("MAK2"));
        auto *password = window->findChild<QLineEdit *>(QStringLiteral("Passwort2"));
        for (const Attempt &a : attempts) {
            m_messages.clear();
            code->setText(QLatin1String(a.code));
            password->setText(QLatin1String(a.password));
            password->setFocus();
            // Each Return is one attempt, and its messages are checked before the next attempt
            // clears them.
            QTest::keyClick(password, Qt::Key_Return);
            const QString what =
                QLatin1String(a.code) + u'/' + QLatin1String(a.password) + QStringLiteral(": ");
            if (m_messages.texts() != QStringList{QLatin1String(a.message)})
                faults << what + m_messages.texts().join(u'|');
            auto *focus = qobject_cast<QLineEdit *>(window->focusWidget());
            // The focused field must be the expected one, not empty, with all of its text
            // selected.
            if (!focus || focus->objectName() != QLatin1String(a.field) || focus->text().isEmpty() ||
                focus->selectedText() != focus->text())
                faults << what + QStringLiteral("the keys are in ") +
                              (focus ? focus->objectName() + QStringLiteral(" selecting \"") +
                                           focus->selectedText() + u'"'
                                     : QStringLiteral("no entry"));
        }
        // The next key replaces the code rather than adding to it.
        QTest::keyClicks(window->focusWidget(), QStringLiteral("ab"));
        if (code->text() != QStringLiteral("ab"))
            faults << QStringLiteral("retyped: ") + code->text();
        window->findChild<QPushButton *>(QStringLiteral("Cancel2"))->click();
    });
    EXPECT_EQ(VUVUZU_LOGIN(QStringLiteral("Tarvo.sec"), QStringLiteral("English"), QStringLiteral("4.1")), 0);
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(u'\n'));
    // Both of ab's attempts, with the right and the wrong password, add to its count; anna's
    // single wrong password counts once.
    EXPECT_EQ(storedUser(QStringLiteral("ab")).fehlversuche, counted + 2);
    EXPECT_EQ(storedUser(QStringLiteral("anna")).fehlversuche, 1);
}

// Change Password answers a wrong old password as the login answers a refusal: the keys are back in
// the old password with it selected, so that what is typed next replaces it, in either language.
TEST_F(LoginWindow, ARefusedOldPasswordIsSelectedToBeTypedAgain)
{
    // The refusal text is checked in English and in German.
    for (const auto &[english, said] : {std::pair{true, "You have entered an invalid old Password!"},
                                        std::pair{false, "Ihr altes Passwort ist falsch!"}}) {
        SCOPED_TRACE(said);
        AccessSession::change([english](SessionState &s) { s.english = english; });
        m_messages.clear();
        Vuvuzu_ChangePassword dialog(QStringLiteral("anna"), false, false);
        // The verifier yields the same new password typed into the new field, so only the old
        // password can be refused.
        dialog.setVerifier([] { return QStringLiteral("fresh"); });
        dialog.show();
        QApplication::processEvents();
        QLineEdit *old = dialog.oldPasswordField();
        old->setText(QStringLiteral("wrong"));
        dialog.newPasswordField()->setText(QStringLiteral("fresh"));
        dialog.newPasswordField()->setFocus();
        // Return in the new password field submits the form.
        QTest::keyClick(dialog.newPasswordField(), Qt::Key_Return);
        EXPECT_EQ(m_messages.texts(), QStringList{QString::fromUtf8(said)});
        EXPECT_EQ(dialog.focusWidget(), old);
        EXPECT_EQ(old->selectedText(), QStringLiteral("wrong"));
        // The selected text is replaced, so the field then holds only what was typed.
        QTest::keyClicks(old, QStringLiteral("pw"));
        EXPECT_EQ(old->text(), QStringLiteral("pw"));
        dialog.reject();
    }
}

TEST_F(LoginWindow, ForcedChangeCannotBeCancelled)
{
    // The third argument makes the change forced: reject leaves the dialog open, and only a valid
    // accept closes it and stores the new hash.
    Vuvuzu_ChangePassword dialog(QStringLiteral("anna"), false, true);
    dialog.setVerifier([] { return QStringLiteral("fresh"); });
    dialog.show();
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());
    dialog.oldPasswordField()->setText(QStringLiteral("pw"));
    dialog.newPasswordField()->setText(QStringLiteral("fresh"));
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(PasswordHash::verify(storedUser(QStringLiteral("anna")).passwort, QStringLiteral("fresh")));
}

TEST_F(LoginWindow, UserPickerReturnsTheChosenOrTheGivenCode)
{
    // bert is inactive; row 1 picks him, and Select returns his code.
    addUser(QStringLiteral("bert"), QStringLiteral("pw"), [](UserRecord &u) { u.inaktiv = 1; });
    later([] {
        auto *picker = qobject_cast<Vuvuzu_BrowseUsers *>(activeDialog("Vuvuzu_BrowseUsers"));
        ASSERT_NE(picker, nullptr);
        picker->list()->selectRow(1); // deactivated users are listed and can be chosen
        picker->findChild<QPushButton *>(QStringLiteral("Select"))->click();
    });
    EXPECT_EQ(VUVUZU_BROWSEUSERS(QStringLiteral("ab")), QStringLiteral("bert"));

    // Close chooses nothing, so the picker returns the code it was opened with.
    later([] {
        activeDialog("Vuvuzu_BrowseUsers")->findChild<QPushButton *>(QStringLiteral("Close"))->click();
    });
    EXPECT_EQ(VUVUZU_BROWSEUSERS(QStringLiteral("ab")), QStringLiteral("ab"));
}

TEST_F(LoginWindow, ProgramSelectIsATypedRegistration)
{
    // With nothing registered, the call returns an empty string.
    EXPECT_EQ(Vuvuzu_ProgramSelect(1, QString()), QString());
    // The registered function is called with the request number and the current text; for 1 and an
    // empty text it returns "Tarvo", the character 0xB0 and "1".
    setVuvuzu_ProgramSelect([](int request, const QString &current) -> QString {
        return QStringLiteral("Tarvo") + QChar(0xB0) + QString::number(request) + current;
    });
    EXPECT_EQ(Vuvuzu_ProgramSelect(1, QString()),
              QStringLiteral("Tarvo") + QChar(0xB0) + QStringLiteral("1"));
    // Registering an empty function restores the empty answer.
    setVuvuzu_ProgramSelect({});
    EXPECT_EQ(Vuvuzu_ProgramSelect(1, QString()), QString());
}

} // namespace tarvo::access::test
