#include "platform/runtime/Worker.h"
#include "support/Eventually.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QThread>

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// What the thread sanitizer's stage reports of the values the window's thread shares with a
// worker's task, under the stage's own suppressions. Qt is not built with the sanitizer: a string's
// or a guarded pointer's count that Qt's own code drops is not seen, and its free then looks
// unordered with a task's earlier use. A string the window replaces while a task reads it through
// a reference is a race, and is reported; a string or a guarded pointer that a task holds as its
// own copy is let go before its result comes back (or, cancelled, on the owner's thread), so that
// what the owner does after it is seen to come after, whichever thread lets go last. Each case runs
// in a process of its own, which a report ends.

using namespace tarvo;
using tarvo::test::eventually;

namespace {

const char *kCase = "TARVO_RACE_CASE";

// Set by the last holder of what a task holds, after the values held beside it are let go. The
// flag is written and read relaxed: an order the sanitizer does not count, so that the window's
// thread may act after it without the sanitizer seeing it wait.
class LetGo final {
  public:
    explicit LetGo(std::atomic<bool> &flag) : m_flag(flag) {}
    ~LetGo() { m_flag.store(true, std::memory_order_relaxed); }
    LetGo(const LetGo &) = delete;
    LetGo &operator=(const LetGo &) = delete;

