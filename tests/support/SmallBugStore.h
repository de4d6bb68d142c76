#pragma once

#include "platform/data/Dictionary.h"
#include "platform/data/ErrorReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "support/TempDir.h"

#include <QString>

#include <memory>

namespace tarvo::test {

// Reports nothing: the tests look at the results themselves.
class SilentReporter final : public data::ErrorReporter {
  public:
    int report(const data::FileError &) override { return 0; }
};

// One file "Bugs" (prefix BUG): ID (@n_7), Status (@s20), Priority (@n3) and Description
// (@s100), with the unique key KeyID on ID, descending when asked.
data::DictionaryDecl smallBugDictionary(bool descendingId = false);

// The small store in a folder of its own, its file "Bugs" open; check ok() before use.
class SmallBugFolder final {
  public:
    SmallBugFolder();
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    data::FileManager &bugs() const { return *m_bugs; }

  private:
    TempDir m_dir;
    SilentReporter m_reporter;
    std::unique_ptr<data::Dictionary> m_dictionary;
    std::unique_ptr<data::Session> m_session;
    data::FileManager *m_bugs = nullptr;
    QString m_error;
};

} // namespace tarvo::test
