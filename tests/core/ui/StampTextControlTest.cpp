/*
 * Tests insertDateTimeStamp on multi-line text controls and on a line edit. It checks where the
 * stamp lands and where the cursor ends up, that one stamp undoes as a single step, and that text
 * that would outgrow a limit is refused and left unchanged. ScriptedMessages records every message
 * the code asks to show. Successful stamps must leave it empty, and each refusal must add exactly
 * one request.
 */
#include "core/ui/StampTextControl.h"

#include "support/ScriptedMessages.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::core;
using namespace tarvo::core::ui;

namespace {

// The pattern uses only the date and the initials, so the time value never appears in the result.
const StampValues kValues{"01.02.2005", "13:14:15", "JDO"};
// Sixteen characters: 10 for the date, 1 space, 3 initials and ": ".
const QString kLine = QStringLiteral("01.02.2005 JDO: ");

StampSource atPosition(int position)
{
    return {QStringLiteral("^Date^ ^Initials^: ^C^"), position, true};
}

// The document of a text control keeps one character per line break.
template <typename Edit> void stampsMultiLineText()
{
    tarvo::test::ScriptedMessages messages;
    Edit edit;
    edit.setPlainText("ab\ncd");
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(4); // between c and d
    edit.setTextCursor(cursor);
    ASSERT_TRUE(insertDateTimeStamp(&edit, atPosition(3), kValues));
    // The stamp brings its own line break after kLine, so the original "\nd" stays on a line of
    // its own.
    EXPECT_EQ(edit.toPlainText(), "ab\nc" + kLine + "\nd");
    // The cursor moves past the stamped text but stays before its line break: 4 + 16 = 20.
    EXPECT_EQ(edit.textCursor().position(), 4 + kLine.size());

    ASSERT_TRUE(insertDateTimeStamp(&edit, atPosition(2), kValues));
    // With position 2 the cursor ends at the very end of the text, unlike position 3 above.
    EXPECT_EQ(edit.textCursor().position(), edit.toPlainText().size());

    edit.document()->undo();
    EXPECT_EQ(edit.toPlainText(), "ab\nc" + kLine + "\nd") << "one stamp is one undo step";
    EXPECT_TRUE(messages.requests().empty());
}

TEST(StampTextControl, PlainTextEdit)
{
    stampsMultiLineText<QPlainTextEdit>();
}

TEST(StampTextControl, TextEdit)
{
    stampsMultiLineText<QTextEdit>();
}

TEST(StampTextControl, FieldTooSmallLeavesTheTextUntouched)
{
    tarvo::test::ScriptedMessages messages;
    QPlainTextEdit edit;
    edit.setPlainText("line one\nline two");
    // Stored with CR LF, and clipped, the result would make 8 + 2 + 8 + 2 + 15 = 35 characters.
    EXPECT_FALSE(insertDateTimeStamp(&edit, atPosition(2), kValues, 34));
    EXPECT_EQ(edit.toPlainText(), "line one\nline two");
    EXPECT_EQ(messages.requests().size(), 1u);
    // Exactly 35 is enough, so the same stamp goes through.
    EXPECT_TRUE(insertDateTimeStamp(&edit, atPosition(2), kValues, 35));
}

TEST(StampTextControl, LineEditAtItsCursorAndWithinItsMaximum)
{
    tarvo::test::ScriptedMessages messages;
    QLineEdit line("xyz");
    line.setCursorPosition(1);
    ASSERT_TRUE(insertDateTimeStamp(&line, atPosition(3), kValues));
    // A QLineEdit gets CR LF after the stamp, where the multi-line edits got a single "\n".
    EXPECT_EQ(line.text(), "x" + kLine + "\r\nyz");
    EXPECT_EQ(line.cursorPosition(), 1 + kLine.size());

    QLineEdit small("xyz");
    small.setMaxLength(10);
    // 3 + 16 + 2 = 21 characters would exceed the maximum length of 10.
    EXPECT_FALSE(insertDateTimeStamp(&small, atPosition(1), kValues));
    EXPECT_EQ(small.text(), "xyz");
    EXPECT_EQ(messages.requests().size(), 1u);
}

} // namespace
