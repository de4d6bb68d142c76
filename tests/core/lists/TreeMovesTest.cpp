/*
 * Tests TreeMoves against each real store kind; the trigger setup below covers SQLite and
 * PostgreSQL. TreeMoves keeps a table's rows as a tree through the parent column P and sibling
 * order through Sort. It swaps a row with its neighbour, moves a row under a new parent at the
 * last place and closes the gap it leaves, computes the next free sort number, and can limit
 * siblings to rows that share an extra column. SetUp builds five programs, and places() reads
 * every program's (parent, sort) back for comparison with Start.
 */
#include "core/lists/TreeMoves.h"

#include "core/dictionary/TarvoStoreTest.h"
#include "support/DeletionUnderWay.h"

#include <map>

namespace tarvo::core {

namespace {

// Programs 1..5: 1 (sort 1), 2 (sort 2), 3 (sort 3) at the top; 4 (sort 1) and 5 (sort 2)
// below 1; nothing below the others.
class TreeMovesTest : public tarvo::test::TarvoStoreTest {
  protected:
    void SetUp() override
    {
        TarvoStoreTest::SetUp();
        // Inserted in this order, so IDs 1 to 5 match the positions that places() and Start
        // assume.
        const std::pair<int, int> parentAndSort[] = {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2}};
        for (const auto &[parent, sort] : parentAndSort)
            add(QStringLiteral("Programs"), {{QStringLiteral("P"), parent}, {QStringLiteral("Sort"), sort}});
    }

    // Each program's (parent, sort), by ID.
    std::map<qint64, std::pair<qint64, qint64>> places()
    {
        std::map<qint64, std::pair<qint64, qint64>> result;
        // Reads only IDs 1 to 5; a program added later, such as 6 in the gap test, is not part of
        // this map.
        for (qint64 id = 1; id <= 5; ++id) {
            const data::Record r = one(QStringLiteral("Programs"), {{QStringLiteral("ID"), id}});
            result[id] = {r.integer(QStringLiteral("P")), r.integer(QStringLiteral("Sort"))};
        }
        return result;
    }

    // Makes every later write of program 3 fail inside the store.
    void refuseWritesOfProgram3()
    {
        // Both variants abort an UPDATE only when the old ID is 3, so a move that writes another
        // program first can show that this earlier write is rolled back.
        if (m_dict->store().kind() == data::StoreKind::Sqlite) {
            exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"Programs\" WHEN OLD.\"ID\" = 3 "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        } else {
            exec(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF OLD.\"ID\" = 3 THEN "
                                "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
            exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"Programs\" FOR EACH ROW "
                                "EXECUTE FUNCTION refuse()"));
        }
    }

    // A new TreeMoves for each call, so no state is carried between steps except what is in the
    // store.
    TreeMoves moves() { return TreeMoves(session(), QStringLiteral("Programs"), QStringLiteral("PRG")); }
};

using Places = std::map<qint64, std::pair<qint64, qint64>>;
// Mirrors SetUp; tests that must leave the tree untouched compare against it.
const Places Start = {{1, {0, 1}}, {2, {0, 2}}, {3, {0, 3}}, {4, {1, 1}}, {5, {1, 2}}};

} // namespace

TEST_P(TreeMovesTest, MovesSwapTwoNeighboursAndStopAtTheEnds)
{
    struct Case {
        qint64 id;
        int step;
        TreeMoves::Outcome outcome;
        Places after;
    };
    // Moving 2 up exchanges its sort with 1 (2 gets 1, 1 gets 2). 4 and 5 swap within parent 1. 1
    // up, 3 down and 5 down have no neighbour, so nothing changes.
    const Case cases[] = {
        {2, -1, TreeMoves::Outcome::Moved, {{1, {0, 2}}, {2, {0, 1}}, {3, {0, 3}}, {4, {1, 1}}, {5, {1, 2}}}},
        {2, +1, TreeMoves::Outcome::Moved, {{1, {0, 1}}, {2, {0, 3}}, {3, {0, 2}}, {4, {1, 1}}, {5, {1, 2}}}},
        {4, +1, TreeMoves::Outcome::Moved, {{1, {0, 1}}, {2, {0, 2}}, {3, {0, 3}}, {4, {1, 2}}, {5, {1, 1}}}},
        {1, -1, TreeMoves::Outcome::Unchanged, Start},
        {3, +1, TreeMoves::Outcome::Unchanged, Start},
        {5, +1, TreeMoves::Outcome::Unchanged, Start},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "program " << c.id << " step " << c.step);
        auto moved = moves().moveAmongSiblings(c.id, c.step);
        ASSERT_TRUE(moved.ok()) << moved.error().message.toStdString();
        EXPECT_EQ(*moved, c.outcome);
        EXPECT_EQ(places(), c.after);
        // Each Moved case is undone by the opposite step, so the next case starts again from
        // Start; the test expects that undo to restore every place.
        if (*moved == TreeMoves::Outcome::Moved) {
            auto back = moves().moveAmongSiblings(c.id, -c.step);
            ASSERT_TRUE(back.ok());
            EXPECT_EQ(places(), Start);
        }
    }
}

