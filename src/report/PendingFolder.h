#pragma once

#include "platform/runtime/Result.h"

#include <QString>

#include <memory>

namespace tarvo::report {

// The folder an export's files wait in under their pending names, held open while they may be
// there: a file that is not put in place is removed from that folder wherever it was moved
// meanwhile, never looked up again by a path that may now lead elsewhere or nowhere.
class PendingFolder final {
  public:
    // The folder as the path names it now; an error says why it cannot be held.
    static Result<std::shared_ptr<PendingFolder>> open(const QString &path);
    ~PendingFolder();
    PendingFolder(const PendingFolder &) = delete;
    PendingFolder &operator=(const PendingFolder &) = delete;

    // The path the folder had when it was opened.
    const QString &path() const { return m_path; }
    // A new file of that name in the folder, opened for writing, made as any file of the user is
    // (the mode the user's umask leaves); -1 with errno set when it cannot be made (EEXIST: the
    // name is taken).
    int create(const QString &name) const;
    // The file of that name in the folder, opened for writing anew (emptied); -1 with errno set
    // when it is not there.
    int reopen(const QString &name) const;
    // Removes the file of that name from the folder, wherever the folder is now.
    void remove(const QString &name) const;

  private:
    PendingFolder(int handle, const QString &path) : m_handle(handle), m_path(path) {}

    int m_handle;
    QString m_path;
};

} // namespace tarvo::report
