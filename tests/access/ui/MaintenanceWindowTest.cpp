/*
 * Tests the program-maintenance window ProgrammWartungen against a copy of the program started
 * inside the test. ListeningCopy starts a NetNode on the local host with the keys read from the
 * data folder. It attaches a close-down server whose events are queued instead of posted, so
 * nothing reaches that server until the test calls pump, usually inside an eventually loop. The
 * MaintenanceWindow fixture first logs an administrator in with a password, which leaves a key in
 * AdminKeyring; the window needs that key before it lists any copy. The tests cover the stored
 * warning text, the window's language, warnings and close-downs sent to marked copies, and the
 * window's refusal without a key.
 */
#include "../AccessFixture.h"
#include "access/AccessSession.h"
#include "access/AdminKeyring.h"
#include "access/LoginService.h"
#include "access/NetKeysStore.h"
#include "access/Phrases.h"
#include "access/Vuvuzu.h"
#include "access/VuvuzuPaths.h"
#include "access/ui/ProgrammWartungen.h"
#include "platform/net/NetCloseAppServer.h"
#include "platform/net/NetNode.h"
#include "platform/runtime/IniFile.h"
#include "support/Eventually.h"
#include "support/WindowTextFaults.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <deque>

namespace tarvo::access::test {

namespace {

using tarvo::test::eventually;

// A running copy of the program inside the test, listening on the close-down service.
struct ListeningCopy {
    explicit ListeningCopy(const QString &folder)
    {
        net::NetNode::Settings s;
        s.dataFolder = folder;
        // The read result is dereferenced without a check, so the folder must already hold network
        // keys when a copy is made.
        s.keys = *NetKeysStore::read(folder);
        s.computer = QStringLiteral("desk-7");
        s.user = QStringLiteral("eva");
        s.description = QStringLiteral("eva on desk-7");
        // Binding to the local host keeps the copy reachable only from inside the test machine.
        s.bindAddress = QHostAddress(QHostAddress::LocalHost);
        node = std::make_unique<net::NetNode>(s);
        EXPECT_TRUE(node->start().ok());
        server = std::make_unique<Recorder>(*node);
        // The poster only queues the event number and ignores the flag, so nothing runs on another
        // thread or in the event loop; pump must be called to deliver it.
        server->setPoster([this](int event, bool) { events.push_back(event); });
        // init comes after setPoster, so any event raised while the service starts lands in the
        // queue too.
        server->init(QStringLiteral("NetCloseAppTarvo"));
    }
    void pump()
    {
        // The queue is re-read on each turn, so an event queued while another is being taken is
        // delivered in the same pump.
        while (!events.empty()) {
            const int e = events.front();
            events.pop_front();
            server->takeEvent(e);
        }
    }
    struct Recorder final : net::NetCloseAppServer {
        using NetCloseAppServer::NetCloseAppServer;
        QList<net::NetPacket> got;

