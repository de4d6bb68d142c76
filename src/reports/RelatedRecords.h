#pragma once

#include "platform/data/Record.h"
#include "platform/runtime/Result.h"

#include <QString>

#include <optional>

namespace tarvo::data {
class Session;
}

namespace tarvo::reports {

// The records a printed issue or attachment brings along beside its own.
struct RelatedRecords {
    // An attachment's issue; not valid for an attachment of a program.
    data::Record issue;
    // The program of the issue, or of the attachment of a program: empty when it is not found.
    data::Record program;
};

// Where a print looks up the records that depend on each other, in one stated order: an attachment
// leads to its issue, an issue (or an attachment of no issue) to its program. The print job puts
// what it finds into its own records (PrintScope), where the layout's names read it; nothing here reads a
// buffer.
class RelatedLookup final {
  public:
    explicit RelatedLookup(data::Session &session);

    // The issue's program.
    RelatedRecords ofIssue(const data::Record &issue);
    // First the attachment's issue: the caller's copy when it is that issue, or else the stored
    // one; then the program of that issue, or the attachment's own program when it has no issue.
    RelatedRecords ofAttachment(const data::Record &attachment, const std::optional<data::Record> &issue);
    // The program of that ID, or an empty program record. The last one found is kept: the rows
    // of one program's issues read it once.
    const data::Record &program(qint64 programId);

    // A read that failed: the data file and the store's answer. A record that is not there is
    // none: it prints empty.
    struct Failure {
        QString label;
        Error error;
    };
    // The first read that failed since the last call; the records it gave are empty and must not
    // print as if there were none.
    std::optional<Failure> takeFailure();

  private:
    void failed(const QString &label, const Error &error);

    data::Session &m_session;
    data::Record m_program;
    std::optional<Failure> m_failure;
};

} // namespace tarvo::reports
