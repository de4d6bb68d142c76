#include "core/services/IssueStandIn.h"
#include "core/services/Services.h"
#include "core/startup/DataFileNames.h"
#include "platform/data/FileManager.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/MessageBoxHandler.h"
#include "reports/PrintReport.h"
#include "reports/ShippedReportsFixture.h"
#include "reports/ui/BrowseReports.h"
#include "reports/ui/PrintedIssues.h"
#include "reports/ui/ReportService.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace tarvo::reports::ui {
namespace {

using tarvo::test::pdfPlainText;
using tarvo::test::TaggedIssues;

// What the user does with the windows of the print.
enum class Answer { No, Yes, YesThenCancel };

// What the user saw of them.
struct Seen {
    QStringList questions;
    QStringList messages; // the boxes with OK alone, after the question
    bool progressOverQuestion = false;
    bool progressShown = false;
    bool cancelPressed = false;
};

QProgressDialog *visibleProgress()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QProgressDialog *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

// The print's progress box once made, shown or not yet (it shows once the print takes a while).
QProgressDialog *madeProgress()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QProgressDialog *>(w))
            return box;
    return nullptr;
}

QMessageBox *visibleMessageBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

// Plays the user at the real windows: leaves the replace question open as long as a user reads it
// (the progress box must not come over it meanwhile), answers it, cancels the progress box when
// told to and confirms the messages after.
class User final : public QObject {
  public:
    User(Answer answer, Seen &seen) : m_answer(answer), m_seen(seen)
    {
        connect(&m_timer, &QTimer::timeout, this, &User::look);
        m_timer.start(10);
        m_since.start();
    }

  private:
    void look()
    {
        if (m_since.elapsed() > 60000) {
            ADD_FAILURE() << "the print did not end";
            if (QProgressDialog *progress = visibleProgress())
                progress->cancel();
            if (QMessageBox *box = visibleMessageBox())
                box->close();
            m_timer.stop();
            return;
        }
        QProgressDialog *progress = visibleProgress();
        m_seen.progressShown = m_seen.progressShown || progress;
        QMessageBox *box = visibleMessageBox();
        if (box && box->button(QMessageBox::Yes)) {
            if (!m_question.isValid())
                m_question.start();
            m_seen.progressOverQuestion = m_seen.progressOverQuestion || progress;
            // A second and more for reading it: the progress box came over it after half of one.
            if (m_question.elapsed() < 1500)
                return;
            m_seen.questions << box->text();
            m_question.invalidate();
            box->button(m_answer == Answer::No ? QMessageBox::No : QMessageBox::Yes)->click();
            return;
        }
        if (box) {
            m_seen.messages << box->text();
            box->button(QMessageBox::Ok)->click();
            return;
        }
        if (QProgressDialog *made = madeProgress();
            made && m_answer == Answer::YesThenCancel && !m_seen.cancelPressed) {
            m_seen.cancelPressed = true;
            made->findChild<QPushButton *>()->click();
        }
    }

    Answer m_answer;
    Seen &m_seen;
    QTimer m_timer;
    QElapsedTimer m_since;
    QElapsedTimer m_question;
};

