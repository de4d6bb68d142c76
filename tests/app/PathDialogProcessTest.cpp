#include "ProgramProcess.h"
#include "VirtualDisplay.h"

#include <QDirIterator>
#include <QFile>

namespace tarvo {
namespace {

// A start without a usable data folder shows the path dialog: on a display of the test's own, the
// control probe answers it as a user would. Leaving it ends the program and leaves every file as it
// was.
class PathDialogProcess : public test::ProgramProcess {
  protected:
    void SetUp() override { ASSERT_FALSE(m_display.name().isEmpty()) << m_display.error().toStdString(); }

    // Starts the program with the dialog's answer in the drive file; german: a German desktop.
    std::unique_ptr<QProcess> startAnswered(const QStringList &steps, bool german)
    {
        drive(steps);
        return startTarvo({},
                          {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                           {QStringLiteral("DISPLAY"), m_display.name()},
                           {QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")},
                           {QStringLiteral("LANGUAGE"), german ? QStringLiteral("de") : QStringLiteral("en")},
                           {QStringLiteral("LD_PRELOAD"), QStringLiteral(TARVO_CONTROL_PROBE)},
                           {QStringLiteral("TARVO_CONTROL_PROBE_FILE"), m_probe},
                           {QStringLiteral("TARVO_CONTROL_DRIVE_FILE"), m_drive},
                           {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0")}});
    }

    // The drive file holds these steps, those run already included.
    void drive(const QStringList &steps)
    {
        QFile file(m_drive);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(steps.join(u'\n').toUtf8() + '\n');
    }

    // Waits for the program's end (a dialog shown again and again never ends it).
    static test::ProcessRun ended(QProcess &process, QString errors)
    {
        test::ProcessRun run;
        run.finished = process.waitForFinished(60000);
        if (!run.finished) {
            process.kill();
            process.waitForFinished();
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.errors = errors + QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }

    // The text of the message box the probe saw, once it saw one.
    QString messageShown(QProcess &process, QString &errors)
    {
        QString text;
        waitUntil(process, errors, [&] {
            QFile file(m_probe);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
                if (line.startsWith(QStringLiteral("?message\t")))
                    text = line.section(u'\t', 1);
            return !text.isEmpty();
        });
        return text;
    }

    // Every file and folder below the configuration folder, a file with its size.
    QStringList filesWritten() const
    {
        QStringList entries;
        for (QDirIterator it(m_home.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            it.next();
            entries << it.filePath().mid(m_home.path().size()) +
                           (it.fileInfo().isDir() ? QStringLiteral("/")
                                                  : u' ' + QString::number(it.fileInfo().size()));
        }
        entries.sort();
        return entries;
    }

    test::VirtualDisplay m_display;
    test::TempDir m_work;
    QString m_probe = m_work.file(QStringLiteral("controls.txt"));
    QString m_drive = m_work.file(QStringLiteral("drive.txt"));
};

struct Leaving {
    const char *name;
    const char *step;
    bool folderStored; // the path file names a folder that does not exist
};

class PathDialogLeft : public PathDialogProcess, public ::testing::WithParamInterface<Leaving> {};

TEST_P(PathDialogLeft, EndsTheProgramAndWritesNothing)
{
    const Leaving &c = GetParam();
    if (c.folderStored) {
        ASSERT_EQ(tarvo({QStringLiteral("/Path"), m_home.file(QStringLiteral("gone"))}).exitCode, 0);
    }
    const QStringList before = filesWritten();
    QByteArray pathsBefore;
    if (QFile stored(pathsFile()); stored.open(QIODevice::ReadOnly))
        pathsBefore = stored.readAll();

    auto process = startAnswered({QString::fromLatin1(c.step)}, false);
    const test::ProcessRun run = ended(*process, {});
    ASSERT_TRUE(run.finished) << "the dialog did not let the program end\n" << run.errors.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(filesWritten(), before);
    QFile stored(pathsFile());
    EXPECT_EQ(stored.open(QIODevice::ReadOnly) ? stored.readAll() : QByteArray(), pathsBefore);
    EXPECT_FALSE(QFile::exists(m_home.file(QStringLiteral("gone"))));
}

INSTANTIATE_TEST_SUITE_P(Ways, PathDialogLeft,
                         ::testing::Values(Leaving{"Cancel", "press\tCancel", false},
                                           Leaving{"Escape", "key\tEscape", false},
                                           Leaving{"CloseButton", "close\tPaths", false},
                                           Leaving{"EscapeWithAFolderThatIsGone", "key\tEscape", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// OK with a folder that does not exist says so in the desktop's language (no settings can be read
// yet) and keeps the dialog open; Cancel then still ends the program with nothing written.
class PathDialogLanguage : public PathDialogProcess, public ::testing::WithParamInterface<bool> {};

TEST_P(PathDialogLanguage, AFolderThatDoesNotExistIsSaidAndTheDialogStays)
{
    const bool german = GetParam();
    const QString missing = m_home.file(QStringLiteral("nowhere/data"));
    const QStringList steps{QStringLiteral("type\tP\t") + missing, QStringLiteral("press\tOK")};
    auto process = startAnswered(steps, german);
    QString errors;
    const QString said = messageShown(*process, errors);
    const QString expected =
        german
            ? QStringLiteral("Der Ordner \"%1\" existiert nicht. Wählen Sie einen vorhandenen Ordner, oder "
                             "legen Sie ihn zuerst an.")
            : QStringLiteral("The folder \"%1\" does not exist. Choose a folder that exists, or create it "
                             "first.");
    EXPECT_EQ(said.toStdString(), expected.arg(missing).toStdString()) << errors.toStdString();

    drive(steps + QStringList{QStringLiteral("answer\tOk"), QStringLiteral("press\tCancel")});
    const test::ProcessRun run = ended(*process, errors);
    ASSERT_TRUE(run.finished) << run.errors.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(filesWritten(), QStringList()) << run.errors.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, PathDialogLanguage, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "German" : "English"; });

} // namespace
} // namespace tarvo
