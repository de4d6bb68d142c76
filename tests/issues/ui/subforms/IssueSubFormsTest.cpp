/*
 * Tests the procedures that registerIssueSubForms adds to a caller's window. Each procedure is
 * started through WindowManager::run with a request, and its response arrives in a callback. The
 * first test inserts a note through procedure 4 for the owner that the owner callback returns. It
 * then shows that a change opens a form only when the row callback gives a current row. The second
 * test shows that procedures 4, 5 and 6 refuse an insert with no program owner and store nothing.
 * Forms are found among the top-level widgets by object name and driven through their named child
 * widgets.
 */
#include "issues/ui/subforms/IssueSubForms.h"

#include "SubFormFolder.h"
#include "platform/data/FileManager.h"
#include "platform/ui/WindowManager.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace tarvo::issues::test {

namespace {

using issues::ui::IssueSubFormLists;
using issues::ui::SubFormOwner;

using RegisteredSubForms = SubFormFolder;

// The note form's window, as the user sees it; null when none is open.
QWidget *openNoteWindow()
{
    // Only visible windows match, so a form that was closed but not yet deleted is not taken for
    // an open one.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("UpdateNotes") && w->isVisible())
            return w;
    return nullptr;
}

TEST_P(RegisteredSubForms, TheWindowsProceduresOpenTheNoteFormOnTheCurrentRowOrForTheOwner)
{
    tarvo::ui::WindowManager window(*context, QStringLiteral("Caller"));
    window.setDeleteOnClose(false);
    window.setWindow(new QWidget);
    ASSERT_TRUE(window.open());
    // The row callback reads this variable by reference, so later assignments change what
    // procedure 4 sees; -1 stands for no current row until the inserted note's row id is known.
    qint64 currentRow = -1;
    const qint64 beta = folder->programId(QStringLiteral("Beta"));
    // Only the first list is filled, pairing procedure 4 with the current-row callback; the owner
    // callback gives issue 0 and program Beta, and the query below looks for the inserted note
    // under Beta.
    issues::ui::registerIssueSubForms(window, session(), user,
                                      IssueSubFormLists{{4, [&] { return currentRow; }}, {}, {}}, [beta] {
                                          return SubFormOwner{0, beta};
                                      });

    int done = 0;
    // The callback only stores the response, so done stays 0 until the form closes and is checked
    // after OK and a drain.
    window.run(4, Request::Insert, [&](int r) { done = r; });
    QWidget *form = openNoteWindow();
    ASSERT_TRUE(form);
    form->findChild<QPlainTextEdit *>(QStringLiteral("NOTE:Note"))
        ->setPlainText(QStringLiteral("Through the procedure"));
    form->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    // Lets queued events run so the completion callback fires and the closed form is deleted
    // before the next lookup.
    drain();
    EXPECT_EQ(done, Response::Completed);
    // The note's _rid found here becomes the current row for the change run below.
    const QVariantList rows = folder->column(
        QStringLiteral(
            "SELECT \"_rid\" FROM \"Notes\" WHERE \"PrgID\" = ? AND \"Note\" = 'Through the procedure'"),
        {beta});
    ASSERT_EQ(rows.size(), 1);

    // No current row: nothing opens.
    done = 0;
    // With currentRow still -1 the request is answered Cancelled at once, without a drain and
    // before any form is shown.
    window.run(4, Request::Change, [&](int r) { done = r; });
    EXPECT_EQ(done, Response::Cancelled);
    EXPECT_EQ(openNoteWindow(), nullptr);

    // Once the callback points at the inserted row, the same Change request opens the form loaded
    // with that note's text.
    currentRow = rows.first().toLongLong();
    window.run(4, Request::Change, [&](int r) { done = r; });
    QWidget *change = openNoteWindow();
    ASSERT_TRUE(change);
    EXPECT_EQ(change->findChild<QPlainTextEdit *>(QStringLiteral("NOTE:Note"))->toPlainText(),
              QStringLiteral("Through the procedure"));
    // Cancel on the change form reports Cancelled to the same callback.
    change->findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
    drain();
    EXPECT_EQ(done, Response::Cancelled);
    window.close();
}

// With no program chosen in the browse (its tree on "Programs"), a new note or attachment would
// belong to nothing and vanish from every list: the user is told to choose a program first.
TEST_P(RegisteredSubForms, ANewNoteOrAttachmentWithoutOwnerIsRefused)
{
    tarvo::ui::WindowManager window(*context, QStringLiteral("Caller"));
    window.setDeleteOnClose(false);
    window.setWindow(new QWidget);
    ASSERT_TRUE(window.open());
    // Every row callback returns 0 and the owner has program 0, so the inserts have nothing to
    // belong to.
    issues::ui::registerIssueSubForms(window, session(), user,
                                      IssueSubFormLists{{4, [] { return qint64(0); }},
                                                        {5, [] { return qint64(0); }},
                                                        {6, [] { return qint64(0); }}},
                                      [] {
                                          return SubFormOwner{0, 0};
                                      });
    // The messages are cleared for each procedure so that each one must show exactly the one
    // refusal text.
    for (const int procedure : {4, 5, 6}) {
        messages.clear();
        int done = 0;
        window.run(procedure, Request::Insert, [&](int r) { done = r; });
        drain();
        EXPECT_EQ(done, Response::Cancelled) << procedure;
        EXPECT_EQ(messages.texts(),
                  QStringList{QStringLiteral("Please first select a program to add records to!")})
            << procedure;
        // A visible top-level window whose name starts with "Update" would be a sub-form opened
        // despite the refusal.
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible() && w->objectName().startsWith(QStringLiteral("Update")))
                << w->objectName().toStdString() << " opened for procedure " << procedure;
    }
    // A sum of zero over the three tables shows that none of the procedures stored a row.
    EXPECT_EQ(count(QStringLiteral("Notes")) + count(QStringLiteral("Attachments")) +
                  count(QStringLiteral("BugsResponsible")),
              0);
    window.close();
}

// Runs every test of the suite once on SQLite and once on PostgreSQL.
TARVO_SUBFORM_SUITE(RegisteredSubForms);

} // namespace

} // namespace tarvo::issues::test
