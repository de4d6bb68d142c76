#include "platform/secrets/PasswordSeal.h"

#include <QStringList>

#include <gtest/gtest.h>

using tarvo::PasswordSeal;

namespace {

const QByteArray kPlain =
    QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");

QString sealed()
{
    auto s = PasswordSeal::seal(kPlain, QStringLiteral("Pässword-1"), PasswordSeal::Cost::Minimum);
    EXPECT_TRUE(s.ok());
    return s ? *s : QString();
}

TEST(PasswordSeal, OpensOnlyWithItsPasswordAndNeverShowsThePlainBytes)
{
    const QString text = sealed();
    EXPECT_FALSE(text.toLatin1().contains(kPlain.toHex()));
    EXPECT_FALSE(QByteArray::fromBase64(text.section(u':', -1).toLatin1()).contains(kPlain));
    // A fresh salt and nonce each time.
    EXPECT_NE(text, sealed());
    auto opened = PasswordSeal::open(text, QStringLiteral("Pässword-1"));
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(*opened, kPlain);
    for (const QString &wrong : {QStringLiteral("pässword-1"), QStringLiteral("Pässword-1 "), QString()}) {
        auto refused = PasswordSeal::open(text, wrong);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().code, PasswordSeal::ErrorCannotOpen);
    }
}

TEST(PasswordSeal, ADamagedTextIsRefusedNotTried)
{
    const QString text = sealed();
    // A character well inside the sealed bytes: the last ones before the padding carry bits the
    // decoder drops, so changing one of them may change nothing.
    QString flipped = text;
    flipped[flipped.size() - 12] = flipped.at(flipped.size() - 12) == u'A' ? u'B' : u'A';
    const QStringList parts = text.split(u':');
    const QStringList damaged{
        flipped,
        text.left(text.size() - 8),
        QString(text).replace(QStringLiteral("tarvo-pwseal:1:"), QStringLiteral("tarvo-pwseal:2:")),
        // A cost the library refuses, or one that would take the machine's memory.
        QStringList{parts[0], parts[1], QStringLiteral("0"), parts[3], parts[4]}.join(u':'),
        QStringList{parts[0], parts[1], parts[2], QStringLiteral("99999999999999"), parts[4]}.join(u':'),
        QStringLiteral("tarvo-pwseal:1:"),
        QString(),
    };
    for (const QString &bad : damaged) {
        auto refused = PasswordSeal::open(bad, QStringLiteral("Pässword-1"));
        ASSERT_FALSE(refused.ok()) << bad.toStdString();
        EXPECT_EQ(refused.error().code, PasswordSeal::ErrorCannotOpen);
    }
}

} // namespace
