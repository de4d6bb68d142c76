#include "core/startup/LoadDataPath.h"

#include "core/startup/PathFile.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <memory>

namespace tarvo::core {
namespace {

// A path file in a temporary program folder and a path dialog that records its calls.
class LoadDataPathTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_home.useAsConfigHome();
        m_data = m_home.file(QStringLiteral("data"));
        QDir().mkpath(m_data);
        m_pathFile = std::make_unique<PathFile>();
        ASSERT_TRUE(m_pathFile->create());
        ASSERT_TRUE(m_pathFile->open());
    }

    // The dialog as a user answers it: OK writes `answer` into record 1; an empty one cancels.
    DataPathPrompt prompt(QString answer, bool canAsk = true)
    {
        DataPathPrompt p;
        p.canAsk = [this, canAsk] { return canAsk && m_requests.size() < 5; };
        p.pathsDialog = [this, answer](Request request) {
            m_requests.push_back(request);
            if (answer.isEmpty())
                return false;
            PathFile dialogFile;
            EXPECT_TRUE(dialogFile.open());
            auto r = request == Request::Insert ? dialogFile.add(answer) : dialogFile.update(answer);
            EXPECT_TRUE(r);
            return true;
        };
        return p;
    }

    test::TempDir m_home;
    test::ScriptedMessages m_messages;
    // Made once the program's folder points into the temporary folder.
    std::unique_ptr<PathFile> m_pathFile;
    PathFile &m_file() { return *m_pathFile; }
    QString m_data;
    std::vector<Request> m_requests;
};

TEST_F(LoadDataPathTest, NoRecordAsksInMode1AndReturnsTheChosenFolder)
{
    auto folder = LoadDataPath(m_file(), prompt(m_data));
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, m_data);
    EXPECT_EQ(m_requests, std::vector<Request>{Request::Insert});
}

TEST_F(LoadDataPathTest, StoredFolderWithTrailingSlashIsUsedWithoutItAndNobodyIsAsked)
{
    ASSERT_TRUE(m_file().add(m_data + u'/'));
    auto folder = LoadDataPath(m_file(), prompt({}));
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, m_data);
    EXPECT_TRUE(m_requests.empty());
}

TEST_F(LoadDataPathTest, MissingFolderAsksInMode2)
{
    ASSERT_TRUE(m_file().add(m_home.file(QStringLiteral("gone"))));
    auto folder = LoadDataPath(m_file(), prompt(m_data));
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, m_data);
    EXPECT_EQ(m_requests, std::vector<Request>{Request::Change});
}

TEST_F(LoadDataPathTest, CancelWithoutAWindowEndsInsteadOfSpinning)
{
    auto folder = LoadDataPath(m_file(), prompt({}, false));
    EXPECT_FALSE(folder);
    EXPECT_TRUE(m_requests.empty());
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts().first().contains(QStringLiteral("no window can be shown")));
}

// Cancel is the user's way out: the start-up ends at once, without a message and without asking
// again, whether there was no record or its folder is gone.
TEST_F(LoadDataPathTest, ACancelledDialogEndsQuietlyInsteadOfAskingAgain)
{
    for (const Request request : {Request::Insert, Request::Change}) {
        m_requests.clear();
        ASSERT_TRUE(m_file().open());
        if (request == Request::Change) {
            ASSERT_TRUE(m_file().add(m_home.file(QStringLiteral("gone"))));
        }
        auto folder = LoadDataPath(m_file(), prompt({}));
        ASSERT_FALSE(folder);
        EXPECT_EQ(folder.error().code, DataPathPrompt::ErrorCancelled);
        EXPECT_EQ(m_requests, std::vector<Request>{request});
        EXPECT_TRUE(m_messages.texts().isEmpty());
    }
}

TEST_F(LoadDataPathTest, FirstRunFolderIsMadeAndStoredWithoutAsking)
{
    DataPathPrompt p = prompt({});
    p.defaultFolder = m_home.file(QStringLiteral("Tarvo/Data"));
    auto folder = LoadDataPath(m_file(), p);
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, p.defaultFolder);
    EXPECT_TRUE(QDir(p.defaultFolder).exists());
    EXPECT_TRUE(m_requests.empty());
    EXPECT_EQ(*m_file().read(), p.defaultFolder);
}

TEST_F(LoadDataPathTest, FirstRunFolderDoesNotReplaceAStoredMissingFolder)
{
    ASSERT_TRUE(m_file().add(m_home.file(QStringLiteral("gone"))));
    DataPathPrompt p = prompt(m_data);
    p.defaultFolder = m_home.file(QStringLiteral("Tarvo/Data"));
    ASSERT_TRUE(LoadDataPath(m_file(), p));
    EXPECT_EQ(m_requests, std::vector<Request>{Request::Change});
    EXPECT_FALSE(QDir(p.defaultFolder).exists());
}

// Without a path file the dialog is asked at once and the file is left to it: a cancel leaves
// none behind, an OK that makes it is read back.
TEST(FindDataFolderTest, AMissingPathFileIsLeftToTheDialogAndAnUnreadableOneIsReported)
{
    test::TempDir home;
    home.useAsConfigHome();
    test::ScriptedMessages messages;
    const QString data = home.path();
    bool ok = false;
    DataPathPrompt p;
    p.canAsk = [] { return true; };
    p.pathsDialog = [&](Request request) {
        EXPECT_EQ(request, Request::Insert);
        if (!ok)
            return false;
        PathFile f;
        EXPECT_TRUE(f.create());
        EXPECT_TRUE(f.open());
        EXPECT_TRUE(f.add(data));
        return true;
    };
    PathFile file;
    ASSERT_FALSE(QFile::exists(file.path()));
    auto cancelled = findDataFolder(file, p);
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error().code, DataPathPrompt::ErrorCancelled);
    EXPECT_FALSE(QFile::exists(file.path()));

    ok = true;
    auto folder = findDataFolder(file, p);
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, data);
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(messages.texts().isEmpty());

    // Not an SQLite file: reported with the file's name, never overwritten.
    QFile garbage(file.path());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    EXPECT_FALSE(findDataFolder(file, p));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("Error opening file PATHS.db!|Error: ")));
    QFile check(file.path());
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray(4096, 'x'));
}

} // namespace
} // namespace tarvo::core
