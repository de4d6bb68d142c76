#include "access/NetKeysStore.h"

#include "platform/data/Store.h"

#include <QSqlQuery>
#include <QVariant>

#include <sodium.h>

namespace tarvo::access {

const QString NetKeysStore::FolderRow = QStringLiteral("folder");
const QString NetKeysStore::AdminRow = QStringLiteral("admin");

namespace {

constexpr int ErrorNoKeys = 90;
const QString kTable = QStringLiteral("_vuvuzu_netkeys");

// The calling thread's connection to the folder's access store, with the key table made; the
// connection goes back when the holder goes.
class KeyTable final {
  public:
    static Result<std::unique_ptr<KeyTable>> open(const QString &dataFolder)
    {
        auto store = data::Store::forFolder(dataFolder, QStringLiteral("Vuvuzu"));
        if (!store)
            return store.error();
        std::unique_ptr<KeyTable> table(new KeyTable(std::move(store.value())));
        auto conn = table->m_store->connection();
        if (!conn)
            return conn.error();
        table->m_conn = *conn;
        // What a change takes out of a page is overwritten, not left in the file's free space.
        if (auto secure = table->m_store->eraseRemovedContent(*table->m_conn); !secure)
            return secure.error();
        auto made =
            table->m_conn->execDirect(QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (\"name\" TEXT "
                                                     "NOT NULL PRIMARY KEY, \"value\" TEXT NOT NULL)")
                                          .arg(kTable));
        if (!made)
            return made.error();
        return table;
    }
    ~KeyTable() { m_store->releaseConnection(); }

    data::Store &store() { return *m_store; }

    // Moves what was just written from the write-ahead log into the file and empties the log, so
    // that the pages a change replaced are gone from both (as far as no other copy still reads them).
    void flush() { m_store->flushLog(*m_conn); }
    data::Connection &conn() { return *m_conn; }

    // Writes the row unless it exists: two copies starting at once both offer, the first wins.
    Result<void> offer(const QString &name, const QString &value)
    {
        auto q = m_conn->exec(QStringLiteral("INSERT INTO \"%1\" (\"name\", \"value\") VALUES (?, ?) "
                                             "ON CONFLICT (\"name\") DO NOTHING")
                                  .arg(kTable),
                              {name, value});
        return q ? Result<void>() : Result<void>(q.error());
    }

    Result<NetKeysStore::Rows> rows()
    {
        auto q = m_conn->exec(QStringLiteral("SELECT \"name\", \"value\" FROM \"%1\"").arg(kTable));
        if (!q)
            return q.error();
        NetKeysStore::Rows out;
        while ((*q)->next())
            out[(*q)->value(0).toString()] = (*q)->value(1).toString();
        return out;
    }

  private:
    explicit KeyTable(std::unique_ptr<data::Store> store) : m_store(std::move(store)) {}

    std::unique_ptr<data::Store> m_store;
    data::Connection *m_conn = nullptr;
};

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

} // namespace

Result<net::NetKeys> NetKeysStore::read(const QString &dataFolder)
{
    auto table = KeyTable::open(dataFolder);
    if (!table)
        return table.error();
    // A folder without keys gets a folder secret and a public key whose secret half is dropped at
    // once: nobody signs with it, and the first administrator's login makes the pair in use.
    net::NetKeys fresh = net::NetKeys::generate();
    sodium_memzero(fresh.adminSecret.data(), size_t(fresh.adminSecret.size()));
    for (const auto &[name, value] :
         {std::pair{FolderRow, hex(fresh.folderSecret)}, std::pair{AdminRow, hex(fresh.adminPublic)}})
        if (auto offered = (*table)->offer(name, value); !offered)
            return offered.error();
    auto rows = (*table)->rows();
    if (!rows)
        return rows.error();
    net::NetKeys keys;
    keys.folderSecret = QByteArray::fromHex(rows.value()[FolderRow].toLatin1());
    const QString admin = rows.value()[AdminRow];
    keys.adminPublic = QByteArray::fromHex(admin.section(u':', 0, 0).toLatin1());
    if (admin.contains(u':')) {
        // An older version kept "public:secret". Whoever reads the folder could sign with it, so it
        // goes now; only the exact row read is changed, so a key made meanwhile stays. A store
        // that cannot be written (a read-only share) keeps it until a copy that can write starts.
        (void)(*table)->conn().exec(
            QStringLiteral("UPDATE \"%1\" SET \"value\" = ? WHERE \"name\" = ? AND \"value\" = ?")
                .arg(kTable),
            {admin.section(u':', 0, 0), AdminRow, admin});
        (*table)->flush();
    }
    if (!keys.usable())
        return Error{ErrorNoKeys, QStringLiteral("The network keys of the data folder are damaged.")};
    return keys;
}

Result<void> NetKeysStore::update(const QString &dataFolder, const std::function<Result<void>(Rows &)> &edit)
{
    auto table = KeyTable::open(dataFolder);
    if (!table)
        return table.error();
    data::Connection &conn = (*table)->conn();
    if (auto begun = conn.begin(); !begun)
        return begun;
    const auto work = [&]() -> Result<void> {
        if (auto locked = (*table)->store().lockNumbering(conn, kTable); !locked)
            return locked;
        auto before = (*table)->rows();
        if (!before)
            return before.error();
        Rows after = *before;
        if (auto edited = edit(after); !edited)
            return edited;
        for (const auto &[name, value] : *before)
            if (!after.count(name))
                if (auto q = conn.exec(QStringLiteral("DELETE FROM \"%1\" WHERE \"name\" = ?").arg(kTable),
                                       {name});
                    !q)
                    return q.error();
        for (const auto &[name, value] : after) {
            const auto was = before->find(name);
            if (was != before->end() && was->second == value)
                continue;
            auto q =
                conn.exec(QStringLiteral("INSERT INTO \"%1\" (\"name\", \"value\") VALUES (?, ?) ON CONFLICT "
                                         "(\"name\") DO UPDATE SET \"value\" = excluded.\"value\"")
                              .arg(kTable),
                          {name, value});
            if (!q)
                return q.error();
        }
        return {};
    };
    if (auto done = work(); !done) {
        conn.rollback();
        return done;
    }
    if (auto committed = conn.commit(); !committed)
        return committed;
    (*table)->flush();
    return {};
}

} // namespace tarvo::access
