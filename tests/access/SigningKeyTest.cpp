#include "AccessFixture.h"
#include "access/AccessSession.h"
#include "access/AdminKeyring.h"
#include "access/LoginService.h"
#include "access/NetKeysStore.h"
#include "access/PasswordChanger.h"
#include "access/PasswordHash.h"
#include "access/UserAccount.h"

#include <QFile>

#include <sodium.h>

namespace tarvo::access::test {

namespace {

// What a reader of the data folder finds of the administrator's signing key: the tests put
// administrators through their logins, password changes and removals and look for the key's
// secret half in every byte of the store.
class SigningKey : public Store {
  protected:
    void SetUp() override
    {
        Store::SetUp();
        if (IsSkipped())
            return;
        setOptions([](OptionsRecord &o) {
            o.masterPassword = *PasswordHash::hash(QStringLiteral("Master-1"));
            o.masterAbgelaufen = 0;
        });
        addUser(QStringLiteral("adm"), QStringLiteral("Admin-1"), [](UserRecord &u) { u.typ = 3; });
        addUser(QStringLiteral("eva"), QStringLiteral("Eva-1"));
    }

    // One login dialog; afterwards the key that it opened, empty when none.
    QByteArray login(const QString &code, const QString &password)
    {
        LoginService service({});
        EXPECT_EQ(
            service.prepare(QStringLiteral("Tarvo.sec"), QStringLiteral("English"), QStringLiteral("4.1")),
            LoginService::Start::ShowWindow);
        const bool ok = service.attempt(code, password);
        service.finish(ok);
        EXPECT_TRUE(ok) << qPrintable(code);
        return AdminKeyring::held();
    }

    NetKeysStore::Rows rows()
    {
        NetKeysStore::Rows seen;
        EXPECT_TRUE(NetKeysStore::update(dataFolder(), [&](NetKeysStore::Rows &r) -> Result<void> {
                        seen = r;
                        return {};
                    }).ok());
        return seen;
    }

    QByteArray publicKey() { return NetKeysStore::read(dataFolder())->adminPublic; }

    static bool belongs(const QByteArray &secret, const QByteArray &pub)
    {
        unsigned char derived[crypto_sign_PUBLICKEYBYTES];
        if (secret.size() != crypto_sign_SECRETKEYBYTES)
            return false;
        crypto_sign_ed25519_sk_to_pk(derived, reinterpret_cast<const unsigned char *>(secret.constData()));
        return pub == QByteArray(reinterpret_cast<const char *>(derived), sizeof derived);
    }

    // Neither the SQLite file and its logs nor any row of the key table holds the secret half
    // (its first 32 bytes: the rest is the public key), raw or as hex; and the keys that every
    // copy reads carry none.
    void expectNowhere(const QByteArray &secret)
    {
        const QByteArray seed = secret.left(32);
        const QList<QByteArray> forms{seed, seed.toHex(), seed.toHex().toUpper()};
        for (const char *suffix : {"", "-wal", "-journal"}) {
            QFile file(dataFolder() + QStringLiteral("/Vuvuzu.db") + QLatin1String(suffix));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            for (const QByteArray &form : forms)
                EXPECT_FALSE(bytes.contains(form)) << file.fileName().toStdString();
        }
        for (const auto &[name, value] : rows())
            for (const QByteArray &form : forms)
                EXPECT_FALSE(value.toLatin1().contains(form)) << name.toStdString();
        auto keys = NetKeysStore::read(dataFolder());
        ASSERT_TRUE(keys.ok());
        EXPECT_FALSE(keys->canSignAsAdmin());
    }

    // The state an older version left: the key pair in the clear, no sealed copies.
    QByteArray writePlainKey()
    {
        const net::NetKeys old = net::NetKeys::generate();
        EXPECT_TRUE(NetKeysStore::update(dataFolder(), [&](NetKeysStore::Rows &r) -> Result<void> {
                        r.clear();
                        r[NetKeysStore::FolderRow] = QString::fromLatin1(old.folderSecret.toHex());
                        r[NetKeysStore::AdminRow] = QString::fromLatin1(old.adminPublic.toHex()) + u':' +
                                                    QString::fromLatin1(old.adminSecret.toHex());
                        return {};
                    }).ok());
        return old.adminSecret;
    }

    UserAccount account(const QString &code)
    {
        auto loaded = UserAccount::load(*m_repo, code);
        EXPECT_TRUE(loaded.ok());
        return loaded ? *loaded : UserAccount::fresh();
    }
    void save(UserAccount &a)
    {
        auto saved = a.save(*m_repo, AccessSession::state().options);
        EXPECT_TRUE(saved.ok()) << (saved ? "" : saved.error().message.toStdString());
    }

