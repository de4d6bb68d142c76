/*
 * Runs one private PostgreSQL server per test program through a shell harness. The first call to
 * available starts it and remembers either the port or the reason it failed. Tests point their
 * data folders at it and drop their schemas between runs. A global gtest environment stops it
 * after the last test.
 */
#include "support/PostgresServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

namespace tarvo::test {

namespace {

// Uses TARVO_SOURCE_DIR when it is set; otherwise the script path is resolved from the directory
// this source file was compiled in, via __FILE__.
QString harnessScript()
{
    // The harness lies beside the tests in the source tree.
    const QString root = qEnvironmentVariable("TARVO_SOURCE_DIR");
    if (!root.isEmpty())
        return QDir(root).filePath(QStringLiteral("tests/peers/postgres-server.sh"));
    return QFileInfo(QStringLiteral(__FILE__))
        .dir()
        .absoluteFilePath(QStringLiteral("../peers/postgres-server.sh"));
}

class StopServerAtEnd final : public ::testing::Environment {
  public:
    void TearDown() override { PostgresServer::instance().stop(); }
};

// Registered during static initialisation, so gtest owns the environment and runs its TearDown
// once after all tests; stop does nothing if no server ever started.
[[maybe_unused]] ::testing::Environment *const g_stopper =
    ::testing::AddGlobalTestEnvironment(new StopServerAtEnd);

} // namespace

PostgresServer &PostgresServer::instance()
{
    static PostgresServer server;
    return server;
}

// A missing or broken server fails every test that asks for it: the PostgreSQL cases are half of
// the data layer's coverage, and a run that quietly skipped them would look green.
bool PostgresServer::available()
{
    if (!start())
        ADD_FAILURE() << "this test needs the PostgreSQL test server: " << m_reason.toStdString();
    return m_port > 0;
}

bool PostgresServer::start()
{
    // Only the first call runs the harness; later calls return the stored outcome and never retry
    // a failed start.
    if (m_tried)
        return m_port > 0;
    m_tried = true;
    if (!QFileInfo::exists(QStringLiteral("/usr/lib/postgresql/15/bin/initdb"))) {
        m_reason = QStringLiteral("PostgreSQL 15 binaries are not installed (scripts/deps installs them)");
        return false;
    }
    // The process id plus eight characters of a random id keep test programs running at the same
    // time from sharing a data directory.
    m_dir = QStringLiteral("/tmp/tarvo-pg-%1-%2")
                .arg(QCoreApplication::applicationPid())
                .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    QProcess p;
    p.start(QStringLiteral("/bin/bash"), {harnessScript(), QStringLiteral("start"), m_dir});
    p.waitForFinished(120000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    // The last line of the harness's standard output is the port; a nonzero exit or a non-numeric
    // line leaves zero, meaning unavailable.
    m_port = p.exitCode() == 0 ? out.section(QLatin1Char('\n'), -1).toInt() : 0;
    if (m_port <= 0)
        m_reason = QStringLiteral("PostgreSQL test server did not start: ") +
                   QString::fromUtf8(p.readAllStandardError());
    return m_port > 0;
}

void PostgresServer::writeDatabaseIni(const QString &folder) const
{
    QFile f(QDir(folder).filePath(QStringLiteral("Database.ini")));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QStringLiteral("[PostgreSQL]\nhost=127.0.0.1\nport=%1\ndatabase=%2\nuser=postgres\n")
                .arg(m_port)
                .arg(database())
                .toUtf8());
}

bool PostgresServer::dropSchema(const QString &schema) const
{
    bool ok = false;
    {
        // The connection lives in this inner block so every handle to it is gone before
        // removeDatabase runs, which Qt needs to remove the connection cleanly.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("pg-admin"));
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(m_port);
        db.setDatabaseName(database());
        db.setUserName(QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery q(db);
            // Raises the reporting threshold so the notices from IF EXISTS and CASCADE are not
            // reported.
            q.exec(QStringLiteral("SET client_min_messages TO warning"));
            ok = q.exec(QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(schema));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pg-admin"));
    return ok;
}

void PostgresServer::stop()
{
    if (m_port <= 0)
        return;
    QProcess::execute(QStringLiteral("/bin/bash"), {harnessScript(), QStringLiteral("stop"), m_dir});
    // With the port at zero, a second call to stop returns at once.
    m_port = 0;
}

} // namespace tarvo::test
