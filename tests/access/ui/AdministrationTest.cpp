/*
 * Exercises the access administration windows: the user list, the user form, the options form, the
 * login log, the user picker and help. Each test seeds users, options or session state through the
 * fixture, builds a window, then drives its buttons or public methods directly. It checks what the
 * window shows, what the repository then holds, and what reached the fixture's two recorders:
 * m_desktop.urls for opened links and m_messages for shown messages. Session changes such as a
 * master login or the language are made before building the window that should see them. The two
 * helpers gather every shown text and check a list's column layout once the window is on screen.
 */
#include "AdministrationFixture.h"
#include "access/AccessSession.h"
#include "access/DayClock.h"
#include "access/PasswordHash.h"
#include "access/UserAccount.h"
#include "access/Vuvuzu.h"
#include "access/VuvuzuPaths.h"
#include "access/ui/AccessHelp.h"
#include "access/ui/BrowseLogins.h"
#include "access/ui/Parameter.h"
#include "access/ui/UpdateBenutzer.h"
#include "access/ui/VuvuzuAdministration.h"
#include "access/ui/Vuvuzu_BrowseUsers.h"
#include "platform/desktop/Desktop.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/Translator.h"
#include "support/Mnemonics.h"
#include "support/TabWalk.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>

namespace tarvo::access::test {

namespace {

// Every text a window shows or holds in its controls.
QStringList allTexts(const QWidget *window)
{
    QStringList texts;
    // Both the held and the drawn text are taken: a password-mode edit draws only mask characters,
    // so displayText alone would hide a held secret and text alone would miss what is drawn.
    for (auto *e : window->findChildren<QLineEdit *>())
        texts << e->text() << e->displayText();
    for (auto *l : window->findChildren<QLabel *>())
        texts << l->text();
    for (auto *c : window->findChildren<QComboBox *>())
        texts << c->currentText();
    // Cells that were never set have no item and are skipped.
    for (auto *t : window->findChildren<QTableWidget *>())
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                if (auto *item = t->item(r, c))
                    texts << item->text();
    return texts;
}

// Opened, the window's list shows every column whole, heading and values, with no scroll bar
// across it, and lies whole inside the window.
void expectColumnsWhole(QWidget &window, const QTableWidget *list)
{
    // Showing the window and running the event loop lets layouts and header resizing settle;
    // geometries read before that are not final.
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(window.rect().contains(list->geometry()))
        << qPrintable(window.objectName()) << " " << list->geometry().right() << " in " << window.width();
    const QHeaderView *header = list->horizontalHeader();
    // sizeHintForColumn is public in QAbstractItemView but protected in QTableView, so it is
    // called through the base pointer; the call still reaches the table's version.
    const QAbstractItemView *view = list;
    // Each section must be at least as wide as the larger of its caption's hint and its widest
    // value's hint, so neither the heading nor any value is cut.
    for (int c = 0; c < header->count(); ++c)
        EXPECT_GE(header->sectionSize(c), std::max(header->sectionSizeHint(c), view->sizeHintForColumn(c)))
            << qPrintable(window.objectName()) << " column " << c;
    // When the summed section widths fit the viewport, no horizontal scroll bar is needed.
    EXPECT_LE(header->length(), list->viewport()->width()) << qPrintable(window.objectName());
}

} // namespace

TEST_F(Administration, NoWindowEverHoldsAStoredPassword)
{
    // A master login gives the options form its master tab, so the master password field exists
    // and is checked too.
    AccessSession::change([](SessionState &s) { s.masterLogin = true; });
    const UserRecord anna = storedUser(QStringLiteral("anna"));
    // The secrets cover known plain passwords, anna's stored hash and the hash prefix, so no plain
    // text and no hash text may appear anywhere.
    const QStringList secrets{QStringLiteral("annas-secret"), QStringLiteral("first1"), anna.passwort,
                              QStringLiteral("$argon2")};

    UpdateBenutzer form(Request::Change, QStringLiteral("anna"));
    ASSERT_TRUE(form.isReady());
    EXPECT_TRUE(form.passwordField()->text().isEmpty());
    ASSERT_EQ(form.historyList()->rowCount(), 1);
    // The password history shows a mask in place of each stored entry.
    EXPECT_EQ(form.historyList()->item(0, 0)->text(), QStringLiteral("********"));
    Parameter parameter;
    ASSERT_TRUE(parameter.isReady());
    EXPECT_TRUE(parameter.masterPassword()->text().isEmpty());
    for (const QWidget *window :
         {static_cast<const QWidget *>(&form), static_cast<const QWidget *>(&parameter)})
        for (const QString &text : allTexts(window))
            for (const QString &secret : secrets)
                EXPECT_FALSE(!secret.isEmpty() && text.contains(secret, Qt::CaseInsensitive))
                    << qPrintable(window->objectName()) << " shows " << qPrintable(text);
}

TEST_F(Administration, TheUserListShowsCaptionsColoursAndRefusesAMailWithoutAddress)
{
    // ben is inactive and has a mail address; tim has type 2, a validity that ended yesterday and
    // a phone number but no mail address.
    addUser(QStringLiteral("ben"), QStringLiteral("pw"), [](UserRecord &u) {
        u.inaktiv = 1;
        u.email = QStringLiteral("ben@example.org");
    });
    addUser(QStringLiteral("tim"), QStringLiteral("pw"), [](UserRecord &u) {
        u.typ = 2;
        u.gueltigBis = DayClock::today() - 1;
        u.telefon = QStringLiteral("+4930123");
    });
    // A caption in the ini file overrides the Insert button's text, while Change keeps its
    // built-in caption.
    ASSERT_TRUE(IniFile(VuvuzuPaths::vuvuzuIni())
                    .setValue(QStringLiteral("Vuvuzu"), QStringLiteral("Insert"), QStringLiteral("&Neu"))
                    .ok());
    VuvuzuAdministration window;
    EXPECT_EQ(window.findChild<QPushButton *>(QStringLiteral("Insert"))->text(), QStringLiteral("&Neu"));
    EXPECT_EQ(window.findChild<QPushButton *>(QStringLiteral("Change"))->text(), QStringLiteral("Ch&ange"));
    // Three rows: the fixture's anna plus ben and tim.
    ASSERT_EQ(window.list()->rowCount(), 3);
    expectColumnsWhole(window, window.list());
    // A user added while the window is open widens it as far as its values need.
    addUser(QStringLiteral("zoe"), QStringLiteral("pw"), [](UserRecord &u) {
        u.name = QStringLiteral("Schmidt-Westerhagen von Hohenzollern-Sigmaringen");
        u.email = QStringLiteral("zoe.schmidt-westerhagen@verwaltung.example.org");
    });
    // fill re-reads the store, so the new user appears and the columns are checked again against
    // the longer values.
    window.fill();
    expectColumnsWhole(window, window.list());
    ASSERT_EQ(window.list()->rowCount(), 4);
    // Finds a user's row by the code in column 1, or -1 if that code is not listed.
    const auto row = [&](const QString &code) {
        for (int r = 0; r < window.list()->rowCount(); ++r)
            if (window.list()->item(r, 1)->text() == code)
                return r;
        return -1;
    };
    // Only the inactive ben is drawn in this colour; the expired tim is not. Both carry an icon in
    // column 0, and anna, neither inactive nor expired, has none.
    EXPECT_EQ(window.list()->item(row(QStringLiteral("ben")), 1)->foreground().color(),
              QColor(0x80, 0x80, 0xC0));
    EXPECT_FALSE(window.list()->item(row(QStringLiteral("ben")), 0)->icon().isNull());
    EXPECT_FALSE(window.list()->item(row(QStringLiteral("tim")), 0)->icon().isNull());
    EXPECT_NE(window.list()->item(row(QStringLiteral("tim")), 1)->foreground().color(),
              QColor(0x80, 0x80, 0xC0));
    EXPECT_TRUE(window.list()->item(row(QStringLiteral("anna")), 0)->icon().isNull());

    // anna has no mail address, so a message is shown and nothing is opened; ben's address is
    // handed to the desktop as a mailto link.
    window.selectCode(QStringLiteral("anna"));
    window.mailUser();
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("No address specified!")});
    window.selectCode(QStringLiteral("ben"));
    window.mailUser();
    EXPECT_EQ(m_desktop.urls, QStringList{QStringLiteral("mailto:ben@example.org")});

    // The form's mail button fails for tim and adds a second message, and its phone button adds a
    // tel link after ben's mailto, at index 1.
    UpdateBenutzer form(Request::Change, QStringLiteral("tim"));
    form.findChild<QPushButton *>(QStringLiteral("SendMail"))->click();
    form.findChild<QPushButton *>(QStringLiteral("DialPhone"))->click();
    EXPECT_EQ(m_desktop.urls.value(1), QStringLiteral("tel:+4930123"));
    EXPECT_EQ(m_messages.texts().size(), 2) << "tim has no mail address";
}

