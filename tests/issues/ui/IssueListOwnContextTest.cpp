/*
 * Tests the issue list as the program runs it, on a context of its own started through
 * ContextRegistry. SetUp opens the data in a temporary folder, installs the fake access and the
 * real mail service, and fills the frame session with one program, four issues and a mail
 * template. openList starts a BrowseBugs on a new context and waits for its rows. select moves to
 * an issue and checks the panel, mailFromPanel drives "Send EMail" through the template choice to
 * the preview, and mailAbout builds the text expected there. TearDown closes every window and
 * waits for the list's context to end before the data closes.
 */
#include "core/lists/FakeAccessServices.h"
#include "core/lists/UserQueue.h"
#include "core/services/ReportServices.h"
#include "core/services/Services.h"
#include "core/startup/TarvoData.h"
#include "core/startup/ThreadHooks.h"
#include "issues/attachments/AttachmentContent.h"
#include "issues/ui/BrowseBugs.h"
#include "issues/ui/BrowseBugsService.h"
#include "listext/ui/ListsIdle.h"
#include "mail/ui/MailService.h"
#include "platform/data/FileManager.h"
#include "platform/data/RecordHolds.h"
#include "platform/data/Session.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/ui/MemoryWindowPositionStore.h"
#include "support/Eventually.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::issues::ui::BrowseBugs;

