#include "DataTestSupport.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/RecordHolds.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

using namespace tarvo::data;

namespace tarvo::test {

class HoldsTest : public StoreTest {};
TARVO_STORE_TEST_SUITE(HoldsTest);

TEST_P(HoldsTest, AnotherOwnersHoldIsRefusedUntilReleasedOrExpired)
{
    openDictionary();
    Record r = add("Customer", {{"Name", "held"}});
    auto second = m_dict->createSession(2, &m_reporter);
    FileManager &mine = fm("Customer");
    FileManager &theirs = *second->file("Customer");

    ASSERT_TRUE(m_session->holds().hold(mine, r).ok());
    ASSERT_TRUE(m_session->holds().hold(mine, r).ok()) << "holding again renews the own hold";
    auto refused = second->holds().hold(theirs, r);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ErrorCode::RecordHeld);

    m_session->holds().release(mine, r);
    ASSERT_TRUE(second->holds().hold(theirs, r).ok());
    second->holds().releaseAll();

    // A holder that stops renewing (a crashed copy) loses the hold when its lease runs out.
    m_session->holds().setLeaseMilliseconds(1500);
    ASSERT_TRUE(m_session->holds().hold(mine, r).ok());
    QElapsedTimer sinceHold;
    sinceHold.start();
    const bool refusedWithinLease = !second->holds().hold(theirs, r).ok();
    if (sinceHold.elapsed() < 1500) {
        EXPECT_TRUE(refusedWithinLease);
    }
    QDeadlineTimer leaseOver(30000);
    bool taken = false;
    while (!(taken = second->holds().hold(theirs, r).ok()) && !leaseOver.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(taken);
    EXPECT_FALSE(m_session->holds().hold(mine, r).ok());
}

} // namespace tarvo::test

namespace tarvo::test {

// A number claimed for a new record is held from the moment it is claimed until the record is
// written or given up, so no other copy writes into the blank row meanwhile.
TEST_P(HoldsTest, AClaimedNumberIsHeldUntilItsRecordIsWrittenOrGivenUp)
{
    openDictionary();
    auto second = m_dict->createSession(2, &m_reporter);
    FileManager &mine = fm("Customer");
    FileManager &theirs = *second->file("Customer");
    for (const bool written : {true, false}) {
        SCOPED_TRACE(written ? "written" : "given up");
        Record claimed = mine.newRecord();
        ASSERT_TRUE(mine.primeRecord(claimed));
        auto held = second->holds().heldByOther(theirs, claimed);
        ASSERT_TRUE(held);
        EXPECT_TRUE(*held);
        Record row = mine.newRecord();
        row.setRowId(claimed.rowId());
        if (written) {
            claimed.setValue("Name", QStringLiteral("new"));
            ASSERT_TRUE(mine.insert(claimed));
        } else {
            ASSERT_TRUE(mine.cancelPrimed(claimed));
        }
        held = second->holds().heldByOther(theirs, row);
        ASSERT_TRUE(held);
        EXPECT_FALSE(*held);
    }
}

} // namespace tarvo::test
