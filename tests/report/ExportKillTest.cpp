#include "ReportTestSupport.h"
#include "platform/runtime/ProcessIdentity.h"
#include "report/ReportExport.h"
#include "report/ReportJob.h"
#include "support/TempDir.h"
#include "support/Unshared.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/types.h>
#include <unistd.h>

// Exports killed at random moments and in the instant a file is put in place, by SIGKILL, in a
// process of their own: every file of the target is afterwards the old one or the whole new one,
// nothing else lies in the folder once the next export ran, and the user's own files beside the
// target stay as they were, whatever their names.

// In the peer that is to be stopped in the instant before its n-th file takes its name
// (TARVO_EXPORT_KILL_AT_RENAME=n), every rename into the export folder is counted and the n-th
// one says so and waits: for the kill, or until the file TARVO_EXPORT_GO_ON names is there;
// everywhere else a rename is a rename.
extern "C" int rename(const char *from, const char *to) noexcept
{
    static std::atomic<int> renames{0};
    const char *stopAt = std::getenv("TARVO_EXPORT_KILL_AT_RENAME");
    const char *folder = std::getenv("TARVO_EXPORT_KILL_FOLDER");
    if (stopAt != nullptr && folder != nullptr && std::strncmp(to, folder, std::strlen(folder)) == 0 &&
        ++renames == std::atoi(stopAt)) {
        static const char renaming[] = "renaming\n";
        (void)!::write(STDOUT_FILENO, renaming, sizeof(renaming) - 1);
        const char *goOn = std::getenv("TARVO_EXPORT_GO_ON");
        while (goOn == nullptr || ::access(goOn, F_OK) != 0) {
            ::usleep(10000);
        }
    }
    return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace tarvo::test {
namespace {

using report::ReportExport;
using report::ReportJob;

const char *kPeerFolder = "TARVO_EXPORT_KILL_FOLDER";
const char *kPeerTarget = "TARVO_EXPORT_KILL_TARGET";
const char *kPeerRows = "TARVO_EXPORT_KILL_ROWS";
const char *kPeerKillAtRename = "TARVO_EXPORT_KILL_AT_RENAME";
const char *kPeerGoOn = "TARVO_EXPORT_GO_ON";
// Trials per target; CI keeps the default.
const char *kTrials = "TARVO_EXPORT_KILL_TRIALS";

// 12 rows a page, a picture on every page (HTML writes it beside each page).
const QByteArray killedRows =
    "[List description]\n"
    "Page=A4,Portrait\n"
    "[Object:Title]\nKind=Text\nRect=15,15,120,10\nText=Rows {@Page}\nAppear=every\n"
    "[Object:Logo]\nKind=Picture\nRect=150,10,40,15\nText=logo.png\nAppear=every\n"
    "[Table:]\nRect=15,30,180,60\nRowHeight=5\nWidths=60,60\nCells={Row}|{Row} again\n";

struct Target {
    const char *name;
    const char *file;
    int oldRows; // the file that is there before
    int newRows; // what the killed export writes
};

void PrintTo(const Target &target, std::ostream *out)
{
    *out << target.name;
}

// Enough pages that an export takes a moment, fewer where a page costs more.
const Target kTargets[] = {
    {"PDF", "report.pdf", 120, 2400},      {"FILE", "printed.pdf", 120, 2400},
    {"PICTURE_JPEG", "page.jpg", 24, 240}, {"PICTURE_BMP", "page.bmp", 24, 240},
    {"PICTURE_EMF", "page.emf", 24, 240},  {"HTML", "report.html", 240, 3600},
    {"MHTML", "report.mht", 240, 3600},    {"RTF", "report.rtf", 240, 9600},
};

// The rows of the killed export. The thread sanitizer makes each page cost about ten times as
// much: there a tenth of them takes the same moment (and still twice the old file's, so that the
// two files differ).
int newRows(const Target &target)
{
#if defined(__SANITIZE_THREAD__)
    return std::max(target.newRows / 10, 2 * target.oldRows);
#else
    return target.newRows;
#endif
}

// The export every run makes: the rows "<word> row n" to the target in the folder.
int exportRows(const QString &folder, const QString &target, const QString &file, int rows)
{
    ReportJob job;
    const QString layout = QDir(folder).filePath(QStringLiteral("rows.rpt"));
    if (int started = codeOf(job.printStart(layout, report::ProjectType::List)); started != 0) {
        return started;
    }
    job.setTarget(target);
    job.setParameter(QStringLiteral("Export.Path"), folder);
    job.setParameter(QStringLiteral("Export.File"), file);
    job.setParameter(QStringLiteral("Export.Quiet"), QStringLiteral("1"));
    job.setParameter(QStringLiteral("Export.AllInOneFile"), QStringLiteral("0"));
    job.setParameter(QStringLiteral("Resolution"), QStringLiteral("40"));
    QStringList texts;
    for (int i = 1; i <= rows; ++i) {
        texts.append(QStringLiteral("Row %1 of %2").arg(i).arg(rows));
    }
    return printRows(job, QStringLiteral("Row"), texts);
}

// Files of the user's beside the target whose names look like the target's, its pages' and its
// pictures' with something after them.
std::map<QString, QByteArray> usersFiles(const QString &file)
{
    const QFileInfo info(file);
    const QString stem = info.completeBaseName();
    const QString ext = info.suffix();
    const QStringList names{
        file + QStringLiteral(".backup"),
        stem + QStringLiteral("-2025.") + ext + QStringLiteral(".final1"),
        stem + QStringLiteral("s.") + ext + QStringLiteral(".drafts"),
        stem + QStringLiteral(".jpg.photos"),
        stem + QStringLiteral("2.") + ext + QStringLiteral(".Ab12Cd"),
        stem + QStringLiteral("_picture1.jpg.kept01"),
        QLatin1Char('.') + file + QStringLiteral(".swp001"),
    };
    std::map<QString, QByteArray> files;
    for (const QString &name : names) {
        files[name] = "the user's own " + name.toUtf8() + '\n';
    }
    return files;
}

// The files a target writes, by name, with their bytes: everything in the folder but the layout,
// its picture and the user's files.
std::map<QString, QByteArray> filesIn(const QString &folder, const QString &file)
{
    const auto users = usersFiles(file);
    std::map<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (name != QLatin1String("rows.rpt") && name != QLatin1String("logo.png") &&
            users.count(name) == 0) {
            files[name] = readFile(QDir(folder).filePath(name));
        }
    }
    return files;
}

// Runs in the peer process only: the export the test kills.
TEST(ExportKillPeer, Run)
{
    const QString folder = qEnvironmentVariable(kPeerFolder);
    if (folder.isEmpty()) {
        GTEST_SKIP() << "runs as the peer of ExportKillTest only";
    }
    std::printf("exporting\n");
    std::fflush(stdout);
    const QString target = qEnvironmentVariable(kPeerTarget);
    const Target *t = std::find_if(std::begin(kTargets), std::end(kTargets),
                                   [&](const Target &c) { return target == QLatin1String(c.name); });
    ASSERT_NE(t, std::end(kTargets));
    ASSERT_EQ(
        exportRows(folder, target, QString::fromLatin1(t->file), qEnvironmentVariableIntValue(kPeerRows)), 0);
}

class ExportKillTest : public ::testing::TestWithParam<Target> {
  protected:
    void SetUp() override
    {
        writeFile(m_dir.file(QStringLiteral("rows.rpt")), killedRows);
        QImage logo(200, 80, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        ASSERT_TRUE(logo.save(m_dir.file(QStringLiteral("logo.png"))));
        for (const auto &[name, bytes] : usersFiles(file())) {
            writeFile(m_dir.file(name), bytes);
        }
    }

    QString file() const { return QString::fromLatin1(GetParam().file); }
    std::map<QString, QByteArray> files() const { return filesIn(m_dir.path(), file()); }

    // The whole new export, for its bytes (and its time in ms), then the old one in its place.
    void exportNewThenOld(std::map<QString, QByteArray> &after, std::map<QString, QByteArray> &before,
                          qint64 *exportMs = nullptr)
    {
        const Target &t = GetParam();
        QElapsedTimer clock;
        clock.start();
        ASSERT_EQ(exportRows(m_dir.path(), QString::fromLatin1(t.name), file(), newRows(t)), 0);
        if (exportMs != nullptr) {
            *exportMs = std::max<qint64>(50, clock.elapsed());
        }
        after = files();
        for (const auto &[name, bytes] : after) {
            QFile::remove(m_dir.file(name));
        }
        ASSERT_EQ(exportRows(m_dir.path(), QString::fromLatin1(t.name), file(), t.oldRows), 0);
        before = files();
    }

    // The user's files are there as they were.
    void expectUsersFilesKept()
    {
        for (const auto &[name, bytes] : usersFiles(file())) {
            EXPECT_EQ(readFile(m_dir.file(name)).toStdString(), bytes.toStdString());
        }
    }

    // The next export replaces what a killed one left, and nothing is left beside its files.
    void expectNextExportCleansUp(const std::map<QString, QByteArray> &after)
    {
        ASSERT_EQ(exportRows(m_dir.path(), QString::fromLatin1(GetParam().name), file(), newRows(GetParam())),
                  0);
        std::set<QString> names;
        for (const auto &[name, bytes] : files()) {
            names.insert(name);
        }
        std::set<QString> expected;
        for (const auto &[name, bytes] : after) {
            expected.insert(name);
        }
        EXPECT_EQ(names, expected);
        expectUsersFilesKept();
    }

    // A peer that exports the new rows; it has begun once it says so. With stopAtRename it waits
    // in the instant before its n-th file takes its name, until it is killed or the file goOn is
    // there. `wrapper` turns its command line into the one that runs it (unshared).
    std::unique_ptr<QProcess> startPeer(
        int stopAtRename = 0, const QString &goOn = {},
        const std::function<QStringList(const QStringList &)> &wrapper = [](const QStringList &c) {
            return c;
        })
    {
        auto peer = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kPeerFolder), m_dir.path());
        env.insert(QString::fromLatin1(kPeerTarget), QString::fromLatin1(GetParam().name));
        env.insert(QString::fromLatin1(kPeerRows), QString::number(newRows(GetParam())));
        if (stopAtRename > 0) {
            env.insert(QString::fromLatin1(kPeerKillAtRename), QString::number(stopAtRename));
        }
        if (!goOn.isEmpty()) {
            env.insert(QString::fromLatin1(kPeerGoOn), goOn);
        }
        peer->setProcessEnvironment(env);
        QStringList command = wrapper(
            {QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=ExportKillPeer.Run")});
        peer->start(command.takeFirst(), command);
        EXPECT_TRUE(peer->waitForStarted());
        while (peer->state() == QProcess::Running && !peer->readAllStandardOutput().contains("exporting")) {
            peer->waitForReadyRead(100);
        }
        return peer;
    }

    // Every file there is one the old export or the new one wrote, whole; a file name in neither
    // is a torn file.
    int tornFiles(const std::map<QString, QByteArray> &before, const std::map<QString, QByteArray> &after)
    {
        int torn = 0;
        for (const auto &[name, bytes] : files()) {
            // A copy killed while it wrote a file, or in the instant before the file took its
            // name, leaves the file under the name it had meanwhile; the next export removes it
            // (checked at the end).
            static const QRegularExpression leftName(
                QStringLiteral("^\\.tarvo-export-[0-9A-Za-z.-]+-[A-Za-z0-9]{6}~(.+)$"));
            if (const QRegularExpressionMatch left = leftName.match(name);
                left.hasMatch() &&
                (before.count(left.captured(1)) != 0 || after.count(left.captured(1)) != 0)) {
                continue;
            }
            const auto old = before.find(name);
            const auto whole = after.find(name);
            const bool pdf = name.endsWith(QLatin1String(".pdf"));
            bool fine = false;
            if (pdf) {
                // A PDF differs from run to run in its dates: its pages tell which it is.
                const int pages = pdfPages(m_dir.file(name));
                fine = pages == (GetParam().oldRows + 11) / 12 || pages == (newRows(GetParam()) + 11) / 12;
            } else {
                fine = (old != before.end() && old->second == bytes) ||
                       (whole != after.end() && whole->second == bytes);
            }
            if (!fine) {
                ADD_FAILURE() << "torn or stray: " << name.toStdString() << " (" << bytes.size() << " bytes)";
                ++torn;
            }
        }
        return torn;
    }

    TempDir m_dir;
};

TEST_P(ExportKillTest, LeavesTheOldFileOrTheNewOne)
{
    const Target &t = GetParam();
    std::map<QString, QByteArray> after;
    std::map<QString, QByteArray> before;
    qint64 exportMs = 0;
    ASSERT_NO_FATAL_FAILURE(exportNewThenOld(after, before, &exportMs));
    for (const auto &[name, bytes] : before) {
        if (name.endsWith(QLatin1String(".jpg")) || name.endsWith(QLatin1String(".bmp"))) {
            EXPECT_FALSE(QImage::fromData(bytes).isNull()) << name.toStdString();
        }
    }

    const int trials = qEnvironmentVariableIntValue(kTrials) > 0 ? qEnvironmentVariableIntValue(kTrials) : 4;
    int killed = 0;
    int torn = 0;
    for (int trial = 0; trial < trials; ++trial) {
        auto peer = startPeer();
        // Anywhere from the first page to the last file's commit, and now and then just after.
        QThread::msleep(QRandomGenerator::global()->bounded(quint32(exportMs * 6 / 5 + 1)));
        if (peer->state() == QProcess::Running) {
            ::kill(pid_t(peer->processId()), SIGKILL);
            ++killed;
        }
        ASSERT_TRUE(peer->waitForFinished(120000));
        torn += tornFiles(before, after);
        expectUsersFilesKept();
    }
    expectNextExportCleansUp(after);
    std::printf("%s: %d trials, %d killed while exporting, %d torn files\n", t.name, trials, killed, torn);
    EXPECT_EQ(torn, 0);
}

// Killed in the instant before its first file, and before its last, takes its name: the file
// waits whole under the name it had meanwhile, which the next export removes, and no file of the
// user's goes with it.
TEST_P(ExportKillTest, KilledAtItsRenameTouchesNothingOfTheUsers)
{
    std::map<QString, QByteArray> after;
    std::map<QString, QByteArray> before;
    ASSERT_NO_FATAL_FAILURE(exportNewThenOld(after, before));
    for (const int renameNo : std::set<int>{1, int(after.size())}) {
        auto peer = startPeer(renameNo);
        QByteArray said;
        while (peer->state() == QProcess::Running && !said.contains("renaming")) {
            peer->waitForReadyRead(100);
            said += peer->readAllStandardOutput();
        }
        ASSERT_TRUE(said.contains("renaming")) << "rename " << renameNo << ": " << said.toStdString();
        ::kill(pid_t(peer->processId()), SIGKILL);
        ASSERT_TRUE(peer->waitForFinished(120000));
        EXPECT_EQ(tornFiles(before, after), 0) << "rename " << renameNo;
        const auto now = files();
        EXPECT_TRUE(std::any_of(
            now.begin(), now.end(),
            [&](const auto &file) { return before.count(file.first) == 0 && after.count(file.first) == 0; }))
            << "rename " << renameNo << ": no file waits under the name it had meanwhile";
        expectUsersFilesKept();
    }
    expectNextExportCleansUp(after);
}

// An export of another computer or container writes the same file into the same folder: its file
// waits whole under its pending name while an export here runs, and takes its place after it. The
// export here leaves that name alone, though no process here has the number it names, and both
// finish.
TEST_P(ExportKillTest, AnExportInAnotherNamespaceKeepsItsFileWhileOneHereRuns)
{
    const QStringList options{QStringLiteral("--pid"), QStringLiteral("--fork"),
                              QStringLiteral("--mount-proc")};
    if (const QString refused = unshareRefused(options); !refused.isEmpty()) {
        GTEST_SKIP() << refused.toStdString();
    }
    std::map<QString, QByteArray> after;
    std::map<QString, QByteArray> before;
    ASSERT_NO_FATAL_FAILURE(exportNewThenOld(after, before));
    const auto waiting = [&] {
        return QDir(m_dir.path())
            .entryList({QStringLiteral(".tarvo-export-*")}, QDir::Files | QDir::Hidden)
            .size();
    };
    TempDir control;
    const QString goOn = control.file(QStringLiteral("go on"));
    const qint64 number = freeProcessNumber();
    auto peer =
        startPeer(1, goOn, [&](const QStringList &command) { return unshared(options, command, number); });
    QByteArray said;
    while (peer->state() == QProcess::Running && !said.contains("renaming")) {
        peer->waitForReadyRead(100);
        said += peer->readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("renaming")) << said.toStdString();
    ASSERT_GT(waiting(), 0) << "the other export's file waits under its pending name";

    EXPECT_EQ(exportRows(m_dir.path(), QString::fromLatin1(GetParam().name), file(), GetParam().oldRows), 0);
    writeFile(goOn, "");
    ASSERT_TRUE(peer->waitForFinished(120000));
    said += peer->readAll();
    EXPECT_EQ(peer->exitCode(), 0) << said.toStdString();
    EXPECT_EQ(tornFiles(before, after), 0);
    EXPECT_EQ(waiting(), 0) << "nothing is left under a pending name";
    expectUsersFilesKept();
}

INSTANTIATE_TEST_SUITE_P(Targets, ExportKillTest, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target> &info) {
                             return std::string(info.param.name);
                         });

// The names exports left in the folder, and whether the next export of the file removes them: only
// those whose process is seen to have ended where its number means it.
TEST(ExportLeftNames, GoOnlyWhereTheirProcessIsSeenToHaveEnded)
{
    const ProcessIdentity self = ProcessIdentity::current();
    ASSERT_FALSE(self.space.isEmpty()) << "this system tells its boot and namespace";
    const qint64 none = freeProcessNumber();
    const QString otherBoot =
        QStringLiteral("00000000-0000-0000-0000-000000000000 ") + self.space.section(QLatin1Char(' '), 1);
    const QString otherNamespace = self.space.section(QLatin1Char(' '), 0, 0) + QStringLiteral(" pid:[1]");
    const struct {
        const char *what;
        QString maker; // the word after the mark
        const char *file;
        bool removed;
    } cases[] = {
        {"this process's own export", self.mark(), "report.pdf", false},
        {"a process of this space that ended", ProcessIdentity{none, 1, self.space}.mark(), "report.pdf",
         true},
        {"a page of it", ProcessIdentity{none, 1, self.space}.mark(), "report2.pdf", true},
        {"this process's number, given to it after that one ended",
         ProcessIdentity{self.pid, self.started - 1, self.space}.mark(), "report.pdf", true},
        {"an ended process's export of another file", ProcessIdentity{none, 1, self.space}.mark(),
         "other.pdf", false},
        {"another computer", ProcessIdentity{none, 1, otherBoot}.mark(), "report.pdf", false},
        {"another namespace", ProcessIdentity{none, 1, otherNamespace}.mark(), "report.pdf", false},
        {"a copy that could not tell where it ran", ProcessIdentity{none, 1, QString()}.mark(), "report.pdf",
         false},
        {"an older copy, which named its number alone", QString::number(none), "report.pdf", false},
        {"an older copy of a number that runs here", QString::number(self.pid), "report.pdf", false},
        {"a word that is no maker", QStringLiteral("1.2.3"), "report.pdf", false},
        {"no maker at all", QString(), "report.pdf", false},
    };
    TempDir dir;
    writeFile(dir.file(QStringLiteral("rows.rpt")), killedRows);
    for (const auto &c : cases) {
        writeFile(dir.file(QStringLiteral(".tarvo-export-%1-Ab12Cd~%2").arg(c.maker, QLatin1String(c.file))),
                  "left");
    }
    ASSERT_EQ(exportRows(dir.path(), QStringLiteral("PDF"), QStringLiteral("report.pdf"), 3), 0);
    for (const auto &c : cases) {
        EXPECT_EQ(QFile::exists(dir.file(
                      QStringLiteral(".tarvo-export-%1-Ab12Cd~%2").arg(c.maker, QLatin1String(c.file)))),
                  !c.removed)
            << c.what;
    }
}

} // namespace
} // namespace tarvo::test
