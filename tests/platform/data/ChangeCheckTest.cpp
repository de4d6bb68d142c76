#include "platform/data/ChangeCheck.h"

#include "DataTestSupport.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/Transaction.h"
#include "platform/runtime/Messages.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

using namespace tarvo::data;

namespace tarvo::test {

namespace {
const char *kChangePeerFolder = "TARVO_CHANGE_PEER_FOLDER";
const char *kChangePeerRow = "TARVO_CHANGE_PEER_ROW";
const char *kChangePeerField = "TARVO_CHANGE_PEER_FIELD";
const char *kChangePeerValue = "TARVO_CHANGE_PEER_VALUE";

// Another copy of the program on the same data: this test program again, as ChangeCheckPeer.Run,
// reads the customer's row and changes one field of it as a form of its own would.
void changeInOtherProcess(const QString &folder, qint64 row, const QString &field, const QString &value)
{
    QProcess peer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChangePeerFolder), folder);
    env.insert(QString::fromLatin1(kChangePeerRow), QString::number(row));
    env.insert(QString::fromLatin1(kChangePeerField), field);
    env.insert(QString::fromLatin1(kChangePeerValue), value);
    peer.setProcessEnvironment(env);
    peer.setProcessChannelMode(QProcess::MergedChannels);
    peer.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=ChangeCheckPeer.Run")});
    ASSERT_TRUE(peer.waitForFinished(60000));
    ASSERT_EQ(peer.exitCode(), 0) << peer.readAll().toStdString();
}
} // namespace

TEST(ChangeCheckPeer, Run)
{
    const QString folder = qEnvironmentVariable(kChangePeerFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run as the other process of ChangeCheckTest";
    auto d = Dictionary::open(testDictionary(), folder);
    ASSERT_TRUE(d.ok()) << d.error().message.toStdString();
    RecordingReporter reporter;
    auto session = (*d)->createSession(1, &reporter);
    FileManager &customers = *session->file(QStringLiteral("Customer"));
    Record read = customers.newRecord();
    ASSERT_TRUE(customers.fetchRow(qEnvironmentVariable(kChangePeerRow).toLongLong(), read));
    Record changed = read;
    changed.setValue(qEnvironmentVariable(kChangePeerField), qEnvironmentVariable(kChangePeerValue));
    auto written = customers.update(changed, read);
    ASSERT_TRUE(written) << written.error().message.toStdString();
    EXPECT_TRUE(reporter.errors.empty());
}

// One user has read a customer for a change; another copy changes one field of it meanwhile.
class ChangeCheckTest : public StoreTest {};

TEST_P(ChangeCheckTest, ChangesOfOtherFieldsStayAndTheSameFieldIsRefused)
{
    struct Case {
        const char *name;
        const char *peerField;
        const char *peerValue;
        const char *ourField;
        const char *ourValue;
        bool clash;
        const char *storedName; // what the row holds afterwards
        const char *storedCity;
    };
    const Case cases[] = {
        {"other fields", "City", "Peer City", "Name", "Ours", false, "Ours", "Peer City"},
        {"same field", "City", "Peer City", "City", "Our City", true, "Start", "Peer City"},
        {"same field, same value", "City", "Both", "City", "Both", false, "Start", "Both"},
        // A case-only change still counts in a case-insensitive column.
        {"same field, other case", "Name", "START", "Name", "Begin", true, "START", "Town"},
    };
    openDictionary();
    FileManager &customers = fm(QStringLiteral("Customer"));
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString suffix = QString::number(++n);
        Record read = add("Customer", {{"Name", "Start"}, {"City", "Town"}});
        changeInOtherProcess(m_dir.path(), read.rowId(), QString::fromLatin1(c.peerField),
                             QString::fromLatin1(c.peerValue));
        Record ours = read;
        ours.setValue(QString::fromLatin1(c.ourField), QString::fromLatin1(c.ourValue));
        auto written = customers.update(ours, read);
        EXPECT_EQ(written.ok(), !c.clash);
        if (!written) {
            EXPECT_EQ(written.error().code, ErrorCode::RecordChanged);
        }
        Record stored = customers.newRecord();
        ASSERT_TRUE(customers.fetchRow(read.rowId(), stored));
        EXPECT_EQ(stored.text("Name").trimmed(), QString::fromLatin1(c.storedName));
        EXPECT_EQ(stored.text("City").trimmed(), QString::fromLatin1(c.storedCity));
        // The next case's customer must not collide with this one's name.
        Record renamed = stored;
        renamed.setValue("Name", QString(QStringLiteral("Done ") + suffix));
        ASSERT_TRUE(customers.update(renamed, stored));
    }
    EXPECT_TRUE(m_reporter.errors.empty()) << "a clash is the caller's to show";
}

