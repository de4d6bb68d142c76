#include "mail/ui/HtmlEditor.h"

#include "mail/HtmlSourceEdit.h"
#include "mail/ui/HtmlToolbar.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/ui/MemoryWindowPositionStore.h"
#include "support/Eventually.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextCursor>
#include <QTextTable>
#include <QToolButton>

#include <gtest/gtest.h>
#include <memory>

namespace tarvo::mail::ui {
namespace {

class HtmlEditorTest : public ::testing::Test {
  protected:
    // Where the toolbar stands by an editor: inside its border, on top of its text.
    static QRect strip(const HtmlEditor &e)
    {
        const QPoint text = e.viewport()->mapToGlobal(QPoint(0, 0));
        const QPoint inside = e.mapToGlobal(QPoint(e.frameWidth(), e.frameWidth()));
        const QSize bar = HtmlToolbar::current()->window()->frameGeometry().size();
        return QRect(QPoint(inside.x(), text.y() - bar.height()), bar);
    }

    void SetUp() override
    {
        tarvo::ui::WindowManager::setDefaultPositionStore(&m_positions);
        m_registry.openFirst();
        m_oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    }
    void TearDown() override
    {
        m_editors.clear();
        HtmlToolbar::setTableChooser({});
        test::eventually([] { return HtmlToolbar::current() == nullptr; });
        qputenv("TMPDIR", m_oldTemp);
        qunsetenv("VISUAL");
        qunsetenv("EDITOR");
        if (!m_oldPath.isEmpty())
            qputenv("PATH", m_oldPath);
        tarvo::ui::WindowManager::setDefaultPositionStore(nullptr);
    }

    HtmlEditor *editor(const QString &html = {})
    {
        m_editors.push_back(std::make_unique<HtmlEditor>());
        HtmlEditor *e = m_editors.back().get();
        e->load(html);
        return e;
    }

    void press(const char *button)
    {
        ASSERT_TRUE(test::eventually([] { return HtmlToolbar::current() != nullptr; }));
        auto *b = HtmlToolbar::current()->window()->findChild<QToolButton *>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }

    // A text editor that does what the script says to the file it is given.
    void useEditorScript(const QString &body)
    {
        const QString path = m_temp.file(QStringLiteral("editor-%1.sh").arg(++m_scripts));
        QFile script(path);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("VISUAL", QFile::encodeName(path));
    }

    QStringList sourceFiles() const
    {
        return QDir(m_temp.path()).entryList({QStringLiteral("HTMLSource_*")}, QDir::Files);
    }

