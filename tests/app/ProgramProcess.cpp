/*
 * Starts the real program as a child process in the test's own configuration folder, waits for it
 * and reads back the SQLite files it writes. startTarvo builds the environment and launches the
 * binary. tarvo and terminate both finish through ended, which gathers the exit code and the
 * remaining standard error into a ProcessRun. waitUntil polls a running process and drains its
 * standard error into the caller's string on every round. rows opens a named SQLite connection for
 * a single query and removes it afterwards.
 */
#include "ProgramProcess.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace tarvo::test {

std::unique_ptr<QProcess> ProgramProcess::startTarvo(const QStringList &arguments,
                                                     const QList<std::pair<QString, QString>> &environment)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Pointing the configuration home at m_home keeps the paths file that pathsFile names inside
    // the temporary folder.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // An inherited default data folder would otherwise give the program a folder the test did not
    // set; callers can still add one through environment.
    env.remove(QStringLiteral("TARVO_DEFAULT_DATA"));
    // Caller entries come last, so they replace the defaults above; the path dialog tests, for
    // example, swap offscreen for xcb.
    for (const auto &[name, value] : environment)
        env.insert(name, value);
    process->setProcessEnvironment(env);
    process->start(qEnvironmentVariable("TARVO_BINARY_DIR") + QStringLiteral("/src/app/tarvo"), arguments);
    return process;
}

ProcessRun ProgramProcess::tarvo(const QStringList &arguments)
{
    const auto process = startTarvo(arguments);
    return ended(*process, {});
}

bool ProgramProcess::waitUntil(QProcess &process, QString &errors, const std::function<bool()> &condition,
                               int milliseconds)
{
    // The loop polls in steps of 100 ms, so the default 60000 ms allows at most 600 rounds.
    // Standard error is read before the condition runs, so a condition that looks at errors sees
    // the latest output. The condition is also checked before the state, so a condition that
    // became true just as the program ended still counts.
    for (int waited = 0; waited < milliseconds; waited += 100) {
        errors += QString::fromLocal8Bit(process.readAllStandardError());
        if (condition())
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
        process.waitForFinished(100);
    }
    return false;
}

ProcessRun ProgramProcess::ended(QProcess &process, QString errors, int milliseconds)
{
    ProcessRun run;
    run.finished = process.waitForFinished(milliseconds);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    // A killed or crashed process ends with CrashExit, so it reports -1 instead of whatever
    // exitCode holds.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = errors + QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

ProcessRun ProgramProcess::terminate(QProcess &process, QString errors)
{
    process.terminate();
    // The program gets 30 s to end after the signal instead of the usual minute.
    return ended(process, std::move(errors), 30000);
}

QString ProgramProcess::folder(const QString &name)
{
    const QString path = m_home.file(name);
    // mkpath also creates missing parent folders and does nothing when the folder exists.
    QDir().mkpath(path);
    return path;
}

QStringList ProgramProcess::rows(const QString &file, const QString &sql)
{
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(file);
        // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions
        // returning void.
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next()) {
            QStringList columns;
            // Each row's columns are joined by "|", so ID 1 with path /x/one becomes "1|/x/one",
            // and a NULL column becomes an empty field.
            for (int i = 0; i < q.record().count(); ++i)
                columns << q.value(i).toString();
            out << columns.join(u'|');
        }
    }
    // The inner block has already destroyed db and q here, which removeDatabase needs to drop the
    // connection without it still being in use.
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return out;
}

} // namespace tarvo::test
