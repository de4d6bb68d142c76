#pragma once

#include "platform/data/FileDecl.h"
#include "platform/data/RecordLayout.h"
#include "platform/runtime/Result.h"

#include <QHash>
#include <QString>

#include <memory>

namespace tarvo::data {

class ErrorReporter;
class Session;
class Store;

// The data of one data folder as the dictionary declares it: the store and one shared layout
// per file. Each logical thread takes a Session of its own from it. A copy is another handle of
// the same data: the store and the layouts stay while any handle does, so that a worker's task
// that holds one (TaskSession) reads on after the handle it was made from went.
class Dictionary final {
  public:
    // Opens the store of the folder ("Tarvo.db" or the schema on the server named by
    // "Database.ini"); the store itself is checked on the first file opened.
    static Result<std::unique_ptr<Dictionary>> open(DictionaryDecl decl, const QString &dataFolder,
                                                    const QString &storeName = QStringLiteral("Tarvo"));
    Dictionary(const Dictionary &) = default;
    Dictionary &operator=(const Dictionary &) = delete;
    ~Dictionary();

    const DictionaryDecl &decl() const { return m_data->decl; }
    Store &store() const { return *m_data->store; }
    const QString &dataFolder() const { return m_data->folder; }
    // The shared layout of a file by label (case-insensitive); null when not declared.
    LayoutPtr layout(const QString &label) const;

    // Managers for one logical thread; cheap to make, each manager is built on first use.
    std::unique_ptr<Session> createSession(int context, ErrorReporter *reporter) const;

  private:
    struct Data {
        DictionaryDecl decl;
        QString folder;
        std::unique_ptr<Store> store;
        QHash<QString, LayoutPtr> layouts;
        ~Data();
    };
    explicit Dictionary(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}

    std::shared_ptr<const Data> m_data;
};

} // namespace tarvo::data
