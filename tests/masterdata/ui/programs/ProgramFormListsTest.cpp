/*
 * Tests for the program form's own lists. Each test adds rows, puts the first Programs row into
 * that file's buffer and runs UpdatePrograms under a Change request. The tests move statuses, tag
 * and export buyers through the global CustomerTagQueue, add, change and delete each program's
 * reference entries, and check that notes and attachments are handed to the issue tracking through
 * an IssueStandIn installed in core::Services. Exports are written on a worker thread, so the
 * tests poll until the file exists before reading it.
 */
#include "ProgramFormsFixture.h"
#include "core/services/IssueStandIn.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/BrowseListModel.h"
#include "masterdata/customers/CustomerTagQueue.h"
#include "platform/query/CsvReader.h"
#include "support/Eventually.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

#include <tuple>

// The program form's own lists: releases, statuses and the other reference lists, buyers, notes
// and attachments.
namespace tarvo::masterdata::ui {
namespace {

TEST_F(ProgramForms, TheProgramFormShowsItsOwnRowsAndMovesItsStatuses)
{
    // Program 1 has "New" (1) and "Open" (2); program 2 has "Other", which must not appear in the
    // form.
    for (const auto &[program, sort, text] : {std::tuple{1, 1, "New"}, {1, 2, "Open"}, {2, 1, "Other"}})
        add(QStringLiteral("Status"), {{QStringLiteral("STA:PrgID"), program},
                                       {QStringLiteral("STA:SORT"), sort},
                                       {QStringLiteral("STA:STATUS"), QString::fromLatin1(text)}});
    add(QStringLiteral("Releases"),
        {{QStringLiteral("REL:PRGID"), 2}, {QStringLiteral("REL:Release"), QStringLiteral("9.9")}});
    add(QStringLiteral("Bugs"), {{QStringLiteral("BUG:PrgID"), 1},
                                 {QStringLiteral("BUG:Status"), QStringLiteral("Open")},
                                 {QStringLiteral("BUG:StatusSort"), 2}});
    // The form takes its program from the file buffer, so the first Programs row is loaded before
    // run.
    m_session->file(QStringLiteral("Programs"))->buffer() = rows(QStringLiteral("Programs")).front();
    QPointer<UpdatePrograms> form = run<UpdatePrograms>(Request::Change);
    ASSERT_TRUE(form && form->isOpen());
    EXPECT_EQ(form->list(UpdatePrograms::ReleaseList)->model().rowCount(), 1);
    listext::ui::BrowseList &statuses = *form->list(UpdatePrograms::StatusList);
    ASSERT_EQ(statuses.model().rowCount(), 2);
    // With "Open" selected, UP swaps it with "New", giving Open 1 and New 2; the issue whose
    // StatusSort was 2 follows its status and becomes 1.
    statuses.goToRow(1);
    press(*form, "UP");
    for (const data::Record &status : rows(QStringLiteral("Status"))) {
        if (status.integer(QStringLiteral("STA:PrgID")) != 1)
            continue;
        const bool open = status.text(QStringLiteral("STA:STATUS")) == QLatin1String("Open");
        EXPECT_EQ(status.integer(QStringLiteral("STA:SORT")), open ? 1 : 2);
    }
    EXPECT_EQ(rows(QStringLiteral("Bugs")).front().integer(QStringLiteral("BUG:StatusSort")), 1);
    // A second UP on the first entry changes nothing and only beeps once.
    press(*form, "UP"); // the first entry: only a beep
    EXPECT_EQ(m_messages.beeps().size(), 1u);
    press(*form, "Cancel");
}

TEST_F(ProgramForms, TheCustomersTabTagsAndExportsTheProgramsBuyers)
{
    // Adds a customer and returns its CUS:ID.
    auto customer = [this](const char *name, const char *status) {
        return add(QStringLiteral("Customer"), {{QStringLiteral("CUS:Lastname"), QString::fromLatin1(name)},
                                                {QStringLiteral("CUS:Status"), QString::fromLatin1(status)}})
            .integer(QStringLiteral("CUS:ID"));
    };
    const qint64 ann = customer("Annfield", "disabled");
    const qint64 bay = customer("Bayside", "");
    const qint64 other = customer("Otherbuyer", "");
    // Annfield and Bayside bought program 1 and Otherbuyer program 2. Id 9999 has no customer, so
    // its row shows an empty name.
    for (const auto &[id, program] : {std::pair{ann, 1}, {bay, 1}, {other, 2}, {qint64(9999), 1}})
        add(QStringLiteral("CustomerPrograms"),
            {{QStringLiteral("CUP:ID"), id}, {QStringLiteral("CUP:PrgID"), program}});
    // Queued before the form opens; opening the form must empty the queue.
    CustomerTagQueue::global().add(other); // made in the customer browse: gone when the form opens

    m_session->file(QStringLiteral("Programs"))->buffer() = rows(QStringLiteral("Programs")).front();
    QPointer<UpdatePrograms> form = run<UpdatePrograms>(Request::Change);
    ASSERT_TRUE(form && form->isOpen());
    EXPECT_TRUE(CustomerTagQueue::global().isEmpty());
    listext::ui::BrowseList &buyers = *form->list(UpdatePrograms::CustomerList);
    // Three rows: the two buyers of program 1 and the purchase without a customer. There is no
    // Insert button.
    ASSERT_EQ(buyers.model().rowCount(), 3);
    EXPECT_EQ(buyers.model().cellText(0, QStringLiteral("CustomerLastname")), QStringLiteral("Annfield"));
    EXPECT_EQ(buyers.model().cellText(1, QStringLiteral("CustomerLastname")), QStringLiteral("Bayside"));
    EXPECT_EQ(buyers.model().cellText(2, QStringLiteral("CustomerLastname")), QString()); // customer gone
    EXPECT_EQ(buyers.button(Request::Insert), nullptr);
    auto *count = control<QLabel>(*form, "STR");

    buyers.goToRow(0);
    // Each tag is a customer id, a program and a purchase date, which is 0 here because no date
    // was set.
    press(*form, "DASTAG"); // tags and moves on
    EXPECT_TRUE(CustomerTagQueue::global().contains({ann, 1, 0}));
    EXPECT_EQ(buyers.currentRow(), 1);
    EXPECT_EQ(count->text(), QStringLiteral("1 record marked."));
    EXPECT_EQ(buyers.model().cellText(0, QStringLiteral("TagField")), QStringLiteral("*"));
    // A click on column 0, the mark column, tags Bayside without moving the selection.
    Q_EMIT buyers.view()->clicked(buyers.model().index(1, 0)); // the mark column: stays
    EXPECT_TRUE(CustomerTagQueue::global().contains({bay, 1, 0}));
    EXPECT_EQ(buyers.currentRow(), 1);

    // Tag all marks all three rows, and the STR label counts them.
    press(*form, "DASTAGALL");
    EXPECT_EQ(CustomerTagQueue::global().size(), 3);
    EXPECT_EQ(count->text(), QStringLiteral("3 records marked."));
    const QString path = m_data.file(QStringLiteral("buyers.csv"));
    // The path asker is stubbed, so the export writes here without a dialog.
    UpdatePrograms::setExportPathAsker([path](QWidget *) { return path; });
    press(*form, "EXPORTS");
    // Written on a worker: the file is there once whole.
    ASSERT_TRUE(tarvo::test::eventually([&] { return QFile::exists(path); }));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(csv.contains(QLatin1String("Annfield")) && csv.contains(QLatin1String("Bayside")))
        << csv.toStdString();
    // Only buyers of this program are in the export, so Otherbuyer is absent.
    EXPECT_FALSE(csv.contains(QLatin1String("Otherbuyer")));

    press(*form, "DASUNTAGALL");
    EXPECT_TRUE(CustomerTagQueue::global().isEmpty());
    EXPECT_EQ(count->text(), QString());
    // A tag made just before Cancel is gone once the form closes.
    press(*form, "DASTAG");
    press(*form, "Cancel");
    EXPECT_TRUE(CustomerTagQueue::global().isEmpty());
}

// One customer who bought the program twice: each purchase is tagged on its own, and the export
// writes a line per tagged purchase with the fields of the five files, read back whole.
TEST_F(ProgramForms, EachPurchaseIsTaggedAndExportedWithItsProgramNoteAndAttachment)
{
    const qint64 buyer =
        add(QStringLiteral("Customer"), {{QStringLiteral("CUS:Lastname"), QStringLiteral("Cove")}})
            .integer(QStringLiteral("CUS:ID"));
    // Two purchases of program 1 by the same customer, with dates 80000 and 80100 and 2 and 5
    // licences.
    for (const auto &[date, licences] : {std::pair{80000, 2}, {80100, 5}})
        add(QStringLiteral("CustomerPrograms"), {{QStringLiteral("CUP:ID"), buyer},
                                                 {QStringLiteral("CUP:PrgID"), 1},
                                                 {QStringLiteral("CUP:PurchasedDate"), date},
                                                 {QStringLiteral("CUP:PurchasedLicenses"), licences}});
    add(QStringLiteral("Notes"),
        {{QStringLiteral("NOTE:PrgID"), 1}, {QStringLiteral("NOTE:Note"), QStringLiteral("Call back")}});
    m_session->file(QStringLiteral("Programs"))->buffer() = rows(QStringLiteral("Programs")).front();
    QPointer<UpdatePrograms> form = run<UpdatePrograms>(Request::Change);
    ASSERT_TRUE(form && form->isOpen());
    listext::ui::BrowseList &buyers = *form->list(UpdatePrograms::CustomerList);
    ASSERT_EQ(buyers.model().rowCount(), 2);
    buyers.goToRow(1);
    press(*form, "DASTAG");
    // Only the purchase in row 1 is tagged, and its tag carries the date that the model holds for
    // that row.
    EXPECT_EQ(CustomerTagQueue::global().tags(),
              (std::vector<listext::TagQueue::Tag>{
                  {buyer, 1, buyers.model().rawValue(1, QStringLiteral("CUP:PurchasedDate")).toLongLong()}}));
    EXPECT_EQ(buyers.model().cellText(0, QStringLiteral("TagField")), QString());
    EXPECT_EQ(buyers.model().cellText(1, QStringLiteral("TagField")), QStringLiteral("*"));
    press(*form, "DASTAGALL");
    EXPECT_EQ(CustomerTagQueue::global().tags(),
              (std::vector<listext::TagQueue::Tag>{{buyer, 1, 80000}, {buyer, 1, 80100}}));
    // Tagging all again leaves each purchase tagged only once.
    press(*form, "DASTAGALL"); // all again: still each purchase once
    EXPECT_EQ(CustomerTagQueue::global().size(), 2);
    buyers.goToRow(0);
    // DASTAG on the already tagged row 0 removes its tag, leaving one purchase for the export.
    press(*form, "DASTAG");

    // The note row is selected so its fields go into the export line.
    form->list(UpdatePrograms::NoteList)->goToRow(0);
    // The homepage typed into the form, though never saved, is expected in the export's program
    // fields.
    control<QLineEdit>(*form, "PRG:HOMEPAGE")
        ->setText(QStringLiteral("https://tarvo.example")); // typed, not saved
    const QString path = m_data.file(QStringLiteral("purchases.csv"));
    UpdatePrograms::setExportPathAsker([path](QWidget *) { return path; });
    press(*form, "EXPORTS");
    // Written on a worker: the file is there once whole.
    ASSERT_TRUE(tarvo::test::eventually([&] { return QFile::exists(path); }));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    auto csv = query::CsvReader::parse(QString::fromUtf8(written.readAll()));
    ASSERT_TRUE(csv.ok());
    // Two lines are expected: the header and the single purchase that remains tagged.
    ASSERT_EQ(csv->size(), 2u) << "a header and one purchase";
    const QStringList &header = csv->front().fields;
    const QStringList &line = csv->back().fields;
    ASSERT_EQ(line.size(), header.size());
    auto value = [&](const char *field) { return line.value(header.indexOf(QString::fromLatin1(field))); };
    EXPECT_EQ(header.front(), QStringLiteral("ATT:ID"));
    EXPECT_EQ(header.back(), QStringLiteral("PRG:Description"));
    EXPECT_EQ(value("CUS:Lastname"), QStringLiteral("Cove"));
    // The licence count must be that of row 1, the purchase that is still tagged.
    EXPECT_EQ(value("CUP:PurchasedLicenses"),
              QString::number(buyers.model().rawValue(1, QStringLiteral("CUP:PurchasedLicenses")).toInt()));
    EXPECT_EQ(value("NOTE:Note"), QStringLiteral("Call back"));
    EXPECT_EQ(value("PRG:PrgName"), QStringLiteral("Tarvo"));
    EXPECT_EQ(value("PRG:Homepage"), QStringLiteral("https://tarvo.example"));
    EXPECT_EQ(value("ATT:Description"), QString()); // no attachment shown
    press(*form, "Cancel");
}

// The program's own status, severity and classification lists: which list, its buttons' suffix,
// its file and text field, and the noun of its form's caption.
struct ReferenceCase {
    // Which of the form's lists this case works on, as an UpdatePrograms list number.
    int list;
    // The file the list's entries are stored in.
    const char *file;
    // The entry's text field; it is also the object name of the line edit in the entry form.
    const char *field;
    // The noun in the entry form's caption, such as "Add Status...".
    const char *noun;
};

class ProgramReferenceLists : public ProgramForms, public testing::WithParamInterface<ReferenceCase> {
  protected:
    // The program's entries in order, "sort:text".
    QStringList entries(int program)
    {
        // Lists one program's entries as "sort:text", sorted, for comparison with the expected
        // order.
        const ReferenceCase &c = GetParam();
        QStringList out;
        for (const data::Record &r : rows(QString::fromLatin1(c.file)))
            if (r.integer(QStringLiteral("PrgID")) == program)
                out << QStringLiteral("%1:%2")
                           .arg(r.integer(QStringLiteral("SORT")))
                           .arg(r.text(QString::fromLatin1(c.field)).trimmed());
        out.sort();
        return out;
    }

