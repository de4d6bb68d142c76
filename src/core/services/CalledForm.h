#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace tarvo {
class Context;
}

namespace tarvo::data {
class Session;
}

namespace tarvo::core {

// What runs after a form called through a service has closed, given the response it left
// (1 completed, 2 cancelled).
using FormDone = std::function<void(int response)>;
// The same for a form of one record of a program: also the row (its number in the file) of the
// record the form stored, so that a caller can go to a record just added; 0 when it stored none.
using RecordFormDone = std::function<void(int response, qint64 row)>;

// What a form of one record of a program opens (a note, an attachment, a program, a release, a
// program file): for a change, view or delete the row (its number in the file) of the record; for
// an insert the program the new record belongs to (for a program its parent, 0 for one at the
// top) and, for a release or a program file, the name it starts with.
struct SubRecordCall final {
    qint64 row = 0;
    qint64 programId = 0;
    QString name{};
};

// The caller's context of a form called through a service, with its data files. Without them the
// user is told, `done` gets Cancelled and the result is null.
struct CalledForm final {
    Context *context = nullptr;
    data::Session *session = nullptr;

    static CalledForm of(int contextNumber, const FormDone &done);
    explicit operator bool() const { return context && session; }
};

} // namespace tarvo::core
