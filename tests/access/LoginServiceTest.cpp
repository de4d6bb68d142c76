/*
 * Tests the login rules of LoginService against a freshly created access store. Each login call
 * mimics one dialog: prepare, then a single attempt, then finish. Results are checked through the
 * stored user record, the messages the fixture recorded, the session values and the field that
 * would get the focus. OnMessage inserts itself in front of the fixture's message handler so a
 * test can change the store while the login waits on a message. The last group checks what prepare
 * does when the store file is missing or is some other file, and that it never writes without a
 * Yes.
 */
#include "access/LoginService.h"

#include "AccessFixture.h"
#include "access/AccessSession.h"
#include "access/PasswordChanger.h"
#include "access/PasswordHash.h"
#include "access/Vuvuzu.h"
#include "platform/data/Store.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/Picture.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

#include <utility>

namespace tarvo::access::test {

namespace {

class LoginRules : public AccessFixture {
  protected:
    void SetUp() override
    {
        // The base fixture is set up first; the store is then created with its default options and
        // master code.
        AccessFixture::SetUp();
        createStore();
    }

    // One dialog: prepare, one OK, closing steps. hook runs for a forced password change.
    bool login(const QString &code, const QString &password, LoginService::ChangePasswordHook hook = {})
    {
        // A new service per call, so nothing carries over between attempts except what is stored.
        LoginService service(std::move(hook));
        // Any start other than showing the window counts as a failed login here.
        if (service.prepare(QStringLiteral("Tarvo.sec"), QStringLiteral("English"), QStringLiteral("4.1")) !=
            LoginService::Start::ShowWindow)
            return false;
        const bool ok = service.attempt(code, password);
        // The focus is read before finish, which ends the dialog.
        m_focus = service.focus();
        service.finish(ok);
        return ok;
    }

    // A hook that changes the password as the dialog would, answering the second entry.
    LoginService::ChangePasswordHook changeTo(const QString &oldPassword, const QString &newPassword)
    {
        // Captures both passwords by value, so the hook stays valid after changeTo returns. It
        // ignores the password the login has already checked and supplies newPassword again as the
        // second entry.
        return [=](const QString &code, bool master, const QString &) {
            PasswordChanger changer(code, master);
            ASSERT_TRUE(changer.mayChange());
            changer.change(oldPassword, newPassword, [=] { return newPassword; });
        };
    }

    LoginService::Field m_focus = LoginService::Field::Code;
};

// Runs an action (once) when a message with the given text is shown, then lets the script answer:
// what another user does while the login waits for an answer.
class OnMessage final : public MessageHandler {
  public:
    // Installs itself in the constructor and puts the previous handler back in the destructor. The
    // copy operations are deleted so that restore happens exactly once.
    OnMessage(QString text, std::function<void()> action)
        : m_previous(Messages::handler()), m_text(std::move(text)), m_action(std::move(action))
    {
        Messages::setHandler(this);
    }
    ~OnMessage() override { Messages::setHandler(m_previous); }
    OnMessage(const OnMessage &) = delete;
    OnMessage &operator=(const OnMessage &) = delete;

    int show(const MessageRequest &request) override
    {
        if (request.text == m_text && m_action)
            std::exchange(m_action, {})();
        return m_previous->show(request);
    }
    bool stop(const QString &text) override { return m_previous->stop(text); }
    void beep(MessageIcon kind) override { m_previous->beep(kind); }

