/*
 * Tests the Options settings editor against a real store. Edits stay private until published. A
 * published SMTP password is kept sealed with a key that lives outside the data folder. The SMTP
 * check names the missing server or port. Concurrent publishes from two administrators are
 * reconciled. The other administrator is a second copy of this test executable, which runs
 * OptionsPeer.Run with environment variables naming the data folder, field and value. The fixture
 * stores one Parameter record and installs it as the shared SettingsRecord before each test, then
 * clears it afterwards, so edited() always starts from the stored values.
 */
#include "masterdata/options/OptionsSettings.h"

#include "core/dictionary/TarvoDictionary.h"
#include "core/dictionary/TarvoStoreTest.h"
#include "core/startup/SettingsRecord.h"
#include "platform/data/ChangeCheck.h"
#include "platform/data/Dictionary.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/View.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace tarvo::test {

using masterdata::OptionsSettings;

namespace {
// The parent and the child share these variable names: publishInOtherProcess sets all three and
// OptionsPeer.Run reads them. Only a non-empty folder tells the child that it was started as the
// peer.
const char *kOptionsPeerFolder = "TARVO_OPTIONS_PEER_FOLDER";
const char *kOptionsPeerField = "TARVO_OPTIONS_PEER_FIELD";
const char *kOptionsPeerValue = "TARVO_OPTIONS_PEER_VALUE";

// Another administrator's copy of the program: this test program again, as OptionsPeer.Run, opens
// the Options on the stored settings, sets one of them and publishes it.
void publishInOtherProcess(const QString &folder, const QString &field, const QString &value)
{
    QProcess peer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kOptionsPeerFolder), folder);
    env.insert(QString::fromLatin1(kOptionsPeerField), field);
    env.insert(QString::fromLatin1(kOptionsPeerValue), value);
    peer.setProcessEnvironment(env);
    // With merged channels, a non-zero exit puts the child's stdout and stderr together into the
    // failure message.
    peer.setProcessChannelMode(QProcess::MergedChannels);
    // The filter limits the child to OptionsPeer.Run, so it opens the store through its own
    // dictionary and session, apart from this process's.
    peer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=OptionsPeer.Run")});
    // The child gets up to 60 seconds. A fatal assertion here ends only this helper, because
    // gtest's ASSERT macros return from the function they are in.
    ASSERT_TRUE(peer.waitForFinished(60000));
    ASSERT_EQ(peer.exitCode(), 0) << peer.readAll().toStdString();
}
} // namespace

TEST(OptionsPeer, Run)
{
    const QString folder = qEnvironmentVariable(kOptionsPeerFolder);
    // In an ordinary run the variable is unset, so this test is skipped rather than failed.
    if (folder.isEmpty())
        GTEST_SKIP() << "only run as the other copy of OptionsSettingsTest";
    auto dict = data::Dictionary::open(core::tarvoDictionary(), folder);
    ASSERT_TRUE(dict.ok()) << dict.error().message.toStdString();
    FileErrorLog errors;
    auto session = (*dict)->createSession(1, &errors);
    data::View view(*session->file(QStringLiteral("Parameter")), std::vector<data::KeyComponent>{});
    auto first = view.first();
    // Both the read and the presence of a record are checked before first is dereferenced twice
    // below.
    ASSERT_TRUE(first && first->has_value());
    OptionsSettings options{core::SettingsValues(**first)};
    // The field named by the parent is set on a copy of the record, and the copy replaces the
    // edited values, so only that field differs from what was read.
    data::Record changed = options.values().record();
    changed.setValue(qEnvironmentVariable(kOptionsPeerField), qEnvironmentVariable(kOptionsPeerValue));
    options.values() = core::SettingsValues(changed);
    auto published = options.publish(*session);
    ASSERT_TRUE(published) << published.error().message.toStdString();
    // Any message logged while publishing fails this test, and so makes the child's exit code
    // non-zero for the parent's check.
    EXPECT_TRUE(errors.errors.empty());
}

class OptionsSettingsTest : public TarvoStoreTest {
  protected:
    void SetUp() override
    {
        TarvoStoreTest::SetUp();
        // A skipped or failed store setup leaves nothing to add the record to.
        if (IsSkipped() || HasFatalFailure())
            return;
        data::Record stored = add("Parameter", {{"Language", "English"}, {"EMailServerPort", 25}});
        // Other windows read these shared values; the English language and port 25 are the
        // starting point every test edits.
        core::SettingsRecord::instance().set(stored);
    }
    void TearDown() override
    {
        // Clearing the singleton stops one test's published values from becoming the next test's
        // start.
        core::SettingsRecord::instance().clear();
        TarvoStoreTest::TearDown();
    }

    // Each call builds a fresh editor from the shared values and the secret store, so its edits
    // reach SettingsRecord only through publish.
    OptionsSettings edited() { return OptionsSettings(core::SettingsRecord::instance().values(), secrets); }