TEST_F(Administration, TheOptionsFormStampsOnlyAChangeOfTheMasterAccess)
{
    // The fixture's default session is a user login, which sees only the first tab.
    Parameter userForm;
    EXPECT_EQ(userForm.tabs()->count(), 1) << "a user login does not see the master access";
    userForm.number("NOPASSWORD")->setValue(5);
    userForm.accept();
    auto stored = AccessSession::repository()->options()->value();
    EXPECT_EQ(stored.noPassword, 5);
    // Changing only the no-password setting leaves the master change stamp at 0, and the session's
    // copy of the options is updated at once.
    EXPECT_EQ(stored.masterChangeDate, 0);
    EXPECT_EQ(AccessSession::state().options.noPassword, 5);

    AccessSession::change([](SessionState &s) {
        s.masterLogin = true;
        s.mak = QStringLiteral("wkz");
    });
    // Under a master login with a code the form shows two tabs; a new master password is stored as
    // a hash and stamped with today and that code.
    Parameter masterForm;
    EXPECT_EQ(masterForm.tabs()->count(), 2);
    masterForm.masterPassword()->setText(QStringLiteral("N3wMaster"));
    masterForm.accept();
    stored = AccessSession::repository()->options()->value();
    EXPECT_TRUE(PasswordHash::verify(stored.masterPassword, QStringLiteral("N3wMaster")));
    EXPECT_EQ(stored.masterChangeDate, DayClock::today());
    EXPECT_EQ(stored.masterChangeMak, QStringLiteral("wkz"));

    Parameter off;
    // Ticking the box disables the dependent controls at once, without accepting the form.
    off.box("DISABLESECCHECK")->setChecked(true);
    EXPECT_FALSE(off.box("AUDITLOGIN")->isEnabled());
    EXPECT_FALSE(off.number("MINPASSWORDLEN")->isEnabled());
}

