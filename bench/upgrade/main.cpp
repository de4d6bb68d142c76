// tarvo-bench-upgrade: opens the issue file of a data folder made by an earlier version, which makes
// the indexes declared since, and tells how long that took and what it added to the store.
#include "common/BenchFolder.h"
#include "common/PgDb.h"
#include "common/Stopwatch.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <exception>
#include <string>

namespace {

// The bytes the store holds for the issues: the SQLite file with its write-ahead log, or the
// issue table with its indexes on the server.
long long storeBytes(const QString &folder, tarvo::bench::PgDb *pg)
{
    if (pg) {
        const auto rows = pg->query("SELECT pg_total_relation_size('\"Bugs\"')");
        return rows.empty() ? 0 : std::stoll(rows.front().at(0));
    }
    long long bytes = 0;
    for (const char *name : {"Tarvo.db", "Tarvo.db-wal"})
        bytes += QFileInfo(QDir(folder).filePath(QLatin1String(name))).size();
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times the first open of the issue file that makes its missing indexes."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("folder"), QStringLiteral("A data folder made by an earlier version."),
                      QStringLiteral("dir")});
    parser.process(app);
    if (!parser.isSet(QStringLiteral("folder"))) {
        std::fprintf(stderr, "tarvo-bench-upgrade: --folder is required\n");
        return 2;
    }
    const QString folder = parser.value(QStringLiteral("folder"));
    try {
        std::unique_ptr<tarvo::bench::PgDb> pg = tarvo::bench::PgDb::forFolder(folder);
        const long long before = storeBytes(folder, pg.get());
        tarvo::bench::BenchFolder opened(folder);
        tarvo::bench::Stopwatch clock;
        (void)opened.file(QStringLiteral("Bugs"));
        const double seconds = clock.micros() / 1e6;
        const long long after = storeBytes(folder, pg.get());
        std::printf("opening Bugs took %.2f s; the store's issues went from %.1f MB to %.1f MB (+%.1f MB)\n",
                    seconds, before / 1e6, after / 1e6, (after - before) / 1e6);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "tarvo-bench-upgrade: %s\n", e.what());
        return 1;
    }
    return 0;
}
