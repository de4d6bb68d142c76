#include "report/PendingFolder.h"

#include "report/ResultCode.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tarvo::report {

Result<std::shared_ptr<PendingFolder>> PendingFolder::open(const QString &path)
{
    // A handle that only names the folder: it needs no right to read the folder's list, only to
    // pass through it, as writing a file in it does.
    const int handle = ::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) {
        return makeError(ResultCode::PrinterError, QString::fromLocal8Bit(std::strerror(errno)));
    }
    return std::shared_ptr<PendingFolder>(new PendingFolder(handle, path));
}

PendingFolder::~PendingFolder()
{
    ::close(m_handle);
}

int PendingFolder::create(const QString &name) const
{
    return ::openat(m_handle, QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    0666);
}

int PendingFolder::reopen(const QString &name) const
{
    return ::openat(m_handle, QFile::encodeName(name).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
}

void PendingFolder::remove(const QString &name) const
{
    (void)::unlinkat(m_handle, QFile::encodeName(name).constData(), 0);
}

} // namespace tarvo::report
