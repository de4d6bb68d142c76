#include "ReportFormSupport.h"
#include "core/conversions/TarvoDataFixture.h"
#include "core/services/IssueStandIn.h"
#include "core/services/ReportServices.h"
#include "core/services/Services.h"
#include "core/startup/DataFileNames.h"
#include "platform/data/FileManager.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/FormList.h"
#include "reports/DefaultReports.h"
#include "reports/PrintReportCall.h"
#include "reports/ReportFiles.h"
#include "reports/ReportGlobals.h"
#include "reports/ui/BrowseReports.h"
#include "reports/ui/DuplicateReport.h"
#include "reports/ui/PrintedIssues.h"
#include "reports/ui/ReportService.h"
#include "reports/ui/ReportWindowOutputs.h"
#include "reports/ui/UpdateReport.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace tarvo::reports::ui {
namespace {

using tarvo::test::pdfPlainText;
using tarvo::test::TaggedIssues;

// One call the recording print job received: its mode, the request's type and query description,
// and the clipped description of the definition in the session's Print buffer at that moment.
struct PrintCall {
    PrintReportCall::Mode mode = PrintReportCall::Mode::Print;
    core::ReportType type = core::ReportType::Issues;
    QString description;
    QString definition;
};

// A data folder with the issue reports "A".."D" (sorts 1..4, layouts A.rpt..D.rpt on disk) and a
// customer report, a print job that records its calls, and the issue tracking's tag count.
class ReportWindowsTest : public test::TarvoDataFixture {
  protected:
    // The data files are named in the fixture folder before any record is added, because add and
    // writeLayout work in that folder.
    void SetUp() override
    {
        TarvoDataFixture::SetUp();
        core::DataFileNames::nameAll(m_dir.path());
        for (int sort = 1; sort <= 4; ++sort) {
            // Sort 1 gives "A" and sort 4 gives "D"; only D gets print type 3.
            const QString name = QString(QChar(u'A' + sort - 1));
            add("Print", {{"PRN:TYPE", 1},
                          {"PRN:SORT", sort},
                          {"PRN:DESCRIPTION", name},
                          {"PRN:PRINTTYPE", sort == 4 ? 3 : 1},
                          {"PRN:OUTPUT", "Printer"},
                          {"PRN:FILENAME", QString(name + QStringLiteral(".rpt"))},
                          {"PRN:Notes", QString("About " + name)}});
            // Each issue definition gets a layout file, so the delete and duplicate tests can
            // check the file on disk; the customer definition has none.
            writeLayout(name + QStringLiteral(".rpt"));
        }
        add("Print", {{"PRN:TYPE", 2},
                      {"PRN:SORT", 1},
                      {"PRN:DESCRIPTION", "Customers"},
                      {"PRN:FILENAME", "Customers.rpt"}});
        core::Services::setIssues(&m_issues);
        // Replaces the print job with one that prints nothing, appends each call to m_printed and
        // always succeeds, so a test can see the mode and which definition the window left in the
        // Print buffer.
        PrintReportCall::set([this](Context &, data::Session &s, PrintReportCall::Mode mode,
                                    const core::ReportRequest &request) {
            m_printed.push_back({mode, request.type, request.queryDescription,
                                 Text::clip(s.file("Print")->buffer().text("PRN:DESCRIPTION"))});
            return Result<void>();
        });
    }
    // Windows are closed and their events drained while the test's hooks still exist; only then
    // are the print job, the file chooser and the issue service cleared for the next test.
    void TearDown() override
    {
        for (int number : registry.numbers())
            registry.post(number, Events::CloseWindow);
        test::drainEvents();
        PrintReportCall::set({});
        UpdateReport::setFileChooser({});
        core::Services::setIssues(nullptr);
    }