    bool holds(const QString &holder)
    {
        for (const auto &[name, value] : rows())
            if (name.endsWith(u':' + holder))
                return true;
        return false;
    }
};

TEST_P(SigningKey, OnlyAnAdministratorsLoginOpensTheKeyAndTheStoreNeverHoldsItInTheClear)
{
    EXPECT_TRUE(login(QStringLiteral("eva"), QStringLiteral("Eva-1")).isEmpty());
    const QByteArray key = login(QStringLiteral("adm"), QStringLiteral("Admin-1"));
    ASSERT_TRUE(belongs(key, publicKey()));
    expectNowhere(key);

    // A user's login forgets what an administrator's login opened before it; the next
    // administrator's login opens the same key again.
    EXPECT_TRUE(login(QStringLiteral("eva"), QStringLiteral("Eva-1")).isEmpty());
    EXPECT_EQ(login(QStringLiteral("adm"), QStringLiteral("Admin-1")), key);

    // Without passwords a code alone logs in: that opens no key.
    setOptions([](OptionsRecord &o) { o.requirePassword = 0; });
    EXPECT_TRUE(login(QStringLiteral("adm"), QString()).isEmpty());
    EXPECT_TRUE(login(QStringLiteral("adm"), QStringLiteral("guess")).isEmpty());
    expectNowhere(key);
}

TEST_P(SigningKey, APlainKeyFromAnOlderVersionIsSealedByAnAdministratorOrErasedByAnyCopy)
{
    // An administrator first: the same key pair goes on, sealed, so running copies keep obeying.
    const QByteArray adminFirst = writePlainKey();
    const QByteArray oldPublic = adminFirst.mid(32);
    EXPECT_EQ(login(QStringLiteral("adm"), QStringLiteral("Admin-1")), adminFirst);
    EXPECT_EQ(publicKey(), oldPublic);
    expectNowhere(adminFirst);

    // Any other copy first: the secret half is erased at once, and the administrator's next login
    // makes a new pair, since nobody holds a copy of the old one.
    const QByteArray copyFirst = writePlainKey();
    ASSERT_TRUE(NetKeysStore::read(dataFolder()).ok());
    expectNowhere(copyFirst);
    const QByteArray fresh = login(QStringLiteral("adm"), QStringLiteral("Admin-1"));
    EXPECT_NE(fresh, copyFirst);
    EXPECT_TRUE(belongs(fresh, publicKey()));
    expectNowhere(fresh);
}

TEST_P(SigningKey, SecondAdministratorsPasswordChangesAndRemovalsFollowTheKey)
{
    const QByteArray key = login(QStringLiteral("adm"), QStringLiteral("Admin-1"));
    ASSERT_FALSE(key.isEmpty());

    // Made administrator with a password typed on the form: sealed for them there and then.
    UserAccount bob = UserAccount::fresh();
    bob.user.mak = QStringLiteral("bob");
    bob.user.typ = 3;
    bob.setNewPassword(QStringLiteral("Bob-1"));
    save(bob);
    EXPECT_EQ(login(QStringLiteral("BOB"), QStringLiteral("Bob-1")), key);

    // Their own change seals it again; the old password would open nothing.
    PasswordChanger changer(QStringLiteral("bob"), false);
    EXPECT_EQ(changer.change(QStringLiteral("Bob-1"), QStringLiteral("Bob-2"),
                             [] { return QStringLiteral("Bob-2"); }),
              PasswordChanger::Outcome::Changed);
    EXPECT_EQ(AdminKeyring::held(), key);
    EXPECT_EQ(login(QStringLiteral("bob"), QStringLiteral("Bob-2")), key);

    // Made administrator without a password, and the master access: their logins ask, the next
    // login that holds the key answers, and their next login opens it.
    UserAccount eva = account(QStringLiteral("eva"));
    eva.user.typ = 3;
    save(eva);
    for (const auto &[code, password] : {std::pair{QStringLiteral("eva"), QStringLiteral("Eva-1")},
                                         std::pair{QStringLiteral("wkz"), QStringLiteral("Master-1")}}) {
        EXPECT_TRUE(login(code, password).isEmpty()) << code.toStdString();
        EXPECT_FALSE(AdminKeyring::problem().isEmpty());
    }
    EXPECT_EQ(login(QStringLiteral("adm"), QStringLiteral("Admin-1")), key);
    EXPECT_EQ(login(QStringLiteral("eva"), QStringLiteral("Eva-1")), key);
    EXPECT_EQ(login(QStringLiteral("wkz"), QStringLiteral("Master-1")), key);
    PasswordChanger master(QStringLiteral("wkz"), true);
    EXPECT_EQ(master.change(QStringLiteral("Master-1"), QStringLiteral("Master-2"),
                            [] { return QStringLiteral("Master-2"); }),
              PasswordChanger::Outcome::Changed);
    EXPECT_EQ(login(QStringLiteral("wkz"), QStringLiteral("Master-2")), key);

    // No longer administrator, or deleted: their copy goes.
    ASSERT_TRUE(holds(AdminKeyring::userHolder(QStringLiteral("bob"))));
    bob = account(QStringLiteral("bob"));
    bob.user.typ = 1;
    save(bob);
    EXPECT_FALSE(holds(AdminKeyring::userHolder(QStringLiteral("bob"))));
    EXPECT_TRUE(login(QStringLiteral("bob"), QStringLiteral("Bob-2")).isEmpty());
    ASSERT_TRUE(holds(AdminKeyring::userHolder(QStringLiteral("eva"))));
    eva = account(QStringLiteral("eva"));
    ASSERT_TRUE(eva.remove(*m_repo).ok());
    EXPECT_FALSE(holds(AdminKeyring::userHolder(QStringLiteral("eva"))));

    EXPECT_EQ(login(QStringLiteral("adm"), QStringLiteral("Admin-1")), key);
    expectNowhere(key);
}

INSTANTIATE_TEST_SUITE_P(Stores, SigningKey,
                         ::testing::Values(data::StoreKind::Sqlite, data::StoreKind::Postgres), storeName);

} // namespace

} // namespace tarvo::access::test
