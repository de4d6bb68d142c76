/*
 * Checks when a recorded process identity counts as ended. A record holds a number, a start value
 * and a space string of boot and namespace words. It is ended only when its space equals this
 * process's and either no process has the number or the process that has it started later than
 * recorded. An unknown start counts as ended only when the number is unused.
 */
#include "platform/runtime/ProcessIdentity.h"

#include <QFile>

#include <gtest/gtest.h>

using tarvo::ProcessIdentity;

namespace {

// An owner of a hold as another copy recorded it: ended only where this process can be sure.
TEST(ProcessIdentity, EndsOnlyWhereItsNumberMeansTheSameHere)
{
    const ProcessIdentity self = ProcessIdentity::current();
    ASSERT_GT(self.started, 0);
    ASSERT_FALSE(self.space.isEmpty()) << "this system tells its boot and namespace";
    EXPECT_TRUE(QFile::exists(QStringLiteral("/proc/%1").arg(self.pid)));
    // No process has the largest number there is.
    const qint64 none = 2147483647;
    // Only the first space-separated word is replaced, as another boot would give.
    const QString otherBoot =
        QStringLiteral("00000000-0000-0000-0000-000000000000 ") + self.space.section(QLatin1Char(' '), 1);
    // Only the part after the first word is replaced, as another namespace would give.
    const QString otherNamespace = self.space.section(QLatin1Char(' '), 0, 0) + QStringLiteral(" pid:[1]");
    const struct {
        const char *what;
        ProcessIdentity owner;
        bool ended;
    } cases[] = {
        {"this process", self, false},
        {"a number no process has here", {none, 1, self.space}, true},
        {"the number of a later process", {self.pid, self.started - 1, self.space}, true},
        {"an older copy's unknown start", {self.pid, 0, self.space}, false},
        {"an older copy's unknown start, no process", {none, 0, self.space}, true},
        {"another computer", {none, 1, otherBoot}, false},
        {"another namespace", {none, 1, otherNamespace}, false},
        {"an older copy's unknown space", {none, 1, QString()}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.owner.ended(), c.ended) << c.what;
}

} // namespace
