/*
 * Keeps the access data (options, users, password history and logins) through the data layer, with
 * a dictionary opened beside the database file. If the dictionary fails to open, the error is
 * stored and every later call that needs a session returns it. Record access goes through file(),
 * which takes the current session's file manager for a label and opens it; find() and readAll()
 * read by a named key, and writes run inside transaction(), which becomes a savepoint when nested.
 * Login counting, locking and password changes skip records and run UPDATE statements on the
 * users' table through updateUserColumns(), matched on the user's code.
 */
#include "access/DataLayerAccessRepository.h"

#include "access/AccessTables.h"
#include "access/RecordMapping.h"
#include "access/StoreSessions.h"
#include "platform/data/Connection.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/RecordLayout.h"
#include "platform/data/RelationManager.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"
#include "platform/data/View.h"
#include "platform/runtime/Text.h"

#include <QFileInfo>

#include <algorithm>

namespace tarvo::access {

namespace {

using data::ErrorCode::RecordNotFound;

// Rows per query in readAll(): each query asks for at most this many rows after the last row
// already read.
constexpr int kPage = 500;

// The field name quoted the way the record layout quotes it, for the raw SQL that
// updateUserColumns() builds.
QString column(const char *field)
{
    return data::RecordLayout::quote(QString::fromLatin1(field));
}

// Uses the same RecordNotFound code that find() turns into an empty result, with the data layer's
// own text for it.
Error notFound()
{
    return makeError(RecordNotFound, data::errorCodeText(RecordNotFound));
}

} // namespace

// The dictionary is opened in the folder of the database file. On failure m_sessions stays null
// and the error is kept in m_openError, so each later session() call returns it instead of failing
// differently.
DataLayerAccessRepository::DataLayerAccessRepository(QString databaseFile) : m_file(std::move(databaseFile))
{
    auto dictionary = data::Dictionary::open(accessDictionary(), QFileInfo(m_file).absolutePath(),
                                             QStringLiteral("Vuvuzu"));
    if (dictionary)
        m_sessions = std::make_shared<StoreSessions>(std::move(dictionary).value());
    else
        m_openError = dictionary.error();
}

DataLayerAccessRepository::~DataLayerAccessRepository() = default;

// Zero when the dictionary never opened; otherwise the count the shared StoreSessions reports.
int DataLayerAccessRepository::threadSessions() const
{
    return m_sessions ? m_sessions->sessionCount() : 0;
}

Result<data::Session *> DataLayerAccessRepository::session() const
{
    if (!m_sessions)
        return m_openError;
    return &m_sessions->current();
}

Result<data::FileManager *> DataLayerAccessRepository::file(const char *label) const
{
    auto s = session();
    if (!s)
        return s.error();
    // A label the session has no file for gives null, which becomes a FileNotOpen error naming the
    // label.
    data::FileManager *fm = (*s)->file(QString::fromLatin1(label));
    if (!fm)
        return makeError(data::ErrorCode::FileNotOpen,
                         QStringLiteral("No file %1").arg(QLatin1String(label)));
    // Opened on each call, so the first access to a file also makes or converts its table, which
    // create() relies on.
    if (auto opened = fm->open(); !opened)
        return opened.error();
    return fm;
}

// The given field values go into a fresh record, which the fetch by the named key fills in.
// RecordNotFound becomes an empty optional, so callers can tell an absent record from a failure;
// any other error is passed on. For example, find(table::Benutzer, "KeyMAK", {{"MAK", code}})
// gives that user's record or nothing.
Result<std::optional<data::Record>>
DataLayerAccessRepository::find(const char *label, const char *key,
                                const std::vector<std::pair<const char *, QVariant>> &values)
{
    auto fm = file(label);
    if (!fm)
        return fm.error();
    data::Record record = (*fm)->newRecord();
    for (const auto &[field, value] : values)
        record.setValue(QString::fromLatin1(field), value);
    auto fetched = (*fm)->fetch(QString::fromLatin1(key), record);
    if (!fetched && fetched.error().code == RecordNotFound)
        return std::optional<data::Record>();
    if (!fetched)
        return fetched.error();
    return std::optional<data::Record>(std::move(record));
}

Result<std::vector<data::Record>> DataLayerAccessRepository::readAll(const char *label, const char *key,
                                                                     const QVariantList &equal)
{
    auto fm = file(label);
    if (!fm)
        return fm.error();
    // Without values the view reads the whole file in key order; passwordHistory() passes the code
    // to read only one user's rows.
    data::View view(**fm, QString::fromLatin1(key));
    if (!equal.isEmpty())
        view.setRange(equal);
    std::vector<data::Record> all;
    std::optional<data::Record> anchor;
    for (;;) {
        auto page = view.rowsAfter(anchor ? &*anchor : nullptr, kPage);
        if (!page)
            return page.error();
        // A short page is the last one: 1,200 rows come as 500, 500 and 200, and the 200 end the
        // loop. With exactly 1,000 rows a third query returns none and ends it.
        const bool last = int(page->size()) < kPage;
        for (auto &r : page.value())
            all.push_back(std::move(r));
        if (last || all.empty())
            return all;
        // The next page starts after a copy of the last row read, so the anchor stays valid while
        // all grows.
        anchor = all.back();
    }
}

// The code as the users' table holds it, found through KeyMAK; when no user matches, the code
// given comes back unchanged rather than as an error.
Result<QString> DataLayerAccessRepository::storedCode(const QString &code)
{
    auto found = find(table::Benutzer, "KeyMAK", {{"MAK", code}});
    if (!found)
        return found.error();
    return found->has_value() ? (*found)->text(QStringLiteral("MAK")) : code;
}

Result<void>
DataLayerAccessRepository::removeFound(const char *label, const char *key,
                                       const std::vector<std::pair<const char *, QVariant>> &values)
{
    // Finding and removing share one transaction, so the record removed is the one just found. A
    // record that is not there counts as success.
    return transaction([&]() -> Result<void> {
        auto found = find(label, key, values);
        if (!found)
            return found.error();
        if (!found->has_value())
            return {};
        auto fm = file(label);
        if (!fm)
            return fm.error();
        data::Record record = **found;
        return (*fm)->remove(record);
    });
}

bool DataLayerAccessRepository::exists() const
{
    // Without a dictionary the only test left is whether the file is there.
    if (!m_sessions)
        return QFileInfo(m_file).isFile();
    // The store exists once its tables do: an emptied file, or one of ours without them, is a
    // store still to be made and gets the question. A file that cannot be read or is not ours,
    // or a server that cannot be reached, is taken as there, so that its error shows instead.
    const QString options = accessDictionary().file(QString::fromLatin1(table::Options))->tableName;
    auto held = m_sessions->dictionary().store().hasTable(options);
    return !held || *held;
}

// Files are opened in the dictionary's order, and the first failure stops the loop; files opened
// before it keep their tables.
Result<void> DataLayerAccessRepository::create()
{
    // Opening a file creates its table, or converts an older layout, and records its version.
    for (const auto &decl : accessDictionary().files) {
        auto fm = file(qPrintable(decl.label));
        if (!fm)
            return fm.error();
    }
    return {};
}

// Runs work on the current session's connection. An error from beginning or from work is returned
// before commit(), so nothing of work is committed.
Result<void> DataLayerAccessRepository::transaction(const std::function<Result<void>()> &work)
{
    auto s = session();
    if (!s)
        return s.error();
    auto connection = (*s)->connection();
    if (!connection)
        return connection.error();
    // Nested inside another transaction this is a savepoint, so that a failed write (a duplicate
    // key) can be undone alone; PostgreSQL would otherwise refuse the rest of the outer one.
    data::Transaction tx(**connection);
    // started() is itself a Result and is returned as the error when the transaction cannot begin.
    if (!tx.started())
        return tx.started();
    if (auto done = work(); !done)
        return done;
    return tx.commit();
}

Result<std::optional<OptionsRecord>> DataLayerAccessRepository::options()
{
    // The options are one record with ID 1; an empty optional means none has been saved yet.
    auto found = find(table::Options, "KeyID", {{"ID", 1}});
    if (!found)
        return found.error();
    if (!found->has_value())
        return std::optional<OptionsRecord>();
    return std::optional<OptionsRecord>(readRecord(**found, optionsFields()));
}

Result<void> DataLayerAccessRepository::saveOptions(const OptionsRecord &options)
{
    // The id is forced to 1 whatever the caller set, so saving updates the one options row instead
    // of adding another.
    OptionsRecord record = options;
    record.id = 1;
    return transaction([&]() -> Result<void> {
        auto fm = file(table::Options);
        if (!fm)
            return fm.error();
        auto found = find(table::Options, "KeyID", {{"ID", 1}});
        if (!found)
            return found.error();
        if (found->has_value()) {
            data::Record stored = **found;
            fillRecord(stored, optionsFields(), record);
            return (*fm)->update(stored);
        }
        data::Record fresh = (*fm)->newRecord();
        // Priming comes before filling, so the option values overwrite whatever primeRecord() put
        // in the fresh record.
        if (auto primed = (*fm)->primeRecord(fresh); !primed)
            return primed;
        fillRecord(fresh, optionsFields(), record);
        return (*fm)->insert(fresh);
    });
}

Result<std::optional<UserRecord>> DataLayerAccessRepository::user(const QString &code)
{
    auto found = find(table::Benutzer, "KeyMAK", {{"MAK", code}});
    if (!found)
        return found.error();
    if (!found->has_value())
        return std::optional<UserRecord>();
    return std::optional<UserRecord>(readRecord(**found, userFields()));
}

Result<std::vector<UserRecord>> DataLayerAccessRepository::users()
{
    auto all = readAll(table::Benutzer, "KeyMAK");
    if (!all)
        return all.error();
    return readRecords(*all, userFields());
}

Result<void> DataLayerAccessRepository::insertUser(const UserRecord &user)
{
    return transaction([&]() -> Result<void> {
        auto fm = file(table::Benutzer);
        if (!fm)
            return fm.error();
        data::Record fresh = (*fm)->newRecord();
        // As with options, primeRecord() runs first and the user's fields then replace what it
        // set.
        if (auto primed = (*fm)->primeRecord(fresh); !primed)
            return primed;
        fillRecord(fresh, userFields(), user);
        return (*fm)->insert(fresh);
    });
}

// Found by the code before the change; a user that is not there gives notFound, whereas
// deleteUser() counts that as done.
Result<void> DataLayerAccessRepository::updateUser(const QString &storedCode, const UserRecord &user)
{
    return transaction([&]() -> Result<void> {
        auto found = find(table::Benutzer, "KeyMAK", {{"MAK", storedCode}});
        if (!found)
            return found.error();
        if (!found->has_value())
            return notFound();
        data::Record record = **found;
        fillRecord(record, userFields(), user);
        auto s = session();
        if (!s)
            return s.error();
        // A changed code goes into the user's rights, program limits and password history.
        return (*s)->relations(QString::fromLatin1(table::Benutzer))->update(record);
    });
}

Result<void> DataLayerAccessRepository::deleteUser(const QString &code)
{
    return transaction([&]() -> Result<void> {
        auto found = find(table::Benutzer, "KeyMAK", {{"MAK", code}});
        if (!found)
            return found.error();
        if (!found->has_value())
            return {};
        auto s = session();
        if (!s)
            return s.error();
        data::Record record = **found;
        // Removal goes through the relation manager of the users' table, as updateUser() does,
        // rather than through the file alone.
        return (*s)->relations(QString::fromLatin1(table::Benutzer))->remove(record);
    });
}

// Returns the number of rows changed: 0 when no user has the code or the condition excludes them.
// Parameters are bound in the order of assignments, then condition, then the code. For the lock in
// countFailedLogin() the statement reads SET INAKTIV = 1 WHERE INAKTIV = 0 AND FEHLVERSUCHE >= ?
// AND key match, with values {lockAfter, code}.
Result<int> DataLayerAccessRepository::updateUserColumns(const QString &code, const QString &assignments,
                                                         const QString &condition, const QVariantList &params)
{
    auto fm = file(table::Benutzer);
    if (!fm)
        return fm.error();
    auto connection = (*fm)->connection();
    if (!connection)
        return connection.error();
    const data::RecordLayout &layout = (*fm)->layout();
    // The code's parameter comes last, after those of the assignments and the condition.
    QString where = (*fm)->keyEquals(layout.keyIndex(QStringLiteral("KeyMAK")), 1);
    if (!condition.isEmpty())
        where = condition + QStringLiteral(" AND ") + where;
    QVariantList values = params;
    values << Text::clip(code);
    auto updated = (*connection)
                       ->exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                  .arg(data::RecordLayout::quote(layout.table()), assignments, where),
                              values);
    if (!updated)
        return updated.error();
    return int((*updated)->numRowsAffected());
}

