/*
 * Reads and writes the path file through Qt's SQLite driver, with one freshly named connection per
 * open. open keeps a connection only when the file and its table exist. create makes the table and
 * index and drops its connection again, so read, add and update need a successful open first and
 * otherwise answer code 37. Table, column names and path width come once from the dictionary's
 * declaration. close, the destructor and each failure branch remove every connection they
 * registered.
 */
#include "core/startup/PathFile.h"

#include "core/dictionary/TarvoDictionary.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace tarvo::core {

namespace {

// Table, columns and width of the path field come from the dictionary's declaration.
struct Names {
    QString table;
    QString id;
    QString path;
    int width = 256;
};

// Built once, on the first call. It expects the declaration's first field to be the id and its
// second the path, with at least two fields present.
const Names &names()
{
    static const Names n = [] {
        const data::FileDecl decl = pathsFile();
        Names out;
        out.table = decl.label;
        out.id = decl.fields.at(0).name;
        out.path = decl.fields.at(1).name;
        out.width = decl.fields.at(1).size;
        return out;
    }();
    return n;
}

// Quoting makes each name an SQL identifier: PATHS becomes "PATHS".
QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

// Qt keeps connections in a registry by name. The atomic counter gives every open or create its
// own name ("tarvo-paths-1", "tarvo-paths-2", ...), so two PathFiles never share a name.
QString uniqueConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("tarvo-paths-%1").arg(++counter);
}

Error sqlError(int code, const QSqlError &error)
{
    // The driver may give no text; the fallback keeps a message from being blank.
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Unknown error");
    return makeError(code, text);
}

} // namespace

QString PathFile::defaultPath()
{
    // Made with the program's folder only when a folder is stored.
    return ProgramFolder::plannedFilePath(QStringLiteral("PATHS.db"));
}

PathFile::PathFile(QString path) : m_path(std::move(path)) {}

PathFile::~PathFile()
{
    close();
}

QString PathFile::fileName() const
{
    return QFileInfo(m_path).fileName();
}

Result<void> PathFile::open()
{
    // Any earlier connection is removed first, so a reopen never leaves one registered.
    close();
    // Checked before the driver opens the path, since SQLite creates an empty file for a path that
    // does not exist.
    if (!QFileInfo(m_path).isFile())
        return makeError(ErrorFileNotFound, QStringLiteral("File Not Found"));
    const QString name = uniqueConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_path);
        // Waits up to 5000 ms for another process's lock instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            const Error e = sqlError(ErrorInvalidFile, db.lastError());
            // The handle is released before removeDatabase, because Qt's removeDatabase expects no
            // QSqlDatabase still referring to the connection.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            return e;
        }
        QSqlQuery q(db);
        Error failure;
        if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = '%1'")
                        .arg(names().table)))
            failure = sqlError(ErrorInvalidFile, q.lastError());
        else if (!q.next())
            failure = makeError(ErrorFileNotFound, QStringLiteral("File Not Found"));
        // Only the two branches above set failure; a code other than 0 means one of them ran.
        if (failure.code != 0) {
            q = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            return failure;
        }
    }
    // Stored only after every check passed; isOpen depends on it.
    m_connection = name;
    return {};
}

Result<void> PathFile::create()
{
    close();
    // The parent folder is made first, because SQLite creates the file but not the folders on its
    // path.
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return makeError(ErrorFileSystem,
                         QStringLiteral("The folder of \"%1\" cannot be created").arg(m_path));
    const QString name = uniqueConnectionName();
    Result<void> result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_path);
        if (!db.open()) {
            result = sqlError(ErrorFileSystem, db.lastError());
        } else {
            const Names &n = names();
            QSqlQuery q(db);
            // IF NOT EXISTS keeps an existing table and its records, so create can run on a file
            // that already exists.
            if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 INTEGER NOT NULL DEFAULT 0, "
                                       "%3 TEXT NOT NULL DEFAULT '')")
                            .arg(quoted(n.table), quoted(n.id), quoted(n.path))) ||
                !q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                            .arg(quoted(n.table + QStringLiteral("_KEYID")), quoted(n.table), quoted(n.id))))
                result = sqlError(ErrorFileSystem, q.lastError());
            q = QSqlQuery();
            db.close();
        }
    }
    // Removed on success too: create never leaves the file open, and the caller opens it next.
    QSqlDatabase::removeDatabase(name);
    return result;
}

void PathFile::close()
{
    if (m_connection.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
}

Result<QString> PathFile::read()
{
    if (!isOpen())
        return makeError(37, QStringLiteral("File Not Open"));
    const Names &n = names();
    // false: fetches the registered connection without trying to open it again.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // Several rows may carry id 1. The lowest rowid wins, the same row update targets.
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1 ORDER BY rowid LIMIT 1")
                  .arg(quoted(n.path), quoted(n.table), quoted(n.id)));
    if (!q.exec())
        return sqlError(ErrorFileSystem, q.lastError());
    if (!q.next())
        return makeError(ErrorRecordNotFound, QStringLiteral("Record Not Found"));
    return Text::clip(q.value(0).toString());
}

QString PathFile::stored(const QString &folder, qsizetype width)
{
    // No folder given ("/Path" alone) is a blank one, as the column holds it: never NULL.
    const QString fitted = Text::fit(folder, width);
    // A null string would bind as SQL NULL, which the NOT NULL column refuses, so it becomes an
    // empty string.
    return fitted.isNull() ? QStringLiteral("") : fitted;
}

Result<void> PathFile::add(const QString &folder)
{
    const Names &n = names();
    // Inserts without checking for an existing id 1. A second add makes a second row, which read
    // and update then pass over.
    return exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (1, ?)")
                    .arg(quoted(n.table), quoted(n.id), quoted(n.path)),
                {stored(folder, n.width)});
}

Result<void> PathFile::update(const QString &folder)
{
    const Names &n = names();
    // The subquery picks the same row read returns. With no record 1 no row changes, and exec
    // reports ErrorRecordNotFound.
    return exec(QStringLiteral("UPDATE %1 SET %3 = ? WHERE rowid = (SELECT rowid FROM %1 WHERE %2 = 1 "
                               "ORDER BY rowid LIMIT 1)")
                    .arg(quoted(n.table), quoted(n.id), quoted(n.path)),
                {stored(folder, n.width)});
}

Result<void> PathFile::exec(const QString &sql, const QVariantList &params)
{
    if (!isOpen())
        return makeError(37, QStringLiteral("File Not Open"));
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(sql);
    // Values bind by position, in the order of the ? marks.
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec())
        return sqlError(ErrorFileSystem, q.lastError());
    // Zero rows changed counts as a missing record, so an UPDATE with nothing to update is
    // reported rather than passing silently.
    if (q.numRowsAffected() == 0)
        return makeError(ErrorRecordNotFound, QStringLiteral("Record Not Found"));
    return {};
}

} // namespace tarvo::core
