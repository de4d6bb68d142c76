#include "issues/ui/BrowseBugsWindow.h"
#include "listext/ui/RelationTree.h"
#include "listext/ui/RelationTreeView.h"
#include "platform/data/Session.h"
#include "platform/desktop/Desktop.h"
#include "support/EnabledChanges.h"
#include "support/ShownWindows.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::test::BrowseBugsWindow;

namespace {

// The detail panel shows the current issue of the list and follows the list's moves.
TEST_P(BrowseBugsWindow, DetailPanelFollowsTheCurrentIssue)
{
    issues->column(QStringLiteral("UPDATE \"Bugs\" SET \"BugText\"='It crashes.', \"CreatedBy\"='AB', "
                                  "\"CreateDate\"=81453, \"CreateTime\"=3600001 WHERE \"PrgID\"=2"));
    openBrowse();
    ASSERT_TRUE(browse);
    browse->selectCategory(5);
    ASSERT_TRUE(browse->selectTreeRow(issues->programId(QStringLiteral("Beta"))));
    tarvo::test::drainEvents();
    auto *panel = browse->detailPanel();
    auto *text = panel->findChild<QPlainTextEdit *>(QStringLiteral("?BUG:BUGTEXT:2"));
    const QVariantList beta = shownIds();
    EXPECT_EQ(panel->shownId(), beta.front().toLongLong());
    EXPECT_EQ(text->toPlainText(), QStringLiteral("It crashes."));
    EXPECT_EQ(panel->createdText(), QStringLiteral("Created by AB at 01/01/2024 - 10:00:00"));
    EXPECT_TRUE(panel->changedText().isEmpty());
    // The list read anew has no current row for a moment: the panel is not emptied and switched
    // off for it, to be filled and switched on again.
    tarvo::test::EnabledChanges switched(panel);
    ASSERT_TRUE(browse->selectTreeRow(issues->programId(QStringLiteral("Gamma"))));
    tarvo::test::drainEvents();
    EXPECT_EQ(panel->shownId(), shownIds().front().toLongLong());
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_TRUE(panel->createdText().isEmpty());
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_EQ(switched.count, 0);
}

// Writes down the addresses that would have been opened.
class RecordingDesktop final : public Desktop {
  public:
    bool openUrl(const QUrl &url) override
    {
        urls << url.toString();
        return true;
    }
    bool openFile(const QString &path) override
    {
        urls << path;
        return true;
    }
    QStringList urls;
};

// The rows of a tree under a parent row: each row's first column, and "/" and its children's.
QStringList treeTexts(const QAbstractItemModel &tree, const QModelIndex &parent = {})
{
    QStringList texts;
    for (int r = 0; r < tree.rowCount(parent); ++r) {
        const QModelIndex row = tree.index(r, 0, parent);
        QString text = row.data().toString().trimmed();
        if (const QStringList below = treeTexts(tree, row); !below.isEmpty())
            text += QLatin1Char('/') + below.join(QLatin1Char(','));
        texts << text;
    }
    return texts;
}

// The tab "Web Links" shows the selected program's links under their folders, in sort order; a
// link moves among its siblings (staying selected) and opens with the desktop's program.
TEST_P(BrowseBugsWindow, WebLinksTreeShowsMovesAndFollowsTheProgramsLinks)
{
    const qint64 alpha = issues->programId(QStringLiteral("Alpha"));
    const qint64 beta = issues->programId(QStringLiteral("Beta"));
    addWebLinks({{alpha, 0, 1, "Home", "https://alpha.example/"},
                 {alpha, 0, 2, "Docs", ""},
                 {alpha, 2, 1, "Manual", "https://alpha.example/manual"},
                 {alpha, 0, 3, "Blog", "https://alpha.example/blog"},
                 {beta, 0, 1, "Other", "https://beta.example/"}});
    RecordingDesktop desktop;
    Desktop::setInstance(&desktop);
    openBrowse();
    ASSERT_TRUE(browse);
    ASSERT_TRUE(browse->selectTreeRow(alpha));
    showWebLinks();
    QAbstractItemModel &tree = browse->webLinkTree();
    QTreeView *view = browse->webLinkView();
    EXPECT_EQ(treeTexts(tree), QStringList{QStringLiteral("Web Links/Home,Docs/Manual,Blog")});

    const auto entry = [&tree](int row) { return tree.index(row, 0, tree.index(0, 0)); };
    // The moves and Follow Link go with the selected row: "up,down,follow" enabled.
    const auto buttons = [this]() {
        QStringList on;
        for (const char *name : {"?WLTREEUP", "?WLTREEDOWN", "?LINK"})
            on << QString::number(
                browse->frame()->findChild<QPushButton *>(QLatin1String(name))->isEnabled());
        return on.join(QLatin1Char(','));
    };
    EXPECT_EQ(buttons(), QStringLiteral("0,0,0")) << "no row selected";
    const std::pair<QModelIndex, const char *> rows[] = {{tree.index(0, 0), "0,0,0"},
                                                         {entry(0), "0,1,1"},
                                                         {entry(1), "1,1,0"},
                                                         {tree.index(0, 0, entry(1)), "0,0,1"},
                                                         {entry(2), "1,0,1"}};
    for (const auto &[row, expected] : rows) {
        view->setCurrentIndex(row);
        EXPECT_EQ(buttons(), QLatin1String(expected)) << row.data().toString().toStdString();
    }

    // The caption row is read anew after each move, which reloads the tree.
    view->setCurrentIndex(entry(0));
    ASSERT_TRUE(browse->moveWebLink(+1).ok());
    view->expandAll();
    EXPECT_EQ(treeTexts(tree), QStringList{QStringLiteral("Web Links/Docs/Manual,Home,Blog")});
    EXPECT_EQ(view->currentIndex().data().toString().trimmed(), QStringLiteral("Home"));
    EXPECT_EQ(
        issues->column(QStringLiteral("SELECT \"Sort\" FROM \"WebLinks\" WHERE \"P\"=0 AND \"PrgID\"=%1 "
                                      "ORDER BY \"ID\"")
                           .arg(alpha)),
        (QVariantList{2, 1, 3}));
    // The first link cannot move up; the last entry cannot move down.
    view->setCurrentIndex(entry(0));
    ASSERT_TRUE(browse->moveWebLink(-1).ok());
    view->setCurrentIndex(entry(2));
    ASSERT_TRUE(browse->moveWebLink(+1).ok());
    view->expandAll();
    EXPECT_EQ(treeTexts(tree), QStringList{QStringLiteral("Web Links/Docs/Manual,Home,Blog")});
    view->setCurrentIndex(entry(1));
    browse->followLink();
    EXPECT_EQ(desktop.urls, QStringList{QStringLiteral("https://alpha.example/")});

    ASSERT_TRUE(browse->selectTreeRow(beta));
    tarvo::test::drainEvents();
    view->expandAll();
    EXPECT_EQ(treeTexts(tree), QStringList{QStringLiteral("Web Links/Other")});
    Desktop::setInstance(nullptr);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

// A field accepted in the detail panel is written at once, stamped and shown; a user without the
// change right gets read-only fields.
TEST_P(BrowseBugsWindow, DetailPanelWritesAnAcceptedFieldAtOnce)
{
    openBrowse();
    ASSERT_TRUE(browse);
    browse->selectCategory(5);
    browse->setShowFixed(true);
    browse->issueList().view()->setCurrentIndex(browse->issueList().model().index(0, 0));
    tarvo::test::drainEvents();
    const qint64 id = browse->detailPanel()->shownId();
    ASSERT_GT(id, 0);
    auto *estTime = browse->detailPanel()->findChild<QLineEdit *>(QStringLiteral("?BUG:ESTTIME:2"));
    ASSERT_TRUE(estTime && !estTime->isReadOnly());
    estTime->setText(QStringLiteral("2 days"));
    estTime->setModified(true);
    Q_EMIT estTime->editingFinished();
    EXPECT_EQ(issues->column(QStringLiteral("SELECT \"EstTime\" FROM \"Bugs\" WHERE \"ID\"=%1").arg(id)),
              QVariantList{QStringLiteral("2 days")});
    EXPECT_TRUE(browse->detailPanel()->changedText().startsWith(QStringLiteral("Changed by ABC at ")))
        << browse->detailPanel()->changedText().toStdString();
    EXPECT_EQ(browse->detailPanel()->shownId(), id);

    browse->detailPanel()->setEditable(false);
    EXPECT_TRUE(estTime->isReadOnly());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

// The attachments of an issue are offered each by its own number, so that two of one description
// each open their own in the attachment form; "Send EMail" without an address says so.
TEST_P(BrowseBugsWindow, AttachmentsOpenByNumberAndAMissingAddressIsSaid)
{
    openBrowse();
    ASSERT_TRUE(browse);
    data::FileManager &attachments = issues->file(QStringLiteral("Attachments"));
    for (const char *description : {"Screenshot", "Log", "Screenshot"}) {
        data::Record r = attachments.newRecord();
        r.setValue(QStringLiteral("BUGID"), 7);
        r.setValue(QStringLiteral("Description"), QLatin1String(description));
        ASSERT_TRUE(attachments.insert(r).ok());
    }
    auto offered = browse->attachmentsOf(7);
    ASSERT_TRUE(offered.ok());
    QStringList texts;
    for (const auto &[id, description] : *offered)
        texts << description;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Log"), QStringLiteral("Screenshot"),
                                  QStringLiteral("Screenshot")}));

    const qint64 third = offered->at(2).first;
    browse->openAttachment(third);
    QWidget *form = tarvo::test::shownWindow(QStringLiteral("UpdateAttachments"));
    ASSERT_TRUE(form);
    EXPECT_EQ(issues->session().file(QStringLiteral("Attachments"))->buffer().integer(QStringLiteral("ID")),
              third);
    EXPECT_EQ(form->window()->windowTitle(), QStringLiteral("Change Attachment..."));
    EXPECT_NE(offered->at(1).first, third);
    form->findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
    QApplication::processEvents();

    browse->sendEMail(QString(), QPoint());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("No address specified!")});
}

} // namespace