  private:
    MessageHandler *m_previous;
    QString m_text;
    std::function<void()> m_action;
};

} // namespace

TEST_F(LoginRules, GoodLoginLeavesCodeFolderAndColour)
{
    addUser(QStringLiteral("Hans"), QStringLiteral("secret"));
    // A User.ini in the user's folder sets a display color, which the login is expected to read
    // into FARBE.
    QDir().mkpath(programFolder() + QStringLiteral("/Hans"));
    ASSERT_TRUE(
        IniFile(programFolder() + QStringLiteral("/Hans/User.ini"))
            .setValue(QStringLiteral("User Settings"), QStringLiteral("Display color"), QStringLiteral("255"))
            .ok());

    ASSERT_TRUE(login(QStringLiteral("hans"), QStringLiteral("secret")));
    EXPECT_EQ(MAK(), QStringLiteral("Hans")); // the code as stored replaces the code as typed
    EXPECT_EQ(MAKORDNER(), programFolder() + QStringLiteral("/Hans"));
    EXPECT_EQ(FARBE(), 255);
    // The computer name is the host name cut to 63 characters.
    EXPECT_EQ(ComputerName(), QSysInfo::machineHostName().left(63));
    EXPECT_TRUE(m_messages.texts().isEmpty()) << qPrintable(m_messages.texts().join(u'\n'));
}

TEST_F(LoginRules, WrongPasswordsAreCountedPerCodeAndSurviveARestart)
{
    // After three wrong passwords in a row the account is made inaktiv.
    setOptions([](OptionsRecord &o) {
        o.disableUser = 1;
        o.noLogins = 3;
    });
    addUser(QStringLiteral("anna"), QStringLiteral("right"));
    addUser(QStringLiteral("bert"), QStringLiteral("right"));

    // Each attempt is a new dialog, as after a restart of the program.
    EXPECT_FALSE(login(QStringLiteral("anna"), QStringLiteral("wrong")));
    EXPECT_EQ(m_focus, LoginService::Field::Password);
    EXPECT_FALSE(login(QStringLiteral("anna"), QStringLiteral("wrong")));
    // A good login by another code does not reset anna's count, because counts are kept per code.
    EXPECT_TRUE(login(QStringLiteral("bert"), QStringLiteral("right")));
    EXPECT_EQ(storedUser(QStringLiteral("anna")).inaktiv, 0);
    m_messages.clear();
    EXPECT_FALSE(login(QStringLiteral("anna"), QStringLiteral("wrong")));
    // The third wrong password shows the lockout message and sets inaktiv; after that even the
    // right password is refused.
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Your login failed for 3 times!")});

    EXPECT_EQ(storedUser(QStringLiteral("anna")).inaktiv, 1);
    EXPECT_EQ(storedUser(QStringLiteral("bert")).inaktiv, 0);
    EXPECT_FALSE(login(QStringLiteral("anna"), QStringLiteral("right")));
    EXPECT_TRUE(login(QStringLiteral("bert"), QStringLiteral("right")));
}

TEST_F(LoginRules, AGoodLoginResetsTheFailedCount)
{
    // With a limit of two, a good login between the two wrong ones sets the count back to zero, so
    // the second wrong password is only the first in a row.
    setOptions([](OptionsRecord &o) {
        o.disableUser = 1;
        o.noLogins = 2;
    });
    addUser(QStringLiteral("anna"), QStringLiteral("right"));
    EXPECT_FALSE(login(QStringLiteral("anna"), QStringLiteral("wrong")));
    EXPECT_TRUE(login(QStringLiteral("anna"), QStringLiteral("right")));
    EXPECT_FALSE(login(QStringLiteral("anna"), QStringLiteral("wrong")));
    EXPECT_EQ(storedUser(QStringLiteral("anna")).inaktiv, 0);
}

TEST_F(LoginRules, AGoodLoginKeepsWhatAnAdministratorChangedMeanwhile)
{
    const QString warning = QStringLiteral("Your Password expires in 3 days.");
    // Runs twice: bert's edit only renames him, while anna's edit also makes her inaktiv.
    for (const bool deactivate : {false, true}) {
        const QString code = deactivate ? QStringLiteral("anna") : QStringLiteral("bert");
        addUser(code, QStringLiteral("pw"), [&](UserRecord &u) {
            u.passwortPermanent = 0;
            u.passwortAblauf = today() + 3;
        });
        // One wrong password first, so fehlversuche is 1 when the good login starts.
        EXPECT_FALSE(login(code, QStringLiteral("wrong")));
        // While the login shows its warning, an administrator edits the user.
        OnMessage administrator(warning, [&] {
            UserRecord edited = storedUser(code);
            edited.name = QStringLiteral("Edited");
            edited.inaktiv = deactivate ? 1 : 0;
            ASSERT_TRUE(AccessSession::repository()->updateUser(code, edited).ok());
        });
        m_messages.clear();
        // Only the deactivated account is refused, and it gets the disabled message right after
        // the warning.
        EXPECT_EQ(login(code, QStringLiteral("pw")), !deactivate);
        EXPECT_EQ(m_messages.texts(),
                  deactivate ? (QStringList{warning, QStringLiteral("Your User account is disabled!")})
                             : QStringList{warning});
        const UserRecord stored = storedUser(code);
        EXPECT_EQ(stored.name, QStringLiteral("Edited")) << qPrintable(code);
        EXPECT_EQ(stored.inaktiv, deactivate ? 1 : 0) << qPrintable(code);
        // The refusal of the account disabled meanwhile counts as a failed attempt too.
        EXPECT_EQ(stored.fehlversuche, deactivate ? 2 : 0) << qPrintable(code);
    }
}

// After the lockout, guessing learns nothing: the right and a wrong password get the same answer
// with the focus in the same field, each attempt is counted, and nobody is logged in or audited.
TEST_F(LoginRules, ADisabledAccountAnswersAnyPasswordAlikeAndCountsEachAttempt)
{
    // Two wrong passwords disable the account; auditLogin is set so the test can confirm that no
    // refused attempt is logged.
    setOptions([](OptionsRecord &o) {
        o.disableUser = 1;
        o.noLogins = 2;
        o.auditLogin = 1;
    });
    addUser(QStringLiteral("ab"), QStringLiteral("right"));
    EXPECT_FALSE(login(QStringLiteral("ab"), QStringLiteral("wrong1")));
    EXPECT_FALSE(login(QStringLiteral("ab"), QStringLiteral("wrong2")));
    ASSERT_EQ(storedUser(QStringLiteral("ab")).inaktiv, 1);

    const QStringList disabled{QStringLiteral("Your User account is disabled!")};
    // Starts from the count after the lockout, so each refused attempt below must raise it by
    // exactly one.
    qint32 count = storedUser(QStringLiteral("ab")).fehlversuche;
    for (const QString &password :
         {QStringLiteral("right"), QStringLiteral("wrong3"), QStringLiteral("right")}) {
        m_messages.clear();
        // The focus is preset to Password, so the check below shows the service really moved it to
        // Code.
        m_focus = LoginService::Field::Password;
        EXPECT_FALSE(login(QStringLiteral("ab"), password)) << qPrintable(password);
        EXPECT_EQ(m_messages.texts(), disabled) << qPrintable(password);
        EXPECT_EQ(m_focus, LoginService::Field::Code) << qPrintable(password);
        EXPECT_TRUE(MAK().isEmpty()) << qPrintable(password);
        EXPECT_EQ(storedUser(QStringLiteral("ab")).fehlversuche, ++count) << qPrintable(password);
    }
    // No login was recorded, although auditing is on.
    auto logins = AccessSession::repository()->logins();
    ASSERT_TRUE(logins.ok());
    EXPECT_TRUE(logins->empty());
    // Enabled again by an administrator, the right password gets in and the count starts anew.
    UserRecord user = storedUser(QStringLiteral("ab"));
    user.inaktiv = 0;
    ASSERT_TRUE(AccessSession::repository()->updateUser(QStringLiteral("ab"), user).ok());
    EXPECT_TRUE(login(QStringLiteral("ab"), QStringLiteral("right")));
    EXPECT_EQ(storedUser(QStringLiteral("ab")).fehlversuche, 0);
}

TEST_F(LoginRules, CodesThatCannotNameAFolderAreRefused)
{
    // Codes with path separators, dots, a drive colon, a wildcard or nothing at all would not give
    // a usable user folder. They are saved as users first, so the refusal comes from the code
    // itself and not from a missing user.
    for (const QString &code :
         {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("a\\b"), QStringLiteral(".."),
          QStringLiteral("a:b"), QStringLiteral("a*"), QStringLiteral("")}) {
        addUser(code, QStringLiteral("pw"));
        m_messages.clear();
        EXPECT_FALSE(login(code, QStringLiteral("pw"))) << qPrintable(code);
        // The message is the same one an unknown code gets.
        EXPECT_EQ(m_messages.texts(), QStringList{code + QStringLiteral(" is not a valid User!")});
        EXPECT_EQ(MAKORDNER(), programFolder());
    }
    // No user folder was made under the program folder, and nothing named x appeared in the
    // fixture's temporary directory.
    EXPECT_EQ(QDir(programFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    EXPECT_FALSE(QFileInfo::exists(m_dir.path() + QStringLiteral("/x")));
}

TEST_F(LoginRules, AccountRules)
{
    const QString host = QSysInfo::machineHostName();
    struct Case {
        const char *name;
        std::function<void(UserRecord &)> edit;
        bool ok;
        QString message;
    };
    // A typ 2 account is still valid on its gueltigBis day and expired from the day after.
    const qint32 yesterday = today() - 1;
    const std::vector<Case> cases = {
        {"temporary until today",
         [&](UserRecord &u) {
             u.typ = 2;
             u.gueltigBis = today();
         },
         true,
         {}},
        {"temporary until yesterday",
         [&](UserRecord &u) {
             u.typ = 2;
             u.gueltigBis = yesterday;
         },
         false,
         QStringLiteral("Your User account was expired at ") +
             Picture::format(qint64(yesterday), QStringLiteral("@D017B")) + QStringLiteral(" !")},
        {"temporary without a last day", [](UserRecord &u) { u.typ = 2; }, false,
         QStringLiteral("Your User account was expired at  !")},
        {"deactivated", [](UserRecord &u) { u.inaktiv = 1; }, false,
         QStringLiteral("Your User account is disabled!")},
        {"bound to this computer in small letters",
         [&](UserRecord &u) { u.computerName = host.toLower(); },
         true,
         {}},
        {"bound to another computer", [](UserRecord &u) { u.computerName = QStringLiteral("otherbox"); },
         false, QStringLiteral("You are only allowed to login to the computer OTHERBOX!")},
    };
    int n = 0;
    for (const auto &c : cases) {
        // Each case gets its own code, u1 to u6, so no case sees another's record.
        const QString code = QStringLiteral("u%1").arg(++n);
        addUser(code, QStringLiteral("pw"), c.edit);
        m_messages.clear();
        EXPECT_EQ(login(code, QStringLiteral("pw")), c.ok) << c.name;
        EXPECT_EQ(m_messages.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name;
        // Every refusal puts the focus on the code field and leaves MAK empty.
        if (!c.ok) {
            EXPECT_EQ(m_focus, LoginService::Field::Code) << c.name;
            EXPECT_TRUE(MAK().isEmpty()) << c.name;
        }
    }
}

TEST_F(LoginRules, UnknownCodeAndWrongPasswordAreRefused)
{
    addUser(QStringLiteral("anna"), QStringLiteral("right"));
    EXPECT_FALSE(login(QStringLiteral("nobody"), QStringLiteral("x")));
    // "Right" differs from "right" only in case and is still refused.
    EXPECT_FALSE(login(QStringLiteral("anna"), QStringLiteral("Right"))); // letters compared with their case
    // The two refusals give different messages: one for an unknown code, one for a wrong password.
    EXPECT_EQ(m_messages.texts(), (QStringList{QStringLiteral("nobody is not a valid User!"),
                                               QStringLiteral("Invalid Password for User anna.")}));
}

TEST_F(LoginRules, AnExpiredPasswordMustBeChangedAndMovesTheExpiry)
{
    // A password whose passwortAblauf is today counts as expired. passwortErneuern sets how many
    // days a new password lasts.
    const auto expired = [&](UserRecord &u) {
        u.passwortPermanent = 0;
        u.passwortErneuern = 30;
        u.passwortAblauf = today();
    };
    addUser(QStringLiteral("anna"), QStringLiteral("old"), expired);
    addUser(QStringLiteral("bert"), QStringLiteral("old"), expired);

    ASSERT_TRUE(login(QStringLiteral("anna"), QStringLiteral("old"),
                      changeTo(QStringLiteral("old"), QStringLiteral("new"))));
    // After the change, the expiry moves to today + passwortErneuern, here today + 30.
    EXPECT_EQ(storedUser(QStringLiteral("anna")).passwortAblauf, today() + 30);
    EXPECT_TRUE(PasswordHash::verify(storedUser(QStringLiteral("anna")).passwort, QStringLiteral("new")));

    // A dialog left without a change keeps the expiry where it was and lets nobody in.
    m_messages.clear();
    // A hook that changes nothing stands for a dialog that was closed without a change: the login
    // fails, and the user sees the expiry message followed by the not-changed message.
    EXPECT_FALSE(
        login(QStringLiteral("bert"), QStringLiteral("old"), [](const QString &, bool, const QString &) {}));
    EXPECT_EQ(storedUser(QStringLiteral("bert")).passwortAblauf, today());
    EXPECT_EQ(m_messages.texts(),
              (QStringList{QStringLiteral("Your Password is expired.|You now have to change your Password."),
                           QStringLiteral("Password not changed!")}));
}

TEST_F(LoginRules, ExpiryWarningNamesTheDaysLeft)
{
    addUser(QStringLiteral("anna"), QStringLiteral("pw"), [&](UserRecord &u) {
        u.passwortPermanent = 0;
        u.passwortAblauf = today() + 3;
    });
    EXPECT_TRUE(login(QStringLiteral("anna"), QStringLiteral("pw")));
    // Three days before expiry the login succeeds and shows only the warning.
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Your Password expires in 3 days.")});
}

TEST_F(LoginRules, TheMasterDefaultOfANewStoreMustChooseAPassword)
{
    // A new store has the master code wkz, and its default password has to be changed at the first
    // login.
    EXPECT_EQ(AccessSession::state().options.masterMak, QStringLiteral("wkz"));
    // Without a change the default does not let anybody in.
    // The change is handed the password the login has just checked, not to ask for it again.
    QString verified;
    // The hook gets the just-checked password as its third argument and changes nothing, so the
    // login is refused.
    EXPECT_FALSE(login(QStringLiteral("wkz"), QStringLiteral("tramb"),
                       [&verified](const QString &, bool, const QString &password) { verified = password; }));
    EXPECT_EQ(verified, QStringLiteral("tramb"));
    EXPECT_TRUE(login(QStringLiteral("wkz"), QStringLiteral("tramb"),
                      changeTo(QStringLiteral("tramb"), QStringLiteral("Str0ng"))));
    // After the change, the master login is shown in StatusBenutzer.
    EXPECT_EQ(VUVUZU_GETVALUE(QStringLiteral("StatusBenutzer")), QStringLiteral("Master Login"));

    bool asked = false;
    // The old default password is now refused, and the new one logs in without calling the hook
    // again.
    EXPECT_FALSE(login(QStringLiteral("wkz"), QStringLiteral("tramb"),
                       [&](const QString &, bool, const QString &) { asked = true; }));
    EXPECT_TRUE(login(QStringLiteral("wkz"), QStringLiteral("Str0ng"),
                      [&](const QString &, bool, const QString &) { asked = true; }));
    EXPECT_FALSE(asked);
    // No built-in master code exists.
    EXPECT_FALSE(login(QStringLiteral("vq"), QStringLiteral("kolvin")));
}

TEST_F(LoginRules, WithoutPasswordsTheMasterCodeAloneLogsIn)
{
    setOptions([](OptionsRecord &o) { o.requirePassword = 0; });
    addUser(QStringLiteral("anna"), QStringLiteral("pw"));
    // With requirePassword set to 0, the master code logs in with an empty password and a user
    // logs in with any text.
    EXPECT_TRUE(login(QStringLiteral("wkz"), QString()));
    EXPECT_TRUE(login(QStringLiteral("anna"), QStringLiteral("anything")));
}

TEST_F(LoginRules, TheMasterCodeIsOneCodeInAnyCase)
{
    setOptions([](OptionsRecord &o) { o.requirePassword = 0; });
    // Typed in capitals, the master code is stored in lower case, and its folder uses the
    // lower-case name.
    EXPECT_TRUE(login(QStringLiteral("WKZ"), QString()));
    EXPECT_EQ(MAK(), QStringLiteral("wkz"));
    EXPECT_EQ(MAKORDNER(), programFolder() + QStringLiteral("/wkz"));
    EXPECT_EQ(VUVUZU_GETVALUE(QStringLiteral("StatusBenutzer")), QStringLiteral("Master Login"));
}

TEST_F(LoginRules, AuditedLoginsAreLogged)
{
    setOptions([](OptionsRecord &o) { o.auditLogin = 1; });
    addUser(QStringLiteral("anna"), QStringLiteral("pw"));
    ASSERT_TRUE(login(QStringLiteral("anna"), QStringLiteral("pw")));
    auto logins = AccessSession::repository()->logins();
    ASSERT_TRUE(logins.ok());
    ASSERT_EQ(logins->size(), 1u);
    // One record per audited login, holding the code, today's date, a time above zero and the host
    // name cut to 35 characters.
    EXPECT_EQ(logins->front().mak, QStringLiteral("anna"));
    EXPECT_EQ(logins->front().date, today());
    EXPECT_GT(logins->front().time, 0);
    EXPECT_EQ(logins->front().computer, QSysInfo::machineHostName().left(35));
}

TEST_F(LoginRules, DisabledChecksLogInWithoutAWindow)
{
    // With the security check off, prepare logs in by itself: no window, no user code, and the
    // control check returns 1.
    setOptions([](OptionsRecord &o) { o.disableSecCheck = 1; });
    LoginService service({});
    EXPECT_EQ(service.prepare(QStringLiteral("Tarvo.sec"), QStringLiteral("English"), QStringLiteral("4.1")),
              LoginService::Start::LoggedInWithoutWindow);
    EXPECT_TRUE(MAK().isEmpty());
    EXPECT_EQ(VUVUZU_CHECKCONTROL(QStringLiteral("UpdateBugs:?Insert")), 1);
}

TEST_F(LoginRules, LanguageAndInformationString)
{
    LoginService service({});
    // The third argument holds the version and the charset 204, separated by U+00B0.
    ASSERT_EQ(service.prepare(QStringLiteral("Tarvo.sec"), QStringLiteral("Deutsch"),
                              QStringLiteral("4.1") + QChar(0xB0) + QStringLiteral("204")),
              LoginService::Start::ShowWindow);
    EXPECT_EQ(service.version(), QStringLiteral("4.1"));
    EXPECT_EQ(service.charset(), 204);
    // Deutsch selects the help file Vuvuzud.chm and leaves German texts as they are.
    EXPECT_EQ(AccessSession::state().helpFile, QStringLiteral("Vuvuzud.chm"));
    EXPECT_EQ(translateVuvuzu(QStringLiteral("Passwort ändern")), QStringLiteral("Passwort ändern"));
    // Calling prepare again on the same service switches to English (UK), which selects Vuvuzu.chm
    // and translated texts.
    ASSERT_EQ(service.prepare(QStringLiteral("Tarvo.sec"), QStringLiteral("English (UK)"), QString()),
              LoginService::Start::ShowWindow);
    EXPECT_EQ(AccessSession::state().helpFile, QStringLiteral("Vuvuzu.chm"));
    EXPECT_EQ(translateVuvuzu(QStringLiteral("Passwort ändern")), QStringLiteral("Change Password"));
}

class NewStore : public AccessFixture {};

TEST_F(NewStore, AnsweringNoCreatesNothing)
{
    // With No as the answer, prepare leaves nobody logged in, asks once about the missing file,
    // and creates no file.
    m_messages.answer(Button::No);
    LoginService service({});
    EXPECT_EQ(service.prepare(QStringLiteral("Tarvo.sec"), QStringLiteral("English"), QString()),
              LoginService::Start::NobodyLoggedIn);
    EXPECT_EQ(m_messages.texts(),
              QStringList{QStringLiteral("The Security file \"") + dataFolder() +
                          QStringLiteral("/Vuvuzu.db\" could not be found!|Should it be created now?")});
    EXPECT_FALSE(QFileInfo::exists(dataFolder() + QStringLiteral("/Vuvuzu.db")));
}

TEST_F(NewStore, AnsweringYesCreatesTheCatalogue)
{
    createStore();
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("/Vuvuzu.db")));
    auto resources = AccessSession::repository()->resources();
    ASSERT_TRUE(resources.ok());
    // A new store comes with its catalogue of resources, more than 100 of them.
    EXPECT_GT(resources->size(), 100u);
}

// A "Vuvuzu.db" that is there but holds no access store: emptied by a disk fault or by anybody
// who can write to the share, or not ours at all.
struct StoreFile final {
    const char *name;
    std::function<void(const QString &folder, const QString &file)> make;
    // When true, the file is treated as missing and the user is asked whether to create it. When
    // false, it is refused with its own error.
    bool isAStoreToMake; // else it is refused with its error, without the question
};

// Makes googletest print a case by its name instead of its bytes.
void PrintTo(const StoreFile &file, std::ostream *out)
{
    *out << file.name;
}

void writeFile(const QString &file, const QByteArray &bytes)
{
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bytes), bytes.size());
}

