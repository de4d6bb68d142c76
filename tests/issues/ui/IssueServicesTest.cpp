/*
 * Tests BrowseBugsService's master data calls, made on the frame context of FrameDataTest with its
 * m_session and m_context. Each test sets the context's thread request, calls updateNotes or
 * updateBugs with the row or program it names and a callback, and finds the form that opens by its
 * object name. It then fills or reads a field and closes the form with OK or Cancel. After the
 * events are processed, it checks the Response the callback got.
 */
#include "core/startup/TarvoData.h"
#include "issues/ui/BrowseBugsService.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/ContextRegistry.h"
#include "support/FrameData.h"
#include "support/ShownWindows.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>
#include <optional>

namespace tarvo::issues::ui {
namespace {

// The forms the master data call of the issue tracking, on the caller's context with the record
// the caller names.
class IssueServicesTest : public test::FrameDataTest {
  protected:
    // The note form's window, as the user sees it; null when none is open.
    static QWidget *openNoteWindow() { return test::shownWindow(QStringLiteral("UpdateNotes")); }
};

TEST_F(IssueServicesTest, NoteFormCalledForAProgramStoresTheNoteUnderThatProgram)
{
    data::FileManager &programs = *m_session->file(QStringLiteral("Programs"));
    data::Record program = programs.newRecord();
    program.setValue(QStringLiteral("PRG:PrgName"), QStringLiteral("Tarvo"));
    ASSERT_TRUE(programs.insert(program).ok());
    const qint64 prgId = program.integer(QStringLiteral("PRG:ID"));

    data::FileManager &notes = *m_session->file(QStringLiteral("Notes"));
    // Insert makes the note form start a new note.
    m_context->setThreadRequest(Request::Insert);
    std::optional<int> response;
    BrowseBugsService service(ContextRegistry::instance());
    // The first member names the row, 0 here for none. The second names the program the note
    // belongs to.
    service.updateNotes(ContextRegistry::FrameNumber, {0, prgId}, [&response](int r) { response = r; });

    QWidget *form = openNoteWindow();
    ASSERT_NE(form, nullptr) << "the note form did not open";
    // The call returns with the form open. The callback comes only once the form has closed.
    EXPECT_FALSE(response.has_value()) << "the caller is told only when the form has closed";
    form->findChild<QPlainTextEdit *>(QStringLiteral("NOTE:Note"))
        ->setPlainText(QStringLiteral("Release planned"));
    form->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    // Delivers the events that carry the response to the callback.
    QCoreApplication::processEvents();
    ASSERT_EQ(response, std::optional<int>(Response::Completed));

    data::Record stored = notes.newRecord();
    // The saved note is read back by the buffer's row ID, so the save left it in the buffer.
    ASSERT_TRUE(notes.fetchRow(notes.buffer().rowId(), stored).ok());
    EXPECT_EQ(stored.integer(QStringLiteral("NOTE:PrgID")), prgId);
    EXPECT_EQ(stored.integer(QStringLiteral("NOTE:ID")), 0);
}

// A change opens the note of the row the caller names, whatever note the session's buffer holds.
TEST_F(IssueServicesTest, NoteFormCalledForARowOpensThatNote)
{
    data::FileManager &notes = *m_session->file(QStringLiteral("Notes"));
    std::vector<qint64> rows;
    for (const char *text : {"First note", "Second note"}) {
        data::Record note = notes.newRecord();
        note.setValue(QStringLiteral("NOTE:PrgID"), 1);
        note.setValue(QStringLiteral("NOTE:Note"), QLatin1String(text));
        ASSERT_TRUE(notes.insert(note).ok());
        rows.push_back(note.rowId());
    }
    // The buffer holds the first note, which the form has to ignore.
    ASSERT_TRUE(notes.fetchRow(rows[0], notes.buffer()).ok());
    m_context->setThreadRequest(Request::Change);
    std::optional<int> response;
    BrowseBugsService service(ContextRegistry::instance());
    // rows[1] names the second note.
    service.updateNotes(ContextRegistry::FrameNumber, {rows[1], 1}, [&response](int r) { response = r; });
    QWidget *form = openNoteWindow();
    ASSERT_NE(form, nullptr) << "the note form did not open";
    EXPECT_EQ(form->findChild<QPlainTextEdit *>(QStringLiteral("NOTE:Note"))->toPlainText(),
              QStringLiteral("Second note"));
    form->findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(response, std::optional<int>(Response::Cancelled));
}

// A change opens the issue of the row the caller names, whatever issue the session's buffer holds.
TEST_F(IssueServicesTest, IssueFormCalledForARowOpensThatIssue)
{
    data::FileManager &bugs = *m_session->file(QStringLiteral("Bugs"));
    std::vector<qint64> rows;
    for (const char *text : {"First issue", "Second issue"}) {
        data::Record issue = bugs.newRecord();
        issue.setValue(QStringLiteral("BUG:PrgID"), 1);
        issue.setValue(QStringLiteral("BUG:Category"), 1);
        issue.setValue(QStringLiteral("BUG:Description"), QLatin1String(text));
        ASSERT_TRUE(bugs.insert(issue).ok());
        rows.push_back(issue.rowId());
    }
    ASSERT_TRUE(bugs.fetchRow(rows[0], bugs.buffer()).ok());
    m_context->setThreadRequest(Request::Change);
    std::optional<int> response;
    BrowseBugsService service(ContextRegistry::instance());
    core::IssueCall call;
    // Only the row is set, naming the second issue while the buffer holds the first.
    call.row = rows[1];
    service.updateBugs(ContextRegistry::FrameNumber, call, [&response](int r) { response = r; });
    QWidget *form = nullptr;
    // The same search as openNoteWindow, where the last visible match wins.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("UpdateBugs") && w->isVisible())
            form = w;
    ASSERT_NE(form, nullptr) << "the issue form did not open";
    // The issue form shows its description in a combo box.
    auto *description = form->findChild<QComboBox *>(QStringLiteral("BUG:Description"));
    ASSERT_TRUE(description);
    EXPECT_EQ(description->currentText().trimmed(), QStringLiteral("Second issue"));
    form->findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(response, std::optional<int>(Response::Cancelled));
}

} // namespace
} // namespace tarvo::issues::ui