// After a clash the user sees the row as it is now and decides: keep the own input (No) and save
// again over the other user's value, or reload (Yes) and lose it.
TEST_P(ChangeCheckTest, AfterAClashTheUserSavesAgainOrReloads)
{
    openDictionary();
    FileManager &customers = fm(QStringLiteral("Customer"));
    for (int answer : {Button::No, Button::Yes}) {
        SCOPED_TRACE(answer == Button::No ? "keep input" : "reload");
        const QString name = answer == Button::No ? QStringLiteral("Keep") : QStringLiteral("Reload");
        Record read = add("Customer", {{"Name", name}, {"City", "Town"}});
        changeInOtherProcess(m_dir.path(), read.rowId(), QStringLiteral("City"), QStringLiteral("Theirs"));
        Record ours = read;
        ours.setValue("City", QStringLiteral("Mine"));
        ours.setValue("Name", QString(name + QStringLiteral("2")));
        auto clash = customers.update(ours, read);
        ASSERT_FALSE(clash);
        m_reporter.answer = answer;
        m_reporter.errors.clear();
        ASSERT_TRUE(ChangeCheck::reread(customers, ours, read));
        ASSERT_TRUE(m_reporter.has(ChangeCheck::MessageChanged));
        EXPECT_EQ(read.text("City").trimmed(), QStringLiteral("Theirs")) << "the row as it is now";
        EXPECT_EQ(ours.text("City").trimmed(), answer == Button::No ? "Mine" : "Theirs");
        EXPECT_EQ(ours.text("Name").trimmed(),
                  answer == Button::No ? QString(name + QStringLiteral("2")) : name);
        ASSERT_TRUE(customers.update(ours, read));
        Record stored = customers.newRecord();
        ASSERT_TRUE(customers.fetchRow(read.rowId(), stored));
        EXPECT_EQ(stored.text("City").trimmed(), answer == Button::No ? "Mine" : "Theirs");
    }
}

// The old values a change replaced are those of the row it wrote over, not those it was read with.
TEST_P(ChangeCheckTest, TheReplacedRowIsTheOneWrittenOver)
{
    openDictionary();
    FileManager &customers = fm(QStringLiteral("Customer"));
    Record read = add("Customer", {{"Name", "Old"}, {"City", "Town"}});
    changeInOtherProcess(m_dir.path(), read.rowId(), QStringLiteral("City"), QStringLiteral("Moved"));
    Record ours = read;
    ours.setValue("Name", QStringLiteral("New"));
    ASSERT_TRUE(customers.update(ours, read));
    EXPECT_EQ(customers.replaced().text("City").trimmed(), QStringLiteral("Moved"));
    EXPECT_EQ(customers.replaced().text("Name").trimmed(), QStringLiteral("Old"));
    // A row deleted meanwhile is reported as gone.
    auto conn = m_session->connection();
    ASSERT_TRUE(conn);
    ASSERT_TRUE((*conn)->exec(QStringLiteral("DELETE FROM \"Customer\" WHERE \"_rid\" = ?"), {read.rowId()}));
    Record again = ours;
    again.setValue("Name", QStringLiteral("Newer"));
    auto gone = customers.update(again, ours);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().code, ErrorCode::RecordNotFound);
}

TARVO_STORE_TEST_SUITE(ChangeCheckTest);

} // namespace tarvo::test