namespace {

// The issue list as the program runs it: on a context of its own with the context's session, the
// real mail module behind its "Send EMail" and four issues of one program.
class IssueListOwnContext : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Settings written while the tests run land in the temporary folder.
        dir.useAsConfigHome();
        tarvo::ui::WindowManager::setDefaultPositionStore(&positions);
        // The static initializer installs the thread hooks once for the whole test program,
        // however many tests run SetUp.
        static const bool hooked = [] {
            core::ThreadHooks::install(ContextRegistry::instance());
            return true;
        }();
        (void)hooked;
        // Opened before the data, because the session below is taken from the FrameNumber context.
        ContextRegistry::instance().openFirst();
        ASSERT_TRUE(core::TarvoData::open(dir.path()).ok());
        access.userCode = QStringLiteral("ABC");
        access.userFolder = dir.path();
        // This value is the address the mail preview shows, the first line mailAbout expects.
        access.values.insert(QStringLiteral("BEN:EMail"), QStringLiteral("abc@example.org"));
        core::Services::setAccess(&access);
        core::Services::setMail(&mail);
        // XYZ is the responsible the tests later set, in the panel and in the form.
        core::UserQueue::global().replace({{QStringLiteral("ABC"), QStringLiteral("Anna Becker"), {}},
                                           {QStringLiteral("XYZ"), QStringLiteral("Xaver Yz"), {}}});
        data::Session &s =
            *core::TarvoData::session(*ContextRegistry::instance().context(ContextRegistry::FrameNumber));
        // The insert gives the program its ID, which each issue takes as its PrgID.
        data::FileManager &programs = *s.file(QStringLiteral("Programs"));
        data::Record program = programs.newRecord();
        program.setValue(QStringLiteral("PrgName"), QStringLiteral("Demo"));
        ASSERT_TRUE(programs.insert(program).ok());
        data::FileManager &bugs = *s.file(QStringLiteral("Bugs"));
        // The order of the rows gives ids[0] to ids[3]; mailAbout counts from 1, so issue 2 is
        // "Bravo slow", "Open".
        const char *const rows[][2] = {{"Alpha crash", "New"},
                                       {"Bravo slow", "Open"},
                                       {"Charlie typo", "Closed"},
                                       {"Delta leak", "Open"}};
        for (const auto &[description, status] : rows) {
            data::Record issue = bugs.newRecord();
            issue.setValue(QStringLiteral("PrgID"), program.integer(QStringLiteral("ID")));
            issue.setValue(QStringLiteral("Category"), 1);
            issue.setValue(QStringLiteral("Description"), QLatin1String(description));
            issue.setValue(QStringLiteral("Status"), QLatin1String(status));
            issue.setValue(QStringLiteral("Responsible"), QStringLiteral("ABC"));
            ASSERT_TRUE(bugs.insert(issue).ok());
            // Read after the insert, which fills in the issue's ID.
            ids.push_back(issue.integer(QStringLiteral("ID")));
        }
        // Its placeholders are filled from the issue shown, so the subject becomes "Issue <id>:
        // <description>" as mailAbout builds it.
        data::FileManager &templates = *s.file(QStringLiteral("EMailTemplates"));
        data::Record mailTemplate = templates.newRecord();
        mailTemplate.setValue(QStringLiteral("Template"), QStringLiteral("Issue mail"));
        mailTemplate.setValue(QStringLiteral("EMailSubject"),
                              QStringLiteral("Issue ^BUG:ID^: ^BUG:DESCRIPTION^"));
        mailTemplate.setValue(QStringLiteral("EMailText"),
                              QStringLiteral("ID=^BUG:ID^ DESC=^BUG:DESCRIPTION^ STATUS=^BUG:STATUS^"));
        mailTemplate.setValue(QStringLiteral("EMailFormat"), QStringLiteral("Text"));
        ASSERT_TRUE(templates.insert(mailTemplate).ok());
    }
    void TearDown() override
    {
        // browse is null when the list has already gone, or when it never opened.
        if (browse)
            (void)browse->close();
        // Closes forms and popups a test left open, so none outlives the data.
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        // A contextNumber of 0 means no list was started. Otherwise the data is closed only after
        // the list's context has ended, while its windows still use the session.
        test::eventually(
            [this] { return contextNumber == 0 || !ContextRegistry::instance().context(contextNumber); });
        core::UserQueue::global().clear();
        core::Services::setMail(nullptr);
        core::Services::setAccess(nullptr);
        core::TarvoData::close();
        tarvo::ui::WindowManager::setDefaultPositionStore(nullptr);
    }

    // Starts the issue list as the frame's menu does and waits for its rows.
    void openList()
    {
        // The lambda runs on the new context. When open fails, the list is deleted later and
        // browse stays null, so the wait below fails and prints the messages shown.
        auto started = ContextRegistry::instance().start([this](Context &c) {
            auto *list =
                new BrowseBugs(c, *core::TarvoData::session(c), issues::ui::BrowseBugsService::currentUser());
            if (list->open())
                browse = list;
            else
                list->deleteLater();
        });
        ASSERT_TRUE(started.ok());
        // Kept so TearDown and the hold test can wait for this context to end.
        contextNumber = *started;
        // Four rows means all issues of the program are listed. On failure, the texts the program
        // showed are joined with '|'.
        ASSERT_TRUE(test::eventually([this] {
            return browse && browse->issueList().model().rowCount() == 4;
        })) << messages.texts().join(u'|').toStdString();
    }
    // Moves the list to the issue's row, as the arrow keys do.
    void select(qint64 id)
    {
        const auto &model = browse->issueList().model();
        // Compares each row's held BUG:ID with the wanted one. When no row matches, the row stays
        // where it was and the check below fails.
        for (int r = 0; r < model.rowCount(); ++r)
            if (tarvo::test::heldValue(model, r, QStringLiteral("BUG:ID")).toLongLong() == id)
                browse->issueList().goToRow(r);
        // Lets the panel follow the new row before its shown ID is checked.
        QApplication::processEvents();
        ASSERT_EQ(browse->detailPanel()->shownId(), id);
    }
    // Returns the first visible top-level window with that object name, or null.
    static QWidget *shown(const QString &name)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }
    // Presses the panel's "Send EMail", chooses the template and reads the preview: address,
    // subject and text; the preview is then left without sending.
    QStringList mailFromPanel()
    {
        QStringList seen;
        // The button named ?IL is the panel's "Send EMail".
        browse->detailPanel()->findChild<QPushButton *>(QStringLiteral("?IL"))->click();
        QWidget *popup = shown(QStringLiteral("SendEMail"));
        // Each early return is a one-entry list saying what was missing, so the comparison in the
        // test shows it.
        if (!popup)
            return {QStringLiteral("no popup: ") + messages.texts().join(u'|')};
        auto *templates = popup->findChild<QListWidget *>(QStringLiteral("List"));
        const QList<QListWidgetItem *> found =
            templates->findItems(QStringLiteral("Issue mail"), Qt::MatchExactly);
        if (found.isEmpty())
            return {QStringLiteral("no template")};
        // read checks every 10 ms until the preview is visible, then takes its three fields and
        // clicks BUTTON3, which leaves the preview without sending. It captures itself by
        // reference, so it must stay alive until eventually below returns.
        std::function<void()> read = [&seen, &read] {
            QWidget *preview = shown(QStringLiteral("EMail_Preview"));
            if (!preview) {
                QTimer::singleShot(10, read);
                return;
            }
            seen << preview->findChild<QLineEdit *>(QStringLiteral("EMAILTO"))->text()
                 << preview->findChild<QLineEdit *>(QStringLiteral("EMAILSUBJECT"))->text()
                 << preview->findChild<QPlainTextEdit *>(QStringLiteral("EMAILTEXT"))->toPlainText();
            preview->findChild<QPushButton *>(QStringLiteral("BUTTON3"))->click();
        };
        // The reader is queued before the template is activated, so it runs even if the activation
        // does not return until the preview has closed.
        QTimer::singleShot(0, read);
        Q_EMIT templates->itemActivated(found.front());
        // seen stays empty when the preview never came. The visible windows and the messages are
        // then returned instead.
        if (!test::eventually([&seen] { return !seen.isEmpty(); })) {
            QStringList open;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    open << w->objectName();
            return {QStringLiteral("no preview; open: ") + open.join(u',') + QStringLiteral("; said: ") +
                    messages.texts().join(u'|')};
        }
        return seen;
    }
    std::string mailAbout(int issue, const char *description, const char *status) const
    {
        const QString id = QString::number(ids.at(size_t(issue - 1)));
        return QStringList{QStringLiteral("abc@example.org"),
                           QStringLiteral("Issue %1: %2").arg(id, QLatin1String(description)),
                           QStringLiteral("ID=%1 DESC=%2 STATUS=%3")
                               .arg(id, QLatin1String(description), QLatin1String(status))}
            .join(u'\n')
            .toStdString();
    }

    test::TempDir dir;
    test::ScriptedMessages messages;
    tarvo::ui::MemoryWindowPositionStore positions;
    test::FakeAccessServices access;
    mail::MailService mail;
    std::vector<qint64> ids;
    // QPointer turns null when the list is deleted, which TearDown and the tests rely on.
    QPointer<BrowseBugs> browse;
    // Stays 0 until openList has started a context.
    int contextNumber = 0;
};

