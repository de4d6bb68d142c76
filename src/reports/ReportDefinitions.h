#pragma once

#include "core/services/ReportServices.h"
#include "platform/data/Record.h"
#include "platform/runtime/Result.h"

#include <QString>

#include <limits>
#include <vector>

namespace tarvo::data {
class Session;
}

namespace tarvo::reports {

// The report definitions (file Print) of one report type, numbered 1..n by their sort. Every
// change of the numbering is written in one transaction through the checked path and the file's
// relations, so the sent mails of a definition move with it and a failure leaves the list as it
// was.
class ReportDefinitions final {
  public:
    static inline const QString Label = QStringLiteral("Print");
    // The sort a definition holds while the numbering around it changes.
    static constexpr qint32 ParkingSort = std::numeric_limits<qint32>::max();

    explicit ReportDefinitions(data::Session &session);

    // The type a report list shows for the type it was called with (the current issue's report
    // is an issue report).
    static core::ReportType listType(core::ReportType reportType);
    // "List", "Card" or "Label" for a PRN:PrintType (untranslated; empty for another value).
    static QString printTypeText(qint64 printType);
    // The English word of a stored PRN:Output ("Printer", "Preview", "File", or the export format
    // as stored): a definition keeps the word of the language it was written in, and a folder
    // switched to the other language must still print it the same way.
    static QString outputWord(const QString &stored);
    // The English word of a stored choice of one of the form's lists ("b/w|256 Colors|24bit|32bit"),
    // written in either language; the stored word itself when the list does not hold it.
    static QString choiceWord(const QString &stored, const QString &englishChoices);

    // The definitions of the type in their order.
    Result<std::vector<data::Record>> definitions(qint32 type) const;
    // Exchanges the definition with its neighbour above (step -1) or below (+1); false, and
    // nothing written, when there is none.
    Result<bool> move(qint32 type, qint64 rowId, int step);
    // Inside the transaction that wrote `inserted` (with any sort not in use, ParkingSort for
    // one): places it right after the definition with sort `after` (first when `after` is below
    // 1, last when no definition has a higher sort) and moves the later ones down. The answer is
    // its sort.
    Result<qint32> placeNew(data::Record &inserted, qint32 after);
    // Numbers the type's definitions 1..n again, closing the gap a deleted one left.
    Result<void> closeGap(qint32 type);
    // How many definitions, of any type, use the layout file (its name as stored, clipped).
    Result<int> layoutUsers(const QString &fileName) const;

  private:
    // Writes `order` numbered 1..n (each row read before, `stored` as read) inside the open
    // transaction: first every row that changes steps aside above the list, then takes its place.
    Result<void> renumber(std::vector<data::Record> order);

    data::Session &m_session;
};

} // namespace tarvo::reports