    // Writes a one-line layout into the layout folder; a failed open ends only this helper,
    // through the assertion's early return.
    void writeLayout(const QString &name)
    {
        QFile file(ReportFiles::layoutPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[List description]\n");
    }

    // Opens a report list for the type in a new context, with User.ini in the fixture folder, and
    // denies each named control before opening. Events are drained before returning; the QPointer
    // is null again once the window is deleted, so callers check it first.
    QPointer<BrowseReports> openBrowse(core::ReportType type, const QString &description = {},
                                       const QStringList &denied = {})
    {
        QPointer<BrowseReports> browse;
        auto started = registry.start([&](Context &c) {
            browse = new BrowseReports(c, session(), core::ReportRequest(type, std::nullopt, description),
                                       m_dir.path() + "/User.ini");
            for (const QString &control : denied)
                browse->denyControl(control);
            EXPECT_TRUE(browse->open());
        });
        EXPECT_TRUE(started.ok());
        test::drainEvents();
        return browse;
    }

    // The thread's Print buffer holds the definition, under the request, as the list leaves them.
    QPointer<UpdateReport> openForm(Request request, const char *description = nullptr)
    {
        // Takes the last Print record whose clipped description matches; with no description or no
        // match the form gets no definition, as an insert needs.
        std::optional<data::Record> definition;
        for (const data::Record &r : records("Print"))
            if (description && Text::clip(r.text("PRN:DESCRIPTION")) == QLatin1String(description))
                definition = r;
        // Every context the form runs in is given the fixture's own session.
        return test::openReportForm(
            registry, [this](Context &) { return &session(); }, definition, request);
    }

    // Lists the issue definitions (TYPE 1) in key order as "description:sort", for example "A:1",
    // so a single comparison checks both the order and the numbering.
    QStringList issueReports()
    {
        QStringList out;
        for (const data::Record &r : records("Print", "PRN:KeyTypeSort"))
            if (r.integer("PRN:TYPE") == 1)
                out << QStringLiteral("%1:%2")
                           .arg(Text::clip(r.text("PRN:DESCRIPTION")))
                           .arg(r.integer("PRN:SORT"));
        return out;
    }

    // Holds the contexts the windows run in; TearDown closes whatever is left in it.
    ContextRegistry registry;
    // The issues handed to the services; its tagged list decides whether printing issues finds
    // tags.
    TaggedIssues m_issues;
    // Calls seen by the recording print job, in the order they came.
    std::vector<PrintCall> m_printed;
};

TEST_F(ReportWindowsTest, TheListShowsItsTypeInOrderAndMovesKeepTheNumbering)
{
    QPointer<BrowseReports> browse = openBrowse(core::ReportType::CurrentIssueOnly);
    ASSERT_TRUE(browse);
    auto &model = browse->list().model();
    ASSERT_EQ(model.rowCount(), 4);
    // Row 3 is D, the definition with print type 3, which the list shows as Label. Opening a
    // CurrentIssueOnly list also sets typeLoc to 1.
    EXPECT_EQ(model.rawValue(3, BrowseReports::TypeColumn).toString(), QStringLiteral("Label"));
    EXPECT_EQ(ReportGlobals::instance().typeLoc, 1);

    // Row 1 is B with sort 2; selecting it publishes that sort to ReportGlobals and shows B's
    // notes.
    browse->list().goToRow(1);
    EXPECT_EQ(ReportGlobals::instance().selectedSort, 2);
    EXPECT_EQ(browse->notes()->toPlainText(), QStringLiteral("About B"));
    // Moving B up swaps its sort with A's, giving B:1 and A:2, while C and D keep 3 and 4.
    browse->button("UP")->click();
    EXPECT_EQ(issueReports(), (QStringList{"B:1", "A:2", "C:3", "D:4"}));
    EXPECT_EQ(browse->list().currentRow(), 0) << "the list follows the moved definition";
    // B now sits in row 0, so a second UP only beeps.
    browse->button("UP")->click();
    EXPECT_EQ(m_messages.beeps().size(), 1u) << "the first one cannot go up";
    // D is the last row, so DOWN beeps and the order stays as it was.
    browse->list().goToRow(3);
    browse->button("DOWN")->click();
    EXPECT_EQ(m_messages.beeps().size(), 2u) << "nor the last one down";
    EXPECT_EQ(issueReports(), (QStringList{"B:1", "A:2", "C:3", "D:4"}));

    // Escape closes the list, as its Close button does.
    browse->window()->show();
    QTest::keyClick(browse->list().view(), Qt::Key_Escape);
    EXPECT_FALSE(browse && browse->isOpen());
}

// The list of reports stands over its caller like a dialog: Escape closes it as Close does, and the
// list keeps its Enter.
TEST_F(ReportWindowsTest, EscapeClosesTheListAsCloseDoes)
{
    QPointer<BrowseReports> browse = openBrowse(core::ReportType::Issues);
    ASSERT_TRUE(browse);
    QWidget *focus = browse->window()->focusWidget();
    ASSERT_NE(focus, nullptr);
    // Return on the focused widget neither closes the list nor prints; only the Escape after it
    // closes the list.
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_TRUE(browse && browse->isOpen());
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(browse && browse->isOpen());
    EXPECT_TRUE(m_printed.empty());
}

TEST_F(ReportWindowsTest, PrintingIssuesNeedsTagsUnlessOnlyTheCurrentIssuePrints)
{
    QPointer<BrowseReports> browse = openBrowse(core::ReportType::Issues, QStringLiteral("Open issues"));
    ASSERT_TRUE(browse);
    // Row 2 is C, which the recorded call must report as the definition in the buffer.
    browse->list().goToRow(2);
    // With nothing tagged, printing issues stops with a message and never reaches the print job.
    browse->button("DRUCKE")->click();
    EXPECT_TRUE(m_printed.empty());
    EXPECT_EQ(m_messages.texts(), QStringList{"You have to tag the records that should be printed."});

    // With issues 4 and 2 tagged, the print goes through and carries the request's query
    // description.
    m_issues.tagged = {4, 2};
    browse->button("DRUCKE")->click();
    ASSERT_EQ(m_printed.size(), 1u);
    EXPECT_EQ(m_printed[0].mode, PrintReportCall::Mode::Print);
    EXPECT_EQ(m_printed[0].description, QStringLiteral("Open issues"));
    EXPECT_EQ(m_printed[0].definition, QStringLiteral("C"));
    browse->button("Close")->click();
    test::drainEvents();

    m_issues.tagged.clear();
    // A CurrentIssueOnly list prints even with no tags.
    browse = openBrowse(core::ReportType::CurrentIssueOnly);
    ASSERT_TRUE(browse);
    browse->list().goToRow(0);
    // Ticking close-after-printing closes the window once the print is done and stores 1 under
    // BrowseReports/Close in User.ini.
    browse->closeAfterPrinting()->click();
    browse->button("DRUCKE")->click();
    ASSERT_EQ(m_printed.size(), 2u) << "the current issue prints without tags";
    EXPECT_EQ(m_printed[1].type, core::ReportType::CurrentIssueOnly);
    EXPECT_FALSE(browse && browse->isOpen()) << "the window closes after printing";
    EXPECT_EQ(IniFile(m_dir.path() + "/User.ini").value("BrowseReports", "Close"), QStringLiteral("1"));
}

TEST_F(ReportWindowsTest, TheDesignerButtonNeedsADefinitionAndTheRight)
{
    // Runs once with the Layout control allowed and once with it denied.
    for (const bool denied : {false, true}) {
        // The fixture has no attachment-sheet definitions, so this list is empty and Layout stays
        // off in both rounds.
        QPointer<BrowseReports> empty = openBrowse(core::ReportType::AttachmentSheet);
        ASSERT_TRUE(empty);
        EXPECT_FALSE(empty->button("Layout")->isEnabled()) << "nothing to design in an empty list";
        empty->button("Close")->click();
        // The customer list has one definition, so Layout is on only when it is not denied.
        QPointer<BrowseReports> browse =
            openBrowse(core::ReportType::Customers, {}, denied ? QStringList{"Layout"} : QStringList{});
        ASSERT_TRUE(browse);
        browse->list().goToRow(0);
        EXPECT_EQ(browse->button("Layout")->isEnabled(), !denied);
        // A disabled button ignores the click, so the denied round records no call; the allowed
        // round records one in Design mode.
        browse->button("Layout")->click();
        EXPECT_EQ(m_printed.size(), denied ? 0u : 1u);
        if (!denied) {
            EXPECT_EQ(m_printed[0].mode, PrintReportCall::Mode::Design);
        }
        browse->button("Close")->click();
        test::drainEvents();
        // Cleared so the next round counts its calls from zero.
        m_printed.clear();
    }
}

TEST_F(ReportWindowsTest, ANewDefinitionFromTheFormLandsBelowTheSelectedOne)
{
    // With typeLoc 1 and selectedSort 2, a new issue definition goes right after B: it takes sort
    // 3, and C and D move to 4 and 5.
    ReportGlobals::instance().typeLoc = 1;
    ReportGlobals::instance().selectedSort = 2;
    QPointer<UpdateReport> form = openForm(Request::Insert);
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->designerButton()->isEnabled()) << "no layout named yet";
    QString offered;
    UpdateReport::setFileChooser([&offered](QWidget *, const QString &current, const QString &filters) {
        offered = filters;
        return current.isEmpty() ? QStringLiteral("C:\\Layouts\\Issues.rpt") : QString();
    });
    form->layoutLookup()->click();
    EXPECT_EQ(form->fileNameEdit()->text(), QStringLiteral("Issues.rpt"));
    EXPECT_EQ(offered, QStringLiteral("Reports (*.rpt)"));
    form->layoutLookup()->click();
    EXPECT_EQ(form->fileNameEdit()->text(), QStringLiteral("Issues.rpt")) << "cancelling keeps the name";
    EXPECT_TRUE(form->designerButton()->isEnabled());
    form->window()->findChild<QLineEdit *>("PRN:DESCRIPTION")->setText("New");
    ASSERT_TRUE(form->ok());
    EXPECT_EQ(issueReports(), (QStringList{"A:1", "B:2", "New:3", "C:4", "D:5"}));
    // In key order the new definition is at index 2, between B and C.
    const data::Record added = records("Print", "PRN:KeyTypeSort").at(2);
    // The output was never chosen in the form, yet the saved record holds Printer.
    EXPECT_EQ(Text::clip(added.text("PRN:OUTPUT")), QStringLiteral("Printer"));
    EXPECT_EQ(Text::clip(added.text("PRN:FILENAME")), QStringLiteral("Issues.rpt"));
}

TEST_F(ReportWindowsTest, TheOutputChoosesTheExportOptionsAndTheMailTab)
{
    QPointer<UpdateReport> form = openForm(Request::Change, "A");
    ASSERT_TRUE(form);
    // E-mail stays ticked, so in each case the mail tab depends only on the chosen output.
    form->emailBox()->setChecked(true);
    // Per output: whether export options and the mail tab are on, which option tab shows (1 HTML,
    // 2 JPEG, 3 PDF), whether the page-file note shows and whether all-in-one is allowed. For
    // example, HTML and MHTML both show the HTML tab, but only HTML allows all-in-one.
    const struct {
        const char *output;
        bool exports, html, jpeg, pdf, pageNote, allInOne;
    } cases[] = {
        {"Printer", false, false, false, false, false, false},
        {"Preview", false, false, false, false, false, false},
        {"HTML", true, true, false, false, false, true},
        {"MHTML", true, true, false, false, false, false},
        {"RTF", true, false, false, false, false, false},
        {"JPEG", true, false, true, false, true, false},
        {"EMF", true, false, false, false, true, false},
        {"PDF", true, false, false, true, false, false},
    };
    for (const auto &c : cases) {
        form->outputBox()->setCurrentText(QLatin1String(c.output));
        EXPECT_EQ(form->exportGroup()->isEnabled(), c.exports) << c.output;
        EXPECT_EQ(form->sheet()->isTabEnabled(1), c.exports) << c.output << ": the mail tab";
        EXPECT_EQ(form->optionSheet()->isTabVisible(1), c.html) << c.output;
        EXPECT_EQ(form->optionSheet()->isTabVisible(2), c.jpeg) << c.output;
        EXPECT_EQ(form->optionSheet()->isTabVisible(3), c.pdf) << c.output;
        // Visibility is asked relative to the form window, so the answer does not depend on
        // whether that window is shown.
        EXPECT_EQ(form->pageFileNote()->isVisibleTo(form->window()), c.pageNote) << c.output;
        EXPECT_EQ(form->allInOneBox()->isEnabled(), c.allInOne) << c.output;
    }
    form->emailBox()->setChecked(false);
    EXPECT_FALSE(form->emailGroup()->isEnabled());
}

// A folder switched to the other language keeps its definitions' output words: the list and the
// form show them in the user's language, as the same choice.
TEST_F(ReportWindowsTest, ChoicesStoredInTheOtherLanguageAreShownInTheUsersLanguage)
{
    // A keeps the German preview word in OUTPUT in both rounds.
    exec(QStringLiteral("UPDATE \"Print\" SET \"OUTPUT\" = 'Vorschau' WHERE \"DESCRIPTION\" = 'A'"));
    // The first round runs without the translation table and the second with it. Each round stores
    // the font embedding in the other language, and both boxes must show the user's word without
    // adding an entry for it: 10 outputs and 6 embeddings.
    for (const bool german : {false, true}) {
        if (german)
            Translator::instance().addTable();
        // The font embedding as the other language stored it.
        exec(QStringLiteral("UPDATE \"Print\" SET \"PDFFONTEMBEDDING\" = '%1' WHERE \"DESCRIPTION\" = 'A'")
                 .arg(german ? QStringLiteral("Use True Types")
                             : QStringLiteral("True-Type Schriftarten verwenden")));
        const QString preview = german ? QStringLiteral("Vorschau") : QStringLiteral("Preview");
        QPointer<BrowseReports> browse = openBrowse(core::ReportType::Issues);
        ASSERT_TRUE(browse);
        auto &model = browse->list().model();
        EXPECT_EQ(model.index(0, model.columnOf(QStringLiteral("PRN:OUTPUT"))).data().toString(), preview);
        browse->close();
        QPointer<UpdateReport> form = openForm(Request::Change, "A");
        ASSERT_TRUE(form);
        EXPECT_EQ(form->outputBox()->currentText(), preview);
        EXPECT_EQ(form->outputBox()->count(), 10) << "no second entry for the stored word";
        EXPECT_EQ(form->fontEmbeddingBox()->currentText(),
                  german ? QStringLiteral("True-Type Schriftarten verwenden")
                         : QStringLiteral("Use True Types"));
        EXPECT_EQ(form->fontEmbeddingBox()->count(), 6) << "no second entry for the stored word";
        form->close();
        test::drainEvents();
    }
    // Removes the table so the tests after this one run without it.
    Translator::instance().clear();
}

TEST_F(ReportWindowsTest, TheSentMailsOfTheDefinitionAreListedNewestFirst)
{
    // Two mails belong to sort 2 (B) and one to sort 3 (C); the form for B lists only B's two.
    add("EMails", {{"EMA:Type", 1},
                   {"EMA:SORT", 2},
                   {"EMA:DateSend", 80000},
                   {"EMA:SUBJECT", "Older"},
                   {"EMA:ADDRESS", "a@example.com"}});
    add("EMails", {{"EMA:Type", 1},
                   {"EMA:SORT", 2},
                   {"EMA:DateSend", 80001},
                   {"EMA:SUBJECT", "Newer"},
                   {"EMA:Text", "The report"}});
    add("EMails", {{"EMA:Type", 1}, {"EMA:SORT", 3}, {"EMA:DateSend", 80002}, {"EMA:SUBJECT", "Of C"}});
    QPointer<UpdateReport> form = openForm(Request::Change, "B");
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->sentMails()->reload().ok());
    ASSERT_EQ(form->sentMails()->rowCount(), 2);
    // Newest first puts the older mail in row 1; its column 3 holds the address.
    EXPECT_EQ(form->sentMails()->cells(1).at(3), QStringLiteral("a@example.com"));
    // Selecting the top row, the newer mail, shows its text in SentText.
    form->sentMails()->view()->setCurrentItem(form->sentMails()->view()->topLevelItem(0));
    EXPECT_EQ(form->window()->findChild<QPlainTextEdit *>("SentText")->toPlainText(),
              QStringLiteral("The report"));
}

