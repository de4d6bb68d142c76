/*
 * Turns an XploreFilter's column filters into a stored text, restores them from that text, and
 * lists them as rows for display. Each filtered field becomes one entry: its upper-cased name and
 * then "L:", "H:" and "E:" parts, each part after a PartMark and the entry closed by EntryEnd.
 * partsOf is the step all three functions share: it maps literal and ranged filters alike to low,
 * high and equal parts. Restore turns a single part back into a literal filter, so a filter saved
 * by lastSortText comes back with the same operator.
 */
#include "issues/IssueColumnFilters.h"

#include "issues/IssueFieldCaption.h"
#include "platform/runtime/Picture.h"
#include "platform/runtime/Translator.h"

namespace tarvo::issues {

using listext::XploreFilter;

namespace {

// Restore splits on these characters, so they delimit entries and parts wherever they occur in the
// text.
const QChar EntryEnd(0xA6);
const QChar PartMark(0xB0);

// The filter's lower, upper and equality parts ("~" before a "not equal" value).
struct Parts final {
    QString low;
    QString high;
    QString equal;
};

Parts partsOf(const XploreFilter::ColumnFilter &c)
{
    Parts p;
    // A literal filter fills exactly one part, chosen by its operator: ">" low, "<" high, anything
    // else equal, where "<>" adds a leading "~"; op "<>" with text "5" gives equal "~5".
    if (c.literal) {
        if (c.op == QLatin1String(">"))
            p.low = c.text;
        else if (c.op == QLatin1String("<"))
            p.high = c.text;
        else
            p.equal = (c.op == QLatin1String("<>") ? QStringLiteral("~") : QString()) + c.text;
        return p;
    }
    // A ranged filter may fill several parts, each with the same text.
    if (c.low)
        p.low = c.text;
    if (c.high)
        p.high = c.text;
    if (c.middle)
        p.equal = c.text;
    return p;
}

} // namespace

QString IssueColumnFilters::lastSortText(const XploreFilter &filter)
{
    QString text;
    for (const QString &field : filter.filteredFields()) {
        const Parts p = partsOf(filter.columnFilter(field));
        // Field "status" with low "3" is written as "STATUS", then "L:3", "H:" and "E:" each after
        // a PartMark, then EntryEnd; empty parts are still written.
        text += field.toUpper() + PartMark + QStringLiteral("L:") + p.low + PartMark + QStringLiteral("H:") +
                p.high + PartMark + QStringLiteral("E:") + p.equal + EntryEnd;
    }
    return text;
}

void IssueColumnFilters::restore(XploreFilter &filter, const QString &text, bool upper)
{
    for (const QString &entry : text.split(EntryEnd, Qt::SkipEmptyParts)) {
        // A part that starts with none of the three prefixes is ignored; mid(2) drops the
        // two-character prefix.
        const QStringList parts = entry.split(PartMark);
        const QString field = parts.value(0).trimmed().toUpper();
        Parts p;
        for (const QString &part : parts.mid(1)) {
            const QString value = part.mid(2);
            if (part.startsWith(QLatin1String("L:")))
                p.low = value;
            else if (part.startsWith(QLatin1String("H:")))
                p.high = value;
            else if (part.startsWith(QLatin1String("E:")))
                p.equal = value;
        }
        // Entries without a name, or for a field the filter lacks, set nothing.
        if (field.isEmpty() || !filter.hasField(field))
            continue;
        // One set part becomes a literal value filter; two or three go through setFilter as a
        // range; an entry whose parts are all empty sets nothing.
        const int set = int(!p.low.isEmpty()) + int(!p.high.isEmpty()) + int(!p.equal.isEmpty());
        if (set == 1) {
            // A filter taken from a cell keeps comparing its value literally.
            if (!p.low.isEmpty())
                filter.setValueFilter(field, XploreFilter::Operator::Greater, p.low, upper);
            else if (!p.high.isEmpty())
                filter.setValueFilter(field, XploreFilter::Operator::Less, p.high, upper);
            else if (p.equal.startsWith(QLatin1Char('~')))
                filter.setValueFilter(field, XploreFilter::Operator::NotEqual, p.equal.mid(1), upper);
            else
                filter.setValueFilter(field, XploreFilter::Operator::Equal, p.equal, upper);
        } else if (set > 1) {
            filter.setFilter(field, p.low, p.high, p.equal);
        }
    }
}

std::vector<ActiveFilter> IssueColumnFilters::active(const XploreFilter &filter,
                                                     const listext::ColumnDefinitions &columns)
{
    std::vector<ActiveFilter> rows;
    for (const QString &field : filter.filteredFields()) {
        const Parts p = partsOf(filter.columnFilter(field));
        ActiveFilter row;
        row.field = field;
        QString value;
        // When several parts are set, the row shows only the first of low, high and equal: low "3"
        // with high "9" shows as "> 3".
        if (!p.low.isEmpty()) {
            row.op = QStringLiteral(">");
            value = p.low;
        } else if (!p.high.isEmpty()) {
            row.op = QStringLiteral("<");
            value = p.high;
        } else if (p.equal.startsWith(QLatin1Char('~'))) {
            row.op = QStringLiteral("<>");
            value = p.equal.mid(1);
        } else {
            row.op = QStringLiteral("=");
            value = p.equal;
        }
        QString picture;
        // If several columns match, the last one wins; its header, else its description, is
        // translated. With no match, the field's own caption is used.
        for (const listext::ColumnDefinition &c : columns)
            if (c.filterName() == field) {
                picture = c.picture;
                row.caption = translated(c.header.isEmpty() ? c.description : c.header);
            }
        if (row.caption.isEmpty())
            row.caption = issueFieldCaption(field);
        // For numeric pictures the value is parsed as an integer and formatted; text that does not
        // parse becomes 0.
        if (!picture.isEmpty() && listext::isNumericKind(listext::columnKindOfPicture(picture)))
            value = Picture::format(value.toLongLong(), picture);
        value = value.trimmed();
        // A value of 60 characters is shown as its first 50 followed by "...", 53 characters in
        // all.
        row.value = value.size() > 50 ? value.left(50) + QStringLiteral("...") : value;
        rows.push_back(row);
    }
    return rows;
}

} // namespace tarvo::issues
