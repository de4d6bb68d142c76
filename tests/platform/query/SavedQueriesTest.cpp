/*
 * Checks how query conditions become filter text and how saved filters are kept per browse key. A
 * fixture builds a record layout from the first file of the test dictionary, registers it and
 * fills a name table with its columns. Every expression the code under test writes, stores or
 * checks is parsed against those same names. The first test turns conditions into expressions, the
 * second saves, lists, chooses and removes queries in a temporary folder, and the third checks the
 * position and wording of a refused filter.
 */
#include "platform/query/SavedQueries.h"

#include "QueryFileSupport.h"
#include "platform/data/expr/Expression.h"
#include "platform/query/QueryCondition.h"
#include "platform/runtime/Translator.h"

namespace tarvo::query {

namespace {

using Op = QueryCondition::Op;

class QueryFixture : public ::testing::Test {
  protected:
    // The layout must exist before RegisteredFile takes it. addColumns then fills m_names, which
    // every test passes on to parse, save, choose and filterFault.
    void SetUp() override
    {
        m_layout = data::RecordLayout::make(test::taskDictionary().files.front());
        m_file = std::make_unique<RegisteredFile>(m_layout);
        m_file->addColumns(m_names);
    }
    data::LayoutPtr m_layout;
    std::unique_ptr<RegisteredFile> m_file;
    data::expr::NameTable m_names;
    // Folder the SavedQueries objects store into; both keys in the second test share it.
    test::TempDir m_dir;
};

} // namespace

TEST_F(QueryFixture, ConditionsBecomeExpressionsWithValuesAsLiterals)
{
    struct Case {
        std::vector<QueryCondition> conditions;
        bool anyOf;
        QString expected;
    };
    // The expected texts show the rules. A field named without a prefix gets TSK:, and a quote in
    // a value is doubled so "O'Brien') OR (1=1" stays one literal. A number value is trimmed and
    // left unquoted. Conditions are wrapped in parentheses only when there are several, and anyOf
    // picks OR over AND. Contains with the fourth member true puts UPPER on both sides, and an
    // empty value becomes ''.
    const Case cases[] = {
        {{{QStringLiteral("Title"), Op::Equal, QStringLiteral("O'Brien') OR (1=1")}},
         false,
         QStringLiteral("TSK:Title = 'O''Brien'') OR (1=1'")},
        {{{QStringLiteral("TSK:Priority"), Op::GreaterOrEqual, QStringLiteral(" 3 ")},
          {QStringLiteral("Title"), Op::Contains, QStringLiteral("bug"), true}},
         false,
         QStringLiteral("(TSK:Priority >= 3) AND (INSTRING(UPPER('bug'),UPPER(TSK:Title),1,1))")},
        {{{QStringLiteral("Priority"), Op::Less, QStringLiteral("2")},
          {QStringLiteral("Notes"), Op::NotEqual, QString()}},
         true,
         QStringLiteral("(TSK:Priority < 2) OR (TSK:Notes <> '')")},
    };
    for (const Case &c : cases) {
        auto text = QueryCondition::expression(*m_file, c.conditions, c.anyOf);
        ASSERT_TRUE(text.ok()) << text.error().message.toStdString();
        EXPECT_EQ(*text, c.expected);
        // The produced text must also parse against the fixture's names, so a generated filter is
        // one the saved-query store would accept.
        EXPECT_TRUE(data::expr::Expression::parse(*text, m_names).ok()) << text->toStdString();
    }

    // Values that do not fit their field, and contains on a number, are refused.
    const std::vector<QueryCondition> refused[] = {
        {{QStringLiteral("Priority"), Op::Equal, QStringLiteral("high")}},
        {{QStringLiteral("Due"), Op::Less, QStringLiteral("31/02/2024x")}},
        {{QStringLiteral("Priority"), Op::Contains, QStringLiteral("1")}},
        {{QStringLiteral("Colour"), Op::Equal, QStringLiteral("red")}},
    };
    // Each is refused for its own reason: a word for the number field Priority, a date with a
    // trailing character, Contains on a number, and a field the file lacks. The two-argument call
    // leaves anyOf at its default.
    for (const auto &conditions : refused)
        EXPECT_FALSE(QueryCondition::expression(*m_file, conditions).ok())
            << conditions[0].value.toStdString();
}

TEST_F(QueryFixture, SavedQueriesKeepValidFiltersPerKey)
{
    // Two stores share one folder under different keys; other keeps its single entry, so one key
    // never lists the other's queries.
    SavedQueries bugs(m_dir.path(), QStringLiteral("BROWSEBUGS"));
    SavedQueries other(m_dir.path(), QStringLiteral("BROWSECUSTOMER"));
    ASSERT_TRUE(bugs.save({QStringLiteral("Urgent"), QStringLiteral("TSK:Priority >= 4")}, m_names).ok());
    ASSERT_TRUE(bugs.save({QStringLiteral("Open"), QStringLiteral("TSK:Done = 0")}, m_names).ok());
    ASSERT_TRUE(other.save({QStringLiteral("Mine"), QStringLiteral("TSK:Title = 'x'")}, m_names).ok());
    // The same description replaces; a filter that does not parse is never stored.
    ASSERT_TRUE(bugs.save({QStringLiteral("urgent"), QStringLiteral("TSK:Priority = 5")}, m_names).ok());
    EXPECT_FALSE(bugs.save({QStringLiteral("Broken"), QStringLiteral("TSK:Colour = 1")}, m_names).ok());
    // A description made only of spaces is refused like an empty one.
    EXPECT_FALSE(bugs.save({QStringLiteral("   "), QStringLiteral("TSK:Done = 0")}, m_names).ok());

    auto listed = bugs.list();
    ASSERT_EQ(listed.size(), 2u);
    // "urgent" matched "Urgent" regardless of case. The entry kept first place, ahead of Open,
    // which was saved after it, and took both the new spelling and the new filter.
    EXPECT_EQ(listed[0].description, QStringLiteral("urgent"));
    EXPECT_EQ(listed[0].filter, QStringLiteral("TSK:Priority = 5"));
    EXPECT_EQ(other.list().size(), 1u);

    // Descriptions match regardless of case, so "OPEN" finds Open and returns its stored filter.
    auto chosen = bugs.choose(QStringLiteral("OPEN"), m_names);
    ASSERT_TRUE(chosen.ok());
    EXPECT_EQ(chosen->filter, QStringLiteral("TSK:Done = 0"));

    // A query whose field the caller no longer knows is refused when chosen.
    data::expr::NameTable fewer;
    // fewer knows only TSK:Priority, so Open (on TSK:Done) is refused and urgent (on TSK:Priority)
    // passes. choose checks the stored filter against the caller's names each time, not only when
    // saving.
    fewer.addColumn(QStringLiteral("TSK:Priority"), QStringLiteral("\"Priority\""),
                    data::expr::ValueType::Number);
    EXPECT_FALSE(bugs.choose(QStringLiteral("Open"), fewer).ok());
    EXPECT_TRUE(bugs.choose(QStringLiteral("urgent"), fewer).ok());

    // remove also matches regardless of case, leaving only Open.
    ASSERT_TRUE(bugs.remove(QStringLiteral("URGENT")).ok());
    listed = bugs.list();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].description, QStringLiteral("Open"));
}

