#include "DataTestSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/Transaction.h"

using namespace tarvo::data;

namespace tarvo::test {

class TransactionRunTest : public StoreTest {};

// A table made inside a transaction that is rolled back is gone again: the next write makes it
// anew instead of failing on a table the store believed it had.
TEST_P(TransactionRunTest, ATableMadeInARolledBackTransactionIsMadeAgain)
{
    openDictionary();
    auto conn = m_session->connection();
    ASSERT_TRUE(conn);
    {
        Transaction tx(**conn);
        ASSERT_TRUE(tx.started());
        add("Print", {{"Name", "made and undone"}});
    }
    // Another session, as the history writer opens one, finds no table and makes it.
    auto other = m_dict->createSession(1, &m_reporter);
    FileManager &print = *other->file(QStringLiteral("Print"));
    Record r = print.newRecord();
    r.setValue("Name", QStringLiteral("kept"));
    ASSERT_TRUE(print.insert(r)) << (m_reporter.errors.empty()
                                         ? std::string()
                                         : m_reporter.errors.front().errorText.toStdString());
    EXPECT_EQ(count(QStringLiteral("Print")), 1);
}

// A transaction the server ended for a collision with another runs again; any other error, or a
// collision inside an enclosing transaction, ends it at once.
TEST_P(TransactionRunTest, ACollisionRunsTheWorkAgainAndOtherErrorsDoNot)
{
    openDictionary();
    ASSERT_TRUE(fm(QStringLiteral("Customer")).open());
    auto conn = m_session->connection();
    ASSERT_TRUE(conn);
    int runs = 0;
    auto done = Transaction::run(**conn, [&]() -> Result<void> {
        add("Customer", {{"Name", QStringLiteral("run %1").arg(++runs)}});
        if (runs < 3)
            return makeError(ErrorCode::Collision, QStringLiteral("deadlock detected"));
        return {};
    });
    ASSERT_TRUE(done);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(count(QStringLiteral("Customer")), 1) << "the collided runs left nothing";

    runs = 0;
    auto refused = Transaction::run(**conn, [&]() -> Result<void> {
        ++runs;
        return makeError(ErrorCode::FileSystemError, QStringLiteral("disk full"));
    });
    EXPECT_FALSE(refused);
    EXPECT_EQ(runs, 1);

    runs = 0;
    Transaction outer(**conn);
    auto nested = Transaction::run(**conn, [&]() -> Result<void> {
        ++runs;
        return makeError(ErrorCode::Collision, QStringLiteral("deadlock detected"));
    });
    EXPECT_FALSE(nested);
    EXPECT_EQ(runs, 1) << "only the outermost transaction can start over";
}

TARVO_STORE_TEST_SUITE(TransactionRunTest);

} // namespace tarvo::test
