#pragma once

#include <QFileInfo>
#include <QString>

#include <cstring>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace tarvo::test {

// Counts the times a file is saved whole, as the kernel saw it: a safe save makes a new file under
// the name each time (linked to the name, or renamed onto it). Watches from its construction.
class FileWrites final {
  public:
    explicit FileWrites(const QString &path)
        : m_name(QFileInfo(path).fileName().toLocal8Bit()), m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFileInfo(path).absolutePath().toLocal8Bit().constData(),
                              IN_CREATE | IN_MOVED_TO);
    }
    ~FileWrites()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileWrites(const FileWrites &) = delete;
    FileWrites &operator=(const FileWrites &) = delete;

    // The writes since the last call (or the construction); -1 when the kernel could not watch.
    int take()
    {
        if (m_fd < 0)
            return -1;
        int writes = 0;
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;)
            for (char *at = buffer; at < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                if (event->len > 0 && std::strcmp(event->name, m_name.constData()) == 0)
                    ++writes;
                at += sizeof(inotify_event) + event->len;
            }
        return writes;
    }

  private:
    QByteArray m_name;
    int m_fd;
};

} // namespace tarvo::test
