/*
 * Builds an access store of 200 users, damages its database file in one of three ways, and has a
 * login open it again. The test passes when the damage produces at least one message and every
 * message names the file's full path. Each damage is a separate test instance, named after its
 * entry.
 */
#include "AccessFixture.h"
#include "access/AccessSession.h"
#include "access/LoginService.h"
#include "access/Vuvuzu.h"

#include <QDir>
#include <QFile>

#include <random>

namespace tarvo::access::test {

namespace {

// How an access store comes to be damaged on a share.
struct Damage {
    const char *name;
    void (*apply)(QFile &file);
};

// Each entry is applied to the closed store file, so it must leave the path in a state the next
// login has to detect.
const Damage damages[] = {
    {"CutShort", [](QFile &file) { ASSERT_TRUE(file.resize(file.size() / 2)); }},
    {"RandomBytes",
     [](QFile &file) {
         // A fixed seed writes the same bytes on every run, so a failure can be reproduced.
         std::mt19937 random(11);
         QByteArray bytes(int(file.size()), Qt::Uninitialized);
         for (char &c : bytes)
             c = char(random());
         ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
         ASSERT_EQ(file.write(bytes), bytes.size());
         file.close();
     }},
    {"AFolderInItsPlace",
     [](QFile &file) {
         // The file is replaced by a directory of the same name, so the path exists but cannot be
         // opened as a file.
         ASSERT_TRUE(file.remove());
         ASSERT_TRUE(QDir().mkdir(file.fileName()));
     }},
};

class DamagedAccessStore : public AccessFixture, public ::testing::WithParamInterface<Damage> {};

} // namespace

TEST_P(DamagedAccessStore, TheMessageNamesTheFile)
{
    createStore();
    for (int i = 0; i < 200; ++i)
        addUser(QStringLiteral("U%1").arg(i), QStringLiteral("secret"));
    // The session is reset and the folder set again so that the login reopens the store from disk
    // instead of using what is already loaded.
    AccessSession::reset();
    setPFAD(dataFolder());
    const QString file = dataFolder() + QStringLiteral("/Vuvuzu.db");
    // With no write-ahead log beside the file, all the data is in the file itself, so damaging it
    // damages the whole store.
    ASSERT_FALSE(QFile::exists(file + QStringLiteral("-wal")));
    QFile damaged(file);
    GetParam().apply(damaged);

    // Any question the login asks, such as whether to create the store, is answered Yes.
    m_messages.answer(Button::Yes);
    LoginService service({});
    // The damage may already stop the login in prepare; only if a window would be shown is a login
    // attempted.
    if (service.prepare(QStringLiteral("Tarvo.sec"), QStringLiteral("English"), QStringLiteral("4.1")) ==
        LoginService::Start::ShowWindow) {
        EXPECT_FALSE(service.attempt(QStringLiteral("U150"), QStringLiteral("secret")));
    }
    ASSERT_FALSE(m_messages.texts().isEmpty()) << "the damage went unnoticed";
    for (const QString &text : m_messages.texts())
        EXPECT_TRUE(text.contains(file)) << qPrintable(text);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedAccessStore, ::testing::ValuesIn(damages),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace tarvo::access::test
