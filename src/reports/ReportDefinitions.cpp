/*
 * Keeps the print definitions of each report type numbered 1..n in PRN:SORT, and maps stored
 * choice words in either language to English. Definitions are read through the key over type and
 * sort. move and closeGap open their own write transaction, read the type's definitions, reorder
 * them and hand the list to renumber; they commit only if every write succeeded. placeNew writes
 * inside a transaction the caller already has open. renumber holds each row before writing it and
 * moves rows in two passes.
 */
#include "reports/ReportDefinitions.h"

#include "core/lists/FileWriting.h"
#include "core/lists/ReadKeyOrder.h"
#include "core/services/ReportServices.h"
#include "platform/data/ChangeCheck.h"
#include "platform/data/FileManager.h"
#include "platform/data/RelationManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"

#include <algorithm>

namespace tarvo::reports {

namespace {

const QString DefinitionSort = QStringLiteral("PRN:SORT");
const QString DefinitionType = QStringLiteral("PRN:TYPE");
const QString DefinitionsKey = QStringLiteral("PRN:KeyTypeSort");

} // namespace

ReportDefinitions::ReportDefinitions(data::Session &session) : m_session(session) {}

core::ReportType ReportDefinitions::listType(core::ReportType reportType)
{
    // The current issue's report shares the list of the issue reports; every other type maps to
    // itself.
    return reportType == core::ReportType::CurrentIssueOnly ? core::ReportType::Issues : reportType;
}

QString ReportDefinitions::outputWord(const QString &stored)
{
    return choiceWord(stored, QStringLiteral("Printer|Preview|File|HTML|MHTML|RTF|JPEG|BMP|EMF|PDF"));
}

QString ReportDefinitions::choiceWord(const QString &stored, const QString &englishChoices)
{
    // The translation table is built once, on first use, and shared by every later call.
    static const Translator german = [] {
        Translator t;
        t.addTable();
        return t;
    }();
    const QString word = Text::clip(stored);
    const QStringList english = englishChoices.split(QLatin1Char('|'));
    // The whole choice string is translated and then split, so the German word at index i stands
    // for the English word at the same index.
    const QStringList inGerman = german.translate(englishChoices).split(QLatin1Char('|'));
    for (qsizetype i = 0; i < english.size(); ++i) {
        if (word.compare(english[i], Qt::CaseInsensitive) == 0 ||
            word.compare(inGerman.value(i), Qt::CaseInsensitive) == 0) {
            return english[i];
        }
    }
    // A word found in neither language comes back clipped but otherwise as stored.
    return word;
}

QString ReportDefinitions::printTypeText(qint64 printType)
{
    switch (printType) {
    case 1:
        return QStringLiteral("List");
    case 2:
        return QStringLiteral("Card");
    case 3:
        return QStringLiteral("Label");
    default:
        return {};
    }
}

Result<std::vector<data::Record>> ReportDefinitions::definitions(qint32 type) const
{
    std::vector<data::Record> rows;
    // Only rows whose key starts with the type are read, in key order. A failed read is returned
    // as the error.
    if (auto failed = core::readKeyOrder(m_session, Label, DefinitionsKey, {type},
                                         [&rows](const data::Record &r) { rows.push_back(r); }))
        return *failed;
    return rows;
}

Result<bool> ReportDefinitions::move(qint32 type, qint64 rowId, int step)
{
    auto writing = core::FileWriting::begin(m_session, Label);
    if (!writing)
        return writing.error();
    auto read = definitions(type);
    if (!read)
        return read.error();
    std::vector<data::Record> order = std::move(read).value();
    // The row is found by row ID rather than by sort, so a gap in the numbering does no harm.
    const auto found = std::find_if(order.begin(), order.end(),
                                    [rowId](const data::Record &r) { return r.rowId() == rowId; });
    if (found == order.end())
        return false;
    const auto at = found - order.begin();
    // Only the sign of step counts: a negative value moves up, zero or a positive value moves
    // down. Example: with the order A, B, C, moving C up gives at = 2 and other = 1, and after
    // renumbering C holds 2 and B holds 3.
    const auto other = at + (step < 0 ? -1 : 1);
    // At either end of the list nothing is written and nothing is committed.
    if (other < 0 || other >= std::ptrdiff_t(order.size()))
        return false;
    std::swap(order[size_t(at)], order[size_t(other)]);
    if (auto written = renumber(std::move(order)); !written)
        return written.error();
    if (auto committed = writing->transaction->commit(); !committed)
        return committed.error();
    return true;
}

Result<qint32> ReportDefinitions::placeNew(data::Record &inserted, qint32 after)
{
    // This read runs inside the caller's transaction, so the inserted row is among the results. It
    // is taken out by row ID before it is placed.
    auto read = definitions(qint32(inserted.integer(DefinitionType)));
    if (!read)
        return read.error();
    std::vector<data::Record> order;
    for (data::Record &r : read.value())
        if (r.rowId() != inserted.rowId())
            order.push_back(std::move(r));
    const auto place = std::find_if(order.begin(), order.end(), [after](const data::Record &r) {
        return r.integer(DefinitionSort) > after;
    });
    // Example: with sorts 1, 2, 3 and after = 2, the search stops at the row with sort 3 at index
    // 2. The new row gets sort 3 and the old third row becomes 4; after = 0 gives sort 1, and
    // after = 5 gives sort 4.
    const qint32 sort = qint32(place - order.begin()) + 1;
    order.insert(place, inserted);
    if (auto written = renumber(std::move(order)); !written)
        return written.error();
    // The caller's buffer holds the row as written now.
    inserted.setValue(DefinitionSort, sort);
    data::FileManager *file = m_session.file(Label);
    if (auto again = file->fetchRow(inserted.rowId(), inserted); !again)
        return again.error();
    return sort;
}

Result<void> ReportDefinitions::closeGap(qint32 type)
{
    auto writing = core::FileWriting::begin(m_session, Label);
    if (!writing)
        return writing.error();
    auto read = definitions(type);
    if (!read)
        return read.error();
    if (auto written = renumber(std::move(read).value()); !written)
        return written;
    return writing->transaction->commit();
}

Result<int> ReportDefinitions::layoutUsers(const QString &fileName) const
{
    const QString name = Text::clip(fileName);
    int users = 0;
    // A blank name counts no users and reads nothing.
    if (name.isEmpty())
        return users;
    // The empty prefix reads the definitions of every type, and their clipped file names are
    // compared.
    if (auto failed = core::readKeyOrder(m_session, Label, DefinitionsKey, {}, [&](const data::Record &r) {
            if (Text::clip(r.text(QStringLiteral("PRN:FILENAME"))) == name)
                ++users;
        }))
        return *failed;
    return users;
}

Result<void> ReportDefinitions::renumber(std::vector<data::Record> order)
{
    data::RelationManager *relations = m_session.relations(Label);
    if (!relations)
        return makeError(2, QStringLiteral("The file %1 is not declared").arg(Label));
    // A definition another user deleted meanwhile takes no number; the others are held from here on.
    data::FileManager &file = relations->file();
    std::vector<data::Record> there;
    for (data::Record &r : order) {
        data::Record current = file.newRecord();
        // Each row is held before it is written. A row that is no longer there is dropped, and the
        // later rows close up behind it.
        auto found = data::ChangeCheck::fetchHeldIfThere(file, r.rowId(), current);
        if (!found)
            return found.error();
        if (*found)
            there.push_back(std::move(r));
    }
    order = std::move(there);
    // The rows as read serve as the old image each update is checked against; each one is replaced
    // by the row as written.
    std::vector<data::Record> stored = order;
    // In pass one, each row not yet on its number moves to a sort counting down from just below
    // ParkingSort. That way no write in pass two lands on a sort that another row of the list
    // still holds. A row already at ParkingSort, such as one placed by placeNew, skips this pass.
    qint32 park = ParkingSort - 1;
    for (size_t i = 0; i < order.size(); ++i) {
        data::Record &r = order[i];
        if (r.integer(DefinitionSort) == qint64(i + 1) || r.integer(DefinitionSort) == ParkingSort)
            continue;
        r.setValue(DefinitionSort, park--);
        if (auto w = relations->update(r, stored[i]); !w)
            return w;
        stored[i] = r;
    }
    // Example: A, C, B holding 1, 3, 2. Pass one parks C at ParkingSort - 1 and B at ParkingSort -
    // 2, then pass two gives C sort 2 and B sort 3; A is written in neither pass.
    for (size_t i = 0; i < order.size(); ++i) {
        data::Record &r = order[i];
        if (r.integer(DefinitionSort) == qint64(i + 1))
            continue;
        r.setValue(DefinitionSort, qint32(i + 1));
        if (auto w = relations->update(r, stored[i]); !w)
            return w;
        stored[i] = r;
    }
    return {};
}

} // namespace tarvo::reports
