#pragma once

#include "platform/data/Record.h"

#include <QString>

#include <map>

namespace tarvo::data {
class Session;
}

namespace tarvo::reports {

// The records a print job's names read, one per data file ("Bugs", "Customer" ...): the job puts
// in what it prints, and the layout's names read it from here. It is the job's own: nothing of
// its caller's record buffers goes in or comes out.
class PrintScope final {
  public:
    explicit PrintScope(data::Session &session);

    // The file's record; blank, with the file's fields, until the job puts one in.
    const data::Record &record(const QString &label);
    void set(const QString &label, const data::Record &record);
    // Blank again, so that the next row shows nothing of the last one.
    void clear(const QString &label);

  private:
    data::Record &slot(const QString &label);

    data::Session &m_session;
    std::map<QString, data::Record> m_records; // a record stays where it is while others come
};

} // namespace tarvo::reports
