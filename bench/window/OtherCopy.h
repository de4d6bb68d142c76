#pragma once

#include "platform/net/NetKeys.h"

#include <QProcess>
#include <QString>

#include <chrono>
#include <memory>

namespace tarvo::bench {

// The other running copy of the data folder: a process of its own (this program with --copy) on
// the same store, which joins the folder's network as the program does (its heartbeat every
// second) and writes on cue. The waits for its answers take the window's events meanwhile.
class OtherCopy final {
  public:
    using Clock = std::chrono::steady_clock;
    OtherCopy(const QString &folder, const net::NetKeys &keys);
    ~OtherCopy();
    OtherCopy(const OtherCopy &) = delete;
    OtherCopy &operator=(const OtherCopy &) = delete;

    // The program's bookkeeping alone, as a copy writes it while its user works: a hold taken on an
    // issue and given back, a mail logged (another file) and its change notice, and on PostgreSQL a
    // write in another database of the same server. Nothing the issue list shows changes.
    void bookkeeping();
    // A change of one issue: the field's new text written as a form saves it, the file marked as
    // changed and the notice sent. Answers when the change was committed.
    Clock::time_point change(qint64 rowId, const QString &field, const QString &text);

    // The body of the copy's process (--copy): answers its cues from standard input.
    static int run(int argc, char **argv);

  private:
    // Sends a cue and takes the events until its answer comes.
    QByteArray ask(const QByteArray &cue);

    QProcess m_process;
};

} // namespace tarvo::bench
