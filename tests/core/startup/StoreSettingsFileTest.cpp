/*
 * Tests the settings file of a data folder's store from start to finish. On a new folder's first
 * start the file is created, gets its default record and is read back into the SettingsRecord
 * singleton. The German switch rewrites that record, the shipped tips and the shipped lists in
 * place. Each test opens Dictionary objects on the fixture's temporary folder, and TearDown clears
 * the singleton because SettingsRecord::instance() is shared by every test in the process. Damaged
 * stores, lists that already hold entries, and the thread hooks that take the message language
 * from the settings are covered as well.
 */
#include "core/startup/StoreSettingsFile.h"

#include "core/dictionary/TarvoDictionary.h"
#include "core/lists/ShippedLists.h"
#include "core/stamp/InsertDateTimeStamp.h"
#include "core/startup/SettingsRecord.h"
#include "core/startup/ThreadHooks.h"
#include "core/tips/ShippedTips.h"
#include "core/tips/TipCursor.h"
#include "platform/data/Dictionary.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/View.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/ErrorClass.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/TranslationTable.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tarvo::core {
namespace {

// The settings file in a real store of a temporary data folder.
class StoreSettingsFileTest : public ::testing::Test {
  protected:
    // SettingsRecord is one object for the whole process, filled by readFirst or set; without
    // clearing it, a record read in one test would still answer the lookups of the next.
    void TearDown() override { SettingsRecord::instance().clear(); }

    // Each call opens a new Dictionary on the same folder, so a test can drop one and open another
    // to see only what a later start would find on disk.
    std::unique_ptr<data::Dictionary> dictionary()
    {
        auto d = data::Dictionary::open(tarvoDictionary(), m_dir.path());
        EXPECT_TRUE(d);
        return std::move(d).value();
    }

    // The first start on the folder: the settings file is made with its record.
    void startNewFolder()
    {
        auto d = dictionary();
        StoreSettingsFile settings(*d, 1);
        // An ASSERT inside a helper returns only from the helper; callers check HasFatalFailure
        // afterwards to stop the test itself.
        ASSERT_TRUE(settings.create());
        ASSERT_TRUE(settings.open());
        ASSERT_TRUE(settings.addDefaults());
        ASSERT_TRUE(settings.close());
    }

    // The data folder every test of this fixture works in; the store file Tarvo.db is looked for
    // under its path.
    tarvo::test::TempDir m_dir;
};

TEST_F(StoreSettingsFileTest, NewDataFolderGetsTheDefaultRecordAndReadsItBack)
{
    {
        auto d = dictionary();
        StoreSettingsFile settings(*d, 1);
        // Before create has run there is no settings file: open fails with code 2, the code the
        // damaged-store test below requires never to see.
        auto opened = settings.open();
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().code, 2);
        ASSERT_TRUE(settings.create());
        ASSERT_TRUE(settings.open());
        ASSERT_TRUE(settings.addDefaults());
        ASSERT_TRUE(settings.close());
    }
    // With the singleton cleared and a new dictionary opened, the values checked below can only
    // come from readFirst reading the file on disk.
    SettingsRecord::instance().clear();
    auto d = dictionary();
    StoreSettingsFile settings(*d, 1);
    ASSERT_TRUE(settings.open());
    // readFirst returns a Result holding a bool: the outer check is that the read worked, the
    // inner one that a record was there to read.
    auto read = settings.readFirst();
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read);
    const SettingsRecord &r = SettingsRecord::instance();
    EXPECT_EQ(r.text(QStringLiteral("Language")), QStringLiteral("English"));
    EXPECT_EQ(r.text(QStringLiteral("Currency")), QStringLiteral("USD"));
    EXPECT_EQ(r.text(QStringLiteral("LOCATION")), QStringLiteral("United States"));
    EXPECT_EQ(r.integer(QStringLiteral("EMailServerPort")), 25);
    EXPECT_EQ(r.integer(QStringLiteral("EMailType")), 1);
    EXPECT_EQ(r.integer(QStringLiteral("ENABLEEMAIL")), 1);
    EXPECT_EQ(r.integer(QStringLiteral("ASKEMAIL")), 1);
    EXPECT_EQ(r.integer(QStringLiteral("OVERRIDEINSERT")), 1);
    EXPECT_EQ(r.text(QStringLiteral("PAR:INSERTTEXT")), QStringLiteral("&Add"));
    EXPECT_EQ(r.integer(QStringLiteral("COLOR")), 0x00A00000);
    EXPECT_EQ(r.text(QStringLiteral("DateTimeStamp")),
              QString::fromUtf8("^Date^   \u00b7   ^Time^   \u00b7   ^Initials^: ^C^"));
    // The stamp button works on a new folder: the default template has its cursor mark.
    const auto stamped =
        InsertDateTimeStamp(QStringLiteral("text"), 0,
                            {r.text(QStringLiteral("DateTimeStamp")),
                             int(r.integer(QStringLiteral("DateTimeStampInsPos"))), false},
                            {QStringLiteral("01.02.2005"), QStringLiteral("10:00"), QStringLiteral("JDO")});
    // The ^C^ mark and DateTimeStampInsPos give the cursor place; ^Initials^ is filled from the
    // third value, so "JDO" followed by the template's ": " must appear in the stamped text.
    ASSERT_TRUE(stamped);
    EXPECT_TRUE(stamped->text.contains(QStringLiteral("JDO: "))) << stamped->text.toStdString();
    EXPECT_EQ(r.text(QStringLiteral("Charset")), QString());
}

