/*
 * Checks that a column filter taken from a list cell survives the round trip through the "Last
 * Sort" text and is then listed by the void-filters window. Each case builds a filter over the
 * same four columns, sets one value filter, writes it with lastSortText, and restores that text
 * into a fresh filter. It then compares the filtered fields and the built filter expression, and
 * reads the one entry that active() reports. A second test combines two filters with a stale entry
 * and an empty entry, and checks how dates and long values are shown.
 */
#include "issues/IssueColumnFilters.h"

#include <gtest/gtest.h>

namespace tarvo::issues {

namespace {

using listext::XploreFilter;

// Only field and picture are set; every other member keeps its default.
listext::ColumnDefinition column(const char *field, const char *picture)
{
    listext::ColumnDefinition c;
    c.field = QLatin1String(field);
    c.picture = QLatin1String(picture);
    return c;
}

// The picture of each column decides its kind(), which filterOf hands to addField, so these four
// columns cover text, number and date filters.
const listext::ColumnDefinitions columns = {column("BUG:Status", "@s35"), column("BUG:ID", "n_10"),
                                            column("BUG:ReportedDate", "@D017B"),
                                            column("BUG:Description", "@s255")};

// Registers every column under its filterName(), which is the form active() reports back: the
// upper-cased label, such as "BUG:STATUS".
XploreFilter filterOf(const listext::ColumnDefinitions &defs)
{
    XploreFilter f;
    for (const listext::ColumnDefinition &c : defs)
        f.addField(c.filterName(), c.kind());
    return f;
}

// One row per operator: the filter to set, and the kept text, operator symbol and caption expected
// back.
struct FilterCase {
    const char *name;
    const char *field;
    XploreFilter::Operator op;
    const char *value;
    const char *lastSort; // the entry as "Last Sort" keeps it
    const char *shownOp;
    const char *caption; // how the void-filters window names the column
};

class IssueColumnFiltersCase : public ::testing::TestWithParam<FilterCase> {};

} // namespace

// Every filter taken from a cell is kept as "Last Sort" writes it, comes back the same, and is
// listed with its operator by the void-filters window.
TEST_P(IssueColumnFiltersCase, KeptAndRestoredAndListed)
{
    const FilterCase &c = GetParam();
    XploreFilter filter = filterOf(columns);
    // The field is given in mixed case, while the kept text and the listed entry carry it
    // upper-cased.
    filter.setValueFilter(QLatin1String(c.field), c.op, QString::fromUtf8(c.value), true);
    const QString text = IssueColumnFilters::lastSortText(filter);
    EXPECT_EQ(text, QString::fromUtf8(c.lastSort));

    XploreFilter restored = filterOf(columns);
    // A fresh filter is restored so that nothing set on the first one can carry over.
    IssueColumnFilters::restore(restored, text, true);
    ASSERT_EQ(restored.filteredFields(), filter.filteredFields());
    // The built expressions are compared as well, so restore must rebuild the same condition and
    // not just name the same fields.
    EXPECT_EQ(restored.buildFilter().value(), filter.buildFilter().value());

    const std::vector<ActiveFilter> active = IssueColumnFilters::active(restored, columns);
    ASSERT_EQ(active.size(), 1U);
    EXPECT_EQ(active.front().field, QString::fromLatin1(c.field).toUpper());
    EXPECT_EQ(active.front().op, QLatin1String(c.shownOp));
    EXPECT_EQ(active.front().caption, QLatin1String(c.caption));
}

// In the expected text each entry is the field, then °L:, °H: and °E: parts, ended by ¦: Greater
// fills °L:, Less fills °H:, Equal fills °E:, and NotEqual fills °E: with a leading ~.
INSTANTIATE_TEST_SUITE_P(
    Operators, IssueColumnFiltersCase,
    ::testing::Values(
        FilterCase{"Equal", "BUG:Status", XploreFilter::Operator::Equal, "Open", "BUG:STATUS°L:°H:°E:Open¦",
                   "=", "Status"},
        FilterCase{"NotEqual", "BUG:Status", XploreFilter::Operator::NotEqual, "New",
                   "BUG:STATUS°L:°H:°E:~New¦", "<>", "Status"},
        FilterCase{"Less", "BUG:ID", XploreFilter::Operator::Less, "100", "BUG:ID°L:°H:100°E:¦", "<", "ID"},
        FilterCase{"Greater", "BUG:ID", XploreFilter::Operator::Greater, "7", "BUG:ID°L:7°H:°E:¦", ">", "ID"},
        FilterCase{"PatternCharactersStayLiteral", "BUG:Description", XploreFilter::Operator::Equal, "*x<y",
                   "BUG:DESCRIPTION°L:°H:°E:*x<y¦", "=", "Description"}),
    [](const auto &info) { return std::string(info.param.name); });

// Two filters make two entries; a column the list no longer has, and empty entries, are left out;
// the window shows a date as a date and cuts a long value to 50 characters.
TEST(IssueColumnFilters, SeveralFiltersUnknownColumnsAndShownValues)
{
    // 80000 is a stored day number on the date column; the window must show it as a date with '/'
    // and not as this raw number.
    XploreFilter filter = filterOf(columns);
    filter.setValueFilter(QStringLiteral("BUG:REPORTEDDATE"), XploreFilter::Operator::Greater,
                          QStringLiteral("80000"), true);
    filter.setValueFilter(QStringLiteral("BUG:DESCRIPTION"), XploreFilter::Operator::Equal,
                          QString(60, QLatin1Char('a')), true);
    const QString text = IssueColumnFilters::lastSortText(filter);

    XploreFilter restored = filterOf(columns);
    // An entry for a column the list does not have, plus an empty entry (the second ¦), are put
    // before the real text; restore drops both and keeps the other two in order.
    IssueColumnFilters::restore(restored, QStringLiteral("BUG:GONE°L:1°H:°E:¦¦") + text, true);
    EXPECT_EQ(restored.filteredFields(),
              (QStringList{QStringLiteral("BUG:REPORTEDDATE"), QStringLiteral("BUG:DESCRIPTION")}));
    const std::vector<ActiveFilter> active = IssueColumnFilters::active(restored, columns);
    ASSERT_EQ(active.size(), 2U);
    EXPECT_NE(active[0].value, QStringLiteral("80000"));
    EXPECT_TRUE(active[0].value.contains(QLatin1Char('/'))) << active[0].value.toStdString();
    // The 60-character value is shown as its first 50 characters followed by "...".
    EXPECT_EQ(active[1].value, QString(50, QLatin1Char('a')) + QStringLiteral("..."));
    // A filter with no value filters set gives empty text.
    EXPECT_TRUE(IssueColumnFilters::lastSortText(filterOf(columns)).isEmpty());
}

} // namespace tarvo::issues
