/*
 * Tests how file managers open, number, prime, range-check, store and sort the records of a
 * dictionary's files, with each test parameterised over the store. Each test opens the dictionary
 * first and then works through fm(), add() and count(). Reported faults are read from m_reporter,
 * whose errors are cleared before any case that expects exactly one. Handlers for unknown field
 * and file names are swapped in to collect names, then set back to ones that fail the test.
 */
#include "DataTestSupport.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/View.h"
#include "platform/runtime/Messages.h"

using namespace tarvo::data;

namespace tarvo::test {

class FileManagerTest : public StoreTest {};
TARVO_STORE_TEST_SUITE(FileManagerTest);

TEST_P(FileManagerTest, OpeningAMissingFileCreatesItAndNumbersFromOne)
{
    // The Customer table is missing when this test starts, so open() must create it and report
    // nothing.
    openDictionary();
    ASSERT_TRUE(fm("Customer").open().ok());
    EXPECT_TRUE(m_reporter.errors.empty());
    EXPECT_EQ(count("Customer"), 0);

    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(add("Customer", {{"Name", QStringLiteral("C%1").arg(i)}}).integer("ID"), i);
    Record third = fm("Customer").newRecord();
    third.setValue("CUS:ID", 3);
    ASSERT_TRUE(fm("Customer").fetch("CUS:KeyID", third).ok());
    ASSERT_TRUE(fm("Customer").remove(third).ok());
    // Removing row 3 leaves 7 as the highest number, so the next insert gets 8 and the gap at 3 is
    // not filled again.
    EXPECT_EQ(add("Customer", {{"Name", "C8"}}).integer("ID"), 8);

    // The alias reads the same table under its own prefix and opens it as it is.
    Record viaAlias = fm("CustomerAlias").newRecord();
    // The alias has the prefix CUS1, so its ID and key names carry that prefix while they reach
    // the row written as Customer.
    viaAlias.setValue("CUS1:ID", 8);
    ASSERT_TRUE(fm("CustomerAlias").fetch("CUS1:KeyID", viaAlias).ok());
    EXPECT_EQ(viaAlias.text("CUS1:Name"), "C8");
}

// An update from the row as the caller read it writes only what the caller changed: a field it
// left alone keeps what was stored since, and a row gone is reported even when nothing changed.
TEST_P(FileManagerTest, AnUpdateFromTheStoredRowWritesOnlyTheChangedFields)
{
    openDictionary();
    add("Customer", {{"Name", "A"}, {"City", "X"}});
    auto read = [&] {
        Record r = fm("Customer").newRecord();
        r.setValue("CUS:ID", 1);
        EXPECT_TRUE(fm("Customer").fetch("CUS:KeyID", r).ok());
        return r;
    };
    Record mine = read();
    // This copy is the row as the caller read it, taken before the other session changes City to
    // Y.
    const Record stored = mine;
    Record other = read();
    other.setValue("CUS:City", "Y");
    ASSERT_TRUE(fm("Customer").update(other).ok());

    mine.setValue("CUS:Name", "B");
    // Only Name differs between mine and stored, so City keeps the Y written since, although mine
    // still holds X.
    ASSERT_TRUE(fm("Customer").update(mine, stored).ok());
    const Record now = read();
    EXPECT_EQ(now.text("CUS:Name"), "B");
    EXPECT_EQ(now.text("CUS:City"), "Y");

    ASSERT_TRUE(fm("Customer").remove(other).ok());
    // mine equals itself, so nothing has changed, yet the removed row must still be reported as
    // RecordNotFound.
    EXPECT_EQ(fm("Customer").update(mine, mine).error().code, ErrorCode::RecordNotFound);
}

TEST_P(FileManagerTest, PrimingClaimsTheNumberAndFillsTheInsertDefaults)
{
    openDictionary();
    Record a = fm("Customer").newRecord();
    // Priming hands out the number before any insert, so a holds ID 1 while the table is still
    // empty.
    ASSERT_TRUE(fm("Customer").primeRecord(a).ok());
    EXPECT_EQ(a.integer("ID"), 1);
    // Another thread's insert meanwhile gets the next number, not the claimed one.
    auto other = m_dict->createSession(2, &m_reporter);
    Record b = other->file("Customer")->newRecord();
    b.setValue("Name", "other");
    ASSERT_TRUE(other->file("Customer")->insert(b).ok());
    // b gets 2 because 1 is already claimed by a, although a is not yet written.
    EXPECT_EQ(b.integer("ID"), 2);
    a.setValue("Name", "mine");
    ASSERT_TRUE(fm("Customer").insert(a).ok());
    EXPECT_EQ(count("Customer"), 2);

    Record cancelled = fm("Customer").newRecord();
    ASSERT_TRUE(fm("Customer").primeRecord(cancelled).ok());
    // Number 3 is claimed with only two rows stored; cancelling it writes nothing, so the count
    // stays 2.
    EXPECT_EQ(cancelled.integer("ID"), 3);
    ASSERT_TRUE(fm("Customer").cancelPrimed(cancelled).ok());
    EXPECT_EQ(count("Customer"), 2);

    Record p = fm("Print").newRecord();
    ASSERT_TRUE(fm("Print").primeRecord(p).ok());
    // These values come from the Print file's insert defaults and are filled in by priming alone.
    EXPECT_EQ(p.integer("PRN:JPEGQuality"), 100);
    EXPECT_EQ(p.text("PRN:Format"), "HTML");
}

TEST_P(FileManagerTest, RangeCheckRefusesValuesOutsideTheRange)
{
    openDictionary();
    struct Case {
        int quality;
        bool accepted;
    };
    // The bounds 0 and 100 are accepted; 101 and 255 lie above the range and are refused.
    const Case cases[] = {{0, true}, {100, true}, {101, false}, {255, false}};
    for (const Case &c : cases) {
        m_reporter.errors.clear();
        Record p = fm("Print").newRecord();
        p.setValue("Name", QStringLiteral("Q%1").arg(c.quality));
        p.setValue("JPEGQuality", c.quality);
        EXPECT_EQ(fm("Print").insert(p).ok(), c.accepted) << c.quality;
        if (!c.accepted) {
            ASSERT_EQ(m_reporter.errors.size(), 1u);
            // A refusal is reported as message 18, with the field name and the range as text.
            EXPECT_EQ(m_reporter.errors[0].messageNumber, 18);
            EXPECT_EQ(m_reporter.errors[0].field, "PRN:JPEGQuality");
            EXPECT_EQ(m_reporter.errors[0].message, "0 .. 100");
        }
    }
    // Only the two accepted cases, 0 and 100, were inserted.
    EXPECT_EQ(count("Print"), 2);
}

TEST_P(FileManagerTest, TextsAreStoredCutAndClippedAndComeBackWhole)
{
    openDictionary();
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // array at once.
    QByteArray blob("\0\x01\xff binary", 10);
    // There are 60 copies of ä, ten more than BugText keeps, as the size check below shows.
    const QString longMemo = QString(60, QChar(0x00e4));
    Record r = add("Issue", {{"BUG:Title", QString::fromUtf8("Überlänge-Text")},
                             {"bug:status", "open   "},
                             {"BugText", longMemo},
                             {"Data", blob},
                             {"Gray", 300}});
    EXPECT_EQ(r.text("Title"), QString::fromUtf8("Überlänge-"));
    // The trailing spaces of "open   " are dropped, and the lower-case name bug:status still finds
    // the field.
    EXPECT_EQ(r.text("Status"), "open");
    EXPECT_EQ(r.text("BugText").size(), 50);
    EXPECT_EQ(r.integer("Gray"), 44); // a BYTE keeps the low eight bits

    Record back = fm("Issue").newRecord();
    ASSERT_TRUE(fm("Issue").fetchRow(r.rowId(), back).ok());
    // The returned record already holds the cut values, so a fetch by row id must match it field
    // for field.
    EXPECT_TRUE(back.sameValues(r));
    EXPECT_EQ(back.bytes("BUG:Data"), blob);
    EXPECT_FALSE(back.has("NoSuchField"));
    // A name of another file's prefix is refused, and reported as the fault it is.
    QStringList unknown;
    Record::setUnknownNameHandler([&unknown](const QString &layout, const QString &name) {
        unknown << layout + QLatin1Char('.') + name;
    });
    EXPECT_FALSE(back.setValue("PRN:Title", "x"));
    EXPECT_FALSE(back.value("NoSuchField").isValid());
    Record::setUnknownNameHandler([](const QString &layout, const QString &name) {
        ADD_FAILURE() << "no field " << name.toStdString() << " in " << layout.toStdString();
    });
    EXPECT_EQ(unknown, (QStringList{QStringLiteral("Issue.PRN:Title"), QStringLiteral("Issue.NoSuchField")}));

    // So is a file the dictionary does not declare.
    QStringList unknownFiles;
    Session::setUnknownFileHandler([&unknownFiles](const QString &label) { unknownFiles << label; });
    EXPECT_EQ(m_session->file(QStringLiteral("Isue")), nullptr);
    // File labels are looked up regardless of case, so "issue" is found and the handler sees only
    // "Isue".
    EXPECT_NE(m_session->file(QStringLiteral("issue")), nullptr);
    Session::setUnknownFileHandler(
        [](const QString &label) { ADD_FAILURE() << "no file " << label.toStdString(); });
    EXPECT_EQ(unknownFiles, QStringList{QStringLiteral("Isue")});

    // A surrogate pair counts as one character of the width.
    EXPECT_EQ(Record::cutToWidth(QString::fromUtf8("a😀bc"), 2), QString::fromUtf8("a😀"));
}

TEST_P(FileManagerTest, TextKeysSortByUnicodeAndCaseInsensitiveKeysRefuseCaseTwins)
{
    openDictionary();
    for (const char *name : {"Zebra", "Ärger", "apfel", "Apfel2"})
        add("Customer", {{"Name", QString::fromUtf8(name)}});
    View byName(fm("Customer"), "CUS:KeyName");
    auto rows = byName.rowsAfter(nullptr, 10);
    ASSERT_TRUE(rows.ok());
    QStringList names;
    for (const Record &r : *rows)
        names << r.text("Name");
    // apfel before Apfel2 and Ärger before Zebra shows that neither case nor the umlaut sorts by
    // raw code point.
    EXPECT_EQ(names, QStringList({"apfel", "Apfel2", QString::fromUtf8("Ärger"), "Zebra"}));

    add("Customer", {{"Name", QString::fromUtf8("MÜLLER")}});
    m_reporter.errors.clear();
    Record twin = fm("Customer").newRecord();
    twin.setValue("Name", QString::fromUtf8("müller"));
    // KeyName compares without case, so müller collides with the stored MÜLLER even though the
    // letter Ü is outside ASCII.
    auto r = fm("Customer").insert(twin);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, ErrorCode::DuplicateKey);
    ASSERT_EQ(m_reporter.errors.size(), 1u);
    // A duplicate is reported as message 15, with the name of the key it broke.
    EXPECT_EQ(m_reporter.errors[0].messageNumber, 15);
    EXPECT_EQ(m_reporter.errors[0].message, "CUS:KeyName");

    // UPPER() knows more than ASCII on both stores.
    auto conn = m_session->connection();
    // Only Ärger upper-cases to ÄRGER, so exactly one row must match.
    auto q = (*conn)->exec(QStringLiteral("SELECT COUNT(*) FROM \"Customer\" WHERE UPPER(\"Name\") = ?"),
                           {QString::fromUtf8("ÄRGER")});
    ASSERT_TRUE(q.ok());
    ASSERT_TRUE(q.value()->next());
    EXPECT_EQ(q.value()->value(0).toInt(), 1);
}

} // namespace tarvo::test