      protected:
        // Every packet the service hands on is kept in got, in arrival order, for the tests to
        // inspect.
        void process(const net::NetPacket &packet) override { got << packet; }
    };
    std::unique_ptr<net::NetNode> node;
    std::unique_ptr<Recorder> server;
    std::deque<int> events;
};

class MaintenanceWindow : public AccessFixture {
  protected:
    void SetUp() override
    {
        AccessFixture::SetUp();
        createStore();
        // Type 3 makes this user the administrator whose password login opens the key.
        addUser(QStringLiteral("adm"), QStringLiteral("Admin-1"), [](UserRecord &u) { u.typ = 3; });
        LoginService service({});
        ASSERT_EQ(
            service.prepare(QStringLiteral("Tarvo.sec"), QStringLiteral("Deutsch"), QStringLiteral("4.1")),
            LoginService::Start::ShowWindow);
        ASSERT_TRUE(service.attempt(QStringLiteral("adm"), QStringLiteral("Admin-1")));
        // finish(true) ends the login as successful; the keyring check below shows it left a key
        // behind.
        service.finish(true);
        ASSERT_FALSE(AdminKeyring::held().isEmpty());
    }
};

TEST_F(MaintenanceWindow, TheWarningTextStartsAsTheDefaultAndKeepsItsLinesInTheIniFile)
{
    {
        ProgrammWartungen window;
        // The default warning may contain carriage returns that the text edit does not keep, so
        // they are removed before comparing.
        EXPECT_EQ(window.warningText()->toPlainText(),
                  ProgrammWartungen::defaultWarning(QStringLiteral("Tarvo")).remove(u'\r'));
        // One newline means the default warning has exactly two lines.
        EXPECT_EQ(window.warningText()->toPlainText().count(u'\n'), 1);
        // With no running copy listed, neither sending button can be pressed.
        EXPECT_FALSE(window.findChild<QPushButton *>(QStringLiteral("SendWarning"))->isEnabled());
        EXPECT_FALSE(window.findChild<QPushButton *>(QStringLiteral("CloseDown"))->isEnabled());
        window.warningText()->setPlainText(QStringLiteral("One\nTwo\nThree"));
        // The text is stored even though the window is cancelled, not accepted.
        window.reject();
    }
    // Each line break is kept in the ini file as the two characters U+00A4 U+00B6, so
    // "One\nTwo\nThree" becomes one line of the file.
    EXPECT_EQ(IniFile(VuvuzuPaths::vuvuzuIni())
                  .value(QStringLiteral("ProgrammWartungen"), QStringLiteral("Warning Message")),
              QStringLiteral("One\u00A4\u00B6Two\u00A4\u00B6Three"));
    ProgrammWartungen again;
    EXPECT_EQ(again.warningText()->toPlainText(), QStringLiteral("One\nTwo\nThree"));
    again.reject();
}

// The window speaks the session's language throughout: its headings, its explanations (whole)
// and the default warning, also when a session in the other language closed it before.
TEST_F(MaintenanceWindow, EachSessionSeesTheWindowAndTheDefaultWarningInItsLanguageAndWhole)
{
    // Both sets hold the plain, shown form of every phrase, so a text can be checked for which
    // language it belongs to.
    QSet<QString> englishForms;
    QSet<QString> germanForms;
    for (const auto &[german, english] : Phrases::table()) {
        englishForms.insert(tarvo::test::plainText(english));
        germanForms.insert(tarvo::test::plainText(german));
    }
    // English, then German, then English again checks that a window closed in German leaves no
    // German default behind.
    for (const bool english : {true, false, true}) {
        AccessSession::change([english](SessionState &s) { s.english = english; });
        ProgrammWartungen window;
        window.show();
        QApplication::processEvents();
        // In English, a text is wrong if Phrases maps it to a different English form. In German, a
        // text is wrong if it is known only as an English form.
        const tarvo::test::WrongLanguage wrong = [&](const QString &text) {
            const QString shown = tarvo::test::plainText(text);
            return english ? Phrases::english(text) != text
                           : englishForms.contains(shown) && !germanForms.contains(shown);
        };
        const QStringList faults = tarvo::test::windowTextFaults(&window, wrong);
        EXPECT_TRUE(faults.isEmpty())
            << "english " << english << ": " << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(window.warningText()->toPlainText(),
                  ProgrammWartungen::defaultWarning(QStringLiteral("Tarvo"), english).remove(u'\r'));
        window.reject();
    }
    // No loop pass wrote the ini value, so the default warning is never stored as if the
    // administrator had typed it.
    EXPECT_EQ(IniFile(VuvuzuPaths::vuvuzuIni())
                  .value(QStringLiteral("ProgrammWartungen"), QStringLiteral("Warning Message")),
              QString())
        << "the default is no text of the administrator's";
}

TEST_F(MaintenanceWindow, ARunningCopyIsListedAndGetsTheSignedWarningOnlyWhileMarked)
{
    ListeningCopy copy(dataFolder());
    ProgrammWartungen window;
    // The copy announces itself through the queued events, so they are pumped until the list shows
    // its row.
    ASSERT_TRUE(eventually([&] {
        copy.pump();
        return window.list()->topLevelItemCount() == 1;
    }));
    // The list is filled anew whenever the running copies change: its row is looked up each time.
    const auto row = [&] { return window.list()->topLevelItem(0); };
    // Named in the session's language, whatever the copy calls itself.
    EXPECT_EQ(
        row()->text(0),
        AccessSession::tr(QStringLiteral("%1 auf %2")).arg(QStringLiteral("eva"), QStringLiteral("desk-7")));
    EXPECT_EQ(row()->text(1), copy.node->netName());
    // A newly listed copy starts marked, which is why SendWarning is enabled at once.
    EXPECT_EQ(row()->checkState(0), Qt::Checked);
    EXPECT_TRUE(window.findChild<QPushButton *>(QStringLiteral("SendWarning"))->isEnabled());

    window.warningText()->setPlainText(QString(450, u'w'));
    window.findChild<QPushButton *>(QStringLiteral("SendWarning"))->click();
    ASSERT_TRUE(eventually([&] {
        copy.pump();
        return copy.server->got.size() == 1;
    }));
    EXPECT_EQ(copy.server->got.front().command, 1);
    // The 450 typed characters arrive cut to 400 bytes, sent as command 1.
    EXPECT_EQ(copy.server->got.front().binData, QByteArray(400, 'w'));

    // Unmarked, it gets nothing; marked again, the close-down carries no text.
    row()->setCheckState(0, Qt::Unchecked);
    // Had this unmarked send reached the copy, the second packet would be command 1; the check
    // below for command 2 proves it was not sent.
    window.sendWarning();
    row()->setCheckState(0, Qt::Checked);
    // Yes is queued for the confirmation question that CloseDown asks before sending.
    m_messages.answer(Button::Yes);
    window.findChild<QPushButton *>(QStringLiteral("CloseDown"))->click();
    ASSERT_TRUE(eventually([&] {
        copy.pump();
        return copy.server->got.size() == 2;
    }));
    EXPECT_EQ(copy.server->got.back().command, 2);
    // The close-down is sent with an empty payload although the warning field still holds 450
    // characters.
    EXPECT_TRUE(copy.server->got.back().binData.isEmpty());
    // No packet was dropped by the copy for not coming from an administrator.
    EXPECT_EQ(copy.node->dropped(net::DropReason::NotAdmin), 0);
    window.reject();
}

TEST_F(MaintenanceWindow, WithoutAKeyOpenedByTheLoginItSaysWhyAndListsNothing)
{
    ListeningCopy copy(dataFolder());
    // The key is dropped after the copy is running, so only the missing key can keep the list
    // empty.
    AdminKeyring::forget();
    // Earlier messages are cleared, so the check below sees only what the window said when opened.
    m_messages.clear();
    ProgrammWartungen window;
    EXPECT_TRUE(m_messages.texts().contains(
        QStringLiteral("Programm-Wartungen erfordern eine Anmeldung als Administrator mit Passwort.")))
        << m_messages.texts().join(u'\n').toStdString();
    // Any announcement of the copy is delivered before the empty list is checked.
    copy.pump();
    EXPECT_EQ(window.list()->topLevelItemCount(), 0);
    EXPECT_FALSE(window.findChild<QPushButton *>(QStringLiteral("CloseDown"))->isEnabled());
    window.reject();
}

} // namespace

} // namespace tarvo::access::test