    ContextRegistry m_registry;
    tarvo::ui::MemoryWindowPositionStore m_positions;
    test::ScriptedMessages m_messages;
    test::TempDir m_temp;
    QByteArray m_oldTemp;
    QByteArray m_oldPath;
    int m_scripts = 0;
    std::vector<std::unique_ptr<HtmlEditor>> m_editors;
};

TEST_F(HtmlEditorTest, TypedTextCostsWhatWasTypedAndSurvivesALoad)
{
    HtmlEditor *e = editor();
    QTest::keyClicks(e, QStringLiteral("Dear customer,"));
    QTest::keyClick(e, Qt::Key_Return);
    QTest::keyClicks(e, QStringLiteral("thanks."));
    // Two lines typed: only their two blocks around them, nothing of the editor's own page.
    EXPECT_EQ(e->html(), QStringLiteral("<div>Dear customer,</div>\n<div>thanks.</div>"));
    EXPECT_TRUE(e->changed());

    // Formatting of every kind comes back as it was stored, so a stored text never grows or
    // counts as changed by merely being opened.
    const QString samples[] = {
        QStringLiteral("<div>plain ^BUG:Status^</div>"),
        QStringLiteral("<div>a <b>bold</b> and <i>italic</i> word</div>"),
        QStringLiteral("<ul><li>one</li><li>two</li></ul>"),
        QStringLiteral("<div align=\"center\">centred</div>"),
        QStringLiteral("<table width=\"100%\" align=\"center\"><tr><td>a</td><td>b</td></tr></table>"),
        QStringLiteral("<body bgcolor=\"#ffff00\"><div>yellow</div></body>"),
    };
    for (const QString &sample : samples) {
        HtmlEditor *first = editor(sample);
        const QString stored = first->html();
        HtmlEditor *second = editor(stored);
        EXPECT_EQ(second->html(), stored) << sample.toStdString();
        EXPECT_FALSE(second->changed()) << sample.toStdString();
        EXPECT_EQ(second->toPlainText(), first->toPlainText());
    }
    EXPECT_TRUE(editor()->html().isEmpty());
}

TEST_F(HtmlEditorTest, ToolbarActsOnTheEditorLoadedLastThatStillExists)
{
    HtmlEditor *first = editor(QStringLiteral("first"));
    HtmlEditor *second = editor(QStringLiteral("second"));
    second->selectAll();
    press("Bold");
    EXPECT_TRUE(second->html().contains(QLatin1String("font-weight:700")));
    EXPECT_FALSE(first->html().contains(QLatin1String("font-weight:700")));

    m_editors.pop_back(); // the second window closes
    first->selectAll();
    press("Italic");
    EXPECT_TRUE(first->html().contains(QLatin1String("font-style:italic")));

    // With the last editor gone the toolbar goes too, and no button reaches a released editor.
    m_editors.clear();
    EXPECT_EQ(HtmlEditor::active(), nullptr);
    EXPECT_TRUE(test::eventually([] { return HtmlToolbar::current() == nullptr; }));
}

TEST_F(HtmlEditorTest, AfterAToolbarButtonTheKeysGoToTheEditorAgain)
{
    HtmlEditor *e = editor(QStringLiteral("word"));
    e->show();
    ASSERT_TRUE(test::eventually([] { return HtmlToolbar::current() != nullptr; }));
    // The click on the floating toolbar made another window the active one.
    QWidget elsewhere;
    elsewhere.show();
    // The toolbar's own first show may still hand the keys back to the editor's window after this
    // request: asked again until it holds.
    ASSERT_TRUE(test::eventually([&] {
        if (QApplication::activeWindow() == &elsewhere)
            return true;
        elsewhere.activateWindow();
        return false;
    }));

    e->selectAll();
    press("Bold");
    ASSERT_TRUE(test::eventually([&] { return QApplication::activeWindow() == e->window(); }));
    EXPECT_TRUE(e->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("s"));
    EXPECT_EQ(e->toPlainText(), QStringLiteral("words"));
}

// The toolbar keeps no place of its own: wherever it was left, it comes back to the editor it acts
// on, shown while that editor is and hidden while it is not, and it goes to the editor loaded last.
TEST_F(HtmlEditorTest, TheToolbarStandsByTheEditorItActsOnAndHidesWithIt)
{
    m_temp.useAsConfigHome();
    const auto standsAbove = [](const HtmlEditor *e) {
        const QWidget *bar = HtmlToolbar::current()->window();
        return bar->isVisible() && bar->frameGeometry() == strip(*e);
    };
    HtmlEditor *first = editor();
    first->setGeometry(40, 300, 420, 200);
    ASSERT_TRUE(test::eventually([] { return HtmlToolbar::current() != nullptr; }));
    QWidget *bar = HtmlToolbar::current()->window();
    EXPECT_FALSE(bar->isVisible()) << "not while its editor is not shown";
    first->show();
    EXPECT_TRUE(standsAbove(first));
    bar->move(5, 5); // the user put it elsewhere
    first->hide();
    EXPECT_FALSE(bar->isVisible());
    first->show();
    EXPECT_TRUE(standsAbove(first));
    first->move(120, 420);
    EXPECT_TRUE(standsAbove(first)) << "it follows its editor";

    HtmlEditor *second = editor();
    second->setGeometry(60, 100, 500, 150);
    EXPECT_FALSE(bar->isVisible()) << "it acts on the editor loaded last, which is not shown";
    second->show();
    EXPECT_TRUE(standsAbove(second));
    m_editors.pop_back();
    EXPECT_TRUE(standsAbove(first)) << "back to the editor it acts on again";
}

// The toolbar opens in a strip at the top of the editor that asked for it, just above its text and
// inside its border, not in a corner of the screen over the frame's menu.
TEST_F(HtmlEditorTest, TheToolbarFirstOpensJustAboveTheTextOfItsEditor)
{
    m_temp.useAsConfigHome();
    HtmlEditor *e = editor();
    e->setGeometry(40, 300, 420, 200);
    e->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
    ASSERT_TRUE(test::eventually(
        [] { return HtmlToolbar::current() != nullptr && HtmlToolbar::current()->window()->isVisible(); }));
    EXPECT_EQ(HtmlToolbar::current()->window()->frameGeometry(), strip(*e));
    EXPECT_EQ(e->viewport()->mapToGlobal(QPoint(0, 0)).y(),
              HtmlToolbar::current()->window()->frameGeometry().bottom() + 1);
}

TEST_F(HtmlEditorTest, TableDialogInsertsOnlyOnOk)
{
    HtmlEditor *e = editor(QStringLiteral("x"));
    std::optional<HtmlEditor::TableLayout> answer;
    HtmlToolbar::setTableChooser([&answer](QWidget *) { return answer; });
    press("InsertTable");
    EXPECT_EQ(e->html(), QStringLiteral("<div>x</div>"));

    answer = HtmlEditor::TableLayout{};
    press("InsertTable");
    QTextCursor cursor(e->document());
    cursor.movePosition(QTextCursor::NextBlock);
    QTextTable *table = cursor.currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 1);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(table->format().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(table->format().width(), QTextLength(QTextLength::PercentageLength, 100));
}

// Ctrl+B, Ctrl+I and Ctrl+U format the selection as the toolbar's buttons do, also in a window
// whose own shortcuts use the same keys.
TEST_F(HtmlEditorTest, FormattingKeysFormatTheSelection)
{
    struct Case {
        Qt::Key key;
        const char *mark;
    };
    const Case cases[] = {{Qt::Key_B, "font-weight:700"},
                          {Qt::Key_I, "font-style:italic"},
                          {Qt::Key_U, "text-decoration:underline"}};
    for (const Case &c : cases) {
        QWidget window;
        int windowShortcuts = 0;
        auto *shortcut = new QAction(&window);
        shortcut->setShortcut(QKeySequence(Qt::CTRL | c.key));
        QObject::connect(shortcut, &QAction::triggered, [&windowShortcuts] { ++windowShortcuts; });
        window.addAction(shortcut);
        HtmlEditor *e = editor(QStringLiteral("word"));
        e->setParent(&window);
        window.show();
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, c.key, Qt::ControlModifier);
        EXPECT_TRUE(e->html().contains(QLatin1String(c.mark))) << c.mark << " " << e->html().toStdString();
        EXPECT_EQ(windowShortcuts, 0) << c.mark;
        QTest::keyClick(e, c.key, Qt::ControlModifier);
        EXPECT_FALSE(e->html().contains(QLatin1String(c.mark))) << c.mark;
        e->setParent(nullptr);
    }
}

// What comes back from the text editor loses the blanks at its end, and a text longer than a mail
// holds is cut to that length, with a word to the user.
TEST_F(HtmlEditorTest, SourceEditTrimsTrailingBlanksAndCutsAnOverlongText)
{
    useEditorScript(QStringLiteral("cp \"$1\" \"$1.sent\"; printf '<div>long</div>   \\n\\n' > \"$1\""));
    HtmlSourceEdit::Finish trimmed;
    HtmlSourceEdit edit;
    ASSERT_TRUE(edit.start(QStringLiteral("<div>kept</div>  \n"), m_temp.path(),
                           [&trimmed](const HtmlSourceEdit::Finish &end) { trimmed = end; }));
    const QString sent = edit.fileName() + QStringLiteral(".sent");
    ASSERT_TRUE(test::eventually([&edit] { return !edit.isRunning(); }));
    EXPECT_EQ(trimmed.outcome, HtmlSourceEdit::Outcome::Edited);
    EXPECT_EQ(trimmed.text, QStringLiteral("<div>long</div>"));
    EXPECT_FALSE(trimmed.cut);
    QFile written(sent);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("<div>kept</div>"));

