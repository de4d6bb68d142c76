#pragma once

#include "listext/ListLoader.h"
#include "listext/ViewRowSource.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "support/Eventually.h"
#include "support/PostgresServer.h"
#include "support/SmallBugStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

// The list loader's tests on a small issue file, on SQLite and on the PostgreSQL test server.
namespace tarvo::listext::loadertest {

// What arrives while the list waits for a worker.
enum class Arrives { Reload, Refresh, Cancel };

struct Case {
    const char *what;
    Loading held; // where the worker is held
    Arrives arrives;
};

inline std::string nameOf(const ::testing::TestParamInfo<std::tuple<data::StoreKind, Case>> &info)
{
    return std::string(std::get<0>(info.param) == data::StoreKind::Postgres ? "PostgreSQL_" : "SQLite_") +
           std::get<1>(info.param).what;
}

// 120 issues of three statuses, paged 25 rows at a time; lists of 100 rows and more sort on the
// worker, and the list counts after its first page.
class ListLoading : public ::testing::TestWithParam<std::tuple<data::StoreKind, Case>> {
  protected:
    void SetUp() override
    {
        if (std::get<0>(GetParam()) == data::StoreKind::Postgres) {
            auto &pg = test::PostgresServer::instance();
            ASSERT_TRUE(pg.available()) << pg.reason().toStdString();
            ASSERT_TRUE(pg.dropSchema(QStringLiteral("tarvo")));
            pg.writeDatabaseIni(m_dir.path());
        }
        auto dict = data::Dictionary::open(test::smallBugDictionary(), m_dir.path());
        ASSERT_TRUE(dict.ok()) << dict.error().message.toStdString();
        m_dictionary = std::move(dict.value());
        m_session = m_dictionary->createSession(1, &m_reporter);
        m_bugs = m_session->file(QStringLiteral("Bugs"));
        ASSERT_TRUE(m_bugs->open().ok());
        for (int i = 1; i <= 120; ++i)
            ASSERT_NO_FATAL_FAILURE(add(i, QStringList{"b", "C", "a"}.at(i % 3)));
        m_source = std::make_unique<ViewRowSource>(*m_bugs, QStringLiteral("BUG:KeyID"));
        m_loader = std::make_unique<ListLoader>(*m_source);
        m_loader->setPageSize(25);
        m_loader->setCountAfterPage(true);
        m_loader->setGuessHold(0);
        m_loader->setWorkerReads(true);
        ListLoader::setLongListRows(100);
        ASSERT_TRUE(m_loader->reload().ok());
        ASSERT_TRUE(idle());
    }
    void TearDown() override
    {
        m_loader.reset();
        ListLoader::setLongListRows(m_longRows);
    }

    void add(int id, const QString &status)
    {
        data::Record r = m_bugs->newRecord();
        r.setValue(QStringLiteral("ID"), id);
        r.setValue(QStringLiteral("Status"), status);
        ASSERT_TRUE(m_bugs->insert(r).ok());
    }
    bool idle() const
    {
        return tarvo::test::eventually(
            [this] { return m_loader->state() == LoadingStates(Loading::Idle) && !m_loader->locating(); });
    }
    // The IDs of every row, as the list reads them now.
    std::vector<int> listed()
    {
        std::vector<int> ids;
        for (int row = 0; row < m_loader->length(); ++row) {
            const SourceRow *r = m_loader->row(row);
            ids.push_back(r ? r->values.value(m_source->fieldIndex(QStringLiteral("BUG:ID"))).toInt() : -1);
        }
        return ids;
    }
    // The IDs of every issue in the order (and under the filter), read apart from the list.
    std::vector<int> expected(const std::vector<SortKey> &order, const QString &filter = {})
    {
        ViewRowSource own(*m_bugs, QStringLiteral("BUG:KeyID"));
        EXPECT_TRUE(own.setOrder(order).ok());
        EXPECT_TRUE(own.setFilter(filter).ok());
        std::vector<int> ids;
        auto reader = readAllRows(own, 50);
        SourceRow row;
        for (auto more = reader->next(row); more.ok() && *more; more = reader->next(row))
            ids.push_back(row.values.value(own.fieldIndex(QStringLiteral("BUG:ID"))).toInt());
        return ids;
    }
    int idAt(int row)
    {
        const SourceRow *r = m_loader->row(row);
        return r ? r->values.value(m_source->fieldIndex(QStringLiteral("BUG:ID"))).toInt() : -1;
    }

    const qint64 m_longRows = ListLoader::longListRows();
    test::TempDir m_dir;
    test::SilentReporter m_reporter;
    std::unique_ptr<data::Dictionary> m_dictionary;
    std::unique_ptr<data::Session> m_session;
    data::FileManager *m_bugs = nullptr;
    std::unique_ptr<ViewRowSource> m_source;
    std::unique_ptr<ListLoader> m_loader;
};

inline const std::vector<SortKey> byStatus{{QStringLiteral("BUG:Status"), false, true}};

} // namespace tarvo::listext::loadertest