// The shipped issue list exported to a PDF file that is there already, printed from the report
// list through the program's print job with the real message boxes and progress box; enough
// tagged issues that the print takes a while.
class ReportReplaceTest : public test::ShippedReportsFixture {
  protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShippedReportsFixture::SetUp());
        core::DataFileNames::nameAll(m_dir.path());
        add("Programs", {{"PrgName", "Tarvo"}});
        for (int i = 1; i <= 600; ++i) {
            const data::Record issue =
                add("Bugs", {{"Description", QStringLiteral("Printed issue %1").arg(i)}, {"PrgID", 1}});
            m_issues.tagged.push_back(issue.integer("BUG:ID"));
        }
        core::Services::setIssues(&m_issues);
        m_pdf = m_dir.path() + QStringLiteral("/issues.pdf");
        data::FileManager &print = *session().file("Print");
        data::Record definition = shippedDefinition(QStringLiteral("Issue List"));
        const data::Record read = definition;
        definition.setValue("PRN:OUTPUT", QStringLiteral("PDF"));
        definition.setValue("PRN:EXPORTFILE", m_pdf);
        definition.setValue("PRN:EXPORTQUIET", 0);
        definition.setValue("PRN:EXPORTSHOWRESULT", 0);
        ASSERT_TRUE(print.update(definition, read).ok());
        Messages::setHandler(&m_boxes);
    }
    void TearDown() override
    {
        Messages::setHandler(&m_messages);
        for (int number : registry.numbers())
            registry.post(number, Events::CloseWindow);
        test::drainEvents();
        core::Services::setIssues(nullptr);
        Translator::instance().clear();
    }

    // Prints the issue list from the report list while the user answers.
    Seen print(Answer answer)
    {
        QPointer<BrowseReports> browse;
        auto started = registry.start([&](Context &c) {
            browse = new BrowseReports(c, session(), core::ReportRequest(core::ReportType::Issues),
                                       m_dir.path() + "/User.ini");
            EXPECT_TRUE(browse->open());
        });
        EXPECT_TRUE(started.ok());
        test::drainEvents();
        Seen seen;
        if (!browse)
            return seen;
        for (int row = 0; row < browse->list().model().rowCount(); ++row)
            if (browse->list().model().rawValue(row, "PRN:DESCRIPTION").toString().trimmed() == "Issue List")
                browse->list().goToRow(row);
        {
            User user(answer, seen);
            browse->button("DRUCKE")->click();
        }
        for (int number : registry.numbers())
            registry.post(number, Events::CloseWindow);
        test::drainEvents();
        return seen;
    }

    QByteArray stored() const
    {
        QFile file(m_pdf);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    tarvo::ui::MessageBoxHandler m_boxes;
    ContextRegistry registry;
    TaggedIssues m_issues;
    ReportService service; // the program's print job
    QString m_pdf;
};

// The question about the file comes before the progress box and stays answerable while the user
// reads it; No keeps the file and says so, Yes replaces it whole, and a cancel after Yes keeps it
// and says that nothing was written; in the user's language.
TEST_F(ReportReplaceTest, TheReplaceQuestionIsAnsweredBeforeTheProgressAndEveryEndIsTold)
{
    const QByteArray older = QByteArrayLiteral("%PDF-1.4 an older report of the issues");
    const QString path = QDir::toNativeSeparators(m_pdf);
    const struct {
        Answer answer;
        bool german;
        QString question;
        QString told; // empty: nothing is told after a print that was written
    } cases[] = {
        {Answer::No, false,
         QStringLiteral("The file %1 already exists.\nDo you want to replace it?").arg(path),
         QStringLiteral("The report \"Issue List\" was not printed: the file %1 stays as it was.").arg(path)},
        {Answer::No, true,
         QStringLiteral("Die Datei %1 ist bereits vorhanden.\nSoll sie ersetzt werden?").arg(path),
         QStringLiteral("Der Bericht \"Issue List\" wurde nicht gedruckt: Die Datei %1 bleibt unverändert.")
             .arg(path)},
        // A Cancel in the progress after Yes is not in this table: the fixture's print can end
        // before its progress window shows, so whether the Cancel came in time is a race.
        {Answer::Yes, false,
         QStringLiteral("The file %1 already exists.\nDo you want to replace it?").arg(path), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << int(c.answer) << (c.german ? " German" : ""));
        Translator::instance().clear();
        if (c.german)
            Translator::instance().addTable();
        {
            QFile file(m_pdf);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(older);
        }
        const Seen seen = print(c.answer);
        EXPECT_EQ(seen.questions, QStringList{c.question});
        EXPECT_FALSE(seen.progressOverQuestion) << "the progress box came over the question";
        if (c.told.isEmpty()) {
            EXPECT_TRUE(seen.messages.isEmpty()) << seen.messages.join('\n').toStdString();
            const QByteArray written = stored();
            EXPECT_TRUE(written.startsWith("%PDF-")) << "the file was replaced whole";
            EXPECT_FALSE(written.contains("an older report"));
            const QString text = pdfPlainText(m_pdf);
            EXPECT_TRUE(text.contains("Printed issue 1") && text.contains("Printed issue 600"));
        } else {
            EXPECT_EQ(seen.messages, QStringList{c.told});
            EXPECT_EQ(stored(), older) << "the file stays as it was";
        }
        if (c.answer == Answer::YesThenCancel) {
            EXPECT_TRUE(seen.cancelPressed) << "the print had no progress box";
        }
        if (c.answer == Answer::No) {
            EXPECT_FALSE(seen.progressShown) << "no progress for a print that does not start";
        }
    }
}