    // 20 000 characters come back; the editor takes the first 16 384 and says so.
    useEditorScript(QStringLiteral("head -c 20000 /dev/zero | tr '\\0' 'x' > \"$1\""));
    HtmlEditor *e = editor(QStringLiteral("<div>short</div>"));
    e->editSource();
    ASSERT_TRUE(test::eventually([e] { return !e->isEditingSource(); }));
    EXPECT_EQ(e->toPlainText().size(), HtmlSourceEdit::TextLimit);
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts().first().contains(QLatin1String("16384")))
        << m_messages.texts().first().toStdString();

    // Typed on past the limit of a full text: what is left is the text as it was, and the editor
    // still says that it cut what was typed.
    useEditorScript(QStringLiteral("printf 'typed on' >> \"$1\""));
    HtmlEditor *full = editor(
        QStringLiteral("<div>%1</div>").arg(QString(HtmlSourceEdit::TextLimit - 11, QLatin1Char('y'))));
    ASSERT_EQ(full->html().size(), HtmlSourceEdit::TextLimit);
    full->editSource();
    ASSERT_TRUE(test::eventually([full] { return !full->isEditingSource(); }));
    EXPECT_EQ(full->html().size(), HtmlSourceEdit::TextLimit);
    ASSERT_EQ(m_messages.texts().size(), 2);
    EXPECT_TRUE(m_messages.texts().last().contains(QLatin1String("16384")))
        << m_messages.texts().last().toStdString();
}

