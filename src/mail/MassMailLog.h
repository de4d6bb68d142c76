#pragma once

#include "platform/data/RecordLayout.h"
#include "platform/data/View.h"
#include "platform/query/RegisteredFile.h"
#include "platform/query/TextSearch.h"
#include "platform/runtime/Result.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tarvo::mail {

// The log entries of one mass e-mail as its list of sent mails reads, filters and searches them:
// only the entries logged for the mass e-mail, never those of an issue or a report that carry the
// same number, each told apart from the others by when it was sent.
class MassMailLog final {
  public:
    // The type under which the sending logs a mass e-mail.
    static constexpr int MassMailType = 99;

    // The list's own filter over EMails, with the mass e-mail's number bound under numberName().
    static QString filter();
    static QString numberName() { return QStringLiteral("MassMailID"); }
    // The fields that, beside EMA:ID, tell a tagged entry apart.
    static QStringList tagFields();
    // The field information the query and export library gets for EMails: one entry per memo,
    // then one per field in record order.
    static QString fieldInformation();
    static Result<query::RegisteredFile> registered(const data::LayoutPtr &emails);

    // The entries of the view that hold the text, by EMA:ID and the tag fields. The text is looked
    // for in the texts and the memo, and in the numbers, dates and times as the list shows them.
    static Result<std::vector<query::TextSearch::Key>> search(const data::View &view, const QString &text,
                                                              bool ignoreCase,
                                                              const query::TextSearch::Progress &progress);
};

} // namespace tarvo::mail
