/*
 * Drives the mass e-mail windows on a real data folder: the form that writes a mass e-mail and
 * picks its recipients, the list that sends and duplicates it, the send window that runs it
 * against an SMTP peer, and the sent-mails tab that resends and deletes. SetUp stores one program,
 * three customers and two contacts for the tests to pick from. start opens a window on a new
 * registry context and returns a QPointer that is null when the window did not open. settings
 * points the SMTP transport at the harness's unsecured server. TearDown clears the settings
 * source, asks every context to close and drains events.
 */
#include "core/conversions/TarvoDataFixture.h"
#include "core/ui/frame/FrameMdi.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/BrowseListModel.h"
#include "listext/ui/ListsIdle.h"
#include "mail/SmtpPeerFixture.h"
#include "mail/ui/BrowseMassEMails.h"
#include "mail/ui/HtmlEditor.h"
#include "mail/ui/MailTextArea.h"
#include "mail/ui/SendMassEMails.h"
#include "mail/ui/SentMassMails.h"
#include "mail/ui/UpdateMassEMails.h"
#include "platform/data/FileManager.h"
#include "platform/data/Transaction.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "support/Eventually.h"
#include "support/TestFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace tarvo::mail::ui {
namespace {

// Mass e-mails written through their form and list and sent from their window, on a real data
// folder and to a real server.
class MassMailWindowsTest : public test::TarvoDataFixture, public test::SmtpPeerHarness {
  protected:
    void SetUp() override
    {
        TarvoDataFixture::SetUp();
        // Program 3 is the one that chooseProgram(1) selects in the form test.
        add("Programs", {{"PRG:ID", 3}, {"PRG:PrgName", "Tarvo"}});
        // Customer 1 has an address and is offered; customer 2 also has an address but is
        // disabled, so it is not offered.
        add("Customer", {{"CUS:ID", 1},
                         {"CUS:Searchname", "A"},
                         {"CUS:Lastname", "Adler"},
                         {"CUS:EMail", "a@example.org"}});
        add("Customer", {{"CUS:ID", 2},
                         {"CUS:Searchname", "B"},
                         {"CUS:Lastname", "Berg"},
                         {"CUS:Status", "disabled"},
                         {"CUS:EMail", "b@example.org"}});
        // This is a company without an address. It is still offered and shows as "Chemie GmbH Werk
        // 2", last name first.
        add("Customer", {{"CUS:ID", 3},
                         {"CUS:Searchname", "C"},
                         {"CUS:Lastname", "Chemie GmbH"},
                         {"CUS:Address", "Company"},
                         {"CUS:Firstname", "Werk 2"}});
        // Contact 7 has an address and is offered as "Eva Koch"; contact 8 has none and is not
        // offered.
        add("CustomerContacts", {{"CCO:ID", 3},
                                 {"CCO:CID", 7},
                                 {"CCO:Firstname", "Eva"},
                                 {"CCO:Lastname", "Koch"},
                                 {"CCO:EMail", "eva@example.org"}});
        add("CustomerContacts", {{"CCO:ID", 3}, {"CCO:CID", 8}, {"CCO:Lastname", "Ohne Adresse"}});
    }
    void TearDown() override
    {
        // This resets the settings source a test may install, so later tests do not send through
        // it.
        SentMassMails::setSettingsSource({});
        for (int number : registry.numbers())
            registry.post(number, Events::CloseWindow);
        test::drainEvents();
    }

    template <typename Window, typename... Args> QPointer<Window> start(Request request, Args &&...args)
    {
        QPointer<Window> window;
        // The window is built on the started context after its request is set. If it does not
        // open, it is deleted later, and the returned QPointer is null once events are drained.
        auto started = registry.start([&](Context &c) {
            c.setThreadRequest(request);
            window = new Window(c, std::forward<Args>(args)...);
            if (!window->open())
                window->deleteLater();
        });
        EXPECT_TRUE(started.ok());
        test::drainEvents();
        return window;
    }

    MailSettings settings() const
    {
        MailSettings s;
        s.transport = MailSettings::Smtp;
        // Plain SMTP to the harness server; the send and resend tests both use these settings.
        s.smtp = serverFor(SmtpSecurity::None);
        s.from = QStringLiteral("vertrieb@example.org");
        s.sendBy = QStringLiteral("JMU");
        return s;
    }

    QStringList candidateNames(const UpdateMassEMails &form) const
    {
        QStringList names;
        for (int i = 0; i < form.candidateList()->topLevelItemCount(); ++i)
            names << form.candidateList()->topLevelItem(i)->text(3).trimmed();
        return names;
    }