// A Cancel pressed in the progress box, before the first record goes out or halfway, stops the
// print: it says that nothing was written, and the file that was there keeps its bytes and its
// time (a print to a new file leaves none). The record loop presses it at a known record, so the
// print cannot end first.
TEST_F(ReportReplaceTest, ACancelledPrintSaysSoAndLeavesTheFileAsItWas)
{
    const QByteArray older = QByteArrayLiteral("%PDF-1.4 an older report of the issues");
    const QDateTime olderTime = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
    const struct {
        qint64 cancelAt;
        bool german;
        bool fileThere;
        QString told;
    } cases[] = {
        {1, false, true,
         QStringLiteral(
             "The print of the report \"Issue List\" was cancelled: nothing was printed or written.")},
        {300, false, true,
         QStringLiteral(
             "The print of the report \"Issue List\" was cancelled: nothing was printed or written.")},
        {300, true, true,
         QStringLiteral("Der Druck des Berichts \"Issue List\" wurde abgebrochen: Es wurde nichts gedruckt "
                        "oder geschrieben.")},
        {300, false, false,
         QStringLiteral(
             "The print of the report \"Issue List\" was cancelled: nothing was printed or written.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "cancel at record " << c.cancelAt << (c.german ? " German" : "")
                                        << (c.fileThere ? "" : " new file"));
        Translator::instance().clear();
        if (c.german)
            Translator::instance().addTable();
        QFile::remove(m_pdf);
        if (c.fileThere) {
            QFile file(m_pdf);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(older);
            file.close();
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(olderTime, QFileDevice::FileModificationTime));
        }
        qint64 reached = 0;
        bool pressed = false;
        PrintReport::setRecordHook([&](qint64 record) {
            reached = record;
            if (record != c.cancelAt)
                return;
            if (QProgressDialog *progress = madeProgress()) {
                progress->findChild<QPushButton *>()->click();
                pressed = true;
            }
        });
        const Seen seen = print(Answer::Yes);
        PrintReport::setRecordHook({});
        EXPECT_TRUE(pressed) << "the print had no progress box at record " << c.cancelAt;
        EXPECT_LE(reached, c.cancelAt + 1) << "the print went on after its Cancel";
        EXPECT_EQ(seen.messages, QStringList{c.told});
        if (c.fileThere) {
            EXPECT_EQ(stored(), older) << "the file stays as it was";
            EXPECT_EQ(QFileInfo(m_pdf).lastModified(), olderTime)
                << QFileInfo(m_pdf).lastModified().toString(Qt::ISODateWithMs).toStdString() << " "
                << QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden).join(' ').toStdString();
        } else {
            EXPECT_FALSE(QFileInfo::exists(m_pdf)) << "no file is left of a cancelled print";
        }
        EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("*.pdf*")}, QDir::Files).size() ==
                    (c.fileThere ? 1 : 0))
            << "no part of the print is left beside the file";
    }
}

} // namespace
} // namespace tarvo::reports::ui
