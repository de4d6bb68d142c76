#include "access/NetKeysStore.h"

#include "platform/data/Store.h"

#include <QSqlQuery>
#include <QVariant>

namespace tarvo::access {

namespace {

constexpr int ErrorNoKeys = 90;

} // namespace

Result<net::NetKeys> NetKeysStore::read(const QString &dataFolder, Admin admin)
{
    auto store = data::Store::forFolder(dataFolder, QStringLiteral("Vuvuzu"));
    if (!store)
        return store.error();
    auto conn = (*store)->connection();
    if (!conn)
        return conn.error();
    const auto done = [&](Result<net::NetKeys> result) {
        (*store)->releaseConnection();
        return result;
    };
    auto made =
        (*conn)->execDirect(QStringLiteral("CREATE TABLE IF NOT EXISTS \"_vuvuzu_netkeys\" (\"name\" TEXT "
                                           "NOT NULL PRIMARY KEY, \"value\" TEXT NOT NULL)"));
    if (!made)
        return done(made.error());
    // Two copies starting at once may both make keys: the first to write wins, and both then
    // read what was written. The key pair is one row, so its halves always belong together.
    const net::NetKeys fresh = net::NetKeys::generate();
    const QList<std::pair<QString, QString>> rows = {
        {QStringLiteral("folder"), QString::fromLatin1(fresh.folderSecret.toHex())},
        {QStringLiteral("admin"), QString::fromLatin1(fresh.adminPublic.toHex()) + u':' +
                                      QString::fromLatin1(fresh.adminSecret.toHex())},
    };
    for (const auto &[name, value] : rows) {
        auto q = (*conn)->exec(
            QStringLiteral("INSERT INTO \"_vuvuzu_netkeys\" (\"name\", \"value\") VALUES (?, ?) "
                           "ON CONFLICT (\"name\") DO NOTHING"),
            {name, value});
        if (!q)
            return done(q.error());
    }
    net::NetKeys keys;
    {
        auto q = (*conn)->exec(QStringLiteral("SELECT \"name\", \"value\" FROM \"_vuvuzu_netkeys\""));
        if (!q)
            return done(q.error());
        while ((*q)->next()) {
            const QString name = (*q)->value(0).toString();
            const QString value = (*q)->value(1).toString();
            if (name == QLatin1String("folder")) {
                keys.folderSecret = QByteArray::fromHex(value.toLatin1());
            } else if (name == QLatin1String("admin")) {
                keys.adminPublic = QByteArray::fromHex(value.section(u':', 0, 0).toLatin1());
                if (admin == Admin::With)
                    keys.adminSecret = QByteArray::fromHex(value.section(u':', 1, 1).toLatin1());
            }
        }
    }
    if (!keys.usable())
        return done(Error{ErrorNoKeys, QStringLiteral("The network keys of the data folder are damaged.")});
    return done(keys);
}

} // namespace tarvo::access