// The mail of the list's "Send EMail" is about the issue the list and its panel show, whatever
// another window of the list's context read last: the issue selected before, one opened in the
// form and closed, one changed in the panel.
TEST_F(IssueListOwnContext, TheMailIsAboutTheSelectedIssue)
{
    openList();
    ASSERT_TRUE(browse);
    // Issue 1 is shown first, so the panel has read another issue before issue 2.
    select(ids[0]);
    select(ids[1]);
    EXPECT_EQ(mailFromPanel().join(u'\n').toStdString(), mailAbout(2, "Bravo slow", "Open"))
        << "selected after another";

    // The form reads issue 3 and is cancelled, so another window of the context has read it last.
    select(ids[2]);
    browse->issueList().button(Request::Change)->click();
    ASSERT_TRUE(test::eventually([] { return shown(QStringLiteral("UpdateBugs")) != nullptr; }));
    shown(QStringLiteral("UpdateBugs"))->findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
    ASSERT_TRUE(test::eventually([] { return shown(QStringLiteral("UpdateBugs")) == nullptr; }));
    select(ids[1]);
    EXPECT_EQ(mailFromPanel().join(u'\n').toStdString(), mailAbout(2, "Bravo slow", "Open"))
        << "after the form of another issue";

    select(ids[3]);
    // The panel's responsible field of issue 4. setModified and editingFinished act as a user's
    // edit, which writes XYZ into issue 4.
    auto *responsible = browse->detailPanel()->findChild<QLineEdit *>(QStringLiteral("?BUG:RESPONSIBLE:2"));
    responsible->setText(QStringLiteral("XYZ"));
    responsible->setModified(true);
    Q_EMIT responsible->editingFinished();
    select(ids[1]);
    EXPECT_EQ(mailFromPanel().join(u'\n').toStdString(), mailAbout(2, "Bravo slow", "Open"))
        << "after the panel changed another issue";
}