// The inner block ends every use of the connection before removeDatabase, which Qt needs to remove
// it cleanly.
void runSql(const QString &file, const QString &sql)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(sql)) << qPrintable(q.lastError().text());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("maker"));
}

QByteArray contents(const QString &file)
{
    QFile in(file);
    // A missing file gives a marker in place of its contents, so a comparison before and after
    // also catches a deleted file.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(missing)");
}

class ExistingStoreFile : public AccessFixture, public ::testing::WithParamInterface<StoreFile> {};

TEST_P(ExistingStoreFile, IsAskedForOrRefusedAndNeverWrittenWithoutYes)
{
    const QString file = dataFolder() + QStringLiteral("/Vuvuzu.db");
    // Creates the kind of file this case stands for at the store's path.
    GetParam().make(dataFolder(), file);
    const QByteArray before = contents(file);
    const QString question = QStringLiteral("The Security file \"") + dataFolder() +
                             QStringLiteral("/Vuvuzu.db\" could not be found!|Should it be created now?");

    m_messages.answer(Button::No);
    {
        // The service lives in its own block, so it is gone before the session is reset.
        LoginService service({});
        EXPECT_EQ(service.prepare(QStringLiteral("Tarvo.sec"), QStringLiteral("English"), QString()),
                  LoginService::Start::NobodyLoggedIn);
    }
    AccessSession::reset();
    setPFAD(dataFolder());
    // Whatever the kind, a No answer leaves the file's bytes unchanged.
    EXPECT_EQ(contents(file), before);
    if (!GetParam().isAStoreToMake) {
        // A refused file shows exactly one message, and it is not the create question.
        ASSERT_EQ(m_messages.texts().size(), 1);
        EXPECT_NE(m_messages.texts().front(), question);
        return;
    }
    EXPECT_EQ(m_messages.texts(), QStringList{question});

    // Yes makes the store in the file, with the default master access.
    createStore();
    auto options = AccessSession::repository()->options();
    ASSERT_TRUE(options.ok() && options->has_value());
    EXPECT_EQ((*options)->masterMak, QStringLiteral("wkz"));
}