TEST_F(StoreSettingsFileTest, DamagedStoreIsNamedByItsFileOnDisk)
{
    // 4096 bytes of 'x' written where the store file is expected make a file that exists but
    // cannot be read as a store.
    QFile damaged(m_dir.file(QStringLiteral("Tarvo.db")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    auto d = dictionary();
    StoreSettingsFile settings(*d, 1);
    auto opened = settings.open();
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().code, 36);
    // name() joins the store file's full path with its table, so a message about a damaged store
    // points at the file on disk.
    EXPECT_EQ(settings.name(), m_dir.file(QStringLiteral("Tarvo.db")) + QStringLiteral(" (table Parameter)"));
}

TEST_F(StoreSettingsFileTest, GermanSwitchChangesAnExistingRecordAndCreatesNothingElsewhere)
{
    // On a folder with no store file at all the switch fails with a message and, as checked next,
    // does not create Tarvo.db either.
    const Result<void> noStore = StoreSettingsFile::switchToGerman(m_dir.path());
    ASSERT_FALSE(noStore);
    EXPECT_TRUE(noStore.error().message.contains(QStringLiteral("holds no data files yet")))
        << noStore.error().message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_dir.file(QStringLiteral("Tarvo.db"))));

    {
        auto d = dictionary();
        StoreSettingsFile settings(*d, 1);
        ASSERT_TRUE(settings.create());
        ASSERT_TRUE(settings.open());
        // A store without a settings record stays without one.
        const Result<void> noRecord = StoreSettingsFile::switchToGerman(m_dir.path());
        ASSERT_FALSE(noRecord);
        EXPECT_TRUE(noRecord.error().message.contains(QStringLiteral("hold no settings yet")));
        // *none is false: the refused switch wrote no record.
        auto none = settings.readFirst();
        ASSERT_TRUE(none);
        EXPECT_FALSE(*none);
        ASSERT_TRUE(settings.addDefaults());
        ASSERT_TRUE(settings.close());
    }
    // With the default record added and the file closed, the switch needs only the folder's path;
    // the new dictionary opened below reads its changes from disk.
    ASSERT_TRUE(StoreSettingsFile::switchToGerman(m_dir.path()));
    auto d = dictionary();
    StoreSettingsFile settings(*d, 1);
    ASSERT_TRUE(settings.open());
    ASSERT_TRUE(settings.readFirst());
    const SettingsRecord &r = SettingsRecord::instance();
    EXPECT_EQ(r.text(QStringLiteral("LOCATION")), QStringLiteral("Germany"));
    EXPECT_EQ(r.text(QStringLiteral("Language")), QStringLiteral("Deutsch"));
    EXPECT_EQ(r.text(QStringLiteral("Currency")), QStringLiteral("EUR"));
    EXPECT_EQ(r.integer(QStringLiteral("OVERRIDEINSERT")), 0);
    EXPECT_EQ(r.text(QStringLiteral("INSERTTEXT")), QString());
    EXPECT_EQ(r.integer(QStringLiteral("EMailServerPort")), 25); // the rest stays
}