TEST_F(Administration, TheLoginLogListsNewestFirstAndDeletesForGood)
{
    auto repository = AccessSession::repository();
    const qint32 day = DayClock::today();
    // Two logins on one day, differing only by time (100001 and 200001) and machine.
    ASSERT_TRUE(repository->addLogin({QStringLiteral("anna"), day, 100001, QStringLiteral("pc1")}).ok());
    ASSERT_TRUE(repository->addLogin({QStringLiteral("anna"), day, 200001, QStringLiteral("pc2")}).ok());
    BrowseLogins window;
    ASSERT_EQ(window.list()->rowCount(), 2);
    expectColumnsWhole(window, window.list());
    // Newest first: the later time, pc2, is in row 0.
    EXPECT_EQ(window.list()->item(0, 3)->text(), QStringLiteral("pc2"));
    window.list()->selectRow(0);
    // The recorder's answer is set before deleteRow asks for its confirmation.
    m_messages.answer(Button::Yes);
    window.deleteRow();
    ASSERT_EQ(window.list()->rowCount(), 1);
    EXPECT_EQ(window.list()->item(0, 3)->text(), QStringLiteral("pc1"));
    // A new window re-reads the store, so the single row shows the deletion was stored.
    BrowseLogins again;
    EXPECT_EQ(again.list()->rowCount(), 1);
}