// An empty optional means no user has the code. With lockAfter 3, the third failure raises the
// count to 3 and the lock update changes one row, so lockedNow is true. A fourth failure gives 4,
// but INAKTIV is already 1, so lockedNow is false. A lockAfter of 0 or less never locks.
Result<std::optional<FailedLogin>> DataLayerAccessRepository::countFailedLogin(const QString &code,
                                                                               qint32 lockAfter)
{
    const QString count = column("FEHLVERSUCHE"), inactive = column("INAKTIV");
    std::optional<FailedLogin> out;
    auto counted = transaction([&]() -> Result<void> {
        // The increment comes first and holds the row until the end of the transaction, so that
        // logins at the same moment count one after the other, each on the count the last left.
        auto changed = updateUserColumns(code, QStringLiteral("%1 = %1 + 1").arg(count), QString(), {});
        if (!changed)
            return changed.error();
        if (*changed == 0)
            return {};
        FailedLogin failed;
        if (lockAfter > 0) {
            auto locked =
                updateUserColumns(code, QStringLiteral("%1 = 1").arg(inactive),
                                  QStringLiteral("%1 = 0 AND %2 >= ?").arg(inactive, count), {lockAfter});
            if (!locked)
                return locked.error();
            failed.lockedNow = *locked > 0;
        }
        // Read again after both updates, so the count returned is the one this transaction left.
        auto found = find(table::Benutzer, "KeyMAK", {{"MAK", code}});
        if (!found)
            return found.error();
        if (!found->has_value())
            return notFound();
        failed.count = qint32((*found)->integer(QStringLiteral("FEHLVERSUCHE")));
        out = failed;
        return {};
    });
    if (!counted)
        return counted.error();
    return out;
}

