#pragma once

#include "platform/runtime/Result.h"

#include <QString>

#include <vector>

namespace tarvo::data {
class Session;
}

namespace tarvo::mail {

// One customer or contact person that a mass e-mail may go to.
struct MassMailCandidate final {
    bool marked = false;
    bool contact = false; // shown indented under its customer
    qint32 customerId = 0;
    qint32 contactId = 0;
    QString searchName;
    QString salutation;
    QString name;
    QString email;

    // "A12" or "B40": the entry of the recipient list.
    QString entry() const;
};

// The customers and contact persons a mass e-mail of a program may be sent to, and the recipient
// list ("|A12|B40|") that keeps the chosen ones.
class MassMailCandidates final {
  public:
    // The capacity of the stored recipient list.
    static constexpr int ListCapacity = 6192;

    // Customers in the order of their search names, each followed by its contact persons with an
    // address; disabled customers and those who bought only other programs are left out. The
    // marks come from `recipients`. company: the salutation of a company, as translated.
    static Result<std::vector<MassMailCandidate>> build(data::Session &session, qint64 programId,
                                                        const QString &recipients, const QString &company);
    // The list of the marked rows in list order, "|" when none is marked.
    static QString recipientList(const std::vector<MassMailCandidate> &candidates);
    static int markedCount(const std::vector<MassMailCandidate> &candidates);
    // The name as the list shows it: a company by last and first name, a person by first and last.
    static QString displayName(const QString &salutation, const QString &firstName, const QString &lastName,
                               const QString &company);
};

} // namespace tarvo::mail
