#pragma once

#include <QString>

namespace tarvo::core {

// RefreshNotices: tells every running copy, this one too, which data files changed.
class RefreshNotices {
  public:
    virtual ~RefreshNotices() = default;
    // files: labels each between vertical bars, e.g. "|Bugs|Attachments|".
    virtual void sendRefresh(const QString &files, int flag = 0) = 0;
    // Asked by a watching window on an event with the date and time of its last read and its
    // own watched labels; true when it must read again (date and time are then brought up to now).
    virtual bool needsRefresh(int event, qint32 &date, qint32 &time, const QString &watched) = 0;
};

} // namespace tarvo::core