TEST_F(ReportWindowsTest, DeletingAsksAboutTheLayoutOnlyWhenNoOtherDefinitionUsesIt)
{
    // A type-3 definition also uses B.rpt, so deleting B must keep that file and must not ask
    // about it.
    add("Print",
        {{"PRN:TYPE", 3}, {"PRN:SORT", 1}, {"PRN:DESCRIPTION", "Shared"}, {"PRN:FILENAME", "B.rpt"}});
    // The cases delete B, C and D in turn on the same data, so the sorts close up each time; after
    // B goes, C and D become 2 and 3.
    const struct {
        const char *deleted;
        int answer; // 0: the question must not come
        bool layoutKept;
        QStringList after;
    } cases[] = {
        {"B", 0, true, {"A:1", "C:2", "D:3"}},
        {"C", Button::No, true, {"A:1", "D:2"}},
        {"D", Button::Yes, false, {"A:1"}},
    };
    for (const auto &c : cases) {
        m_messages.clear();
        // The delete confirmation is answered Yes through m_errors, and the layout question, where
        // one is expected, gets its scripted answer through m_messages.
        m_errors.answers.push_back(Button::Yes); // the delete itself
        if (c.answer)
            m_messages.answer(c.answer);
        // Opening the form with Delete carries out the deletion; draining the events lets it
        // finish before the checks.
        QPointer<UpdateReport> form = openForm(Request::Delete, c.deleted);
        test::drainEvents();
        EXPECT_EQ(issueReports(), c.after) << c.deleted;
        const QString layout = QString::fromLatin1(c.deleted) + QStringLiteral(".rpt");
        EXPECT_EQ(QFile::exists(ReportFiles::layoutPath(layout)), c.layoutKept) << c.deleted;
        const auto requests = m_messages.requests();
        // A question comes only when the case scripts an answer, and it offers No as its default.
        ASSERT_EQ(requests.size(), c.answer ? 1u : 0u) << c.deleted;
        if (c.answer) {
            EXPECT_EQ(requests[0].text, "Should the report file \"" + layout + "\" also be deleted?");
            EXPECT_EQ(requests[0].defaultButton, Button::No);
        }
    }
}