TEST_P(TreeMovesTest, ReparentPutsTheProgramLastAndClosesTheGap)
{
    struct Case {
        qint64 id;
        qint64 parent;
        TreeMoves::Outcome outcome;
        Places after;
    };
    // Traced: moving 2 under 1 puts it at sort 3 after 4 and 5, and 3 moves up from 3 to 2; moving
    // 4 to the top gives sort 4, and 5 moves up from 2 to 1.
    const Case cases[] = {
        // below a program with children: last there; the old siblings after it move up
        {2, 1, TreeMoves::Outcome::Moved, {{1, {0, 1}}, {2, {1, 3}}, {3, {0, 2}}, {4, {1, 1}}, {5, {1, 2}}}},
        // to the top level, below a program without children
        {4, 0, TreeMoves::Outcome::Moved, {{1, {0, 1}}, {2, {0, 2}}, {3, {0, 3}}, {4, {0, 4}}, {5, {1, 1}}}},
        {4, 3, TreeMoves::Outcome::Moved, {{1, {0, 1}}, {2, {0, 2}}, {3, {0, 3}}, {4, {3, 1}}, {5, {1, 1}}}},
        // onto itself, onto its own descendant, onto its present parent: nothing is written
        {1, 1, TreeMoves::Outcome::Refused, Start},
        {1, 5, TreeMoves::Outcome::Refused, Start},
        {5, 1, TreeMoves::Outcome::Unchanged, Start},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "program " << c.id << " onto " << c.parent);
        // Moved cases are not undone, so every program's place is reset before each case.
        for (const auto &[id, place] : Start)
            changeWithRules(QStringLiteral("Programs"), {{QStringLiteral("ID"), id}},
                            {{QStringLiteral("P"), place.first}, {QStringLiteral("Sort"), place.second}});
        auto moved = moves().reparent(c.id, c.parent);
        ASSERT_TRUE(moved.ok()) << moved.error().message.toStdString();
        EXPECT_EQ(*moved, c.outcome);
        EXPECT_EQ(places(), c.after);
    }
}

TEST_P(TreeMovesTest, ADescendantDeeperDownIsRefusedToo)
{
    // After this move, 1 is two levels above 3; moving 1 under 3 would create a cycle, and the
    // test expects it to be refused.
    ASSERT_TRUE(moves().reparent(3, 5).ok()); // 1 > 5 > 3
    const Places before = places();
    auto moved = moves().reparent(1, 3);
    ASSERT_TRUE(moved.ok());
    EXPECT_EQ(*moved, TreeMoves::Outcome::Refused);
    EXPECT_EQ(places(), before);
}

TEST_P(TreeMovesTest, ANewRowGoesAfterTheLastChildOfItsParent)
{
    // Top level holds sorts 1 to 3, so the next is 4; under 1 it is 3; 2 has no children, so the
    // first sort is 1.
    const std::pair<qint64, qint64> parentAndNext[] = {{0, 4}, {1, 3}, {2, 1}};
    for (const auto &[parent, next] : parentAndNext) {
        auto sort = moves().nextSort(parent);
        ASSERT_TRUE(sort.ok());
        EXPECT_EQ(*sort, next) << "parent " << parent;
    }
}

TEST_P(TreeMovesTest, AMissingProgramIsAnErrorAndWritesNothing)
{
    // 9 does not exist; both a missing program and a missing new parent are expected to be errors
    // that write nothing.
    EXPECT_FALSE(moves().moveAmongSiblings(9, -1).ok());
    EXPECT_FALSE(moves().reparent(9, 0).ok());
    EXPECT_FALSE(moves().reparent(2, 9).ok());
    EXPECT_EQ(places(), Start);
}

TEST_P(TreeMovesTest, AGapInTheSortNumbersDoesNotStopAMove)
{
    // With sorts 1, 2 and 7 at the top, moving 3 up exchanges the values with 2 (2 gets 7, 3 gets
    // 2) instead of renumbering the siblings.
    changeWithRules(QStringLiteral("Programs"), {{QStringLiteral("ID"), 3}}, {{QStringLiteral("Sort"), 7}});
    auto moved = moves().moveAmongSiblings(3, -1);
    ASSERT_TRUE(moved.ok());
    EXPECT_EQ(*moved, TreeMoves::Outcome::Moved);
    EXPECT_EQ(places(), (Places{{1, {0, 1}}, {2, {0, 7}}, {3, {0, 2}}, {4, {1, 1}}, {5, {1, 2}}}));
}

