#include "DataTestSupport.h"
#include "platform/data/CountJob.h"
#include "platform/data/View.h"
#include "platform/runtime/Worker.h"

#include <gtest/gtest.h>

namespace tarvo::test {

using namespace tarvo::data;

class ViewJobsTest : public TwentyFiveIssuesTest {};
TARVO_STORE_TEST_SUITE(ViewJobsTest);

// What a view hands to a worker holds what it reads: its jobs, run after the session and the
// dictionary they were made from went (a window's context ended, the program let go of its data
// while a task was left running), read the rows they were asked for and report nothing, as a
// worker shows no message.
TEST_P(ViewJobsTest, RunAfterTheSessionAndTheDictionaryTheyCameFromWent)
{
    View view(fm("Issue"), QStringLiteral("KeyPrgIDID"));
    view.setRange({1});
    const View::IdsJob ids = view.rowIdsJob();
    const CountJob count = view.countJob();
    const std::function<void()> warm = view.warmJob();
    ASSERT_TRUE(ids && count);
    closeDictionary();
    Result<std::vector<qint64>> read = std::vector<qint64>{};
    Result<qint64> counted = qint64(0);
    {
        Worker worker(QStringLiteral("ViewJobs"));
        worker.post([&](WorkerStop &stop) {
            if (warm)
                warm();
            read = ids.run(stop, -1);
            counted = count.run(stop);
        });
        worker.finish();
    }
    ASSERT_TRUE(read.ok()) << read.error().message.toStdString();
    EXPECT_EQ(*read, (std::vector<qint64>{24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2}));
    ASSERT_TRUE(counted.ok()) << counted.error().message.toStdString();
    EXPECT_EQ(*counted, 12);
    EXPECT_TRUE(m_reporter.errors.empty());
}

} // namespace tarvo::test
