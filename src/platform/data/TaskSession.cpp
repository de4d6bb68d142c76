#include "platform/data/TaskSession.h"

#include "platform/data/FileManager.h"
#include "platform/data/View.h"

namespace tarvo::data {

namespace {

// A view and the task session it reads through; the view goes first.
struct TaskView {
    TaskView(TaskSession own, const View &view) : task(std::move(own)), view(view, task.file(view.file())) {}
    TaskSession task;
    View view;
};

} // namespace

TaskSession::TaskSession(const Dictionary &dictionary, int context)
    : m_held(std::make_shared<Held>(dictionary, context))
{
}

TaskSession::TaskSession(const FileManager &file)
    : TaskSession(file.session().dictionary(), file.session().context())
{
    (void)this->file(file);
}

Store &TaskSession::store() const
{
    return m_held->session.store();
}

FileManager &TaskSession::file(const FileManager &file) const
{
    // The file's label is declared: `file` is a manager of it in a session of the same data.
    FileManager *own = m_held->session.file(file.layout().label());
    Q_ASSERT(own && own->layoutPtr() == file.layoutPtr());
    own->openLike(file);
    return *own;
}

std::shared_ptr<View> TaskSession::view(const View &view)
{
    auto held = std::make_shared<TaskView>(TaskSession(view.file()), view);
    return std::shared_ptr<View>(held, &held->view);
}

} // namespace tarvo::data
