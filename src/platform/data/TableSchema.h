#pragma once

#include "platform/data/RecordLayout.h"
#include "platform/runtime/Result.h"

#include <QStringList>

#include <vector>

namespace tarvo::data {

class Connection;
class Store;

// The SQL table of one file as its declaration makes it: created with one index per key and
// those its lists sort and filter by, checked against the stored layout version, and converted
// in one transaction when the stored layout is older.
class TableSchema final {
  public:
    TableSchema(Connection &connection, const RecordLayout &layout);

    // Ready for use: code 2 when the table does not exist, 47 when it is not the declared
    // layout or is stored in a newer version than this program knows, or the store's error. The
    // table's write mark triggers made where missing (TableMarks), and the store told whether it
    // has them.
    Result<void> check();
    Result<void> create();

    // The ORDER BY/index term of one key component ("Status" COLLATE tarvo_ci DESC).
    static QString orderTerm(const RecordLayout &layout, int field, bool caseInsensitive, bool descending);
    static QString indexName(const QString &table, const QString &key);

  private:
    Result<void> checkLayout();
    QString columnDefinition(int field) const;
    struct Index {
        QString name;
        QString sql; // CREATE INDEX IF NOT EXISTS
    };
    Index index(const QString &name, const QStringList &terms, bool unique) const;
    // One per declared key.
    std::vector<Index> keyIndexes() const;
    // Those of the fields lists sort and filter by (FileDecl::listIndexes).
    std::vector<Index> listIndexes() const;
    // Every index of the file, those that exist already left as they are.
    Result<void> createIndexes();
    // The lists' indexes of a file made before they were declared, in one transaction.
    Result<void> createMissingListIndexes();
    Result<int> storedVersion();
    Result<void> upgrade(const QStringList &oldColumns);
    Result<void> setVersion();

    Connection &m_connection;
    Store &m_store;
    const RecordLayout &m_layout;
};

} // namespace tarvo::data
