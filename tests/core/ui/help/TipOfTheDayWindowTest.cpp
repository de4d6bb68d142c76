/*
 * Checks the tip of the day window over a Tips file that each test fills. Next and Previous skip
 * missing numbers and beep at either end. A missing starting number shows an empty tip without an
 * error. The show-on-start-up box is written to the user file as soon as it is clicked. The window
 * takes its first tip number from a function that the tests fix.
 */
#include "core/ui/help/TipOfTheDayWindow.h"

#include "CoreWindowsFixture.h"
#include "platform/data/FileManager.h"
#include "platform/runtime/Events.h"

#include <QCheckBox>
#include <QPushButton>

namespace tarvo::core::ui::test {
namespace {

class TipWindow : public CoreWindowsFixture {
  protected:
    void addTips(std::initializer_list<qint32> ids)
    {
        // This session is only for writing the tips and lives only for this method, on a context
        // number of its own.
        auto session = m_dictionary->createSession(99, nullptr);
        data::FileManager *tips = session->file(QStringLiteral("Tips"));
        ASSERT_TRUE(tips && tips->open());
        for (qint32 id : ids) {
            data::Record tip = tips->newRecord();
            tip.setValue(QStringLiteral("TIP:ID"), id);
            tip.setValue(QStringLiteral("TIP:DESC"), QStringLiteral("Tip %1").arg(id));
            // The tip text is stored as markup, and tipText is expected to give it back without
            // the tags, such as "Text 2".
            tip.setValue(QStringLiteral("TIP:Tip"), QStringLiteral("<p>Text <b>%1</b></p>").arg(id));
            ASSERT_TRUE(tips->insert(tip));
        }
        tips->close();
    }
    TipOfTheDayWindow *openTip(qint32 first)
    {
        return start<TipOfTheDayWindow>([this, first](Context &context) {
            // The function ignores its argument and always picks first.
            return new TipOfTheDayWindow(context, sessionFor(context), userIni(),
                                         [first](qint64) { return first; });
        });
    }
    void press(TipOfTheDayWindow *tip, const char *button)
    {
        tip->window()->findChild<QPushButton *>(QLatin1String(button))->click();
    }
};

TEST_F(TipWindow, StepsOverGapsAndBeepsAtTheEnds)
{
    addTips({1, 2, 5});
    TipOfTheDayWindow *tip = openTip(2);
    ASSERT_TRUE(tip->isOpen());
    EXPECT_EQ(tip->window()->windowTitle(), QStringLiteral("Tip of the Day: Tip 2"));
    EXPECT_EQ(tip->tipText(), QStringLiteral("Text 2"));
    press(tip, "NextTip");
    // From 2, Next skips the missing 3 and 4 and lands on 5.
    EXPECT_EQ(tip->tip().id, 5);
    EXPECT_EQ(tip->window()->windowTitle(), QStringLiteral("Tip of the Day: Tip 5"));
    // At 5 there is no next tip, so the tip stays and one beep sounds.
    press(tip, "NextTip");
    EXPECT_EQ(tip->tip().id, 5);
    EXPECT_EQ(m_messages.beeps().size(), 1u);
    press(tip, "PreviousTip");
    EXPECT_EQ(tip->tip().id, 2);
    // From 2, the first Previous reaches 1 and the second beeps at the start, which makes two
    // beeps in all.
    press(tip, "PreviousTip");
    press(tip, "PreviousTip");
    EXPECT_EQ(tip->tip().id, 1);
    EXPECT_EQ(tip->window()->windowTitle(), QStringLiteral("Tip of the Day: Tip 1"));
    EXPECT_EQ(m_messages.beeps().size(), 2u);
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

TEST_F(TipWindow, WithoutATipOfTheChosenNumberShowsAnEmptyTipAndNoError)
{
    // The check runs once with an empty file and once with tips 1 and 3 but no 2.
    for (const bool empty : {true, false}) {
        if (!empty)
            addTips({1, 3});
        TipOfTheDayWindow *tip = openTip(2);
        ASSERT_TRUE(tip->isOpen());
        EXPECT_EQ(tip->window()->windowTitle(), QStringLiteral("Tip of the Day: "));
        EXPECT_TRUE(tip->tipText().isEmpty());
        // From the empty tip the steps go on from its number.
        press(tip, "NextTip");
        // With no tips, Next stays at 0; with 1 and 3, the next tip after the empty number 2 is 3.
        EXPECT_EQ(tip->tip().id, empty ? 0 : 3);
        // Closed so the next round can start the window again.
        tip->close();
    }
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

TEST_F(TipWindow, TheStartUpChoiceIsWrittenAtOnceHoweverTheWindowCloses)
{
    addTips({1});
    TipOfTheDayWindow *tip = openTip(1);
    auto *box = tip->window()->findChild<QCheckBox *>(QStringLiteral("ShowOnStartUp"));
    EXPECT_TRUE(box->isChecked()); // the default
    // Unchecking the box writes 0 at once, before any close.
    box->click();
    EXPECT_EQ(iniValue(QStringLiteral("Tip_of_the_Day"), QStringLiteral("Show on Start-Up")),
              QStringLiteral("0"));
    // Closed from the title bar.
    tip->window()->close();
    // settle lets the close from the title bar finish; the stored 0 must survive it.
    settle();
    EXPECT_EQ(iniValue(QStringLiteral("Tip_of_the_Day"), QStringLiteral("Show on Start-Up")),
              QStringLiteral("0"));
    TipOfTheDayWindow *again = openTip(1);
    // A new window reads the stored 0 and shows the box unchecked.
    EXPECT_FALSE(again->window()->findChild<QCheckBox *>(QStringLiteral("ShowOnStartUp"))->isChecked());
}

} // namespace
} // namespace tarvo::core::ui::test
