/*
 * Checks that SettingsRecord::publish shares new values only when the write callback succeeds. The
 * fixture seeds the shared record with English before each test and clears it afterwards, so the
 * test starts from known values and leaves none behind.
 */
#include "core/startup/SettingsRecord.h"

#include "core/dictionary/TarvoDictionary.h"
#include "platform/data/RecordLayout.h"

#include <gtest/gtest.h>

namespace tarvo::core {
namespace {

SettingsValues settingsWithLanguage(const QString &language)
{
    // An empty record laid out from parameterFile(), with only the language set.
    SettingsValues values(data::Record(data::RecordLayout::make(parameterFile())));
    values.setLanguage(language);
    return values;
}

class SettingsRecordPublish : public testing::Test {
  protected:
    void SetUp() override { SettingsRecord::instance().set(settingsWithLanguage("English").record()); }
    void TearDown() override { SettingsRecord::instance().clear(); }
};

TEST_F(SettingsRecordPublish, ValuesThatWereNotWrittenAreNeverShared)
{
    SettingsRecord &shared = SettingsRecord::instance();
    // The callback fails with code 90, so publish must return that error and the shared values
    // must stay English.
    const auto refused = shared.publish(settingsWithLanguage("Deutsch").record(), [&](data::Record &) {
        return Result<void>(makeError(90, QStringLiteral("disk full")));
    });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, QStringLiteral("disk full"));
    EXPECT_EQ(shared.values().language(), QStringLiteral("English"));

    QString written;
    ASSERT_TRUE(shared.publish(settingsWithLanguage("Deutsch").record(), [&](data::Record &record) {
        // The callback receives the new record before it is shared; written captures what would be
        // stored.
        written = SettingsValues(record).language();
        return Result<void>();
    }));
    EXPECT_EQ(written, QStringLiteral("Deutsch"));
    EXPECT_EQ(shared.values().language(), QStringLiteral("Deutsch"));
}

} // namespace
} // namespace tarvo::core
