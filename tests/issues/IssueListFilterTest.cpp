/*
 * Checks IssueListFilter in two ways. A plain table test checks that the selected program,
 * release, program file, tab and fixed switch choose an order number, index key, range and extra
 * filter text. A store test takes limitFilter(), parses it with the expression parser, turns it
 * into SQL for the store's dialect, and checks which issue IDs a view over Bugs lets through. The
 * helper binds SecP and MAK as names, so the filter text can refer to the allowed programs and the
 * user's code only through those bindings.
 */
#include "issues/IssueListFilter.h"

#include "core/dictionary/TarvoStoreTest.h"
#include "issues/IssueFields.h"
#include "platform/data/View.h"
#include "platform/data/expr/Expression.h"

namespace tarvo::issues {

namespace {

using Range = IssueListFilter::Order::Range;

// One row of the order table: first the filter inputs, then the Order that f.order() must return
// for them.
struct OrderCase {
    qint64 prgId;
    const char *release;
    const char *programFile;
    int tab;
    bool fixed;
    int number;
    const char *key;
    Range range;
    const char *filter;
};

class IssueListFilterTest : public test::TarvoStoreTest {
  protected:
    // The IDs the limit filter lets through, with the user's code and program limits.
    std::vector<qint64> visible(const IssueListFilter &filter, const QString &mak)
    {
        data::FileManager &bugs = fm(QStringLiteral("Bugs"));
        // registeredIssues supplies the issue columns the expression may name, and its result must
        // be ok before addColumns uses it.
        auto file = registeredIssues(bugs.layoutPtr());
        EXPECT_TRUE(file.ok());
        data::expr::NameTable names;
        file->addColumns(names);
        // SecP comes from the filter and MAK is the user's code for this call, so each call can
        // test a different user against the same filter.
        names.bind(QStringLiteral("SecP"), filter.secP);
        names.bind(QStringLiteral("MAK"), mak);
        data::View view(bugs, QStringLiteral("BUG:KeyID"));
        const QString text = filter.limitFilter();
        // An empty filter text means no limit, so the view stays unfiltered and returns every row.
        if (!text.isEmpty()) {
            auto expression = data::expr::Expression::parse(text, names);
            EXPECT_TRUE(expression.ok()) << expression.error().message.toStdString();
            auto sql = expression->toSql(m_dict->store().dialect().expressions(), names);
            EXPECT_TRUE(sql.ok()) << sql.error().message.toStdString();
            view.setFilter(*sql);
        }
        // At most 100 rows are read, which is ample for the five issues the test adds.
        auto rows = view.rowsAfter(nullptr, 100);
        EXPECT_TRUE(rows.ok());
        std::vector<qint64> ids;
        for (const auto &r : *rows)
            ids.push_back(r.integer(QStringLiteral("ID")));
        // Sorting lets the result be compared with a literal list, whatever order the view
        // returns.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

} // namespace

TEST(IssueListOrderTest, ChoosesTheOrderOfTheSelectionTabAndSwitch)
{
    // In row 1 there is no program, tab 1 is used and fixed issues are hidden, which gives order 1
    // with filter "(BUG:Gray=0 and BUG:Category=T)". Showing fixed issues drops the Gray part, as
    // rows 2 and 7 show. Without a program, the release and program file are ignored (row 4). A
    // release of only spaces counts as none (last row).
    const OrderCase cases[] = {
        {0, "", "", 1, false, 1, "BUG:KeyGrayCategoryID", Range::None, "(BUG:Gray=0 and BUG:Category=T)"},
        {0, "", "", 3, true, 2, "BUG:KeyCategoryID", Range::Category, ""},
        {0, "", "", 5, false, 3, "BUG:KeyGrayID", Range::None, "(BUG:Gray=0)"},
        {0, "1.0", "main.cpp", 5, true, 4, "BUG:KeyID", Range::None, ""},
        {4, "1.0", "main.cpp", 2, false, 5, "BUG:KeyPrgIDProgramfileGrayCategoryID", Range::ProgramFile,
         "(BUG:Gray=0 and BUG:Category=T)"},
        {4, "", "main.cpp", 5, true, 8, "BUG:KeyPrgIDProgramfileID", Range::ProgramFile, ""},
        {4, "1.0", "", 1, true, 10, "BUG:KeyPrgIDVersionCategoryID", Range::Release, "(BUG:Category=T)"},
        {4, "1.0", "", 5, false, 11, "BUG:KeyPrgIDVersionGrayID", Range::Release, "(BUG:Gray=0)"},
        {4, "", "", 4, false, 13, "BUG:KeyPrgIDGrayCategoryID", Range::Program,
         "(BUG:Gray=0 and BUG:Category=T)"},
        {4, "  ", "", 5, true, 16, "BUG:KeyPrgIDID", Range::Program, ""},
    };
    for (const OrderCase &c : cases) {
        IssueListFilter f;
        f.prgId = c.prgId;
        f.release = QLatin1String(c.release);
        f.programFile = QLatin1String(c.programFile);
        f.tab = c.tab;
        f.showFixed = c.fixed;
        const IssueListFilter::Order o = f.order();
        EXPECT_EQ(o.number, c.number) << c.key;
        EXPECT_EQ(o.key, QLatin1String(c.key)) << c.number;
        EXPECT_EQ(o.range, c.range) << c.number;
        EXPECT_EQ(o.filter, QLatin1String(c.filter)) << c.number;
    }
    // Order number 17 has no entry, so it yields an empty key.
    EXPECT_EQ(IssueListFilter::order(17).key, QString());
}

TEST_P(IssueListFilterTest, LimitsToAllowedProgramsAndTheUsersWholeCode)
{
    // The expected lists show these issues receive IDs 1 to 5 in this order. Several persons are
    // joined by a bar.
    const std::pair<int, const char *> issues[] = {
        {3, "MAX|ABC"}, {7, "abc"}, {9, "AB"}, {7, ""}, {3, "XY|max"}};
    for (const auto &[program, persons] : issues)
        add(QStringLiteral("Bugs"), {{QStringLiteral("PrgID"), program},
                                     {QStringLiteral("AllResponsiblePersons"), QLatin1String(persons)}});
    IssueListFilter filter;
    // With no SecP and onlyMine off, every issue is visible.
    EXPECT_EQ(visible(filter, QStringLiteral("AB")), (std::vector<qint64>{1, 2, 3, 4, 5}));

    // With SecP listing programs 3 and 7 between bars, issue 3, which belongs to program 9, drops
    // out.
    filter.secP = QStringLiteral("|3|7|");
    EXPECT_EQ(visible(filter, QStringLiteral("AB")), (std::vector<qint64>{1, 2, 4, 5}));
    filter.prgId = 9; // a selected program: the tree already shows only the programs allowed
    EXPECT_EQ(visible(filter, QStringLiteral("AB")), (std::vector<qint64>{1, 2, 3, 4, 5}));

    filter.onlyMine = true;
    // A whole entry, without regard to case: "AB" is not "ABC".
    EXPECT_EQ(visible(filter, QStringLiteral("ab")), (std::vector<qint64>{3}));
    // "ABC" matches issue 1's "ABC" entry and issue 2's "abc", but not issue 3's "AB".
    EXPECT_EQ(visible(filter, QStringLiteral("ABC")), (std::vector<qint64>{1, 2}));
    // A code longer than the stored initials finds the issues stored under them.
    EXPECT_EQ(visible(filter, QStringLiteral("Maxwell")), (std::vector<qint64>{1, 5}));
    // With no program selected the SecP limit applies again, and both Maxwell issues are in
    // programs 3 and 7.
    filter.prgId = 0;
    EXPECT_EQ(visible(filter, QStringLiteral("Maxwell")), (std::vector<qint64>{1, 5}));
    filter.secP = QStringLiteral("|7|9|");
    // Program 3 is now not allowed, so the program limit and the user limit together leave
    // nothing.
    EXPECT_EQ(visible(filter, QStringLiteral("Maxwell")), (std::vector<qint64>{}));
}

TARVO_REAL_STORE_SUITE(IssueListFilterTest);

} // namespace tarvo::issues