  private:
    std::atomic<bool> &m_flag;
};

// What a task holds: the flag's holder is declared first, so that it goes after the value.
template <typename Value> struct Held {
    std::shared_ptr<LetGo> letGo;
    Value value;
};

bool letGoSeen(const std::atomic<bool> &flag)
{
    return eventually([&] { return flag.load(std::memory_order_relaxed); });
}

// A string on the heap, as the window's texts are (a literal's is never freed).
QString windowText(int n)
{
    return QString::number(n) + QStringLiteral(" as the window shows it");
}

// The window's thread replaces the string while a task copies it through a reference. Each text
// was made before the task began and is let go by the window as it is replaced, so that only Qt's
// assignment frees it: the race is seen where the old suppression looked away.
void replacedWhileATaskReadsIt()
{
    Worker worker(QStringLiteral("RaceReports"));
    QObject receiver;
    std::vector<QString> texts;
    for (int i = 0; i < 200; ++i)
        texts.push_back(windowText(i));
    QString shown = windowText(-1);
    // Counted relaxed, so that the window may wait for the task's next copy without the sanitizer
    // seeing an order between them.
    std::atomic<int> copies{0};
    std::atomic<bool> replaced{false};
    bool answered = false;
    worker.run(
        &receiver,
        [&shown, &copies, &replaced](WorkerStop &) {
            qsizetype read = 0;
            while (!replaced.load(std::memory_order_relaxed)) {
                read += QString(shown).size();
                copies.fetch_add(1, std::memory_order_relaxed);
            }
            return read;
        },
        [&](qsizetype) { answered = true; });
    for (QString &text : texts) {
        shown = text;
        text = QString();
        const int copied = copies.load(std::memory_order_relaxed);
        while (copies.load(std::memory_order_relaxed) == copied)
            QThread::yieldCurrentThread();
    }
    replaced.store(true, std::memory_order_relaxed);
    ASSERT_TRUE(eventually([&] { return answered; }));
}

// The task reads its own copy; the window replaces its string, the last reference, once the
// result came and the task let go of the copy.
void copyReplacedAfterTheResult()
{
    Worker worker(QStringLiteral("RaceReports"));
    QObject receiver;
    QString shown = windowText(0);
    const QString replacement = windowText(1);
    std::atomic<bool> released{false};
    bool answered = false;
    worker.run(
        &receiver,
        [held = Held<QString>{std::make_shared<LetGo>(released), shown}](WorkerStop &) {
            return held.value.size();
        },
        [&](qsizetype) { answered = true; });
    ASSERT_TRUE(eventually([&] { return answered; }));
    ASSERT_TRUE(letGoSeen(released));
    shown = replacement;
}

// The task carries a guarded pointer to an object of the window's, which the window deletes (Qt
// frees the pointer's count) once the result came and the task let go of its pointer.
void guardedObjectDeletedAfterTheResult()
{
    Worker worker(QStringLiteral("RaceReports"));
    QObject receiver;
    auto *target = new QObject;
    std::atomic<bool> released{false};
    bool answered = false;
    worker.run(
        &receiver,
        [held = Held<QPointer<QObject>>{std::make_shared<LetGo>(released), target}](WorkerStop &) {
            return !held.value.isNull();
        },
        [&](bool) { answered = true; });
    ASSERT_TRUE(eventually([&] { return answered; }));
    ASSERT_TRUE(letGoSeen(released));
    delete target;
}

// A task cancelled before it began holds a copy; the window replaces its string once the task's
// copy is let go.
void copyOfACancelledTaskReplaced()
{
    Worker worker(QStringLiteral("RaceReports"));
    QObject receiver;
    QString shown = windowText(0);
    const QString replacement = windowText(1);
    std::atomic<bool> entered{false};
    worker.post([&entered](WorkerStop &stop) {
        entered = true;
        while (!stop.requested())
            QThread::msleep(1);
    });
    std::atomic<bool> released{false};
    worker.run(
        &receiver,
        [held = Held<QString>{std::make_shared<LetGo>(released), shown}](WorkerStop &) {
            return held.value.size();
        },
        [](qsizetype) { ADD_FAILURE() << "a cancelled task's result came back"; });
    while (!entered.load())
        QThread::yieldCurrentThread();
    worker.cancel();
    ASSERT_TRUE(letGoSeen(released));
    shown = replacement;
}

struct Case {
    const char *name;
    void (*run)();
    bool reported;
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

const Case kCases[] = {
    {"StringReplacedWhileATaskReadsIt", replacedWhileATaskReadsIt, true},
    {"CopyReplacedAfterTheResult", copyReplacedAfterTheResult, false},
    {"GuardedObjectDeletedAfterTheResult", guardedObjectDeletedAfterTheResult, false},
    {"CopyOfACancelledTaskReplaced", copyOfACancelledTaskReplaced, false},
};

class RaceReports : public ::testing::TestWithParam<Case> {};

} // namespace

// Runs in the peer process only: the case its environment names.
TEST(RaceReportsPeer, Run)
{
    const QByteArray name = qgetenv(kCase);
    if (name.isEmpty())
        GTEST_SKIP() << "runs as the peer of RaceReports only";
    for (const Case &c : kCases)
        if (name == c.name)
            return c.run();
    FAIL() << "no case " << name.toStdString();
}

TEST_P(RaceReports, UnderTheStagesSuppressions)
{
#if !defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "only a build with the thread sanitizer reports races";
#endif
    const Case &c = GetParam();
    const QString suppressions = qEnvironmentVariable("TARVO_SOURCE_DIR", QStringLiteral(".")) +
                                 QStringLiteral("/tests/support/qt-races.supp");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kCase), QString::fromLatin1(c.name));
    environment.insert(QStringLiteral("TSAN_OPTIONS"),
                       QStringLiteral("halt_on_error=1:exitcode=66:suppressions=") + suppressions);
    QProcess peer;
    peer.setProcessEnvironment(environment);
    peer.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=RaceReportsPeer.Run")});
    ASSERT_TRUE(peer.waitForFinished(120000));
    const QByteArray said = peer.readAllStandardError() + peer.readAllStandardOutput();
    if (c.reported) {
        EXPECT_EQ(peer.exitCode(), 66) << said.toStdString();
        EXPECT_TRUE(said.contains("WARNING: ThreadSanitizer")) << said.toStdString();
    } else {
        EXPECT_EQ(peer.exitCode(), 0) << said.toStdString();
        EXPECT_FALSE(said.contains("WARNING: ThreadSanitizer")) << said.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RaceReports, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return std::string(info.param.name);
                         });
