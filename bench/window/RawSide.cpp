/*
 * Runs the comparison's queries directly against one store: on PostgreSQL when PgDb::forFolder
 * gives a connection for the folder, otherwise through a RawDb opened on the issue file. Each
 * query method picks its branch by whether m_pg is set.
 */
#include "RawSide.h"

#include "common/PgDb.h"
#include "common/RawDb.h"
#include "common/RawStatement.h"

namespace tarvo::bench {

RawSide::RawSide(const QString &folder, const QString &databasePath) : m_pg(PgDb::forFolder(folder))
{
    // Exactly one of the two connections is set, and every query method uses that one.
    if (!m_pg)
        m_raw = std::make_unique<RawDb>(databasePath.toStdString());
}

RawSide::~RawSide() = default;

std::vector<std::string> RawSide::column(const std::string &sql) const
{
    std::vector<std::string> values;
    if (m_pg) {
        for (const auto &row : m_pg->query(sql))
            values.push_back(row.at(0));
    } else {
        RawStatement statement(m_raw->handle(), sql);
        while (statement.step())
            values.push_back(statement.text(0));
    }
    return values;
}

std::vector<qint64> RawSide::page(const std::string &sql) const
{
    std::vector<qint64> ids;
    if (m_pg) {
        for (const auto &row : m_pg->query(sql))
            ids.push_back(std::stoll(row.at(0)));
    } else {
        RawStatement statement(m_raw->handle(), sql);
        for (const std::int64_t id : statement.readIds(false))
            ids.push_back(id);
    }
    return ids;
}

qint64 RawSide::number(const std::string &sql) const
{
    const std::vector<std::string> values = column(sql);
    return values.empty() ? qint64(0) : qint64(std::stoll(values.front()));
}

} // namespace tarvo::bench
