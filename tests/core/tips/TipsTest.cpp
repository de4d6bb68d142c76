/*
 * Tests TipCursor's stepping over the Tips file and ShippedTips' filling and language switch.
 * SetUp opens the Tips file on the TarvoDataFixture session, and addTip writes rows whose text is
 * the caption plus " text", so each read can be checked against its number.
 */
#include "core/conversions/TarvoDataFixture.h"
#include "core/tips/ShippedTips.h"
#include "core/tips/TipCursor.h"
#include "platform/data/FileManager.h"

#include <gtest/gtest.h>

namespace tarvo::core {
namespace {

class TipsFile : public tarvo::test::TarvoDataFixture {
  protected:
    void SetUp() override
    {
        TarvoDataFixture::SetUp();
        m_tips = session().file(QStringLiteral("Tips"));
        // A fatal failure in SetUp keeps the test body from running when the Tips file cannot be
        // opened.
        ASSERT_TRUE(m_tips && m_tips->open());
    }
    void addTip(qint32 id, const QString &caption)
    {
        add(QStringLiteral("Tips"),
            {{QStringLiteral("TIP:ID"), id},
             {QStringLiteral("TIP:DESC"), caption},
             {QStringLiteral("TIP:Tip"), QString(caption + QStringLiteral(" text"))}});
    }
    // Gives 0 both for a failed read and for no tip, which the tests read as "stopped at an end";
    // a failed read also records a failure.
    static qint32 idOf(const Result<std::optional<Tip>> &found)
    {
        EXPECT_TRUE(found);
        return found && *found ? (*found)->id : 0;
    }

    data::FileManager *m_tips = nullptr;
};

TEST_F(TipsFile, StepsOverGapsInTheNumbersAndStopsAtBothEnds)
{
    for (qint32 id : {1, 2, 5})
        addTip(id, QStringLiteral("Tip %1").arg(id));
    TipCursor cursor(*m_tips);
    // Numbers 3 and 4 have no tip: after(2) steps over them to 5, and before(5) steps back to 2.
    EXPECT_EQ(idOf(cursor.after(2)), 5);
    EXPECT_EQ(idOf(cursor.before(5)), 2);
    EXPECT_EQ(idOf(cursor.after(3)), 5); // from a number without a tip
    // Nothing lies before the lowest number or after the highest, so both give no tip.
    EXPECT_EQ(idOf(cursor.before(1)), 0);
    EXPECT_EQ(idOf(cursor.after(5)), 0);
    EXPECT_EQ(*cursor.count(), 3);
    const Result<std::optional<Tip>> five = cursor.numbered(5);
    ASSERT_TRUE(five && *five);
    EXPECT_EQ((*five)->caption, QStringLiteral("Tip 5"));
    EXPECT_EQ((*five)->text, QStringLiteral("Tip 5 text"));
    // numbered does not step: 3 has no tip, so the read succeeds with an empty optional.
    EXPECT_FALSE(*cursor.numbered(3));
}

TEST_F(TipsFile, ANewFolderGetsTheTipsInItsLanguageAndKeepsTipsItHas)
{
    // true fills the empty file in German.
    ASSERT_TRUE(ShippedTips::fill(*m_tips, true));
    const std::vector<data::Record> tips = records(QStringLiteral("Tips"), QStringLiteral("TIP:KeyID"));
    ASSERT_EQ(tips.size(), ShippedTips::german().size());
    EXPECT_EQ(tips.front().integer(QStringLiteral("TIP:ID")), 1);
    EXPECT_EQ(tips.front().text(QStringLiteral("TIP:DESC")),
              QString::fromUtf8(ShippedTips::german()[0].caption));
    EXPECT_EQ(ShippedTips::english().size(), ShippedTips::german().size());

    // A second fill on a file that already holds tips adds nothing, so the count stays at the
    // German list's size.
    ASSERT_TRUE(ShippedTips::fill(*m_tips, false));
    EXPECT_EQ(records(QStringLiteral("Tips")).size(), ShippedTips::german().size());
}

TEST_F(TipsFile, SwitchingToGermanLeavesTheTipsTheUsersChanged)
{
    ASSERT_TRUE(ShippedTips::fill(*m_tips, false));
    // Tip 2's caption no longer matches a shipped one, so the switch translates tip 1 and keeps
    // tip 2 as the user left it.
    exec(QStringLiteral("UPDATE Tips SET DESC = 'Our own tip' WHERE ID = 2"));
    ASSERT_TRUE(ShippedTips::switchLanguage(*m_tips, true));
    const std::vector<data::Record> tips = records(QStringLiteral("Tips"), QStringLiteral("TIP:KeyID"));
    EXPECT_EQ(tips[0].text(QStringLiteral("TIP:DESC")), QString::fromUtf8(ShippedTips::german()[0].caption));
    EXPECT_EQ(tips[0].text(QStringLiteral("TIP:Tip")), QString::fromUtf8(ShippedTips::german()[0].text));
    EXPECT_EQ(tips[1].text(QStringLiteral("TIP:DESC")), QStringLiteral("Our own tip"));
}

} // namespace
} // namespace tarvo::core