    ContextRegistry registry;
};

TEST_F(MassMailWindowsTest, TheFormSavesOnlyAMassEMailThatCanBeSentWithTheRecipientsChosen)
{
    QPointer<UpdateMassEMails> form = start<UpdateMassEMails>(Request::Insert, session());
    ASSERT_TRUE(form);
    // A new mass e-mail starts addressed to all, in HTML and with normal priority.
    EXPECT_TRUE(form->sendToAllBox()->isChecked());
    EXPECT_EQ(form->formatBox()->currentText(), QStringLiteral("HTML"));
    EXPECT_EQ(form->priorityBox()->currentText(), QStringLiteral("Normal"));
    form->window()
        ->findChild<QLineEdit *>(QStringLiteral("MEM:DESCRIPTION"))
        ->setText(QStringLiteral("Version 3"));

    // Without a program no run could send it.
    EXPECT_FALSE(form->ok());
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(m_messages.texts().at(0), QStringLiteral("You have to choose the program of the Mass EMail."));

    // Row 0 is the root and leaves MEM:PRGID at 0; row 1 is program 3.
    form->chooseProgram(0); // the root "Programs" is no program
    EXPECT_EQ(form->record().integer(QStringLiteral("MEM:PRGID")), 0);
    form->chooseProgram(1);
    EXPECT_EQ(form->record().integer(QStringLiteral("MEM:PRGID")), 3);
    // The click unchecks "send to all", which enables the recipients tab at index 1.
    form->sendToAllBox()->click();
    EXPECT_TRUE(form->sheet()->isTabEnabled(1));
    // The disabled customer is not offered, the customer without address is, its contact without
    // address is not; a company shows last name first.
    EXPECT_EQ(candidateNames(*form),
              (QStringList{QStringLiteral("Adler"), QStringLiteral("Chemie GmbH Werk 2"),
                           QStringLiteral("Eva Koch")}));

    m_messages.clear();
    // With the program chosen but no recipient, ok() refuses again and turns the sheet to the
    // recipients tab.
    EXPECT_FALSE(form->ok());
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(m_messages.texts().at(0), QStringLiteral("You have to select the recipients."));
    EXPECT_EQ(form->sheet()->currentIndex(), 1);

    // Adler is tagged through the DASTAG:2 button with row 0 current, and Eva Koch through
    // toggle(2): two recipients.
    form->candidateList()->setCurrentItem(form->candidateList()->topLevelItem(0));
    form->window()->findChild<QPushButton *>(QStringLiteral("DASTAG:2"))->click();
    form->toggle(2);
    EXPECT_EQ(form->countText()->text(), QStringLiteral("2 Recipients"));
    form->subjectEdit()->setText(QStringLiteral("Neu: "));
    // The cursor stands after "Neu: ", so the picked field is inserted at the end, giving "Neu:
    // ^REC:LASTNAME^".
    form->subjectEdit()->setCursorPosition(5);
    // The installed picker replaces the field choice: it checks that the recipient's last name is
    // offered and returns it. It is removed right after.
    UpdateMassEMails::setFieldPicker([](QWidget *, const QStringList &names) {
        EXPECT_TRUE(names.contains(QStringLiteral("^REC:LASTNAME^")));
        return QStringLiteral("^REC:LASTNAME^");
    });
    form->selectField(false, form->subjectEdit());
    UpdateMassEMails::setFieldPicker({});
    form->textArea()->htmlEditor()->setHtml(QStringLiteral("<p>Hallo</p>"));
    ASSERT_TRUE(form->ok());

    const auto stored = records(QStringLiteral("MassEMails"));
    ASSERT_EQ(stored.size(), 1u);
    // "|A1|B7|" holds customer 1 and contact 7, the two tagged rows.
    EXPECT_EQ(stored[0].text(QStringLiteral("RECEIPIENTS")), QStringLiteral("|A1|B7|"));
    EXPECT_EQ(stored[0].text(QStringLiteral("SUBJECT")), QStringLiteral("Neu: ^REC:LASTNAME^"));
    EXPECT_TRUE(stored[0].text(QStringLiteral("Text")).contains(QStringLiteral("Hallo")));
}

TEST_F(MassMailWindowsTest, RecipientsBeyondTheListsCapacityAreRefusedNotCut)
{
    {
        // The 1300 customers K10 to K1309 go in under one transaction, which is committed before
        // the form opens.
        auto connection = session().connection();
        ASSERT_TRUE(connection.ok());
        data::Transaction transaction(**connection);
        for (int i = 10; i < 1310; ++i)
            add("Customer", {{"CUS:ID", i},
                             {"CUS:Lastname", QStringLiteral("K%1").arg(i)},
                             {"CUS:EMail", QStringLiteral("k%1@example.org").arg(i)}});
        ASSERT_TRUE(transaction.commit().ok());
    }
    add("MassEMails", {{"MEM:ID", 1},
                       {"MEM:DESCRIPTION", "Alle"},
                       {"MEM:PRGID", 3},
                       {"MEM:SENDTOALL", 0},
                       {"MEM:FORMAT", "Text"},
                       {"MEM:RECEIPIENTS", "|A1|"}});
    // The file's buffer holds the stored record, so the Change form edits mass e-mail 1.
    session().file(QStringLiteral("MassEMails"))->buffer() = records(QStringLiteral("MassEMails")).at(0);
    QPointer<UpdateMassEMails> form = start<UpdateMassEMails>(Request::Change, session());
    ASSERT_TRUE(form);
    // A stored Text mail keeps its format: the box is disabled and the editor is plain text.
    EXPECT_FALSE(form->formatBox()->isEnabled());
    EXPECT_FALSE(form->textArea()->isHtml());
    // This tags every candidate; listsIdle waits until the list work has ended before ok() is
    // called.
    form->window()->findChild<QPushButton *>(QStringLiteral("DASTAGALL:2"))->click();
    ASSERT_TRUE(tarvo::test::listsIdle());
    EXPECT_FALSE(form->ok());
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_EQ(m_messages.texts().at(0),
              QStringLiteral(
                  "Too many recipients are chosen for one Mass EMail.|Send it to all related customers or "
                  "split it."));
    // The stored recipients stay "|A1|", so the refused list is never saved in a cut-down form.
    EXPECT_EQ(records(QStringLiteral("MassEMails")).at(0).text(QStringLiteral("RECEIPIENTS")),
              QStringLiteral("|A1|"));
}

// In a frame whose windows are maximized, a send leaves every window as it was: the progress
// window stands over the frame, and the list and the issue browse keep their size and state;
// closing the list leaves the issue browse maximized.
TEST_F(MassMailWindowsTest, ASendLeavesTheFramesWindowsAsTheyWere)
{
    // The peer is started without the refusal option that the resend test uses.
    startPeer({});
    add("MassEMails", {{"MEM:ID", 1},
                       {"MEM:DESCRIPTION", "Neu"},
                       {"MEM:PRGID", 3},
                       {"MEM:SENDTOALL", 0},
                       {"MEM:FORMAT", "Text"},
                       {"MEM:SUBJECT", "Hallo"},
                       {"MEM:RECEIPIENTS", "|A1|"}});
    QMainWindow frame;
    auto *area = new QMdiArea;
    frame.setCentralWidget(area);
    frame.resize(1200, 800);
    frame.show();
    core::ui::FrameMdi::setArea(area);
    // The issue browse is a maximized subwindow before the list opens.
    QMdiSubWindow *issues = area->addSubWindow(new QLabel(QStringLiteral("Issues")));
    issues->showMaximized();
    QPointer<BrowseMassEMails> list = start<BrowseMassEMails>(Request::None, session());
    ASSERT_TRUE(list);
    // The list opens as a subwindow of the area, so its frame casts to QMdiSubWindow.
    auto *listWindow = qobject_cast<QMdiSubWindow *>(list->frame());
    ASSERT_NE(listWindow, nullptr);
    test::drainEvents();
    // This is the state after the list opened, which the send must leave unchanged.
    const bool listMaximized = listWindow->isMaximized();
    const QSize listSize = listWindow->size();
    const bool issuesMaximized = issues->isMaximized();
    const QRect issuesNormal = issues->normalGeometry();

    bool progressInFrame = false;
    // The run may already have ended and closed before start() returns, so its frame is checked
    // only while the QPointer still holds it.
    QPointer<SendMassEMails> run = start<SendMassEMails>(Request::None, *m_dict, qint32(1), settings());
    if (run && run->frame())
        progressInFrame = qobject_cast<QMdiSubWindow *>(run->frame()) != nullptr;
    // The test waits first for the run's closing message, then for the send window to be gone.
    ASSERT_TRUE(test::eventually([&] { return !m_messages.texts().isEmpty(); }));
    EXPECT_TRUE(test::eventually([&] { return !run; }));
    test::drainEvents();

    EXPECT_FALSE(progressInFrame);
    EXPECT_TRUE(listMaximized);
    EXPECT_EQ(issues->isMaximized(), issuesMaximized);
    EXPECT_EQ(issues->normalGeometry(), issuesNormal);
    EXPECT_EQ(listWindow->isMaximized(), listMaximized);
    EXPECT_EQ(listWindow->size(), listSize);
    // The maximized list closes: the issue browse under it shows maximized, as the frame was.
    list->close();
    test::drainEvents();
    EXPECT_TRUE(issues->isMaximized());
    // The area is unset so that later tests do not reach this frame once it is destroyed.
    core::ui::FrameMdi::setArea(nullptr);
}

TEST_F(MassMailWindowsTest, TheSendWindowReportsTheRunAndTheSentMailsCanBeResent)
{
    startPeer({QStringLiteral("--refuse"), QStringLiteral("eva@example.org")});
    // The recipients are customers 1 and 3 and contact 7; customer 3 has no address.
    add("MassEMails", {{"MEM:ID", 1},
                       {"MEM:DESCRIPTION", "Neu"},
                       {"MEM:PRGID", 3},
                       {"MEM:SENDTOALL", 0},
                       {"MEM:FORMAT", "Text"},
                       {"MEM:SUBJECT", "Hallo ^REC:LASTNAME^"},
                       {"MEM:RECEIPIENTS", "|A1|A3|B7|"}});
    QPointer<BrowseMassEMails> list = start<BrowseMassEMails>(Request::None, session());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->list().model().rowCount(), 1);
    list->list().goToRow(0);
    EXPECT_TRUE(list->sendButton()->isEnabled());
    std::optional<qint32> started;
    // The starter catches the id the list would start, so send() opens no send window here.
    BrowseMassEMails::setStarter([&](qint32 id) { started = id; });
    // Answering No to the question starts nothing; answering Yes then starts mass e-mail 1.
    m_messages.answer(Button::No);
    list->send();
    EXPECT_FALSE(started);
    m_messages.answer(Button::Yes);
    list->send();
    BrowseMassEMails::setStarter({});
    ASSERT_EQ(started, 1);

