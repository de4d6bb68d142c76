/*
 * Tests MailFieldPicks, which puts an address or a field name picked by the user into an e-mail
 * field and refuses the whole insertion, with a message, when the result would exceed the field's
 * capacity. ScriptedMessages collects the messages shown so each case can count them.
 */
#include "core/ui/MailFieldPicks.h"

#include "support/ScriptedMessages.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::core::ui::MailFieldPicks;

TEST(MailFieldPicksTest, AnAddressJoinsTheFieldOrIsRefusedWholeWhenItDoesNotFit)
{
    // Each case: the field's text before, the chosen address, the field's capacity, the text
    // expected after, and whether a refusal message is shown.
    const struct {
        const char *field;
        const char *chosen;
        int capacity;
        const char *after;
        bool refused;
    } cases[] = {
        {"", "b@x.example", 255, "b@x.example", false},
        {"a@x.example  ", "^Responsible^", 255, "a@x.example,^Responsible^", false},
        {"a@x.example", "", 255, "a@x.example", false},
        {"a@x.example", "b@x.example", 20, "a@x.example", true},
    };
    for (const auto &c : cases) {
        test::ScriptedMessages messages;
        QLineEdit field(QString::fromLatin1(c.field));
        MailFieldPicks::appendAddress(&field, QString::fromLatin1(c.chosen), c.capacity,
                                      QStringLiteral("Put them into a second report."));
        EXPECT_EQ(field.text(), QString::fromLatin1(c.after)) << c.chosen;
        EXPECT_EQ(messages.texts().size(), c.refused ? 1 : 0) << c.chosen;
        if (c.refused) {
            // The message joins the fixed text and the hint passed in with "|".
            EXPECT_EQ(messages.texts().front(),
                      "The addresses do not fit into the field.|Put them into a second report.");
        }
    }
}

TEST(MailFieldPicksTest, AFieldNameGoesInAtTheCursorOrNotAtAll)
{
    test::ScriptedMessages messages;
    QLineEdit subject(QStringLiteral("Report  of today"));
    // Position 7 follows "Report "; the trailing blank of "^Prog^ " is dropped, so 6 characters go
    // in and the cursor ends at 7 + 6 = 13.
    subject.setCursorPosition(7);
    ASSERT_TRUE(MailFieldPicks::insertAtCursor(&subject, QStringLiteral("^Prog^ "), 255));
    EXPECT_EQ(subject.text(), QStringLiteral("Report ^Prog^ of today"));
    EXPECT_EQ(subject.cursorPosition(), 13);
    // 22 characters plus the 13 of "^Description^" make 35, over the capacity of 30.
    EXPECT_FALSE(MailFieldPicks::insertAtCursor(&subject, QStringLiteral("^Description^"), 30));
    EXPECT_EQ(subject.text(), QStringLiteral("Report ^Prog^ of today")) << "refused, never cut";
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().front().contains(QStringLiteral("35 characters, but only 30")));

    QPlainTextEdit text(QStringLiteral("Dear customer,\nthe report."));
    QTextCursor cursor = text.textCursor();
    cursor.setPosition(15);
    text.setTextCursor(cursor);
    ASSERT_TRUE(MailFieldPicks::insertAtCursor(&text, QStringLiteral("^Name^"), 100));
    // Position 15 follows "Dear customer,\n"; the 6 characters of "^Name^" leave the cursor at 21
    // and the text 32 long, so a second "^Name^" (38) exceeds 35.
    EXPECT_EQ(text.toPlainText(), QStringLiteral("Dear customer,\n^Name^the report."));
    EXPECT_EQ(text.textCursor().position(), 21);
    EXPECT_FALSE(MailFieldPicks::insertAtCursor(&text, QStringLiteral("^Name^"), 35));
    // An all-blank text is refused without a message: the two messages come from the two
    // overflows.
    EXPECT_FALSE(MailFieldPicks::insertAtCursor(&text, QStringLiteral("   "), 100));
    EXPECT_EQ(messages.texts().size(), 2);
}