// Five kinds of file. The first three hold no access store and may become one: zero bytes, a
// SQLite file with only a user_version and no tables, and a store file opened through data::Store.
// The last two are refused: one holds an unrelated table, and one is 4096 bytes of 'x' with no
// SQLite header.
const StoreFile kStoreFiles[] = {
    {"Emptied", [](const QString &, const QString &file) { writeFile(file, {}); }, true},
    {"SqliteWithoutTables",
     [](const QString &, const QString &file) { runSql(file, QStringLiteral("PRAGMA user_version = 7")); },
     true},
    {"OursWithoutTheAccessTables",
     [](const QString &folder, const QString &) {
         auto store = data::Store::forFolder(folder, QStringLiteral("Vuvuzu"));
         ASSERT_TRUE(store.ok());
         ASSERT_TRUE((*store)->connection().ok());
     },
     true},
    {"Foreign",
     [](const QString &, const QString &file) { runSql(file, QStringLiteral("CREATE TABLE Invoices(x)")); },
     false},
    {"Damaged", [](const QString &, const QString &file) { writeFile(file, QByteArray(4096, 'x')); }, false},
};

INSTANTIATE_TEST_SUITE_P(Vuvuzu, ExistingStoreFile, ::testing::ValuesIn(kStoreFiles),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace tarvo::access::test