// After the form's OK the panel shows the issue as the form saved it, not as it showed it before.
TEST_F(IssueListOwnContext, ThePanelShowsWhatTheFormSaved)
{
    openList();
    ASSERT_TRUE(browse);
    select(ids[1]);
    browse->issueList().button(Request::Change)->click();
    ASSERT_TRUE(test::eventually([] { return shown(QStringLiteral("UpdateBugs")) != nullptr; }));
    QWidget *form = shown(QStringLiteral("UpdateBugs"));
    auto *responsible = form->findChild<QComboBox *>(QStringLiteral("BUG:Responsible"));
    ASSERT_TRUE(responsible && responsible->lineEdit());
    // The combo box is editable, and its line edit takes the text. editingFinished acts as leaving
    // the field.
    responsible->lineEdit()->setText(QStringLiteral("XYZ"));
    Q_EMIT responsible->lineEdit()->editingFinished();
    form->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    ASSERT_TRUE(test::eventually([] { return shown(QStringLiteral("UpdateBugs")) == nullptr; }))
        << messages.texts().join(u'|').toStdString();
    // The panel has to show the form's saved XYZ instead of the ABC it showed before.
    EXPECT_EQ(browse->detailPanel()->findChild<QLineEdit *>(QStringLiteral("?BUG:RESPONSIBLE:2"))->text(),
              QStringLiteral("XYZ"));
}

// A form closed by Cancel, by Escape or by its window's close box lets go of its issue before the
// list's context ends, however soon after it the list is closed.
TEST_F(IssueListOwnContext, AClosedFormLetsGoOfItsIssueBeforeTheContextEnds)
{
    // Each way of closing is run with a list and context of its own.
    const std::pair<const char *, std::function<void(QWidget *)>> ways[] = {
        {"Cancel", [](QWidget *form) { form->findChild<QPushButton *>(QStringLiteral("Cancel"))->click(); }},
        {"Escape", [](QWidget *form) { QTest::keyClick(form, Qt::Key_Escape); }},
        {"close box", [](QWidget *form) { form->close(); }},
    };
    data::Session &frame =
        *core::TarvoData::session(*ContextRegistry::instance().context(ContextRegistry::FrameNumber));
    for (const auto &[name, close] : ways) {
        SCOPED_TRACE(name);
        openList();
        ASSERT_TRUE(browse);
        select(ids[1]);
        browse->issueList().button(Request::Change)->click();
        ASSERT_TRUE(test::eventually([] { return shown(QStringLiteral("UpdateBugs")) != nullptr; }));
        // The list is closed right after the form, without waiting in between.
        close(shown(QStringLiteral("UpdateBugs")));
        (void)browse->close();
        // Waits until the list's context is gone from the registry.
        ASSERT_TRUE(test::eventually([this] { return !ContextRegistry::instance().context(contextNumber); }));
        // Several rounds of deferred deletes, as deleting one object can post the deletion of
        // others.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        // A record holding only the ID is what heldByOther is asked about. Asked from the frame
        // session, a hold still kept by the list's context would count as another's.
        data::Record issue = frame.file(QStringLiteral("Bugs"))->newRecord();
        issue.setValue(QStringLiteral("ID"), ids[1]);
        auto held = frame.holds().heldByOther(*frame.file(QStringLiteral("Bugs")), issue);
        ASSERT_TRUE(held.ok());
        // False means no hold on issue 2 is left.
        EXPECT_FALSE(*held);
    }
}

// A context that ends while a form of it is open (the program closing down after the list) has the
// form give back
// the number it claimed and let go of its hold first, while the context's session still lives.
TEST_F(IssueListOwnContext, AFormOpenWhenItsContextEndsLetsGoFirst)
{
    openList();
    ASSERT_TRUE(browse);
    // Insert opens the form for a new issue, which claims the next number.
    browse->issueList().button(Request::Insert)->click();
    ASSERT_TRUE(test::eventually([] { return shown(QStringLiteral("UpdateBugs")) != nullptr; }));
    data::Session &frame =
        *core::TarvoData::session(*ContextRegistry::instance().context(ContextRegistry::FrameNumber));
    data::FileManager &bugs = *frame.file(QStringLiteral("Bugs"));
    data::Record claimed = bugs.newRecord();
    // If the issues got 1 to 4, the number claimed is 5.
    claimed.setValue(QStringLiteral("ID"), ids.back() + 1);
    ASSERT_TRUE(bugs.fetch(QStringLiteral("BUG:KeyID"), claimed)) << "the form claimed the next number";
    (void)browse->close();
    // The context is ended at once, with its form still open.
    ASSERT_TRUE(ContextRegistry::instance().end(contextNumber));
    // The form is gone once end has returned.
    EXPECT_EQ(shown(QStringLiteral("UpdateBugs")), nullptr);
    data::Record again = bugs.newRecord();
    again.setValue(QStringLiteral("ID"), ids.back() + 1);
    // A failed fetch means the claimed row no longer exists.
    EXPECT_FALSE(bugs.fetch(QStringLiteral("BUG:KeyID"), again)) << "the claimed number was given back";
}

