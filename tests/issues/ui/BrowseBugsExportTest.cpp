/*
 * Tests an export of every tagged issue that is started from the issue list and runs on a worker
 * thread. A watcher installed on the export is called for each row, and the test parks the worker
 * on that watcher's second call, so the window can be checked while the export is still running.
 * Each case then releases the worker, cancels through the progress dialog, or closes the window.
 * It then checks the message shown and the bytes of the target file. TearDown resets the watcher,
 * the path asker and the global tag queue, because all three are static and would otherwise carry
 * over into later tests.
 */
#include "issues/BugTagQueue.h"
#include "issues/ui/BrowseBugs.h"
#include "issues/ui/IssueBrowseFixture.h"
#include "listext/ui/TagExport.h"
#include "support/Eventually.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace tarvo;
using tarvo::issues::ui::BrowseBugs;

namespace {

// The export of every tagged issue while the user goes on: it is held on its worker after its first
// row, and meanwhile the window answers and shows its progress; then it finishes, the user cancels
// it, or the window closes. On SQLite and on the PostgreSQL test server.
class BrowseBugsExport : public tarvo::test::IssueBrowseFixture,
                         public ::testing::WithParamInterface<data::StoreKind> {
  protected:
    void SetUp() override { setUpFolder(GetParam()); }
    void TearDown() override
    {
        // An ASSERT that fails returns from the test body before the reset at its end, so the
        // watcher is also cleared here.
        listext::ui::TagExport::setWatcher({});
        BrowseBugs::setExportPathAsker({});
        issues::BugTagQueue::global().clear();
        IssueBrowseFixture::TearDown();
    }
    // std::string, which a failure shows as text.
    std::string contents(const QString &path) const
    {
        QFile file(path);
        // "(none)" tells a missing file apart from an empty one in the failure output.
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "(none)";
    }
    std::string shownTexts() const { return messages.texts().join(QLatin1Char('\n')).toStdString(); }
    // What an export leaves beside the file while it writes: nothing once it ended.
    QStringList pendingFiles() const
    {
        // The pattern also matches hidden files. Every case expects this list to be empty once the
        // export has ended.
        return QDir(dir.path()).entryList({QStringLiteral(".tarvo-export-*")}, QDir::Files | QDir::Hidden);
    }
};

// Holds the export's worker at its first row until it is let go (or half a minute went by).
struct ExportHold {
    std::atomic<int> rows{0};
    std::atomic<bool> onWorker{false};
    std::atomic<bool> go{false};
    void wait()
    {
        // Polls every millisecond and gives up after 30 seconds, so a case that never sets go does
        // not block the worker forever.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!go && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

enum class ExportThen { Finish, Cancel, CloseWindow };

struct ExportCase {
    const char *name;
    ExportThen then;
};

TEST_P(BrowseBugsExport, RunsOnAWorkerAndLeavesTheFileAsItWasUnlessItFinishes)
{
    if (!issues)
        return;
    // CRLF content written before each export. Unless the export finishes, the file must still
    // hold exactly these bytes.
    const std::string users = "The user's own file\r\n";
    const ExportCase cases[] = {{"Finish", ExportThen::Finish},
                                {"Cancel", ExportThen::Cancel},
                                {"CloseWindow", ExportThen::CloseWindow}};
    for (const ExportCase &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        openBrowse();
        issues::BugTagQueue &tags = issues::BugTagQueue::global();
        tags.clear();
        for (const QVariant &id : issues->column(QStringLiteral("SELECT \"ID\" FROM \"Bugs\"")))
            tags.add(id.toLongLong());
        // Over 100 tags leaves many rows still to write after the hold on the second row.
        ASSERT_GT(tags.size(), 100);
        const QString path = dir.file(QStringLiteral("%1.csv").arg(QLatin1String(c.name)));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(users.data(), qint64(users.size()));
        }
        const auto hold = std::make_shared<ExportHold>();
        QThread *const windowThread = QThread::currentThread();
        // Runs on the export's thread. The post-increment holds on the call made while rows is 1,
        // which is the second row. hold is a shared_ptr captured by value, so the worker's copy
        // keeps it alive.
        listext::ui::TagExport::setWatcher([hold, windowThread](qint64, qint64) {
            hold->onWorker = QThread::currentThread() != windowThread;
            if (hold->rows++ == 1)
                hold->wait();
        });
        BrowseBugs::setExportPathAsker([path](QWidget *) { return path; });
        registry.post(browse->context().number(), Events::Accepted, QStringLiteral("?EXPORTS"));
        // rows above 1 means the worker has reached the hold.
        ASSERT_TRUE(tarvo::test::eventually([&] { return hold->rows > 1; }));

        // Held on its worker, the export lets the window answer and show its progress.
        EXPECT_TRUE(hold->onWorker);
        bool answered = false;
        // A zero-delay timer only fires if the window's event loop keeps running while the worker
        // is held.
        QTimer::singleShot(0, browse, [&answered] { answered = true; });
        EXPECT_TRUE(tarvo::test::eventually([&] { return answered; }));
        auto *progress = browse->window()->findChild<QProgressDialog *>(QStringLiteral("ExportProgress"));
        ASSERT_TRUE(progress);
        EXPECT_TRUE(tarvo::test::eventually([&] { return progress->isVisible(); }));
        EXPECT_EQ(contents(path), users);

        const QString shown = QDir::toNativeSeparators(path);
        switch (c.then) {
        case ExportThen::Finish:
            hold->go = true;
            ASSERT_TRUE(tarvo::test::eventually([&] { return !messages.texts().isEmpty(); }));
            EXPECT_EQ(
                shownTexts(),
                QStringLiteral("%1 tagged records written to %2").arg(tags.size()).arg(shown).toStdString());
            // Expects one more CRLF line than there are tags, for example 150 tags give 151 lines.
            EXPECT_EQ(QByteArray::fromStdString(contents(path)).count("\r\n"), tags.size() + 1);
            break;
        case ExportThen::Cancel: {
            auto *cancel = progress->findChild<QPushButton *>();
            ASSERT_TRUE(cancel);
            // Cancel is clicked before the worker is released, so the export sees the cancel when
            // it resumes.
            cancel->click();
            hold->go = true;
            ASSERT_TRUE(tarvo::test::eventually([&] { return !messages.texts().isEmpty(); }));
            EXPECT_EQ(shownTexts(), QStringLiteral("The export was cancelled: nothing was written to %1.")
                                        .arg(shown)
                                        .toStdString());
            EXPECT_EQ(contents(path), users);
            break;
        }
        case ExportThen::CloseWindow:
            // Let go once the close has stopped the export and let go of its progress.
            QObject::connect(progress, &QObject::destroyed, [hold] { hold->go = true; });
            closeBrowse();
            ASSERT_TRUE(tarvo::test::eventually([&] { return browse.isNull(); }));
            EXPECT_TRUE(hold->go);
            EXPECT_EQ(shownTexts(), "");
            EXPECT_EQ(contents(path), users);
            break;
        }
        EXPECT_TRUE(tarvo::test::eventually([&] { return pendingFiles().isEmpty(); }))
            << pendingFiles().join(u' ').toStdString();
        // Closes the list after each case so that the next case opens a fresh one.
        closeBrowse();
        ASSERT_TRUE(tarvo::test::eventually([&] { return browse.isNull(); }));
        listext::ui::TagExport::setWatcher({});
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, BrowseBugsExport,
                         ::testing::Values(data::StoreKind::Sqlite, data::StoreKind::Postgres),
                         [](const ::testing::TestParamInfo<data::StoreKind> &info) {
                             // Names the test instances after the store kind.
                             return info.param == data::StoreKind::Sqlite ? "Sqlite" : "Postgres";
                         });

} // namespace
