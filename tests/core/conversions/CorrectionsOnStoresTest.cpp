/*
 * Runs the number correction 9, the status sort correction and correction 16 on each real store
 * the suite is instantiated for, and checks that they change exactly the issues whose numbers are
 * wrong. The fixture's run builds a progress and a CorrectionRun on the session, runs one
 * correction and expects no failure and a counter that reached its total. issues reads every Bugs
 * record keyed by ID, so the states before and after can be compared issue by issue.
 */
#include "core/conversions/CorrectionProgress.h"
#include "core/conversions/CorrectionRun.h"
#include "core/conversions/Corrections.h"
#include "core/dictionary/TarvoStoreTest.h"

#include <map>

namespace tarvo::test {

using data::Record;

namespace {

// The corrections over every issue find the issues they change in the store with one statement
// each: the same issues, and no others, on either store.
class CorrectionsOnStoresTest : public TarvoStoreTest {
  protected:
    // Fails the test if the correction reports a failure or if its progress stops short of the
    // total.
    void run(int number)
    {
        core::CorrectionProgress progress;
        core::CorrectionRun correction(session(), progress);
        core::runCorrection(number, correction);
        EXPECT_FALSE(correction.failure()) << number;
        EXPECT_EQ(progress.counter(), progress.total()) << number;
    }
    // Keying by ID makes the comparison independent of the order in which the store returns the
    // rows; each record is moved out of the read list.
    std::map<qint64, Record> issues()
    {
        std::map<qint64, Record> byId;
        for (Record &bug : records(QStringLiteral("Bugs")))
            byId.emplace(bug.integer(QStringLiteral("ID")), std::move(bug));
        return byId;
    }
};
TARVO_REAL_STORE_SUITE(CorrectionsOnStoresTest);

} // namespace

TEST_P(CorrectionsOnStoresTest, OnlyTheIssuesANumberIsWrongForChangeAndOnlyInThatNumber)
{
    const qint64 alpha = add("Programs", {{"PrgName", "Alpha"}}).integer("ID");
    const qint64 beta = add("Programs", {{"PrgName", "Beta"}}).integer("ID");
    add("Programs", {{"PrgName", "Alpha"}}); // a later twin: the first of the name counts
    // PrgID 0 marks the general status list; beta's own Open entry follows below.
    add("Status", {{"PrgID", 0}, {"STATUS", "Open"}, {"SORT", 1}});
    add("Status", {{"PrgID", 0}, {"STATUS", "Closed"}, {"SORT", 9}});
    add("Status", {{"PrgID", 0}, {"STATUS", "Open"}, {"SORT", 8}}); // a later twin
    add("Status", {{"PrgID", beta}, {"STATUS", "Open"}, {"SORT", 3}});

    // Each case gives the issue's program name, stored program number, status and sort, followed
    // by the numbers expected after both corrections.
    struct Issue {
        const char *name;
        qint64 prgId;
        const char *status;
        qint64 sort;
        qint64 expectedPrgId, expectedSort;
    };
    const Issue cases[] = {
        {"Alpha", alpha, "Open", 1, alpha, 1}, // right already
        {"Beta", alpha, "Closed", 9, beta, 9}, // another program's number
        {"Beta", beta, "Open", 1, beta, 3},    // the general sort where its program has its own
        {"Alpha", beta, "Open", 3, alpha, 1},  // both, the sort after the number
        {"ALPHA", 5, "Open", 1, 5, 1},         // a name differing by case names none
        {"Gone", 77, "Parked", 7, 77, 7},      // a name and a status no record has
        {"Beta", beta, "open", 5, beta, 5},    // a status differing by case has none either
    };
    std::vector<qint64> ids;
    for (const Issue &c : cases)
        ids.push_back(add("Bugs", {{"PrgName", c.name},
                                   {"PrgID", c.prgId},
                                   {"Status", c.status},
                                   {"StatusSort", c.sort},
                                   {"Description", "kept"}})
                          .integer("ID"));
    const std::map<qint64, Record> before = issues();

    // The number correction runs first because the sort depends on the issue's program: in the
    // fourth case the issue moves from beta to alpha, alpha has no own Open entry, and the general
    // Open sort 1 of the first twin applies instead of beta's 3.
    run(9);
    run(core::kStatusSortCorrection);
    const std::map<qint64, Record> after = issues();
    ASSERT_EQ(after.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // The expected record is the old one with only the two numbers replaced, so sameValues
        // catches a change to any other field.
        Record expected = before.at(ids[i]);
        expected.setValue(QStringLiteral("PrgID"), cases[i].expectedPrgId);
        expected.setValue(QStringLiteral("StatusSort"), cases[i].expectedSort);
        const Record &got = after.at(ids[i]);
        EXPECT_EQ(got.integer(QStringLiteral("PrgID")), cases[i].expectedPrgId);
        EXPECT_EQ(got.integer(QStringLiteral("StatusSort")), cases[i].expectedSort);
        EXPECT_TRUE(got.sameValues(expected)) << "a field other than the numbers changed";
    }
    // No stop message may be raised on either store.
    EXPECT_TRUE(m_messages.stops().isEmpty()) << qPrintable(m_messages.stops().join(u'\n'));
}

TEST_P(CorrectionsOnStoresTest, IssuesWithoutAProgramAreGatheredAndTheOthersLeftAlone)
{
    const qint64 alpha = add("Programs", {{"PrgName", "Alpha"}}).integer("ID");
    // kept already points at its program, while lost has PrgID 0 and must be moved.
    const qint64 kept = add("Bugs", {{"PrgName", "Alpha"}, {"PrgID", alpha}}).integer("ID");
    const qint64 lost =
        add("Bugs", {{"PrgName", "Old"}, {"PrgID", 0}, {"Description", "lost"}}).integer("ID");
    const std::map<qint64, Record> before = issues();
    run(16);
    const std::map<qint64, Record> after = issues();
    EXPECT_TRUE(after.at(kept).sameValues(before.at(kept)));
    const Record &gathered = after.at(lost);
    EXPECT_EQ(gathered.text(QStringLiteral("PrgName")).trimmed(), QStringLiteral("Issues without a program"));
    EXPECT_EQ(gathered.integer(QStringLiteral("PrgID")),
              one("Programs", {{"PrgName", "Issues without a program"}}).integer("ID"));
    EXPECT_EQ(gathered.text(QStringLiteral("Description")), QStringLiteral("lost"));
    // A second run finds no issue left without a program and adds no second gathering program:
    // Alpha and the gathered one make 2.
    run(16);
    EXPECT_EQ(count("Programs"), 2);
}

} // namespace tarvo::test
