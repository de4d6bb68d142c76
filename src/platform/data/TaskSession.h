#pragma once

#include "platform/data/Dictionary.h"
#include "platform/data/Session.h"

#include <memory>

namespace tarvo::data {

class FileManager;
class Store;
class View;

// What a worker's task reads with: a session of its own, made where the task is made (on the
// window's thread) and held by the task, never a window's session or manager, which go with their
// context while the task may still run. It holds a handle of the dictionary, so that the store
// (and with it the connection the task opens on its thread) and the layouts stay as long as the
// task does: a task left running after the wait for its end reads on what it holds. It has no
// error reporter (a worker shows no message): every error comes back as a value. Copies share the
// session, which one task uses at a time.
class TaskSession final {
  public:
    // A session of the dictionary's data; `context` names its holds.
    explicit TaskSession(const Dictionary &dictionary, int context = 0);
    // A session of the data of the manager's session, whose manager of that file is open where
    // `file` is.
    explicit TaskSession(const FileManager &file);

    Session &session() const { return m_held->session; }
    Store &store() const;
    // This session's manager of the file that `file` (another session's manager) manages, open
    // where `file` is: the table that one checked is not checked again on the task's thread.
    FileManager &file(const FileManager &file) const;

    // A copy of the view for a task: it reads through the manager of a task session of its own,
    // which the pointer holds with it.
    static std::shared_ptr<View> view(const View &view);

  private:
    struct Held {
        Held(const Dictionary &data, int context) : dictionary(data), session(dictionary, context, nullptr) {}
        Dictionary dictionary;
        Session session;
    };
    std::shared_ptr<Held> m_held;
};

} // namespace tarvo::data