TEST_F(Administration, HelpOpensTheTopicOfTheWindowAndTabInFrontOrSaysWhatIsMissing)
{
    AccessSession::change([](SessionState &s) { s.helpFile = QStringLiteral("Vuvuzu.chm"); });
    const QString folder = programFolder() + QStringLiteral("/help/Vuvuzu/");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Topic pages only need to exist, so they are created empty.
    for (const char *topic : {"Security System Help.htm", "NewTopic4.htm", "NewTopic5.htm", "NewTopic7.htm",
                              "NewTopic8.htm", "NewTopic2.htm"}) {
        QFile page(folder + QLatin1String(topic));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    }
    // Clears the recorded links, clicks the window's Help button and returns the file name of the
    // first link opened, or an empty string when none was.
    const auto pressed = [&](QWidget &window) {
        m_desktop.urls.clear();
        window.findChild<QPushButton *>(QStringLiteral("Help"))->click();
        return m_desktop.urls.isEmpty() ? QString() : QUrl(m_desktop.urls.constFirst()).fileName();
    };
    VuvuzuAdministration administration;
    EXPECT_EQ(pressed(administration), QStringLiteral("Security System Help.htm"));
    BrowseLogins logins;
    EXPECT_EQ(pressed(logins), QStringLiteral("NewTopic2.htm"));
    Parameter options;
    EXPECT_EQ(pressed(options), QStringLiteral("NewTopic8.htm"));

    UpdateBenutzer form(Request::Change, QStringLiteral("anna"));
    // Each tab of the user form has its own topic; tab 3 has none and opens nothing, and the check
    // after the loop shows it shows no message either.
    const std::pair<int, QString> byTab[] = {{0, QStringLiteral("NewTopic4.htm")},
                                             {1, QStringLiteral("NewTopic5.htm")},
                                             {2, QStringLiteral("NewTopic7.htm")},
                                             {3, QString()}};
    for (const auto &[tab, topic] : byTab) {
        form.tabs()->setCurrentIndex(tab);
        EXPECT_EQ(pressed(form), topic) << qPrintable(form.tabs()->tabText(tab));
    }
    EXPECT_TRUE(m_messages.texts().isEmpty()) << qPrintable(m_messages.texts().join(u'\n'));

    // The window's help key does what the button does; a page that is not there is said.
    QFile::remove(folder + QStringLiteral("NewTopic4.htm"));
    form.tabs()->setCurrentIndex(0);
    // The key is sent to the tab's page, not the window, so it must travel up to the window's help
    // handling.
    QTest::keyClick(form.tabs()->currentWidget(), Qt::Key_F1);
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("The help page \"") + folder +
                                              QStringLiteral("NewTopic4.htm\" could not be found!")});
    EXPECT_TRUE(m_desktop.urls.isEmpty());

    // With no help file set, show returns false and adds a second message.
    AccessSession::change([](SessionState &s) { s.helpFile.clear(); });
    EXPECT_FALSE(AccessHelp::show(QStringLiteral("NewTopic2.htm")));
    EXPECT_EQ(m_messages.texts().size(), 2);
}