// The count is reset, and the expiry set when given, only where INAKTIV is 0. The result is false
// for an inactive or unknown user, whose row stays as it was.
Result<bool> DataLayerAccessRepository::recordGoodLogin(const QString &code,
                                                        std::optional<qint32> passwordExpiry)
{
    const QString inactive = column("INAKTIV");
    QString assignments = QStringLiteral("%1 = 0").arg(column("FEHLVERSUCHE"));
    QVariantList params;
    if (passwordExpiry) {
        assignments += QStringLiteral(", %1 = ?").arg(column("PASSWORTABLAUF"));
        params << *passwordExpiry;
    }
    bool active = false;
    auto recorded = transaction([&]() -> Result<void> {
        auto changed = updateUserColumns(code, assignments, QStringLiteral("%1 = 0").arg(inactive), params);
        if (!changed)
            return changed.error();
        active = *changed > 0;
        return {};
    });
    if (!recorded)
        return recorded.error();
    return active;
}

Result<void> DataLayerAccessRepository::setPassword(const QString &code, const QString &hash)
{
    return transaction([&]() -> Result<void> {
        // The hash is written as given; no row changed means no user has the code, reported as
        // notFound.
        auto changed =
            updateUserColumns(code, QStringLiteral("%1 = ?").arg(column("PASSWORT")), QString(), {hash});
        if (!changed)
            return changed.error();
        return *changed > 0 ? Result<void>() : Result<void>(notFound());
    });
}