    // Every byte of every file in the data folder.
    QByteArray dataFolderBytes()
    {
        QByteArray all;
        // Files in subfolders count too; a file that cannot be opened is left out rather than
        // failing the scan.
        QDirIterator it(m_dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
        return all;
    }

    // The key file sits in its own temporary folder outside m_dir, so scanning the data folder can
    // never find the key itself.
    TempDir keyFolder;
    SecretStore secrets{keyFolder.file(QStringLiteral("secret.key"))};
};
TARVO_REAL_STORE_SUITE(OptionsSettingsTest);

TEST_P(OptionsSettingsTest, OtherWindowsSeeOnlyWhatOkStored)
{
    OptionsSettings options = edited();
    options.values().setLanguage("Deutsch");
    options.values().setEmailServerPort(65535);
    EXPECT_EQ(core::SettingsRecord::instance().values().language(), "English") << "an edit is not shared";

    // Only publish hands the edit to the shared record and the store; the single Parameter row is
    // updated in place rather than joined by a second one.
    ASSERT_TRUE(options.publish(session()));
    EXPECT_EQ(core::SettingsRecord::instance().values().language(), "Deutsch");
    ASSERT_EQ(count("Parameter"), 1);
    const data::Record stored = one("Parameter", {});
    EXPECT_EQ(stored.text("Language").trimmed(), "Deutsch");
    EXPECT_EQ(stored.integer("EMailServerPort"), 65535) << "every port up to 65535";
}

TEST_P(OptionsSettingsTest, SmtpPasswordIsSealedOrNotStoredAtAll)
{
    const QString plain = QStringLiteral("Sup3r-Secret-Pw");
    OptionsSettings options = edited();
    ASSERT_TRUE(options.setSmtpPassword(plain, true));
    ASSERT_TRUE(options.publish(session()));
    const QString stored = one("Parameter", {}).text("EMAILAUTHPASSWORD").trimmed();
    // Neither the sealed field nor any file in the data folder may hold the plain password; the
    // next line also checks that the key folder lies outside that folder.
    EXPECT_FALSE(stored.contains(plain));
    EXPECT_FALSE(dataFolderBytes().contains(plain.toUtf8()));
    EXPECT_FALSE(keyFolder.path().startsWith(m_dir.path()));
    // Opening uses the same SecretStore on the shared values that publish installed.
    auto opened = OptionsSettings::smtpPassword(core::SettingsRecord::instance().values(), secrets);
    ASSERT_TRUE(opened) << opened.error().message.toStdString();
    EXPECT_EQ(*opened, plain);

    // With false nothing is kept: the stored field turns blank, and opening yields an empty string
    // rather than an error.
    ASSERT_TRUE(options.setSmtpPassword(plain, false));
    ASSERT_TRUE(options.publish(session()));
    EXPECT_TRUE(one("Parameter", {}).text("EMAILAUTHPASSWORD").trimmed().isEmpty());
    EXPECT_EQ(*OptionsSettings::smtpPassword(core::SettingsRecord::instance().values(), secrets), QString());
}

TEST_P(OptionsSettingsTest, SmtpNeedsServerAndPortBeforeWriting)
{
    struct Case {
        int type;
        const char *server;
        int port;
        OptionsSettings::Missing missing;
    };
    // Type 1 needs neither server nor port, even with both empty. Type 2 reports the blank server
    // when the port is 25, the port when it is 0 with a server set, and nothing for mail on 587.
    for (const Case &c : std::vector<Case>{{1, "", 0, OptionsSettings::Missing::Nothing},
                                           {2, "", 25, OptionsSettings::Missing::SmtpServer},
                                           {2, "mail", 0, OptionsSettings::Missing::SmtpPort},
                                           {2, "mail", 587, OptionsSettings::Missing::Nothing}}) {
        OptionsSettings options = edited();
        options.values().setEmailType(c.type);
        options.values().setEmailServer(c.server);
        options.values().setEmailServerPort(c.port);
        EXPECT_EQ(options.missing(), c.missing) << c.type << " " << c.server << " " << c.port;
    }
}

// Two administrators with the Options open: what one publishes stays when the other publishes
// another setting; the same setting is asked about and the stored one shown.
TEST_P(OptionsSettingsTest, AnotherAdministratorsSettingStaysAndTheSameSettingIsAskedAbout)
{
    OptionsSettings options = edited();
    options.values().setEmailServer("mail.example");
    // The peer changes Language while this editor changes only EMAILSERVER, so publishing here
    // must keep both.
    publishInOtherProcess(m_dir.path(), QStringLiteral("Language"), QStringLiteral("Deutsch"));
    ASSERT_TRUE(options.publish(session()));
    EXPECT_EQ(one("Parameter", {}).text("Language").trimmed(), "Deutsch");
    EXPECT_EQ(one("Parameter", {}).text("EMAILSERVER").trimmed(), "mail.example");
    EXPECT_EQ(core::SettingsRecord::instance().values().language(), "Deutsch")
        << "the stored record is shared";

    options.values().setLanguage("Italiano");
    // Now both sides change Language: the peer stores Nederlands after this editor had read
    // Deutsch.
    publishInOtherProcess(m_dir.path(), QStringLiteral("Language"), QStringLiteral("Nederlands"));
    // Clearing first means the count below covers only this publish.
    m_errors.errors.clear();
    m_errors.answers = {4}; // No: keep my choice
    // The clash fails with RecordChanged after one MessageChanged question. Answering No keeps
    // Italiano in the editor and Nederlands in the store.
    auto clash = options.publish(session());
    ASSERT_FALSE(clash);
    EXPECT_EQ(clash.error().code, data::ErrorCode::RecordChanged);
    ASSERT_EQ(m_errors.errors.size(), 1u);
    EXPECT_EQ(m_errors.errors.front().messageNumber, data::ChangeCheck::MessageChanged);
    EXPECT_EQ(options.values().language(), "Italiano");
    EXPECT_EQ(one("Parameter", {}).text("Language").trimmed(), "Nederlands");
    ASSERT_TRUE(options.publish(session())) << "saved again over the setting seen";
    EXPECT_EQ(one("Parameter", {}).text("Language").trimmed(), "Italiano");
    EXPECT_EQ(one("Parameter", {}).text("EMAILSERVER").trimmed(), "mail.example");
}

} // namespace tarvo::test