    // Types the text into the entry form that the list's button opened and confirms it.
    void answerForm(const char *verb, const char *text)
    {
        const QString title =
            QStringLiteral("%1 %2...").arg(QLatin1String(verb), QLatin1String(GetParam().noun));
        QWidget *window = nullptr;
        // Takes the last visible top-level widget with the caption, since the entry form may open
        // as a separate window.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle() == title)
                window = top;
        ASSERT_NE(window, nullptr) << title.toStdString();
        window->findChild<QLineEdit *>(QString::fromLatin1(GetParam().field))
            ->setText(QString::fromLatin1(text));
        window->findChild<QPushButton *>(QStringLiteral("OK"))->click();
        // Events are drained so the stored change and the list's refresh are done before anything
        // is checked.
        tarvo::test::drainEvents();
    }

    // The status sort number of the program's issue.
    qint64 statusSortOfIssue(int program)
    {
        for (const data::Record &bug : rows(QStringLiteral("Bugs")))
            if (bug.integer(QStringLiteral("BUG:PrgID")) == program)
                return bug.integer(QStringLiteral("BUG:StatusSort"));
        // -1 when the program has no issue.
        return -1;
    }
};

TEST_P(ProgramReferenceLists, InsertChangeAndDeleteKeepOnlyThisProgramsListNumbered)
{
    const ReferenceCase &c = GetParam();
    // Both programs get A (1) and B (2), so the test can show that changes to program 1 leave
    // program 2's list alone.
    for (int program : {1, 2})
        for (const auto &[sort, text] : {std::pair{1, "A"}, {2, "B"}})
            add(QString::fromLatin1(c.file), {{QStringLiteral("PrgID"), program},
                                              {QStringLiteral("SORT"), sort},
                                              {QString::fromLatin1(c.field), QString::fromLatin1(text)}});
    // Each program has one issue in status B with sort 2, so renumbering shows up on program 1's
    // issue.
    for (int program : {1, 2})
        add(QStringLiteral("Bugs"), {{QStringLiteral("BUG:PrgID"), program},
                                     {QStringLiteral("BUG:Status"), QStringLiteral("B")},
                                     {QStringLiteral("BUG:StatusSort"), 2}});
    const bool statuses = c.list == UpdatePrograms::StatusList;
    m_session->file(QStringLiteral("Programs"))->buffer() = rows(QStringLiteral("Programs")).front();
    QPointer<UpdatePrograms> form = run<UpdatePrograms>(Request::Change);
    ASSERT_TRUE(form && form->isOpen());
    listext::ui::BrowseList &list = *form->list(c.list);
    ASSERT_EQ(list.model().rowCount(), 2);

    // With A selected, the new entry goes after it as 2 and B moves to 3; only program 1's issue
    // follows, from 2 to 3.
    list.goToRow(0);
    list.button(Request::Insert)->click();
    answerForm("Add", "New");
    EXPECT_EQ(entries(1), QStringList({"1:A", "2:New", "3:B"})) << m_messages.texts().join('|').toStdString();
    EXPECT_EQ(entries(2), QStringList({"1:A", "2:B"}));
    EXPECT_EQ(list.model().rowCount(), 3);
    EXPECT_EQ(list.currentRow(), 1) << "the new entry is selected";
    if (statuses) {
        EXPECT_EQ(statusSortOfIssue(1), 3);
        EXPECT_EQ(statusSortOfIssue(2), 2);
    }

    list.goToRow(1);
    list.button(Request::Change)->click();
    answerForm("Change", "Newer");
    EXPECT_EQ(entries(1), QStringList({"1:A", "2:Newer", "3:B"}));

    // No keeps the entry. Yes deletes "Newer", so B and program 1's issue return to sort 2.
    for (int answer : {Button::No, Button::Yes}) {
        list.goToRow(1);
        m_messages.answer(answer);
        list.button(Request::Delete)->click();
        tarvo::test::drainEvents();
    }
    EXPECT_EQ(entries(1), QStringList({"1:A", "2:B"}));
    EXPECT_EQ(entries(2), QStringList({"1:A", "2:B"}));
    EXPECT_EQ(list.model().rowCount(), 2);
    if (statuses) {
        EXPECT_EQ(statusSortOfIssue(1), 2);
    }

    // Without the right to change, a double click opens no form either.
    form->denyControl(list.button(Request::Change)->objectName());
    Q_EMIT list.view()->doubleClicked(list.model().index(0, 0));
    tarvo::test::drainEvents();
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible() &&
                     top->windowTitle().startsWith(QLatin1String("Change ") + QLatin1String(c.noun)));
    press(*form, "Cancel");
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ProgramReferenceLists,
    testing::Values(ReferenceCase{UpdatePrograms::StatusList, "Status", "STATUS", "Status"},
                    ReferenceCase{UpdatePrograms::SeverityList, "Severity", "SEVERITY", "Severity"},
                    ReferenceCase{UpdatePrograms::ClassificationList, "Classification", "CLASSIFICATION",
                                  "Classification"}));

// The issue tracking's note and attachment forms: each call is kept with its request and the
// record in the buffer (its row, or the program for an insert).
class RecordingSubForms final : public core::IssueStandIn {
  public:
    // The session reference is kept but not read by any of the overrides shown.
    RecordingSubForms(Context &context, data::Session &session) : m_context(context), m_session(session) {}
    // Returns 0 from browseBugs and opens nothing.
    int browseBugs() override { return 0; }
    // Ends any issue form call at once as cancelled.
    void updateBugs(int, core::IssueCall, core::FormDone done) override { done(Response::Cancelled); }
    void updateNotes(int contextNumber, core::SubRecordCall call, core::FormDone done) override
    {
        take(contextNumber, QStringLiteral("Notes"), call, done);
    }
    void updateAttachments(int contextNumber, core::SubRecordCall call, core::FormDone done) override
    {
        take(contextNumber, QStringLiteral("Attachments"), call, done);
    }
    // One entry per call: the file label, the context's request, and the program id for an insert
    // or the row for other requests.
    std::vector<std::tuple<QString, Request, qint64>> calls;

