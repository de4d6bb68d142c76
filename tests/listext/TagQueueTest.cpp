#include "listext/TagQueue.h"

#include <gtest/gtest.h>

namespace tarvo::listext {

// Rows that share an ID (one customer's purchases) are tagged apart by their further values; a
// row tagged by its ID alone is another tag, and the IDs are named once each.
TEST(TagQueueTest, RowsSharingAnIdAreTaggedApart)
{
    TagQueue tags;
    EXPECT_TRUE(tags.toggle({7, 1, 80100}));
    EXPECT_TRUE(tags.toggle({7, 1, 80000}));
    tags.add({3, 1, 0});
    EXPECT_FALSE(tags.contains(7));
    EXPECT_TRUE(tags.contains({7, 1, 80000}));
    EXPECT_EQ(tags.ids(), (std::vector<qint64>{3, 7}));
    EXPECT_EQ(tags.size(), 3);
    EXPECT_EQ(tags.tags().front(), (TagQueue::Tag{3, 1, 0}));

    EXPECT_FALSE(tags.toggle({7, 1, 80100}));
    EXPECT_TRUE(tags.contains({7, 1, 80000}));

    std::vector<std::vector<TagQueue::Tag>> pages = {{{9, 2, 5}, {9, 2, 4}}, {{9, 2, 5}}, {}};
    size_t next = 0;
    ASSERT_TRUE(tags.tagAll([&]() -> Result<std::vector<TagQueue::Tag>> { return pages[next++]; }).ok());
    EXPECT_EQ(tags.tags(), (std::vector<TagQueue::Tag>{{9, 2, 4}, {9, 2, 5}}));
}

// A search's hits arrive in the list's order, newest first and possibly with rows already tagged:
// they join the tags sorted and once each, beside the tags there were.
TEST(TagQueueTest, HitsJoinTheTagsSortedAndOnce)
{
    TagQueue tags;
    tags.add(5);
    tags.add({4, 1, 0});
    tags.addAll({9, 7, 5, 3, 9});
    EXPECT_EQ(tags.ids(), (std::vector<qint64>{3, 4, 5, 7, 9}));
    EXPECT_EQ(tags.size(), 5);
    EXPECT_TRUE(tags.contains({4, 1, 0}));
    EXPECT_FALSE(tags.contains(4));

    TagQueue fresh;
    fresh.addAll({12, 3, 8, 3, 1});
    EXPECT_EQ(fresh.tags(), (std::vector<TagQueue::Tag>{{1}, {3}, {8}, {12}}));

    // Tags as a search hands them over: taken as they are only when sorted and once each.
    using Tags = std::vector<TagQueue::Tag>;
    const struct {
        const char *name;
        Tags before, added, after;
    } cases[] = {
        {"sorted, to none", {}, {{1}, {3, 1, 0}, {3, 2, 0}, {8}}, {{1}, {3, 1, 0}, {3, 2, 0}, {8}}},
        {"unsorted, to none", {}, {{8}, {1}, {3, 2, 0}, {3, 1, 0}}, {{1}, {3, 1, 0}, {3, 2, 0}, {8}}},
        {"twice, to none", {}, {{1}, {3}, {3}, {8}}, {{1}, {3}, {8}}},
        {"sorted, to some", {{2}, {3}}, {{1}, {3}, {8}}, {{1}, {2}, {3}, {8}}},
    };
    for (const auto &c : cases) {
        TagQueue queue;
        for (const TagQueue::Tag &t : c.before)
            queue.add(t);
        queue.addAll(c.added);
        EXPECT_EQ(queue.tags(), c.after) << c.name;
    }
}

} // namespace tarvo::listext
