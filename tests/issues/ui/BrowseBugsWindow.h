#pragma once

#include "issues/ui/BrowseBugs.h"
#include "issues/ui/IssueBrowseFixture.h"
#include "listext/ui/ListsIdle.h"
#include "platform/data/FileManager.h"
#include "platform/data/Store.h"
#include "support/TestFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTabWidget>
#include <QTreeView>
#include <QVariantList>

#include <gtest/gtest.h>
#include <initializer_list>

namespace tarvo::test {

// The browse on a real data folder, on SQLite and on the PostgreSQL test server. Some issues are
// fixed, some name responsible persons and some a program file, so that every filter leaves out
// rows.
class BrowseBugsWindow : public tarvo::test::IssueBrowseFixture,
                         public ::testing::WithParamInterface<data::StoreKind> {
  protected:
    void SetUp() override
    {
        setUpFolder(GetParam());
        if (!issues)
            return;
        for (const char *sql :
             {"UPDATE \"Bugs\" SET \"Gray\"=1 WHERE \"ID\" % 5 = 0",
              "UPDATE \"Bugs\" SET \"AllResponsiblePersons\"='XY|ABC' WHERE \"ID\" % 3 = 0",
              "UPDATE \"Bugs\" SET \"AllResponsiblePersons\"='ABCE' WHERE \"ID\" % 7 = 0",
              "UPDATE \"Bugs\" SET \"Programfile\"='alpha.exe' WHERE \"PrgID\"=1 AND \"ID\" % 2 = 0"})
            issues->column(QLatin1String(sql));
    }

    // The issue IDs the list shows, in its order.
    QVariantList shownIds()
    {
        auto &model = browse->issueList().model();
        // The rows beyond the first page are counted on a thread of the list's own and come in
        // with the events.
        QCoreApplication::sendPostedEvents(&model);
        const QDeadlineTimer deadline(60000);
        while (model.countPending() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        while (model.canFetchMore({}))
            model.fetchMore({});
        QVariantList ids;
        for (int r = 0; r < model.rowCount(); ++r)
            ids << tarvo::test::heldValue(model, r, QStringLiteral("BUG:ID")).toLongLong();
        return ids;
    }
    QVariantList expectedIds(const QString &where)
    {
        const QVariantList raw = issues->column(
            QStringLiteral("SELECT \"ID\" FROM \"Bugs\" WHERE %1 ORDER BY \"ID\" DESC").arg(where));
        QVariantList ids;
        for (const QVariant &v : raw)
            ids << v.toLongLong();
        return ids;
    }

    struct Link {
        qint64 program;
        qint64 parent;
        int sort;
        const char *description;
        const char *link;
    };
    void addWebLinks(std::initializer_list<Link> rows)
    {
        data::FileManager &links = issues->file(QStringLiteral("WebLinks"));
        for (const Link &l : rows) {
            data::Record r = links.newRecord();
            r.setValue(QStringLiteral("PrgID"), l.program);
            r.setValue(QStringLiteral("P"), l.parent);
            r.setValue(QStringLiteral("Sort"), l.sort);
            r.setValue(QStringLiteral("Description"), QLatin1String(l.description));
            r.setValue(QStringLiteral("Link"), QLatin1String(l.link));
            ASSERT_TRUE(links.insert(r).ok());
        }
    }
    void showWebLinks()
    {
        browse->sheet()->setCurrentWidget(browse->sheet()->findChild<QWidget *>(QStringLiteral("?TAB8")));
        tarvo::test::drainEvents();
        browse->webLinkView()->expandAll();
    }
};

} // namespace tarvo::test