  private:
    void take(int contextNumber, const QString &label, const core::SubRecordCall &call,
              const core::FormDone &done)
    {
        EXPECT_EQ(contextNumber, m_context.number());
        const Request request = m_context.threadRequest();
        calls.emplace_back(label, request, request == Request::Insert ? call.programId : call.row);
        // Sets Completed on the context, as a finished form would, before calling done.
        m_context.setThreadResponse(Response::Completed);
        done(Response::Completed);
    }
    Context &m_context;
    data::Session &m_session;
};

TEST_F(ProgramForms, TheProgramsNotesAndAttachmentsRunTheIssueTrackingsForms)
{
    // Notes and attachments for programs 1 and 2; the form must list only program 1's ("mine").
    for (const auto &[program, text] : {std::pair{1, "mine"}, {2, "other's"}}) {
        add(QStringLiteral("Notes"), {{QStringLiteral("NOTE:PrgID"), program},
                                      {QStringLiteral("NOTE:Note"), QString::fromLatin1(text)}});
        add(QStringLiteral("Attachments"),
            {{QStringLiteral("ATT:PrgID"), program},
             {QStringLiteral("ATT:Description"), QString::fromLatin1(text)},
             {QStringLiteral("ATT:Notes"), QStringLiteral("notes of %1").arg(QLatin1String(text))}});
    }
    RecordingSubForms forms(*m_context, *m_session);
    core::Services::setIssues(&forms);
    m_session->file(QStringLiteral("Programs"))->buffer() = rows(QStringLiteral("Programs")).front();
    QPointer<UpdatePrograms> form = run<UpdatePrograms>(Request::Change);
    ASSERT_TRUE(form && form->isOpen());
    listext::ui::BrowseList &notes = *form->list(UpdatePrograms::NoteList);
    listext::ui::BrowseList &attachments = *form->list(UpdatePrograms::AttachmentList);
    ASSERT_EQ(notes.model().rowCount(), 1);
    ASSERT_EQ(attachments.model().rowCount(), 1);
    notes.goToRow(0);
    attachments.goToRow(0);
    // The notes field shows the selected attachment's notes.
    EXPECT_EQ(control<QPlainTextEdit>(*form, "ATT:NOTES")->toPlainText(), QStringLiteral("notes of mine"));
    notes.button(Request::Insert)->click();
    notes.button(Request::Change)->click();
    attachments.button(Request::Delete)->click();
    core::Services::setIssues(nullptr);
    using Call = std::tuple<QString, Request, qint64>;
    // Insert passes program 1; Change and Delete pass the row id of the single listed note and
    // attachment.
    EXPECT_EQ(forms.calls, (std::vector<Call>{{QStringLiteral("Notes"), Request::Insert, 1},
                                              {QStringLiteral("Notes"), Request::Change,
                                               rows(QStringLiteral("Notes")).front().rowId()},
                                              {QStringLiteral("Attachments"), Request::Delete,
                                               rows(QStringLiteral("Attachments")).front().rowId()}}));
    press(*form, "Cancel");
}

} // namespace
} // namespace tarvo::masterdata::ui