TEST_F(StoreSettingsFileTest, ANewDataFolderStartsWithTheTipsAndTheGermanSwitchTranslatesThem)
{
    // Opens its own session on each call, so every read sees the tips as the store holds them; the
    // count is compared with the English list even after the switch, which holds because both
    // shipped lists have the same size.
    const auto firstCaption = [this]() {
        auto d = dictionary();
        auto session = d->createSession(2, nullptr);
        data::FileManager *tips = session->file(QStringLiteral("Tips"));
        EXPECT_TRUE(tips && tips->open());
        TipCursor cursor(*tips);
        EXPECT_EQ(*cursor.count(), qint64(ShippedTips::english().size()));
        const Result<std::optional<Tip>> first = cursor.numbered(1);
        tips->close();
        // An empty caption is returned when the read failed or no tip is numbered 1, so the
        // comparisons below fail instead of dereferencing an empty value.
        return first && *first ? (*first)->caption : QString();
    };
    startNewFolder();
    // startNewFolder asserts inside itself; a fatal failure there only returns from the helper, so
    // the test stops here.
    if (HasFatalFailure())
        return;
    EXPECT_EQ(firstCaption(), QString::fromUtf8(ShippedTips::english()[0].caption));
    ASSERT_TRUE(StoreSettingsFile::switchToGerman(m_dir.path()));
    EXPECT_EQ(firstCaption(), QString::fromUtf8(ShippedTips::german()[0].caption));
}

// One list as stored: "text/sort/grey/colour" per entry in key order.
QStringList storedList(data::Dictionary &d, ShippedLists::List list)
{
    auto session = d.createSession(2, nullptr);
    data::FileManager *file = session->file(ShippedLists::fileLabel(list));
    EXPECT_TRUE(file && file->open());
    // Up to 100 rows are read, more than any shipped list holds, so the whole list comes back.
    data::View view(*file, std::vector<data::KeyComponent>{});
    auto rows = view.rowsAfter(nullptr, 100);
    file->close();
    // Indexed by int(list), so this order must follow the enumerators of ShippedLists::List.
    const char *texts[] = {"STATUS", "SEVERITY", "PRIORITY", "CLASSIFICATION"};
    // Priority sorts by PRIORITYSORT, only Status has a GRAY flag, and only Status and Priority
    // have a COLOR; the others print as 0, so "Closed/8/1/0" reads: text Closed, sort 8, grey 1,
    // colour 0.
    const bool priority = list == ShippedLists::List::Priority;
    const bool colour = priority || list == ShippedLists::List::Status;
    QStringList shown;
    // A failed read gives an empty list, which then differs from any expected list.
    for (const data::Record &r : rows ? *rows : std::vector<data::Record>{})
        shown << QStringLiteral("%1/%2/%3/%4")
                     .arg(Text::clip(r.text(QString::fromLatin1(texts[int(list)]))))
                     .arg(r.integer(priority ? QStringLiteral("PRIORITYSORT") : QStringLiteral("SORT")))
                     .arg(list == ShippedLists::List::Status ? r.integer(QStringLiteral("GRAY")) : 0)
                     .arg(colour ? r.integer(QStringLiteral("COLOR")) : 0);
    return shown;
}

// One case of the list test: the list, whether the folder is switched to German, and the stored
// entries in storedList's format.
struct ShippedListCase {
    const char *name;
    bool german;
    ShippedLists::List list;
    QStringList expected;
};

