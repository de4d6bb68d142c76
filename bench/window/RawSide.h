#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <string>
#include <vector>

namespace tarvo::bench {

class PgDb;
class RawDb;

// The raw side of the comparison: libpq on a folder kept on PostgreSQL, else the sqlite3 C API on
// the folder's issue file.
class RawSide final {
  public:
    RawSide(const QString &folder, const QString &databasePath);
    ~RawSide();
    RawSide(const RawSide &) = delete;
    RawSide &operator=(const RawSide &) = delete;

    // The connection of each store; the other is null.
    PgDb *pg() const { return m_pg.get(); }
    RawDb *raw() const { return m_raw.get(); }

    // The first column of each row, as texts.
    std::vector<std::string> column(const std::string &sql) const;
    // Reads every value of every row, as a list reads its page; the first column of each row.
    std::vector<qint64> page(const std::string &sql) const;
    // The first column of the first row as a number; 0 without rows.
    qint64 number(const std::string &sql) const;

  private:
    std::unique_ptr<PgDb> m_pg;
    std::unique_ptr<RawDb> m_raw;
};

} // namespace tarvo::bench
