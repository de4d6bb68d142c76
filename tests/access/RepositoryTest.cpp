/*
 * Tests the access repository against a SQLite and a Postgres store, each test running once per
 * store kind. They check that user codes compare case-insensitively, that stored texts are trimmed
 * and cut to width, and that renames and deletes reach the grant, program-limit and
 * password-history rows. They also check that transactions roll back on error, that worker threads
 * return their sessions, and that an older store layout is converted when the repository creates
 * over it. NewAccessStore starts without a store, so those tests write one themselves or watch
 * create() make it.
 */
#include "AccessFixture.h"
#include "access/AccessSession.h"
#include "access/AccessTables.h"
#include "access/DataLayerAccessRepository.h"
#include "access/RecordMapping.h"
#include "platform/data/Dictionary.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "support/PostgresServer.h"

#include <QSqlDatabase>

#include <thread>

namespace tarvo::access::test {

namespace {

using data::StoreKind;

// The same, before the login has made the store.
class NewAccessStore : public Store {
  protected:
    // Returning false leaves the data folder without a store, so a test can write an older layout
    // first or see exists() report false.
    bool createsStore() const override { return false; }
};

// The declared insert defaults and the defaults of the record types are one and the same.
template <class R> void expectDefaultsMatch(const char *label, const std::vector<FieldBinding<R>> &columns)
{
    // The dictionary's file is looked up by its label, so a label missing from the dictionary
    // fails here rather than in the loop.
    const auto *file = accessDictionary().file(QString::fromLatin1(label));
    ASSERT_NE(file, nullptr);
    const R fresh;
    for (const auto &c : columns) {
        // A field with no declared insert default counts as "0", and so does an empty value read
        // from a fresh record: a text field with neither still matches.
        QString declared = QStringLiteral("0");
        for (const auto &[field, value] : file->insertDefaults)
            if (field == c.field)
                declared = value;
        const QString actual = c.get(fresh).toString();
        EXPECT_EQ(actual.isEmpty() ? QStringLiteral("0") : actual, declared)
            << label << ":" << qPrintable(c.field);
    }
}

// Counts the open Qt SQL connections whose names start with "tarvo-store", so a test can see
// whether threads left any behind.
int storeConnections()
{
    int n = 0;
    for (const QString &name : QSqlDatabase::connectionNames())
        n += name.startsWith(QStringLiteral("tarvo-store")) ? 1 : 0;
    return n;
}

} // namespace

TEST(AccessTables, DeclaredDefaultsMatchTheRecords)
{
    expectDefaultsMatch("Benutzer", userFields());
    expectDefaultsMatch("Options", optionsFields());
    // The label and the table name differ here, so lookups must go by label.
    EXPECT_EQ(accessDictionary().file(QStringLiteral("ProgramLimit"))->tableName,
              QStringLiteral("ProgLimit"));
}

TEST_P(Store, CodesFoldNonAsciiLetters)
{
    // The stored code keeps its spelling "MÜLLER", and comparison folds case even for the umlaut:
    // "müller" is refused as a duplicate and "Müller" finds the row.
    addUser(QStringLiteral("MÜLLER"), QStringLiteral("pw"));
    UserRecord twin;
    twin.mak = QStringLiteral("müller");
    EXPECT_FALSE(m_repo->insertUser(twin).ok());
    auto found = m_repo->user(QStringLiteral("Müller"));
    ASSERT_TRUE(found.ok() && found->has_value());
    EXPECT_EQ((*found)->mak, QStringLiteral("MÜLLER"));
}

TEST_P(Store, TextsAreCutToTheirWidthAndClipped)
{
    // The trailing blanks of the code are stripped, and the seven-digit postcode comes back cut to
    // its five-character width, "12345".
    addUser(QStringLiteral("anna  "), QStringLiteral("pw"),
            [](UserRecord &u) { u.plz = QStringLiteral("1234567"); });
    const UserRecord u = storedUser(QStringLiteral("anna"));
    EXPECT_EQ(u.mak, QStringLiteral("anna"));
    EXPECT_EQ(u.plz, QStringLiteral("12345"));
}

TEST_P(Store, RenameAndDeleteCarryIntoDependentRows)
{
    addUser(QStringLiteral("anna"), QStringLiteral("pw"));
    addUser(QStringLiteral("bert"), QStringLiteral("pw"));
    ASSERT_TRUE(m_repo->grant(QStringLiteral("anna"), 1).ok());
    // Grants are keyed on the folded code: "anna" and "ANNA" with id 1 give one row, and id 2
    // makes the second, hence the size of 2.
    ASSERT_TRUE(m_repo->grant(QStringLiteral("ANNA"), 1).ok()); // a second grant stays one row
    ASSERT_TRUE(m_repo->grant(QStringLiteral("ANNA"), 2).ok()); // under another spelling of the code
    ASSERT_TRUE(m_repo->grant(QStringLiteral("bert"), 1).ok());
    // The limit's text holds a non-ASCII character, so it must survive the store's encoding as
    // well as the rename.
    ASSERT_TRUE(m_repo
                    ->addProgramLimit(QStringLiteral("anna"),
                                      QStringLiteral("Tarvo") + QChar(0xB0) + QStringLiteral("12"))
                    .ok());
    // The history row is written under "Anna", yet the rename of "anna" still carries it over.
    ASSERT_TRUE(m_repo->addPasswordHistory({QStringLiteral("Anna"), QStringLiteral("h1"), 100}).ok());
    EXPECT_EQ(m_repo->grants(QStringLiteral("anna"))->size(), 2u);

    UserRecord renamed = storedUser(QStringLiteral("anna"));
    renamed.mak = QStringLiteral("annabel");
    // updateUser takes the old code and a record with the new one; the dependent rows must follow
    // to "annabel" and none stay under "anna".
    ASSERT_TRUE(m_repo->updateUser(QStringLiteral("anna"), renamed).ok());
    EXPECT_EQ(m_repo->grants(QStringLiteral("annabel"))->size(), 2u);
    EXPECT_EQ(m_repo->programLimits(QStringLiteral("annabel"))->size(), 1u);
    EXPECT_EQ(m_repo->passwordHistory(QStringLiteral("annabel"))->size(), 1u);
    EXPECT_TRUE(m_repo->grants(QStringLiteral("anna"))->empty());

    // Deleting by the upper-case spelling still removes the user and every dependent row.
    ASSERT_TRUE(m_repo->deleteUser(QStringLiteral("ANNABEL")).ok());
    EXPECT_TRUE(m_repo->grants(QStringLiteral("annabel"))->empty());
    EXPECT_TRUE(m_repo->programLimits(QStringLiteral("annabel"))->empty());
    EXPECT_TRUE(m_repo->passwordHistory(QStringLiteral("annabel"))->empty());
    EXPECT_FALSE(m_repo->user(QStringLiteral("annabel"))->has_value());
    EXPECT_EQ(m_repo->grants(QStringLiteral("bert"))->size(), 1u); // other users keep theirs
}

TEST_P(Store, AFailedTransactionLeavesNothingBehind)
{
    // The grant's own result is ignored; the error returned by the body must undo it, so no row
    // for "anna" stays.
    const auto result = m_repo->transaction([&]() -> Result<void> {
        (void)m_repo->grant(QStringLiteral("anna"), 1);
        return makeError(1, QStringLiteral("stop"));
    });
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(m_repo->grants(QStringLiteral("anna"))->empty());
}

TEST_P(Store, ARefusedWriteInsideATransactionLetsTheRestGoOn)
{
    addUser(QStringLiteral("anna"), QStringLiteral("pw"));
    // On both store kinds the refused duplicate insert must leave the transaction usable: the
    // later grant commits, and only the one user exists.
    const auto result = m_repo->transaction([&]() -> Result<void> {
        UserRecord twin;
        twin.mak = QStringLiteral("ANNA");
        EXPECT_FALSE(m_repo->insertUser(twin).ok());
        return m_repo->grant(QStringLiteral("anna"), 7);
    });
    ASSERT_TRUE(result.ok()) << result.error().message.toStdString();
    EXPECT_EQ(m_repo->grants(QStringLiteral("anna")).value(), std::vector<qint32>{7});
    EXPECT_EQ(m_repo->users()->size(), 1u);
}

TEST_P(Store, WorkerThreadsUseTheirOwnSessionsAndGiveThemBack)
{
    addUser(QStringLiteral("anna"), QStringLiteral("pw"));
    // threadSessions is only on the concrete repository, so the test casts and stops if the
    // fixture's repository is another kind.
    auto *repo = dynamic_cast<DataLayerAccessRepository *>(m_repo.get());
    ASSERT_NE(repo, nullptr);
    const int sessionsBefore = repo->threadSessions();
    const int connectionsBefore = storeConnections();
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // Four threads each insert "workerN" and grant ids 1 to 10 while reading "ANNA", so five users
    // result and "WORKER3" has ten grants. Afterwards the session count and the connection count
    // must be back where they were.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const QString code = QStringLiteral("worker%1").arg(t);
            UserRecord u;
            u.mak = code;
            if (!m_repo->insertUser(u).ok())
                ++failures;
            for (qint32 id = 1; id <= 10; ++id)
                if (!m_repo->grant(code, id).ok() || !m_repo->user(QStringLiteral("ANNA"))->has_value())
                    ++failures;
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(m_repo->users()->size(), 5u);
    EXPECT_EQ(m_repo->grants(QStringLiteral("WORKER3"))->size(), 10u);
    EXPECT_EQ(repo->threadSessions(), sessionsBefore);
    EXPECT_EQ(storeConnections(), connectionsBefore);
}

TEST_P(NewAccessStore, OlderLayoutsAreConvertedOnOpen)
{
    // A store written by the previous release: users without the failed-login count, options
    // without the expiry mark of the master password.
    data::DictionaryDecl older = accessDictionary();
    // Builds the older declaration: the two affected files lose one version step and their newer
    // field, and every other file stays as declared.
    for (auto &f : older.files) {
        const QString dropped = f.label == u"Benutzer"  ? QStringLiteral("FEHLVERSUCHE")
                                : f.label == u"Options" ? QStringLiteral("MASTERABGELAUFEN")
                                                        : QString();
        if (dropped.isEmpty())
            continue;
        --f.version;
        std::erase_if(f.fields, [&](const data::FieldDecl &d) { return d.name == dropped; });
    }
    {
        // The store is written with the older dictionary, holding one primed record in each of the
        // two files.
        auto dictionary = data::Dictionary::open(older, dataFolder(), QStringLiteral("Vuvuzu"));
        ASSERT_TRUE(dictionary.ok());
        auto session = (*dictionary)->createSession(1, nullptr);
        for (const char *label : {table::Benutzer, table::Options}) {
            data::FileManager *fm = session->file(QString::fromLatin1(label));
            data::Record r = fm->newRecord();
            ASSERT_TRUE(fm->primeRecord(r).ok());
            // Users are known by their code, the one options record by its number.
            if (r.has(QStringLiteral("MAK")))
                r.setValue(QStringLiteral("MAK"), QStringLiteral("anna"));
            else
                r.setValue(QStringLiteral("ID"), 1);
            ASSERT_TRUE(fm->insert(r).ok());
        }
        // The older session is dropped and its connection released before the repository opens the
        // store.
        session.reset();
        (*dictionary)->store().releaseConnection();
    }
    ASSERT_TRUE(m_repo->exists());
    // create() on the existing store converts it: the added fields read 0 failed logins and an
    // expired master mark of 1, and the fields the older layout had keep the values they were
    // stored with.
    ASSERT_TRUE(m_repo->create().ok());
    const UserRecord anna = storedUser(QStringLiteral("ANNA"));
    EXPECT_EQ(anna.fehlversuche, 0);
    EXPECT_EQ(anna.typ, 1);
    auto options = m_repo->options();
    ASSERT_TRUE(options.ok() && options->has_value());
    EXPECT_EQ((*options)->masterAbgelaufen, 1);
    EXPECT_EQ((*options)->masterMak, QStringLiteral("wkz"));
}

TEST_P(NewAccessStore, IsMissingUntilCreated)
{
    // Without a store, create() makes an empty one with no users and no options record.
    EXPECT_FALSE(m_repo->exists());
    ASSERT_TRUE(m_repo->create().ok());
    EXPECT_TRUE(m_repo->exists());
    EXPECT_TRUE(m_repo->users()->empty());
    EXPECT_FALSE(m_repo->options()->has_value());
}

// Each fixture runs for both store kinds, and storeName names each instance.
INSTANTIATE_TEST_SUITE_P(Stores, Store, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeName);
INSTANTIATE_TEST_SUITE_P(Stores, NewAccessStore, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         storeName);

} // namespace tarvo::access::test