const ShippedListCase kShippedLists[] = {
    {"EnglishStatus",
     false,
     ShippedLists::List::Status,
     {"New/1/0/0", "Assigned/2/0/0", "Postponed/3/0/0", "Investigated/4/0/0", "Resolved/5/0/0",
      "Verified/6/0/0", "Failed/7/0/0", "Closed/8/1/0"}},
    {"GermanStatus",
     true,
     ShippedLists::List::Status,
     {"Neu/1/0/0", "Zugewiesen/2/0/0", QString::fromUtf8("Zurückgestellt/3/0/0"), "Untersucht/4/0/0",
      QString::fromUtf8("Gelöst/5/0/0"), QString::fromUtf8("Überprüft/6/0/0"), "Fehlgeschlagen/7/0/0",
      "Geschlossen/8/1/0"}},
    {"EnglishSeverity",
     false,
     ShippedLists::List::Severity,
     {"Critical/1/0/0", "Major/2/0/0", "Minor/3/0/0", "Cosmetic/4/0/0"}},
    {"GermanSeverity",
     true,
     ShippedLists::List::Severity,
     {"Kritisch/1/0/0", "Schwer/2/0/0", "Leicht/3/0/0", "Kosmetisch/4/0/0"}},
    {"EnglishPriority",
     false,
     ShippedLists::List::Priority,
     {"Low/1/0/12632256", "Normal/2/0/0", "High/3/0/255"}},
    {"GermanPriority",
     true,
     ShippedLists::List::Priority,
     {"Niedrig/1/0/12632256", "Normal/2/0/0", "Hoch/3/0/255"}},
    {"EnglishClassification",
     false,
     ShippedLists::List::Classification,
     {"Function/1/0/0", "User interface/2/0/0", "Performance/3/0/0", "Documentation/4/0/0",
      "Security/5/0/0"}},
    {"GermanClassification",
     true,
     ShippedLists::List::Classification,
     {"Funktion/1/0/0", QString::fromUtf8("Benutzeroberfläche/2/0/0"), "Leistung/3/0/0",
      "Dokumentation/4/0/0", "Sicherheit/5/0/0"}},
};

// Adds the ShippedListCase parameter to the settings fixture, so each case runs with its own
// fixture instance and its own TearDown.
class ShippedListsTest : public StoreSettingsFileTest,
                         public ::testing::WithParamInterface<ShippedListCase> {};

// A new folder starts with its lists in English; switched to German before its first use, they
// are German.
TEST_P(ShippedListsTest, ANewDataFolderStartsWithItsListsInItsLanguage)
{
    const ShippedListCase &c = GetParam();
    startNewFolder();
    if (HasFatalFailure())
        return;
    if (c.german) {
        // The switch runs after the folder's first start; the German cases expect the texts
        // translated and sort, grey and colour unchanged, as "Low/1/0/12632256" becomes
        // "Niedrig/1/0/12632256".
        ASSERT_TRUE(StoreSettingsFile::switchToGerman(m_dir.path()));
    }
    auto d = dictionary();
    EXPECT_EQ(storedList(*d, c.list), c.expected);
}