Result<std::vector<PasswordRecord>> DataLayerAccessRepository::passwordHistory(const QString &code)
{
    auto all = readAll(table::Password, "KeyMAKDate", {code});
    if (!all)
        return all.error();
    // Newest first; of two set on one day the later one first.
    std::vector<data::Record> rows = std::move(all).value();
    // Sorted here after all of the user's rows are read; stable_sort with the rowId tie-break
    // gives a fixed order for equal dates.
    std::stable_sort(rows.begin(), rows.end(), [](const data::Record &a, const data::Record &b) {
        const qint64 da = a.integer(QStringLiteral("DATE")), db = b.integer(QStringLiteral("DATE"));
        return da != db ? da > db : a.rowId() > b.rowId();
    });
    return readRecords(rows, passwordFields());
}

// The entry is stored under the code as the users' table spells it (see storedCode()); the code is
// kept as given when no user matches. Unlike users and options, the fresh record is not primed.
Result<void> DataLayerAccessRepository::addPasswordHistory(const PasswordRecord &entry)
{
    return transaction([&]() -> Result<void> {
        auto code = storedCode(entry.mak);
        if (!code)
            return code.error();
        auto fm = file(table::Password);
        if (!fm)
            return fm.error();
        PasswordRecord stored = entry;
        stored.mak = *code;
        data::Record fresh = (*fm)->newRecord();
        fillRecord(fresh, passwordFields(), stored);
        return (*fm)->insert(fresh);
    });
}

Result<void> DataLayerAccessRepository::removePasswordHistory(const PasswordRecord &entry)
{
    // Matched on code and password through KeyMAKPassword, using entry.mak as given; no match
    // counts as success.
    return removeFound(table::Password, "KeyMAKPassword", {{"MAK", entry.mak}, {"PASSWORD", entry.password}});
}

Result<void> DataLayerAccessRepository::addLogin(const LoginRecord &login)
{
    return transaction([&]() -> Result<void> {
        auto fm = file(table::Logins);
        if (!fm)
            return fm.error();
        data::Record fresh = (*fm)->newRecord();
        fillRecord(fresh, loginFields(), login);
        return (*fm)->insert(fresh);
    });
}

Result<std::vector<LoginRecord>> DataLayerAccessRepository::logins()
{
    auto all = readAll(table::Logins, "KeyMAKDateTime");
    if (!all)
        return all.error();
    return readRecords(*all, loginFields());
}

Result<void> DataLayerAccessRepository::removeLogin(const LoginRecord &login)
{
    // Identified by code, date and time through KeyMAKDateTime; the record find() returns for
    // these is the one removed.
    return removeFound(table::Logins, "KeyMAKDateTime",
                       {{"MAK", login.mak}, {"DATE", login.date}, {"TIME", login.time}});
}

} // namespace tarvo::access
