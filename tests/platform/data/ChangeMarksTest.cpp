#include "platform/data/ChangeMarks.h"

#include "DataTestSupport.h"

#include <set>
#include <thread>

namespace tarvo::data {
namespace {

using test::StoreTest;

// The value of a result that must hold one; the test fails with the error otherwise.
template <typename T> T must(Result<T> r)
{
    EXPECT_TRUE(r.ok()) << r.error().message.toStdString();
    return r.ok() ? *r : T();
}

QMap<QString, qint64> asMap(Result<ChangeMarkList> marks)
{
    QMap<QString, qint64> out;
    for (const ChangeMark &m : must(std::move(marks)))
        out.insert(m.label, m.number);
    return out;
}

// The marks of a store, written by two writers at once, read as a copy that catches up reads them.
class ChangeMarksTest : public StoreTest {};

TEST_P(ChangeMarksTest, EachFileKeepsTheNumberOfItsLatestChangeAndNumbersNeverRepeat)
{
    openDictionary();
    Store &store = m_dict->store();
    ASSERT_EQ(must(ChangeMarks::last(store)), 0);
    const qint64 first = must(ChangeMarks::mark(store, {QStringLiteral("Bugs"), QStringLiteral("Notes")}));
    const qint64 second =
        must(ChangeMarks::mark(store, {QStringLiteral("Customer"), QStringLiteral("Bugs")}));
    const qint64 every = must(ChangeMarks::mark(store, {}));
    EXPECT_LT(first, second);
    EXPECT_LT(second, every);
    EXPECT_EQ(asMap(ChangeMarks::since(store, 0)),
              (QMap<QString, qint64>{{QString(), every},
                                     {QStringLiteral("Bugs"), second},
                                     {QStringLiteral("Customer"), second},
                                     {QStringLiteral("Notes"), first}}));
    EXPECT_EQ(asMap(ChangeMarks::since(store, second)), (QMap<QString, qint64>{{QString(), every}}));
    EXPECT_TRUE(asMap(ChangeMarks::since(store, every)).isEmpty());

    // Two writers (each on its own connection) marking at once take numbers one after the other.
    constexpr int Each = 20;
    std::vector<qint64> numbers[2];
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < Each; ++i)
                if (auto n = ChangeMarks::mark(store, {QStringLiteral("W%1").arg(w)}); n)
                    numbers[w].push_back(*n);
            store.releaseConnection();
        });
    for (std::thread &t : writers)
        t.join();
    std::set<qint64> all;
    for (const auto &list : numbers) {
        EXPECT_EQ(list.size(), size_t(Each));
        all.insert(list.begin(), list.end());
    }
    EXPECT_EQ(all.size(), size_t(2 * Each));
    EXPECT_EQ(must(ChangeMarks::last(store)), every + 2 * Each);
}

TARVO_STORE_TEST_SUITE(ChangeMarksTest);

} // namespace
} // namespace tarvo::data