TEST_F(ReportWindowsTest, DuplicatingCopiesTheLayoutAndAddsADefinitionBelow)
{
    // typeLoc 1 and selectedSort 1 place the duplicate right after A.
    ReportGlobals::instance().typeLoc = 1;
    ReportGlobals::instance().selectedSort = 1;
    QPointer<DuplicateReport> dialog;
    QPointer<UpdateReport> form;
    // Copies the named definition into the session's Print buffer before the dialog is built, then
    // opens the dialog in a new context; for A the dialog's current name is then A.rpt.
    auto openDialog = [&](const char *description) {
        auto started = registry.start([&](Context &c) {
            for (const data::Record &r : records("Print"))
                if (Text::clip(r.text("PRN:DESCRIPTION")) == QLatin1String(description))
                    session().file("Print")->buffer() = r;
            dialog = new DuplicateReport(c, session());
            EXPECT_TRUE(dialog->open());
        });
        ASSERT_TRUE(started.ok());
        test::drainEvents();
    };
    openDialog("A");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->currentName()->text(), QStringLiteral("A.rpt"));
    // OK with an empty new name only beeps and leaves the dialog open.
    dialog->ok();
    EXPECT_EQ(m_messages.beeps().size(), 1u) << "no new name";
    EXPECT_TRUE(dialog->isOpen());

    // A free name copies the layout and opens the definition form on the copy; saving it as Copy
    // adds sort 2 and closes the dialog.
    dialog->newName()->setText("A copy.rpt");
    dialog->ok();
    test::drainEvents();
    form = dialog->runningForm();
    ASSERT_TRUE(form);
    EXPECT_TRUE(QFile::exists(ReportFiles::layoutPath("A copy.rpt")));
    EXPECT_EQ(form->fileNameEdit()->text(), QStringLiteral("A copy.rpt"));
    form->window()->findChild<QLineEdit *>("PRN:DESCRIPTION")->setText("Copy");
    ASSERT_TRUE(form->ok());
    test::drainEvents();
    EXPECT_FALSE(dialog && dialog->isOpen());
    EXPECT_EQ(issueReports(), (QStringList{"A:1", "Copy:2", "B:3", "C:4", "D:5"}));

    // Cancelling the form leaves the copy without a definition; the copy never overwrites a file.
    openDialog("B");
    dialog->newName()->setText("B copy.rpt");
    dialog->ok();
    test::drainEvents();
    // Cancelling the form keeps the copied file but adds no definition, so the list still has
    // five.
    ASSERT_TRUE(dialog->runningForm());
    ASSERT_TRUE(dialog->runningForm()->cancel());
    test::drainEvents();
    EXPECT_TRUE(QFile::exists(ReportFiles::layoutPath("B copy.rpt")));
    EXPECT_EQ(issueReports().size(), 5);

    // A name that is taken, and a layout that is missing, are ordinary errors: nothing is copied or
    // added, and the program goes on. The taken name can be typed again.
    auto contents = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The contents are kept to show that trying the taken name leaves this file untouched.
    const QByteArray before = contents(ReportFiles::layoutPath("A copy.rpt"));
    openDialog("B");
    m_messages.clear();
    // Reusing A copy.rpt brings an exclamation request rather than a stop and opens no form; the
    // dialog stays open so another name can be typed.
    dialog->newName()->setText("A copy.rpt");
    dialog->ok();
    test::drainEvents();
    EXPECT_TRUE(m_messages.stops().isEmpty());
    ASSERT_EQ(m_messages.requests().size(), 1u);
    EXPECT_EQ(m_messages.requests()[0].icon, MessageIcon::Exclamation);
    EXPECT_TRUE(m_messages.requests()[0].text.contains(QStringLiteral("already exists")));
    EXPECT_EQ(contents(ReportFiles::layoutPath("A copy.rpt")), before);
    ASSERT_TRUE(dialog && dialog->isOpen());
    EXPECT_FALSE(dialog->runningForm());
    dialog->cancel();
    test::drainEvents();

    // With C's layout gone, the copy fails with an exclamation, the dialog closes, and no file or
    // definition is added.
    QFile::remove(ReportFiles::layoutPath("C.rpt"));
    openDialog("C");
    m_messages.clear();
    dialog->newName()->setText("C copy.rpt");
    dialog->ok();
    test::drainEvents();
    EXPECT_TRUE(m_messages.stops().isEmpty());
    ASSERT_EQ(m_messages.requests().size(), 1u);
    EXPECT_EQ(m_messages.requests()[0].icon, MessageIcon::Exclamation);
    EXPECT_FALSE(QFile::exists(ReportFiles::layoutPath("C copy.rpt")));
    EXPECT_FALSE(dialog && dialog->isOpen());
    EXPECT_EQ(issueReports(), (QStringList{"A:1", "Copy:2", "B:3", "C:4", "D:5"}));
}

} // namespace
} // namespace tarvo::reports::ui

