#include "issues/ui/PlainTextShow.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvo::issues::ui {

namespace {

QString words(int n)
{
    static const QStringList pool{
        QStringLiteral("printer"), QStringLiteral("fails"), QStringLiteral("after"), QStringLiteral("the"),
        QStringLiteral("update"),  QStringLiteral("Größe"), QStringLiteral("ﬁle"),   QStringLiteral("AV"),
        QStringLiteral("Wa"),      QStringLiteral("résumé")};
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << pool.at(i % pool.size());
    return out.join(QLatin1Char(' '));
}

// One field shown the way the detail panel shows an issue's texts, one the way Qt sets them; the
// user must not tell them apart, on screen or at the keyboard.
class TwoMemoFields : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Both fields in one active window, the focus on a third control, as a user who reads
        // the panel while working in the list.
        window.resize(280, 300);
        ours.setGeometry(0, 0, 260, 90);
        qts.setGeometry(0, 100, 260, 90);
        elsewhere.setGeometry(0, 200, 260, 30);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        elsewhere.setFocus();
    }

    void show(const QString &text)
    {
        showPlainText(&ours, text);
        if (qts.toPlainText() != text)
            qts.setPlainText(text);
        qts.document()->setModified(false);
        QApplication::processEvents();
    }

    void expectTheSame(const char *what)
    {
        SCOPED_TRACE(what);
        EXPECT_EQ(ours.toPlainText(), qts.toPlainText());
        EXPECT_EQ(ours.textCursor().position(), qts.textCursor().position());
        EXPECT_EQ(ours.textCursor().hasSelection(), qts.textCursor().hasSelection());
        EXPECT_EQ(ours.document()->isUndoAvailable(), qts.document()->isUndoAvailable());
        EXPECT_EQ(ours.document()->isRedoAvailable(), qts.document()->isRedoAvailable());
        EXPECT_EQ(ours.document()->isModified(), qts.document()->isModified());
        EXPECT_EQ(ours.verticalScrollBar()->maximum(), qts.verticalScrollBar()->maximum());
        EXPECT_EQ(ours.verticalScrollBar()->value(), qts.verticalScrollBar()->value());
        EXPECT_EQ(ours.verticalScrollBar()->isVisible(), qts.verticalScrollBar()->isVisible());
        EXPECT_EQ(ours.textCursor().charFormat(), qts.textCursor().charFormat());
        EXPECT_TRUE(ours.grab().toImage() == qts.grab().toImage());
    }

    QWidget window;
    QPlainTextEdit ours{&window};
    QPlainTextEdit qts{&window};
    QLineEdit elsewhere{&window};
};

} // namespace

TEST_F(TwoMemoFields, ShowTheSameTextsInTheSameState)
{
    const QString texts[] = {words(6),
                             words(120),
                             QString(),
                             words(3) + QStringLiteral("\n\n") + words(40) + QStringLiteral("\n") + words(9),
                             QStringLiteral("  leading and trailing  \n\ttab"),
                             words(200)};
    for (const QString &text : texts) {
        show(text);
        expectTheSame("set");
    }
    // The user scrolled the long text down, typed into it and undid part of that: the next issue's
    // text still starts at the top with nothing to undo or redo into the one before.
    for (QPlainTextEdit *e : {&ours, &qts}) {
        e->setFocus();
        e->moveCursor(QTextCursor::End);
        QTest::keyClicks(e, QStringLiteral(" typed"));
        e->undo();
    }
    elsewhere.setFocus();
    QApplication::processEvents();
    expectTheSame("typed");
    show(words(90));
    expectTheSame("after typing");
    // The same text again changes nothing, not even a cursor the user moved.
    for (QPlainTextEdit *e : {&ours, &qts})
        e->moveCursor(QTextCursor::End);
    show(words(90));
    expectTheSame("the same text");
    // A user without the change right sees the fields read-only.
    for (QPlainTextEdit *e : {&ours, &qts})
        e->setReadOnly(true);
    show(words(70));
    expectTheSame("read-only");
}

} // namespace tarvo::issues::ui