TEST_P(TreeMovesTest, AFailedWriteRollsBackTheWritesBeforeIt)
{
    // The trigger lets the first write succeed and fails the second; Start afterwards shows that
    // all writes of one move are undone together.
    refuseWritesOfProgram3();
    // Each move writes another program first and program 3 second.
    EXPECT_FALSE(moves().moveAmongSiblings(3, -1).ok());
    EXPECT_EQ(places(), Start);
    EXPECT_FALSE(moves().reparent(2, 1).ok());
    EXPECT_EQ(places(), Start);
}

// Web links of two programs share the top level (P 0): only the links of one program are siblings,
// and two links of one description swap although their program, sort and description are unique.
TEST_P(TreeMovesTest, WebLinksMoveAmongTheLinksOfTheirOwnProgram)
{
    struct Link {
        int program;
        int sort;
        const char *description;
    };
    // Links 1 and 2 share program, parent and description; link 4 belongs to program 2 but has the
    // next sort after link 3.
    const Link links[] = {{1, 1, "Home"}, {1, 2, "Home"}, {1, 3, "Docs"}, {2, 4, "Other"}};
    for (const Link &l : links)
        add(QStringLiteral("WebLinks"), {{QStringLiteral("PrgID"), l.program},
                                         {QStringLiteral("P"), 0},
                                         {QStringLiteral("Sort"), l.sort},
                                         {QStringLiteral("Description"), QLatin1String(l.description)}});
    const auto sorts = [this]() {
        std::map<qint64, qint64> result;
        for (qint64 id = 1; id <= 4; ++id)
            result[id] =
                one(QStringLiteral("WebLinks"), {{QStringLiteral("ID"), id}}).integer(QStringLiteral("Sort"));
        return result;
    };
    // The fourth argument names the column that restricts siblings to rows with the same value,
    // here the program.
    TreeMoves webLinks(session(), QStringLiteral("WebLinks"), QStringLiteral("WEB"), QStringLiteral("PrgID"));
    auto moved = webLinks.moveAmongSiblings(2, -1);
    ASSERT_TRUE(moved.ok()) << moved.error().message.toStdString();
    EXPECT_EQ(*moved, TreeMoves::Outcome::Moved);
    EXPECT_EQ(sorts(), (std::map<qint64, qint64>{{1, 2}, {2, 1}, {3, 3}, {4, 4}}));
    // The last link of program 1 has no sibling below, whatever program 2 holds.
    moved = webLinks.moveAmongSiblings(3, +1);
    ASSERT_TRUE(moved.ok());
    EXPECT_EQ(*moved, TreeMoves::Outcome::Unchanged);
    EXPECT_EQ(sorts(), (std::map<qint64, qint64>{{1, 2}, {2, 1}, {3, 3}, {4, 4}}));
}

// Another user deletes a sibling while the gap of a removed program is closed: the siblings that are
// left move up, the deleted one is passed over.
TEST_P(TreeMovesTest, AGapIsClosedPastASiblingDeletedMeanwhile)
{
    // Top level is now 2 (sort 2), 3 (sort 3) and the new program 6 (sort 4).
    exec(QStringLiteral("DELETE FROM \"Programs\" WHERE \"ID\" = 1"));
    add(QStringLiteral("Programs"), {{QStringLiteral("P"), 0}, {QStringLiteral("Sort"), 4}});
    // Runs the deletion of program 3 alongside closeGap; the test expects it to have waited and
    // then committed.
    test::DeletionUnderWay deletion(session().store(),
                                    QStringLiteral("DELETE FROM \"Programs\" WHERE \"ID\" = 3"));
    // Closes the gap at sort 1 under parent 0: 2 goes from 2 to 1 and 6 from 4 to 3, so each
    // remaining sibling moves up by one, while the deleted 3 is not written back.
    auto closed = moves().closeGap(0, 1);
    ASSERT_TRUE(deletion.committed());
    EXPECT_TRUE(deletion.waitedFor());
    ASSERT_TRUE(closed.ok()) << closed.error().message.toStdString();
    EXPECT_EQ(count(QStringLiteral("Programs"), {{QStringLiteral("ID"), 3}}), 0);
    EXPECT_EQ(one(QStringLiteral("Programs"), {{QStringLiteral("ID"), 2}}).integer(QStringLiteral("Sort")),
              1);
    EXPECT_EQ(one(QStringLiteral("Programs"), {{QStringLiteral("ID"), 6}}).integer(QStringLiteral("Sort")),
              3);
}

TARVO_REAL_STORE_SUITE(TreeMovesTest);

} // namespace tarvo::core
