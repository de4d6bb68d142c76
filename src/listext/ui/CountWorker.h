#pragma once

#include "platform/runtime/Result.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QThread;

namespace tarvo::listext::ui {

// Runs counts of a list on threads of their own and hands each answer back on the thread that
// started it, when its events are processed. A worker destroyed while a count runs waits for it and
// drops its answer.
class CountWorker final : public QObject {
  public:
    using Job = std::function<Result<qint64>()>;
    using Done = std::function<void(const Result<qint64> &)>;

    explicit CountWorker(QObject *parent = nullptr);
    ~CountWorker() override;

    void start(Job job, Done done);

  private:
    // Joins the threads that have ended.
    void reap();

    std::vector<std::unique_ptr<QThread>> m_threads;
};

} // namespace tarvo::listext::ui
