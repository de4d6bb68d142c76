/*
 * Checks that a date typed under a given system locale is read as the intended day, shown in that
 * locale's short form, and read back to the same stored value. The fixture sets the clock and the
 * current picture locale for each parameter and restores both afterwards. A separate test checks
 * the short formats and month names built from a locale.
 */
#include "platform/runtime/Clock.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Picture.h"
#include "platform/runtime/PictureLocale.h"

#include <QLocale>

#include <gtest/gtest.h>

using tarvo::Clock;
using tarvo::DayDate;
using tarvo::Picture;
using tarvo::PictureLocale;

namespace {

// One typed date under one system locale: the day it is stored as and the text every list,
// form, export and history row then shows.
struct TypedDate {
    const char *locale;
    const char *typed;
    QDate stored;
    const char *shown;
};

void PrintTo(const TypedDate &c, std::ostream *os)
{
    *os << c.locale << " \"" << c.typed << "\"";
}

class SystemDateFormat : public testing::TestWithParam<TypedDate> {
  protected:
    void SetUp() override
    {
        // A fixed moment keeps the expected days independent of the real date; the year-less
        // "15.6." and the two-digit "15.06.26" rows both expect 2026.
        Clock::setSource([] { return QDateTime(QDate(2026, 12, 10), QTime(14, 0)); });
        PictureLocale::setCurrent(PictureLocale::fromLocale(QLocale(QString::fromLatin1(GetParam().locale))));
    }
    void TearDown() override
    {
        // Restores English and clears the clock source, so later tests inherit neither this
        // parameter's locale nor the fixed time.
        PictureLocale::setCurrent(PictureLocale::english());
        Clock::setSource({});
    }
};

TEST_P(SystemDateFormat, WhatIsShownIsWhatIsTyped)
{
    const TypedDate &c = GetParam();
    const QString picture = QStringLiteral("@D017B");
    // An invalid QVariant means the text was refused; the ASSERT ends the test there, so nothing
    // below runs on a refused value.
    const QVariant stored = Picture::deformat(QString::fromLatin1(c.typed), picture);
    ASSERT_TRUE(stored.isValid()) << "refused";
    // The stored value is an integer, and DayDate::toDate turns it into the day compared with the
    // row's.
    EXPECT_EQ(DayDate::toDate(stored.toLongLong()), c.stored);
    const QString shown = Picture::format(stored, picture);
    EXPECT_EQ(shown, QString::fromLatin1(c.shown));
    // The shown text typed again is the same day.
    EXPECT_EQ(Picture::deformat(shown, picture), stored);
}

// The same typed text can mean different days. "3/1/2026" is March 1 under en_US but January 3
// under en_GB, and both show as "03/01/2026", each in its own day and month order.
INSTANTIATE_TEST_SUITE_P(Locales, SystemDateFormat,
                         testing::Values(TypedDate{"en_US", "3/1/2026", QDate(2026, 3, 1), "03/01/2026"},
                                         TypedDate{"en_US", "06/15/2026", QDate(2026, 6, 15), "06/15/2026"},
                                         TypedDate{"en_US", "6/15/26", QDate(2026, 6, 15), "06/15/2026"},
                                         TypedDate{"en_GB", "3/1/2026", QDate(2026, 1, 3), "03/01/2026"},
                                         TypedDate{"en_GB", "15/06/2026", QDate(2026, 6, 15), "15/06/2026"},
                                         TypedDate{"de_DE", "3.1.2026", QDate(2026, 1, 3), "03.01.2026"},
                                         TypedDate{"de_DE", "15.06.26", QDate(2026, 6, 15), "15.06.2026"},
                                         TypedDate{"de_DE", "15.6.", QDate(2026, 6, 15), "15.06.2026"}));

TEST(SystemDateFormatNames, ALocaleGivesItsOwnShortFormatWithFourDigitYears)
{
    // Each expected short format ends in "yyyy".
    EXPECT_EQ(PictureLocale::fromLocale(QLocale(QStringLiteral("de_DE"))).shortDate,
              QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(PictureLocale::fromLocale(QLocale(QStringLiteral("en_US"))).shortDate,
              QStringLiteral("M/d/yyyy"));
    // März at index 2 means the month list starts at 0 with January.
    EXPECT_EQ(PictureLocale::fromLocale(QLocale(QStringLiteral("de_DE"))).monthNames.value(2),
              QStringLiteral("März"));
    // The C locale yields the same short date as the built-in English locale.
    EXPECT_EQ(PictureLocale::fromLocale(QLocale::c()).shortDate, PictureLocale::english().shortDate);
}

} // namespace
