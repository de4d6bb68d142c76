#include "core/startup/LanguageTables.h"

#include "platform/runtime/Picture.h"
#include "platform/runtime/Translator.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>
#include <ostream>

namespace tarvo::core {
namespace {

// One date picture on a system in one locale with the interface in one language, and what a list,
// a form or a print shows for 13 December 2026 (a Sunday) with it.
struct ShownDate {
    const char *system;
    bool german;
    const char *picture;
    const char *shown;
};

void PrintTo(const ShownDate &c, std::ostream *os)
{
    *os << c.system << (c.german ? " German " : " English ") << c.picture;
}

class LanguageDates : public testing::TestWithParam<ShownDate> {};

TEST_P(LanguageDates, APictureShowsTheDateAsTheInterfaceLanguageWritesIt)
{
    const ShownDate &c = GetParam();
    const PictureLocale locale =
        LanguageTables::pictureLocale(QLocale(QString::fromLatin1(c.system)), c.german);
    const Picture picture = Picture::parse(QString::fromLatin1(c.picture));
    const QString shown = picture.format(QDate(2026, 12, 13), locale);
    EXPECT_EQ(shown, QString::fromUtf8(c.shown));
    // What is shown can be typed back.
    EXPECT_EQ(picture.deformat(shown, locale), picture.deformat(QString::fromUtf8(c.shown), locale));
    EXPECT_TRUE(picture.deformat(shown, locale).isValid());
}

INSTANTIATE_TEST_SUITE_P(
    SystemsAndLanguages, LanguageDates,
    testing::Values(
        // An English interface shows the system's formats.
        ShownDate{"C", false, "@D017B", "12/13/2026"}, ShownDate{"en_US", false, "@D017B", "12/13/2026"},
        ShownDate{"en_GB", false, "@D017B", "13/12/2026"}, ShownDate{"de_DE", false, "@D017B", "13.12.2026"},
        ShownDate{"C", false, "@D18", "Sunday, December 13, 2026"},
        // A German interface shows German dates whatever the system's language, a German
        // system's own format where it has one.
        ShownDate{"C", true, "@D017B", "13.12.2026"}, ShownDate{"en_US", true, "@D017B", "13.12.2026"},
        ShownDate{"en_GB", true, "D017B", "13.12.2026"}, ShownDate{"de_DE", true, "@D017B", "13.12.2026"},
        ShownDate{"de_CH", true, "@D017B", "13.12.2026"}, ShownDate{"C", true, "@D17", "13.12.2026"},
        ShownDate{"en_US", true, "@D18", "Sonntag, 13. Dezember 2026"},
        // The fixed pictures keep their order in either language, with the language's names.
        ShownDate{"C", true, "@D6", "13/12/2026"}, ShownDate{"C", true, "@D2", "12/13/2026"},
        ShownDate{"C", true, "@D8", "13 Dez 2026"}, ShownDate{"C", false, "@D8", "13 Dec 2026"}));

// Until the settings are read the program speaks the desktop's language; settings in the other
// language then take over, an English one undoing the German of the desktop, buttons included.
TEST(LanguageTables, TheDesktopsGermanGivesWayToEnglishSettings)
{
    EXPECT_TRUE(LanguageTables::germanDesktop(QLocale(QStringLiteral("de_AT"))));
    EXPECT_FALSE(LanguageTables::germanDesktop(QLocale(QStringLiteral("en_US"))));
    EXPECT_FALSE(LanguageTables::germanDesktop(QLocale::c()));
    LanguageTables::apply(true);
    EXPECT_EQ(translated("Path"), QStringLiteral("Pfad"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
    LanguageTables::apply(false);
    EXPECT_EQ(translated("Path"), QStringLiteral("Path"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
    LanguageTables::apply(true);
    EXPECT_EQ(translated("Path"), QStringLiteral("Pfad"));
    LanguageTables::apply(false);
}

} // namespace
} // namespace tarvo::core