TEST_F(HtmlEditorTest, SourceEditComesBackAndLeavesNoFile)
{
    useEditorScript(QStringLiteral("printf '<div>added</div>' >> \"$1\""));
    HtmlEditor *e = editor(QStringLiteral("<div>kept</div>"));
    e->editSource();
    EXPECT_TRUE(e->isEditingSource());
    EXPECT_TRUE(e->isReadOnly()); // no typing into a text that is about to be replaced
    ASSERT_TRUE(test::eventually([e] { return !e->isEditingSource(); }));
    EXPECT_EQ(e->toPlainText(), QStringLiteral("kept\nadded"));
    EXPECT_FALSE(e->isReadOnly());
    EXPECT_TRUE(sourceFiles().isEmpty());
    EXPECT_TRUE(m_messages.requests().empty());
}

TEST_F(HtmlEditorTest, FailedOrCancelledSourceEditKeepsTheText)
{
    struct Case {
        const char *what;
        const char *script;
        bool message;
    };
    const Case cases[] = {
        {"editor fails", "printf 'garbage' > \"$1\"; exit 3", true},
        {"file emptied", ": > \"$1\"", false},
        {"file removed", "rm -f \"$1\"", true},
        {"no editor", nullptr, true},
    };
    for (const Case &c : cases) {
        m_messages.clear();
        if (c.script)
            useEditorScript(QString::fromLatin1(c.script));
        else
            qputenv("VISUAL", QFile::encodeName(m_temp.file(QStringLiteral("no-such-editor"))));
        HtmlEditor *e = editor(QStringLiteral("<div>precious</div>"));
        e->editSource();
        ASSERT_TRUE(test::eventually([e] { return !e->isEditingSource(); })) << c.what;
        EXPECT_EQ(e->toPlainText(), QStringLiteral("precious")) << c.what;
        EXPECT_FALSE(e->isReadOnly()) << c.what;
        EXPECT_EQ(m_messages.requests().size(), c.message ? 1U : 0U) << c.what;
        EXPECT_TRUE(sourceFiles().isEmpty()) << c.what;
    }
}

TEST_F(HtmlEditorTest, WithoutAnEditorOfItsOwnTheDesktopOpensTheFileAndTheUserSaysWhenDone)
{
    // The desktop's opener hands the file on and returns at once: the user confirms the edit.
    qunsetenv("VISUAL");
    qunsetenv("EDITOR");
    const QString bin = m_temp.file(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QFile opener(bin + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nprintf '<div>opened</div>' >> \"$1\"\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ':' + m_oldPath);

    for (const int answer : {Button::Cancel, Button::Ok}) {
        m_messages.clear();
        m_messages.answer(answer);
        HtmlEditor *e = editor(QStringLiteral("<div>mine</div>"));
        e->editSource();
        ASSERT_TRUE(test::eventually([e] { return !e->isEditingSource(); }));
        EXPECT_EQ(m_messages.requests().size(), 1U);
        EXPECT_EQ(e->toPlainText(),
                  answer == Button::Ok ? QStringLiteral("mine\nopened") : QStringLiteral("mine"));
        EXPECT_TRUE(sourceFiles().isEmpty());
    }
}

TEST_F(HtmlEditorTest, TwoWindowsEditSourceInFilesOfTheirOwn)
{
    // Each editor run notes its file and waits until the test lets it go.
    const QString release = m_temp.file(QStringLiteral("release"));
    const QString seen = m_temp.file(QStringLiteral("seen"));
    useEditorScript(QStringLiteral("echo \"$1\" >> '%1'; while [ ! -e '%2' ]; do sleep 0.1; done; "
                                   "printf '<div>by %s</div>' \"$$\" > \"$1\"")
                        .arg(seen, release));
    HtmlEditor *a = editor(QStringLiteral("a"));
    HtmlEditor *b = editor(QStringLiteral("b"));
    a->editSource();
    b->editSource();
    const QString fileA = a->sourceEdit().fileName();
    const QString fileB = b->sourceEdit().fileName();
    EXPECT_NE(fileA, fileB);
    ASSERT_TRUE(test::eventually([&] {
        QFile f(seen);
        return f.open(QIODevice::ReadOnly) && f.readAll().count('\n') == 2;
    }));
    QFile(release).open(QIODevice::WriteOnly);
    ASSERT_TRUE(test::eventually([&] { return !a->isEditingSource() && !b->isEditingSource(); }));
    EXPECT_TRUE(a->toPlainText().startsWith(QLatin1String("by ")));
    EXPECT_TRUE(b->toPlainText().startsWith(QLatin1String("by ")));
    EXPECT_NE(a->toPlainText(), b->toPlainText());
    EXPECT_TRUE(sourceFiles().isEmpty());
}

} // namespace
} // namespace tarvo::mail::ui