    // A quick server may see the whole run end, and the window close, before start() returns: the
    // message says that the window ran.
    m_messages.clear();
    QPointer<SendMassEMails> run = start<SendMassEMails>(Request::None, *m_dict, qint32(1), settings());
    ASSERT_TRUE(test::eventually([&] { return !m_messages.texts().isEmpty(); }));
    // Two of the three recipients have an address and the peer refuses Eva's, hence "1 of 2".
    EXPECT_TRUE(m_messages.texts().at(0).startsWith(QStringLiteral("1 of 2 EMails were sent.|")))
        << m_messages.texts().at(0).toStdString();
    EXPECT_TRUE(test::eventually([&] { return !run; })) << "the window closes after its message";

    // The duplicate is a new record with everything but its name copied.
    list->duplicate();
    // Records are read in KeyID order, so the copy comes second.
    const auto all = records(QStringLiteral("MassEMails"), QStringLiteral("KeyID"));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].text(QStringLiteral("DESCRIPTION")), QStringLiteral("Copy of Neu"));
    EXPECT_EQ(all[1].text(QStringLiteral("RECEIPIENTS")), QStringLiteral("|A1|A3|B7|"));

    // The original record is opened for change; tab 3 of its sheet lists the mails sent for it.
    session().file(QStringLiteral("MassEMails"))->buffer() = all[0];
    QPointer<UpdateMassEMails> form = start<UpdateMassEMails>(Request::Change, session());
    ASSERT_TRUE(form);
    form->sheet()->setCurrentIndex(3);
    SentMassMails *sent = form->sentMails();
    listext::ui::BrowseListModel &rows = sent->list().model();
    ASSERT_EQ(rows.rowCount(), 2);
    int failed = -1;
    // The row order is not fixed, so the refused mail is found by its address.
    for (int i = 0; i < 2; ++i)
        if (tarvo::test::heldValue(rows, i, QStringLiteral("EMA:ADDRESS")).toString() ==
            QLatin1String("eva@example.org"))
            failed = i;
    ASSERT_GE(failed, 0);
    EXPECT_EQ(sent->statusOf(failed), 2);

    // A new peer without the refusal, together with a settings source for the resend, lets Eva's
    // mail go through.
    m_peer->stop();
    startPeer({});
    SentMassMails::setSettingsSource([this]() -> Result<MailSettings> { return settings(); });
    sent->list().goToRow(failed);
    m_messages.clear();
    m_messages.answer(Button::Yes);
    sent->resendButton()->click();
    // The resend adds a third row instead of changing the refused one.
    ASSERT_TRUE(test::eventually([&] { return rows.rowCount() == 3; }));
    QList<int> statuses;
    for (int i = 0; i < 3; ++i)
        statuses << (test::heldRow(rows, i) ? sent->statusOf(i) : -1);
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (QList<int>{1, 1, 3}));
    // Only the resent mail reached the new peer.
    EXPECT_EQ(m_peer->received(), 1);

    // A delete asks first and removes only the entry chosen.
    const size_t asked = m_errors.errors.size();
    m_errors.answers.push_back(Button::Yes);
    sent->deleteButton()->click();
    test::drainEvents();
    EXPECT_EQ(m_errors.errors.size(), asked + 1);
    EXPECT_EQ(rows.rowCount(), 2);
    // Deleting the entry leaves two EMails records.
    EXPECT_EQ(records(QStringLiteral("EMails")).size(), 2u);
}

} // namespace
} // namespace tarvo::mail::ui