// A filter that cannot be stored says why in the user's words, naming a name as the user typed it,
// and where in the filter the fault lies, so that the window puts the cursor there; in German too.
TEST_F(QueryFixture, ARefusedFilterSaysWhyInTheUsersWordsAndWhere)
{
    // The position is 1-based. In "TSK:Done = 0 AND tsk:colour = 'red'" the unknown name begins at
    // character 18. For "TSK:Done =" the fault is at 11, one past the last character, and a blank
    // filter reports 1.
    const struct {
        const char *filter;
        bool german;
        int position;
        const char *said;
    } cases[] = {
        {"TSK:Prio = 4", false, 1, "The filter names TSK:Prio, which this list does not have."},
        {"TSK:Done = 0 AND tsk:colour = 'red'", false, 18,
         "The filter names tsk:colour, which this list does not have."},
        {"TSK:Done = 0 AND tsk:colour = 'red'", true, 18,
         "Der Filter nennt tsk:colour, doch ein solches Feld hat diese Liste nicht."},
        {"LOWER(TSK:Title) = 'x'", false, 1,
         "The filter calls LOWER, which is no function of the filter language."},
        {"TSK:Title = 'x", false, 13,
         "The filter cannot be read from character 13 on.|Details: unterminated string at 13"},
        {"TSK:Done =", false, 11,
         "The filter cannot be read from character 11 on.|Details: expression expected at 11"},
        {"  ", false, 1, "The query needs a filter."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter);
        // Clearing before each case keeps a German table from leaking into the next case; addTable
        // loads it only for the German row.
        Translator::instance().clear();
        if (c.german)
            Translator::instance().addTable();
        const auto fault = SavedQueries::filterFault(QString::fromUtf8(c.filter), m_names);
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(fault->position, c.position);
        EXPECT_EQ(fault->error.message.toStdString(), c.said);
    }
    // Cleared again so later tests read English. The last check shows names match regardless of
    // case, so a valid filter gives an empty optional.
    Translator::instance().clear();
    EXPECT_FALSE(SavedQueries::filterFault(QStringLiteral("tsk:done = 0 AND TSK:Priority > 2"), m_names));
}

} // namespace tarvo::query