// Each instance is named by its case, as in
// Lists/ShippedListsTest.ANewDataFolderStartsWithItsListsInItsLanguage/GermanStatus.
INSTANTIATE_TEST_SUITE_P(Lists, ShippedListsTest, ::testing::ValuesIn(kShippedLists),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(StoreSettingsFileTest, TheShippedGermanStatusesAreTheWorkflowsWords)
{
    // The workflow compares an issue's status with the translated word: the German list must
    // hold exactly those words.
    for (const ShippedLists::Entry &e : ShippedLists::entries(ShippedLists::List::Status)) {
        QString german;
        // The first pair whose English matches wins; german is set only while still empty, so
        // later pairs with the same English are ignored.
        for (const TranslationPair &pair : translationTable())
            if (german.isEmpty() && QString::fromUtf8(pair.english) == QString::fromUtf8(e.english))
                german = QString::fromUtf8(pair.german);
        // An English status missing from the table leaves german empty and fails this check.
        EXPECT_EQ(german, QString::fromUtf8(e.german)) << e.english;
    }
}

TEST_F(StoreSettingsFileTest, ListsThatHoldEntriesAreNeverTouched)
{
    auto d = dictionary();
    auto session = d->createSession(2, nullptr);
    data::FileManager *severity = session->file(QStringLiteral("Severity"));
    ASSERT_TRUE(severity && severity->open());
    data::Record own = severity->newRecord();
    own.setValue(QStringLiteral("PrgID"), 7); // a program's own list is a list all the same
    own.setValue(QStringLiteral("SORT"), 1);
    own.setValue(QStringLiteral("SEVERITY"), QStringLiteral("Blocker"));
    ASSERT_TRUE(severity->insert(own));
    severity->close();
    data::FileManager *status = session->file(QStringLiteral("Status"));
    ASSERT_TRUE(status && status->open());
    // One Status entry that is no shipped word ("Open") and one that still is ("Assigned").
    data::Record changed = status->newRecord();
    changed.setValue(QStringLiteral("SORT"), 1);
    changed.setValue(QStringLiteral("STATUS"), QStringLiteral("Open"));
    ASSERT_TRUE(status->insert(changed));
    data::Record shipped = status->newRecord();
    shipped.setValue(QStringLiteral("SORT"), 2);
    shipped.setValue(QStringLiteral("STATUS"), QStringLiteral("Assigned"));
    ASSERT_TRUE(status->insert(shipped));
    status->close();

    // fill in English passes over Severity and Status because they hold rows and fills only the
    // empty Priority list.
    ASSERT_TRUE(ShippedLists::fill(*session, false));
    EXPECT_EQ(storedList(*d, ShippedLists::List::Severity), QStringList{"Blocker/1/0/0"});
    EXPECT_EQ(storedList(*d, ShippedLists::List::Status), (QStringList{"Open/1/0/0", "Assigned/2/0/0"}));
    EXPECT_EQ(storedList(*d, ShippedLists::List::Priority).size(), 3) << "an empty list is filled";
    // The switch translates only what is still as shipped.
    ASSERT_TRUE(ShippedLists::switchLanguage(*session, true));
    EXPECT_EQ(storedList(*d, ShippedLists::List::Status), (QStringList{"Open/1/0/0", "Zugewiesen/2/0/0"}));
    EXPECT_EQ(storedList(*d, ShippedLists::List::Severity), QStringList{"Blocker/1/0/0"});
}

TEST_F(StoreSettingsFileTest, DamagedStoreIsReportedAsNotOpenedAndLeftAlone)
{
    QFile garbage(m_dir.file(QStringLiteral("Tarvo.db")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // 8192 bytes of 'z', compared byte for byte afterwards to show the failed open neither
    // repaired nor replaced the file.
    garbage.write(QByteArray(8192, 'z'));
    garbage.close();
    auto d = dictionary();
    StoreSettingsFile settings(*d, 1);
    auto opened = settings.open();
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().code, 2); // so the start-up never makes it anew
    ASSERT_TRUE(garbage.open(QIODevice::ReadOnly));
    EXPECT_EQ(garbage.readAll(), QByteArray(8192, 'z'));
}

TEST(ThreadHooksTest, FirstContextIsEnglishAndLaterOnesFollowTheSettings)
{
    auto titleOf = [](Context &c) { return c.findAttachment<ErrorClass>()->messageTitle(26); };
    Context first(1);
    first.setThreadRequest(Request::Change);
    // threadStart attaches an ErrorClass in the language of the current settings, English here
    // since no German record is set, and turns the thread request from Change into None.
    ThreadHooks::threadStart(first);
    ASSERT_NE(first.findAttachment<ErrorClass>(), nullptr);
    EXPECT_EQ(titleOf(first), QStringLiteral("File Access Error"));
    EXPECT_EQ(first.threadRequest(), Request::None);

    // A record in the Parameter file's layout whose Language is Deutsch makes every later thread
    // start choose German messages.
    data::Record german(data::RecordLayout::make(parameterFile()));
    german.setValue(QStringLiteral("Language"), QStringLiteral("Deutsch"));
    SettingsRecord::instance().set(german);
    Context later(2);
    ThreadHooks::threadStart(later);
    EXPECT_EQ(titleOf(later), QString::fromUtf8("Datei Zugriffsfehler"));
    // The first context keeps the ErrorClass it got at its start; changing the settings does not
    // translate it anew.
    EXPECT_EQ(titleOf(first), QStringLiteral("File Access Error"));
    // Cleared here because this plain TEST has no fixture whose TearDown would do it.
    SettingsRecord::instance().clear();

    // threadEnd removes the ErrorClass that threadStart attached.
    ThreadHooks::threadEnd(later);
    EXPECT_EQ(later.findAttachment<ErrorClass>(), nullptr);
    ThreadHooks::threadEnd(first);
}

} // namespace
} // namespace tarvo::core
