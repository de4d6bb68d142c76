#include "access/DataFileRepair.h"

#include "access/AccessSession.h"
#include "platform/data/Connection.h"
#include "platform/data/SqliteStore.h"
#include "platform/data/Store.h"
#include "platform/runtime/Clock.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUrl>

#include <cstdio>
#include <limits>
#include <memory>

namespace tarvo::access {

namespace {

constexpr int ErrorRepair = 90;

using File = data::SqliteStore::File;
using Db = std::unique_ptr<File>;
using Statement = File::Statement;
using Step = Statement::Step;

// A text of the repair in the user's language, naming what it is about.
QString said(const char *german, const QString &name = QString())
{
    const QString text = AccessSession::tr(QString::fromUtf8(german));
    return name.isNull() ? text : text.arg(name);
}

Error failure(const QString &what, const File *db = nullptr)
{
    const QString text = db ? db->errorText() : QString();
    return makeError(ErrorRepair, text.isNull() ? what : what + QStringLiteral(": ") + text);
}

// The data layer's collations and functions come with every connection: the file's keys are
// ordered by them, so without them even a sound file fails the check. A file that is only read is
// opened as one that nothing else writes, so that no -wal or -shm file is left beside it.
QString readOnlyUri(const QString &file)
{
    QUrl uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    uri.setQuery(QStringLiteral("immutable=1"));
    return QString::fromUtf8(uri.toEncoded());
}

Result<Db> openDb(const QString &file, File::Access access)
{
    auto db = std::make_unique<File>(access == File::Access::ReadOnly ? readOnlyUri(file) : file, access);
    if (!db->isOpen())
        return failure(said("\"%1\" kann nicht geöffnet werden", file), db.get());
    if (!db->hasFunctions())
        return failure(said("Die Sortierfolgen für \"%1\" können nicht eingerichtet werden", file), db.get());
    return db;
}

Statement prepare(const File *db, const QString &sql)
{
    return db->prepare(sql);
}

bool exec(File *db, const QString &sql)
{
    return db->exec(sql);
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// The check's own lines: "ok" alone for a sound file. A file too damaged to check says so.
QStringList integrityFindings(const File *db)
{
    QStringList findings = db->integrityCheck(100);
    if (findings == QStringList{QStringLiteral("ok")})
        findings.clear();
    return findings;
}

struct SchemaEntry {
    QString type, name, sql;
    bool isVirtual() const
    {
        return sql.startsWith(QLatin1String("CREATE VIRTUAL TABLE"), Qt::CaseInsensitive);
    }
};

// The tables a virtual table keeps its own data in ("Bugs_text_data" of the text index
// "Bugs_text"), which creating the virtual table makes again.
bool isShadowOf(const SchemaEntry &table, const SchemaEntry &virtualTable)
{
    static const QStringList suffixes = {QStringLiteral("data"),    QStringLiteral("idx"),
                                         QStringLiteral("content"), QStringLiteral("docsize"),
                                         QStringLiteral("config"),  QStringLiteral("segments"),
                                         QStringLiteral("segdir"),  QStringLiteral("stat")};
    const QString prefix = virtualTable.name + QLatin1Char('_');
    return table.name.startsWith(prefix, Qt::CaseInsensitive) &&
           suffixes.contains(table.name.mid(prefix.size()), Qt::CaseInsensitive);
}

bool isTextIndex(const SchemaEntry &entry)
{
    return entry.sql.contains(QRegularExpression(QStringLiteral("USING\\s+fts[345]\\b"),
                                                 QRegularExpression::CaseInsensitiveOption));
}

// Copies the rows of one table that can still be read, by row number: after a damaged stretch
// the reading goes on from the next row number that can be reached.
Result<std::pair<qint64, qint64>> copyRows(File *from, File *to, const QString &table)
{
    QStringList names;
    Statement info = prepare(to, QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
    while (info && info.step() == Step::Row)
        names << quoted(info.text(1));
    const int count = int(names.size());
    if (count == 0)
        return failure(said("Die Spalten von %1 können nicht gelesen werden", table), to);
    const QStringList marks(count + 1, QStringLiteral("?"));
    Statement insert = prepare(
        to, QStringLiteral("INSERT INTO %1(rowid, %2) VALUES(%3)")
                .arg(quoted(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    if (!insert)
        return failure(said("In %1 kann nicht geschrieben werden", table), to);

    qint64 highest = std::numeric_limits<qint64>::max();
    if (Statement max = prepare(from, QStringLiteral("SELECT max(rowid) FROM %1").arg(quoted(table)));
        max && max.step() == Step::Row)
        highest = max.integer(0);
    qint64 kept = 0, unreadable = 0, next = std::numeric_limits<qint64>::min();
    // Without a highest row number the search for readable rows gives up after this many.
    constexpr qint64 blindProbes = 1'000'000;
    qint64 misses = 0;
    while (true) {
        Statement scan = prepare(
            from,
            QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid >= ? ORDER BY rowid").arg(quoted(table)));
        if (!scan)
            return failure(said("%1 kann nicht gelesen werden", table), from);
        scan.bindInteger(1, next);
        bool any = false;
        Step step;
        while ((step = scan.step()) == Step::Row) {
            any = true;
            const qint64 rowid = scan.integer(0);
            insert.reset();
            insert.bindColumns(scan, count);
            if (insert.step() != Step::Done)
                return failure(said("In %1 kann nicht geschrieben werden", table), to);
            ++kept;
            next = rowid + 1;
        }
        if (step == Step::Done)
            break;
        // A damaged stretch: step over one row number and read on from there.
        if (!any) {
            next = next < 1 ? 1 : next + 1;
            ++unreadable;
        }
        misses = any ? 0 : misses + 1;
        if (next > highest || (highest == std::numeric_limits<qint64>::max() && misses > blindProbes))
            break;
    }
    return std::pair{kept, unreadable};
}

Result<std::vector<SchemaEntry>> readSchema(const File *db)
{
    std::vector<SchemaEntry> schema;
    Statement read = prepare(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS "
                                                "NOT NULL AND name NOT LIKE 'sqlite_%' ORDER BY rowid"));
    if (!read)
        return failure(said("Das Inhaltsverzeichnis der Datei kann nicht gelesen werden"), db);
    Step step;
    while ((step = read.step()) == Step::Row)
        schema.push_back({read.text(0), read.text(1), read.text(2)});
    if (step != Step::Done)
        return failure(said("Das Inhaltsverzeichnis der Datei kann nicht gelesen werden"), db);
    return schema;
}

// A text index is made again from the rows of its table, after they are all in; its settings
// (and the texts of an index that keeps its own) come along from the original, which the target
// has attached as "source".
Result<void> rebuildTextIndex(const File *from, File *to, const SchemaEntry &index, RepairReport &report)
{
    if (!exec(to, index.sql))
        return failure(said("%1 kann nicht angelegt werden", index.name), to);
    for (const char *own : {"config", "content"}) {
        const QString shadow = quoted(index.name + QLatin1Char('_') + QLatin1String(own));
        if (!prepare(from, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(shadow)))
            continue;
        if (!exec(to, QStringLiteral("INSERT OR REPLACE INTO main.%1 SELECT * FROM source.%1").arg(shadow)))
            report.findings << said("%1 konnte nicht kopiert werden: %2").arg(shadow, to->errorText());
    }
    if (!exec(to, QStringLiteral("INSERT INTO %1(%1) VALUES('rebuild')").arg(quoted(index.name))))
        return failure(said("%1 konnte nicht neu aufgebaut werden", index.name), to);
    return {};
}

Result<void> rebuild(const QString &damaged, const QString &target, RepairReport &report)
{
    auto from = openDb(damaged, File::Access::ReadOnly);
    if (!from)
        return from.error();
    auto to = openDb(target, File::Access::Create);
    if (!to)
        return to.error();
    auto schema = readSchema(from->get());
    if (!schema)
        return schema.error();
    std::vector<SchemaEntry> tables, virtualTables, others;
    for (const auto &entry : *schema) {
        if (entry.type != u"table")
            others.push_back(entry);
        else if (entry.isVirtual())
            virtualTables.push_back(entry);
        else
            tables.push_back(entry);
    }
    std::erase_if(tables, [&](const SchemaEntry &table) {
        return std::any_of(virtualTables.begin(), virtualTables.end(),
                           [&](const SchemaEntry &v) { return isShadowOf(table, v); });
    });
    // The layout of the pages as in the original, before the first table makes it fixed.
    for (const char *pragma : {"page_size", "user_version", "application_id"})
        if (Statement value = prepare(from->get(), QStringLiteral("PRAGMA %1").arg(QLatin1String(pragma)));
            value && value.step() == Step::Row)
            exec(to->get(),
                 QStringLiteral("PRAGMA %1 = %2").arg(QLatin1String(pragma)).arg(value.integer(0)));
    // The shadow tables of the text indexes that hold what the index cannot make again.
    if (!exec(to->get(), QStringLiteral("ATTACH DATABASE '%1' AS source")
                             .arg(readOnlyUri(damaged).replace(QLatin1Char('\''), QStringLiteral("''")))))
        return failure(said("\"%1\" kann nicht gelesen werden", damaged), to->get());
    if (!exec(to->get(), QStringLiteral("BEGIN")))
        return failure(said("Die neu aufgebaute Datei kann nicht geschrieben werden"), to->get());
    for (const auto &entry : tables) {
        if (!exec(to->get(), entry.sql))
            return failure(said("%1 kann nicht angelegt werden", entry.name), to->get());
        auto copied = copyRows(from->get(), to->get(), entry.name);
        if (!copied)
            return copied.error();
        report.rowsKept += copied->first;
        report.rowsUnreadable += copied->second;
        report.tables << QStringLiteral("%1: %2").arg(entry.name).arg(copied->first);
    }
    for (const auto &entry : virtualTables) {
        if (isTextIndex(entry)) {
            if (auto made = rebuildTextIndex(from->get(), to->get(), entry, report); !made)
                return made;
        } else if (!exec(to->get(), entry.sql)) {
            return failure(said("%1 kann nicht angelegt werden", entry.name), to->get());
        }
    }
    // Keys, triggers and views last: the triggers would otherwise write the copied rows twice.
    for (const auto &entry : others)
        if (!exec(to->get(), entry.sql))
            report.findings
                << said("%1 konnte nicht neu aufgebaut werden: %2").arg(entry.name, to->get()->errorText());
    if (!exec(to->get(), QStringLiteral("COMMIT")))
        return failure(said("Die neu aufgebaute Datei kann nicht geschrieben werden"), to->get());
    exec(to->get(), QStringLiteral("DETACH DATABASE source"));
    QStringList left = integrityFindings(to->get());
    for (const auto &entry : virtualTables)
        if (isTextIndex(entry) &&
            !exec(to->get(),
                  QStringLiteral("INSERT INTO %1(%1) VALUES('integrity-check')").arg(quoted(entry.name))))
            left << QStringLiteral("%1: %2").arg(entry.name, to->get()->errorText());
    if (!left.isEmpty())
        return failure(said("Die neu aufgebaute Datei besteht die Prüfung nicht: ") +
                       left.join(QStringLiteral("; ")));
    return {};
}

// A copy of the program that ended without closing the file leaves its log beside it, holding
// changes that belong to the file. They are written into it, as the next program to open the
// file would do, and the log goes with the last connection. A log that stays is held by a
// copy of the program that still runs.
Result<void> settleLog(const QString &file)
{
    if (!QFileInfo::exists(file + QStringLiteral("-wal")))
        return {};
    auto db = openDb(file, File::Access::ReadWrite);
    if (!db)
        return db.error();
    // Busy: another copy writes it now, which the log that stays tells.
    if (!exec(db->get(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) && !db->get()->isBusy())
        return failure(
            AccessSession::tr(
                QStringLiteral("Die Änderungen in \"%1-wal\" können nicht in die Datei geschrieben werden"))
                .arg(file),
            db->get());
    return {};
}

} // namespace

QString RepairReport::text() const
{
    if (findings.isEmpty() && !rebuilt)
        return said("Keine Fehler in der Datei gefunden.");
    QStringList lines;
    lines << said("Gefunden:") << findings;
    if (!backupFile.isEmpty())
        lines << QString() << said("Kopie der Datei vor der Reparatur:") + QLatin1Char(' ') + backupFile;
    if (rebuilt) {
        lines << AccessSession::tr(
                     QStringLiteral("Die Datei wurde neu aufgebaut: %1 Datensätze übernommen, %2 "
                                    "Datensatznummern waren nicht lesbar."))
                     .arg(rowsKept)
                     .arg(rowsUnreadable);
        lines << tables;
    }
    return lines.join(QLatin1Char('\n'));
}

QString DataFileRepair::backupName(const QString &file)
{
    const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = file + QLatin1Char('.') + stamp;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = file + QLatin1Char('.') + stamp + QLatin1Char('-') + QString::number(n);
    return name;
}

Result<RepairReport> DataFileRepair::repairSqlite(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return makeError(2, said("\"%1\" existiert nicht.", file));
    if (auto settled = settleLog(file); !settled)
        return settled.error();
    // Another copy of the program writing the file would be cut off by the exchange.
    for (const char *suffix : {"-wal", "-journal"})
        if (QFileInfo::exists(file + QLatin1String(suffix)))
            return makeError(ErrorRepair, AccessSession::tr(QStringLiteral("\"%1\" wird benutzt. Beenden Sie "
                                                                           "zuerst jedes Programm, das sie "
                                                                           "geöffnet hat."))
                                              .arg(file));
    RepairReport report;
    report.backupFile = backupName(file);
    if (!QFile::copy(file, report.backupFile) ||
        QFileInfo(report.backupFile).size() != QFileInfo(file).size())
        return makeError(ErrorRepair, said("Kopierfehler: \"%1\"", report.backupFile));
    {
        auto db = openDb(file, File::Access::ReadOnly);
        report.findings = db ? integrityFindings(db->get()) : QStringList{db.error().message};
    }
    if (report.findings.isEmpty())
        return report;

    const QString target = file + QStringLiteral(".rebuilt");
    QFile::remove(target); // a half-written file of a repair that failed before
    if (auto built = rebuild(report.backupFile, target, report); !built) {
        QFile::remove(target);
        return built.error();
    }
    // rename() replaces in one step: the file is either the original or the complete rebuild.
    if (std::rename(QFile::encodeName(target).constData(), QFile::encodeName(file).constData()) != 0) {
        QFile::remove(target);
        return makeError(ErrorRepair,
                         AccessSession::tr(QStringLiteral("Die neu aufgebaute Datei konnte nicht "
                                                          "an die Stelle von \"%1\" treten."))
                             .arg(file));
    }
    report.rebuilt = true;
    return report;
}

Result<RepairReport> DataFileRepair::checkPostgres(const QString &dataFolder)
{
    auto store = data::Store::forFolder(dataFolder);
    if (!store)
        return store.error();
    if (!(*store)->onServer())
        return makeError(ErrorRepair,
                         QStringLiteral("\"%1\" is not kept on a PostgreSQL server.").arg(dataFolder));
    auto connection = (*store)->connection();
    if (!connection)
        return connection.error();
    auto tables = (*connection)
                      ->exec(QStringLiteral("SELECT table_schema, table_name FROM information_schema.tables "
                                            "WHERE table_schema IN ('tarvo', 'vuvuzu') AND table_type = "
                                            "'BASE TABLE' ORDER BY 1, 2"));
    if (!tables)
        return tables.error();
    QStringList names;
    while ((*tables)->next())
        names << quoted((*tables)->value(0).toString()) + QLatin1Char('.') +
                     quoted((*tables)->value(1).toString());
    RepairReport report;
    for (const QString &table : std::as_const(names)) {
        auto rows = (*connection)->exec(QStringLiteral("SELECT count(*) FROM ") + table);
        if (!rows || !(*rows)->next()) {
            report.findings << table + QStringLiteral(": ") +
                                   (rows ? QStringLiteral("no answer") : rows.error().message);
            continue;
        }
        const qint64 count = (*rows)->value(0).toLongLong();
        report.rowsKept += count;
        report.tables << QStringLiteral("%1: %2").arg(table).arg(count);
    }
    return report;
}

} // namespace tarvo::access