TEST_F(Administration, TheUserPickerCallsAndMailsTheUserOfTheSelectedRowInEitherOrder)
{
    // zed has both a phone number and a mail address, unlike the fixture's anna.
    addUser(QStringLiteral("zed"), QStringLiteral("pw"), [](UserRecord &u) {
        u.name = QStringLiteral("Adler");
        u.telefon = QStringLiteral("+4930111");
        u.email = QStringLiteral("zed@example.org");
    });
    // The picker is opened with the code "ab", which stays its result unless a row is chosen.
    Vuvuzu_BrowseUsers picker(QStringLiteral("ab"));
    expectColumnsWhole(picker, picker.list());
    const auto rowOf = [&](const QString &code) {
        for (int r = 0; r < picker.list()->rowCount(); ++r)
            if (picker.list()->item(r, 1)->text() == code)
                return r;
        return -1;
    };
    // Each tab-bar index is tried, with the row selected again after each switch, so the buttons
    // act on the selected user whatever the list order.
    for (int order : {0, 1}) {
        picker.findChild<QTabBar *>()->setCurrentIndex(order);
        m_desktop.urls.clear();
        picker.list()->selectRow(rowOf(QStringLiteral("zed")));
        picker.findChild<QPushButton *>(QStringLiteral("Phone"))->click();
        picker.findChild<QPushButton *>(QStringLiteral("EMail"))->click();
        EXPECT_EQ(m_desktop.urls,
                  (QStringList{QStringLiteral("tel:+4930111"), QStringLiteral("mailto:zed@example.org")}))
            << "order " << order;
    }
    // anna has no mail address, so only the message is recorded, and nothing chosen leaves the
    // result at the given code.
    picker.list()->selectRow(rowOf(QStringLiteral("anna")));
    picker.findChild<QPushButton *>(QStringLiteral("EMail"))->click();
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("No address specified!")});
    EXPECT_EQ(picker.result(), QStringLiteral("ab"));
}

// The call and mail buttons of both user lists speak the language of the session.
TEST_F(Administration, TheCallAndMailButtonsOfTheUserListsSpeakTheSessionsLanguage)
{
    const struct {
        bool english;
        QString phone;
        QString mail;
    } languages[] = {{true, QStringLiteral("Call Phone number"), QStringLiteral("Send EMail")},
                     {false, QStringLiteral("Telefonnummer wählen"), QStringLiteral("EMail schreiben")}};
    // Both windows are built after the language is set, so each picks up its captions then.
    for (const auto &language : languages) {
        AccessSession::change([&](SessionState &s) { s.english = language.english; });
        VuvuzuAdministration window;
        Vuvuzu_BrowseUsers picker(QStringLiteral("ab"));
        for (QWidget *w : {static_cast<QWidget *>(&window), static_cast<QWidget *>(&picker)}) {
            EXPECT_EQ(w->findChild<QPushButton *>(QStringLiteral("Phone"))->text(), language.phone);
            EXPECT_EQ(w->findChild<QPushButton *>(QStringLiteral("EMail"))->text(), language.mail);
        }
    }
}

// The administration's menu is opened with its Alt key, which no button of the window takes, and
// Tab goes through the user form's controls, tab by tab, in reading order; in either language.
TEST_F(Administration, NoButtonTakesTheMenusAltKeyAndTabReadsTheUserFormInOrder)
{
    for (const bool english : {true, false}) {
        AccessSession::change([english](SessionState &s) { s.english = english; });
        // German captions need the translator's table; it is cleared at the end of the loop so
        // later windows and tests start without it.
        if (!english)
            Translator::instance().addTable();
        const char *language = english ? "English: " : "German: ";
        {
            VuvuzuAdministration administration;
            administration.show();
            QApplication::processEvents();
            const auto *menus = administration.findChild<QMenuBar *>();
            ASSERT_NE(menus, nullptr);
            const QStringList clashes = tarvo::test::mnemonicClashes(&administration, menus, true);
            EXPECT_TRUE(clashes.isEmpty()) << language << clashes.join(u'\n').toStdString();
            // Closing before the next language keeps this window out of the next checks.
            administration.reject();
        }
        UpdateBenutzer form(Request::Change, QStringLiteral("anna"));
        form.show();
        // The form must be shown for the tab walk to find focusable controls.
        const QStringList faults = tarvo::test::tabWalkFaults(&form);
        EXPECT_TRUE(faults.isEmpty()) << language << faults.join(u'\n').toStdString();
        form.reject();
        Translator::instance().clear();
    }
}

} // namespace tarvo::access::test