// Keeps the issue each print of an attachment sheet hands over.
class SheetReports final : public core::ReportServices {
  public:
    // Keeps each print's issue, which is empty when the sheet read none. The first argument is not
    // used.
    void browseReports(int, const core::ReportRequest &request) override { issues.push_back(request.issue); }
    std::vector<std::optional<data::Record>> issues;
};

// An attachment the panel's "Attachments" offers opens in its form, and the form's sheet prints
// the issue the list and its panel show.
TEST_F(IssueListOwnContext, ThePanelsAttachmentPrintsTheShownIssue)
{
    openList();
    ASSERT_TRUE(browse);
    data::Session &s =
        *core::TarvoData::session(*ContextRegistry::instance().context(ContextRegistry::FrameNumber));
    // An attachment of issue 2 whose content is an 8 by 8 red PNG, stored in AttachmentFiles under
    // the attachment's ID.
    data::FileManager &attachments = *s.file(QStringLiteral("Attachments"));
    data::Record attachment = attachments.newRecord();
    attachment.setValue(QStringLiteral("BUGID"), ids[1]);
    attachment.setValue(QStringLiteral("Description"), QStringLiteral("Screenshot"));
    attachment.setValue(QStringLiteral("Attachment"), QStringLiteral("shot.png"));
    ASSERT_TRUE(attachments.insert(attachment).ok());
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(QColor(Qt::red));
    auto png = issues::AttachmentContent::encodePng(picture);
    ASSERT_TRUE(png.ok());
    data::FileManager &files = *s.file(QStringLiteral("AttachmentFiles"));
    data::Record content = files.newRecord();
    content.setValue(issues::AttachmentContent::blobField(), *png);
    ASSERT_TRUE(
        issues::AttachmentContent::write(files, attachment.integer(QStringLiteral("ID")), content).ok());

    // Issue 3 and then issue 2 are selected, so the panel read another issue before the one it
    // shows.
    select(ids[2]);
    select(ids[1]);
    SheetReports reports;
    // Set before the print so the sheet's request reaches reports, and unset before the test ends.
    core::Services::setReports(&reports);
    browse->openAttachment(attachment.integer(QStringLiteral("ID")));
    ASSERT_TRUE(test::eventually([] { return shown(QStringLiteral("UpdateAttachments")) != nullptr; }))
        << messages.texts().join(u'|').toStdString();
    QWidget *form = shown(QStringLiteral("UpdateAttachments"));
    EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("ATT:Description"))->text().trimmed(),
              QStringLiteral("Screenshot"));
    auto *print = form->findChild<QPushButton *>(QStringLiteral("Print"));
    ASSERT_TRUE(print && print->isEnabled());
    print->click();
    // Cancel after the print closes the form without saving.
    form->findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
    EXPECT_TRUE(test::eventually([] { return shown(QStringLiteral("UpdateAttachments")) == nullptr; }));
    core::Services::setReports(nullptr);
    // Exactly one print, and it carries issue 2 as stored.
    ASSERT_EQ(reports.issues.size(), 1U);
    ASSERT_TRUE(reports.issues[0]) << "the sheet read the stored issue";
    EXPECT_EQ(reports.issues[0]->integer(QStringLiteral("BUG:ID")), ids[1]);
    EXPECT_EQ(reports.issues[0]->text(QStringLiteral("BUG:Description")).trimmed(),
              QStringLiteral("Bravo slow"));
}

} // namespace