namespace tarvo::reports::ui {
namespace {

// The program's print job behind the report list: the current issue's file card, exported to PDF.
class ReportListPrintTest : public test::TarvoDataFixture {
  protected:
    // Closes only the windows left open, since this fixture sets no hooks.
    void TearDown() override
    {
        for (int number : registry.numbers())
            registry.post(number, Events::CloseWindow);
        test::drainEvents();
    }
    ContextRegistry registry;
};

TEST_F(ReportListPrintTest, AProgramListWithoutACallersViewPrintsEveryProgram)
{
    const QString pdf = m_dir.path() + QStringLiteral("/programs.pdf");
    // The Programs report goes to this PDF, whose text is read back after printing.
    test::exportTo(session(), core::ReportType::Programs, pdf);
    add("Programs", {{"PRG:ID", 1}, {"PRG:PrgName", "Tarvo"}});
    add("Programs", {{"PRG:ID", 2}, {"PRG:PrgName", "Vuvuzu"}});
    // Kept alive for the whole test so that the print button reaches the program's print job
    // rather than a recorder.
    ReportService service;
    QPointer<BrowseReports> browse;
    auto started = registry.start([&](Context &c) {
        browse = new BrowseReports(c, session(), core::ReportRequest(core::ReportType::Programs),
                                   m_dir.path() + "/User.ini");
        EXPECT_TRUE(browse->open());
    });
    ASSERT_TRUE(started.ok());
    test::drainEvents();
    ASSERT_TRUE(browse);
    browse->list().goToRow(0);
    browse->button("DRUCKE")->click();
    const QString printed = pdfPlainText(pdf);
    EXPECT_TRUE(printed.contains("Tarvo") && printed.contains("Vuvuzu")) << printed.toStdString();
}

TEST_F(ReportListPrintTest, TheCurrentIssuesCardPrintsThroughTheJobWithWhatTheListLeft)
{
    const QString pdf = m_dir.path() + QStringLiteral("/card.pdf");
    test::exportTo(session(), core::ReportType::Issues, pdf);
    // Issue 7 is handed over in the request; issue 8 is put into the Bugs buffer to show that the
    // buffer is not what prints.
    const data::Record issue = add("Bugs", {{"BUG:ID", 7}, {"BUG:Description", "Printer jams daily"}});
    ReportService service; // registers the program's print job
    QPointer<BrowseReports> browse;
    const data::Record other = add("Bugs", {{"BUG:ID", 8}, {"BUG:Description", "Another issue"}});
    auto started = registry.start([&](Context &c) {
        // The issue printed is the one handed over, whatever the caller's buffer holds.
        session().file("Bugs")->buffer() = other;
        browse = new BrowseReports(c, session(), core::ReportRequest::currentIssue(issue),
                                   m_dir.path() + "/User.ini");
        EXPECT_TRUE(browse->open());
    });
    ASSERT_TRUE(started.ok());
    test::drainEvents();
    ASSERT_TRUE(browse);
    // Selects the row whose print type is 2; if several match, the last of them stays selected.
    for (int row = 0; row < browse->list().model().rowCount(); ++row)
        if (browse->list().model().rawValue(row, "PRN:PRINTTYPE").toInt() == 2)
            browse->list().goToRow(row);
    browse->button("DRUCKE")->click();
    // If no file came, the messages shown are printed to say why.
    ASSERT_TRUE(QFile::exists(pdf)) << m_messages.texts().join(" / ").toStdString();
    const QString printed = pdfPlainText(pdf);
    EXPECT_TRUE(printed.contains(QStringLiteral("Issue 7\nPrinter jams daily"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("Another issue"))) << printed.toStdString();
}

TEST_F(ReportListPrintTest, TheProgressBoxShowsThePrintAndItsCancelStopsIt)
{
    auto started = registry.start([&](Context &c) {
        ReportWindowOutputs outputs(c, core::ReportType::Customers);
        // progress returns true while the box has not been cancelled; after cancel, the next call
        // returns false.
        EXPECT_TRUE(outputs.progress(QStringLiteral("Printing Customer List..."), 10));
        QProgressDialog *box = nullptr;
        // The box is found among the top-level widgets by its object name, ReportProgress.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("ReportProgress"))
                box = qobject_cast<QProgressDialog *>(w);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->labelText(), QStringLiteral("Printing Customer List..."));
        EXPECT_EQ(box->value(), 10);
        // Its text whole and no resize strip under it.
        EXPECT_EQ(box->minimumSize(), box->maximumSize());
        EXPECT_GE(box->width(), box->sizeHint().width());
        box->cancel();
        EXPECT_FALSE(outputs.progress(QStringLiteral("Printing Customer List..."), 20));
    });
    ASSERT_TRUE(started.ok());
}

TEST_F(ReportListPrintTest, AnExportReplacesAFileThatIsThereOnlyWhenTheUserSaysYes)
{
    auto started = registry.start([&](Context &c) {
        ReportWindowOutputs outputs(c, core::ReportType::Customers);
        const struct {
            int answer; // 0: the default button
            bool replaces;
        } cases[] = {{Button::Yes, true}, {Button::No, false}, {0, false}};
        for (const auto &scripted : cases) {
            m_messages.clear();
            if (scripted.answer)
                m_messages.answer(scripted.answer);
            EXPECT_EQ(outputs.replaceFile(QStringLiteral("/tmp/out/report.pdf")), scripted.replaces);
            ASSERT_EQ(m_messages.requests().size(), 1u);
            const MessageRequest asked = m_messages.requests()[0];
            EXPECT_EQ(asked.text, "The file /tmp/out/report.pdf already exists.|Do you want to replace it?");
            EXPECT_EQ(asked.icon, MessageIcon::Question);
            EXPECT_EQ(asked.buttons, Button::Yes | Button::No);
            EXPECT_EQ(asked.defaultButton, Button::No);
        }
    });
    ASSERT_TRUE(started.ok());
}

} // namespace
} // namespace tarvo::reports::ui
