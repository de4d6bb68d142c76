/*
 * Exercises CSV export and import of task records against each store kind the suite is
 * instantiated for. Records go out through CsvExport into memory and come back through CsvImport.
 * Bad rows are refused one by one and reported by their row number, while a store failure or an
 * unusable header stops the whole import with nothing written. all() reads the stored tasks in
 * TSK:KeyID order; it is the yardstick for what an import changed.
 */
#include "platform/query/CsvImport.h"

#include "QueryFileSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "platform/data/View.h"
#include "platform/query/CsvExport.h"
#include "platform/query/CsvReader.h"

#include <QBuffer>
#include <QDir>

namespace tarvo::test {

namespace {

class CsvImportTest : public TaskStoreTest {
  protected:
    data::FileManager &tasks() { return fm(QStringLiteral("Task")); }
    std::vector<data::Record> all()
    {
        data::View view(tasks(), QStringLiteral("TSK:KeyID"));
        // From the start of the view, at most 1000 records; the tests store only a few.
        auto rows = view.rowsAfter(nullptr, 1000);
        EXPECT_TRUE(rows.ok());
        // After a failed read the expectation above fails and an empty list is returned, so the
        // callers' comparisons still run.
        return rows ? *rows : std::vector<data::Record>{};
    }
    QString exportAll(const query::RegisteredFile &file)
    {
        // The CSV is built in memory, and its UTF-8 bytes are returned as text.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        query::CsvExport out(file);
        EXPECT_TRUE(out.begin(buffer).ok());
        for (const data::Record &r : all())
            EXPECT_TRUE(out.write(r).ok());
        EXPECT_TRUE(out.end().ok());
        return QString::fromUtf8(buffer.data());
    }
};

} // namespace

TEST_P(CsvImportTest, ExportedRecordsImportBackUnchanged)
{
    addTask(1, QStringLiteral("Plain"), 80000, 1, QString());
    // A comma and quotes in the title, and a CRLF and umlauts in the notes, so both fields must be
    // quoted and still come back unchanged.
    addTask(2, QStringLiteral("Comma, \"quoted\""), 0, 5, QStringLiteral("two\r\nlines; Grüße"));
    addTask(3, QStringLiteral("Ümlaut"), 81234, 3, QStringLiteral("x"));
    const std::vector<data::Record> before = all();
    const query::RegisteredFile file = registered();
    const QString csv = exportAll(file);
    // The header names the fields qualified with TSK: and ends in CRLF.
    EXPECT_TRUE(
        csv.startsWith(QStringLiteral("TSK:ID,TSK:Title,TSK:Due,TSK:Priority,TSK:Done,TSK:Notes\r\n")));

    // Removing every record first means the import has to create all three again, not leave the
    // old ones in place.
    for (data::Record r : before)
        ASSERT_TRUE(tasks().remove(r).ok());
    query::CsvImport import(tasks(), file);
    auto report = import.run(csv);
    ASSERT_TRUE(report.ok()) << report.error().message.toStdString();
    EXPECT_EQ(report->imported, 3);
    EXPECT_TRUE(report->refused.empty()) << report->text().toStdString();

    const std::vector<data::Record> after = all();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(after[i].sameValues(before[i])) << i;
}

// Files registered together: each line holds one record of each, the fields of each file after
// those of the file before, and reads back into each file's own fields.
TEST_P(CsvImportTest, SeveralFilesWriteOneLinePerSetOfRecords)
{
    addTask(1, QStringLiteral("First"), 80000, 1, QStringLiteral("memo"));
    addTask(2, QStringLiteral("Second, \"quoted\""), 0, 5, QString());
    const std::vector<data::Record> tasks = all();
    query::RegisteredFile whole = registered();
    query::RegisteredFile titles = registered();
    // titles keeps only TSK:ID and TSK:Title, the last two columns of the header checked below.
    for (const char *name : {"TSK:Due", "TSK:Priority", "TSK:Done", "TSK:Notes"})
        titles.removeField(QString::fromLatin1(name));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    query::CsvExport out(std::vector<const query::RegisteredFile *>{&whole, &titles});
    ASSERT_TRUE(out.begin(buffer).ok());
    // With two files registered, a single record is refused; each line needs one record per file.
    EXPECT_FALSE(out.write(tasks[0]).ok()) << "one record for two files";
    // tasks[0] fills the whole file's columns and tasks[1] fills the titles' columns of the same
    // line.
    ASSERT_TRUE(out.write({&tasks[0], &tasks[1]}).ok());
    ASSERT_TRUE(out.end().ok());
    // written() counts lines, not records: two records made one line.
    EXPECT_EQ(out.written(), 1);

    auto rows = query::CsvReader::parse(QString::fromUtf8(buffer.data()));
    ASSERT_TRUE(rows.ok());
    // The header row plus the one data line.
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(rows->at(0).fields.join(u','),
              QStringLiteral("TSK:ID,TSK:Title,TSK:Due,TSK:Priority,TSK:Done,TSK:Notes,TSK:ID,TSK:Title"));
    const QStringList &line = rows->at(1).fields;
    ASSERT_EQ(line.size(), 8);
    // Columns 6 and 7 come from the second record, the one given for titles.
    EXPECT_EQ(line.mid(6), QStringList({QStringLiteral("2"), QStringLiteral("Second, \"quoted\"")}));
    for (const query::QueryField &f : whole.fields()) {
        // The field's position in fields() is its column, since the whole file's columns come
        // first on the line.
        auto read = whole.read(f, line.at(qsizetype(&f - whole.fields().data())));
        ASSERT_TRUE(read.ok()) << f.name.toStdString();
        EXPECT_EQ(read->toString(), tasks[0].value(f.index).toString()) << f.name.toStdString();
    }
}

TEST_P(CsvImportTest, RefusedLinesAreReportedAndTheOthersImported)
{
    addTask(7, QStringLiteral("Existing"), 0, 1, QString());
    // Physical lines: 1 header, 2 Numbered, 3 duplicate ID 7, 4-5 a quoted title spanning a line
    // break, 6 priority 9, 7 four values, 8 own number 20, 9 a title over 40 characters. Rows are
    // counted by the line a record starts on, so the refusals fall on 3, 4, 6, 7 and 9, and 2 of
    // the 7 records are imported.
    const QString csv = QStringLiteral("ID,Title,Priority\r\n"
                                       "0,Numbered,2\r\n"
                                       "7,Duplicate,2\r\n"
                                       "0,\"Bad\nnumber\",high\r\n"
                                       "0,Out of range,9\r\n"
                                       "0,Too,many,values\r\n"
                                       "20,Own number,4\r\n"
                                       "0,A title far longer than the forty characters it may have,1\r\n");
    query::RegisteredFile file = registered();
    query::CsvImport import(tasks(), file);
    auto report = import.run(csv);
    ASSERT_TRUE(report.ok()) << report.error().message.toStdString();
    EXPECT_EQ(report->imported, 2);
    std::vector<int> lines;
    for (const auto &r : report->refused)
        lines.push_back(r.line);
    EXPECT_EQ(lines, (std::vector<int>{3, 4, 6, 7, 9}));
    // Each row named with its cause in the user's words: no store's text.
    EXPECT_EQ(report->text(), QStringLiteral("2 of 7 rows imported.\n"
                                             "Not imported:\n"
                                             "Row 3: ID 7 already exists\n"
                                             "Row 4: \"high\" is not a valid value of Priority\n"
                                             "Row 6: Priority must lie within 1 .. 5\n"
                                             "Row 7: 4 values where the header names 3\n"
                                             "Row 9: Title holds at most 40 characters"));
    // Refused rows appear only in the report, never through the reporter.
    EXPECT_TRUE(m_reporter.errors.empty()) << "a refused line showed a message";

    std::vector<QString> titles;
    for (const data::Record &r : all())
        titles.push_back(r.text(QStringLiteral("Title")));
    // Only the two accepted rows were added next to the existing record.
    EXPECT_EQ(titles, (std::vector<QString>{QStringLiteral("Existing"), QStringLiteral("Numbered"),
                                            QStringLiteral("Own number")}));
}

// A failure of the store itself stops the import: it names the row and the store in the user's
// words, the store's own text only on the line after, and nothing of the file is imported.
TEST_P(CsvImportTest, AStoreFailureStopsTheImportNamingTheRowAndImportsNothing)
{
    addTask(7, QStringLiteral("Existing"), 0, 1, QString());
    auto conn = m_session->connection();
    ASSERT_TRUE(conn.ok());
    const bool postgres = GetParam() == data::StoreKind::Postgres;
    // Installs a trigger that fails any insert titled 'Disk full', written for Postgres or for the
    // other store kind, to force a failure of the store itself.
    for (const QString &sql :
         postgres ? QStringList{QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF "
                                               "rtrim(NEW.\"Title\") = 'Disk full' THEN RAISE EXCEPTION "
                                               "'no space left on device'; END IF; RETURN NEW; END $$ "
                                               "LANGUAGE plpgsql"),
                                QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"Task\" FOR EACH ROW "
                                               "EXECUTE FUNCTION refuse()")}
                  : QStringList{QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"Task\" WHEN "
                                               "NEW.\"Title\" = 'Disk full' BEGIN SELECT RAISE(ABORT, "
                                               "'no space left on device'); END")}) {
        const auto done = (*conn)->execDirect(sql);
        ASSERT_TRUE(done.ok()) << done.error().message.toStdString();
    }
    query::RegisteredFile file = registered();
    query::CsvImport import(tasks(), file);
    // The failing record is on row 3, after one good row.
    auto report = import.run(QStringLiteral("ID,Title,Priority\r\n"
                                            "0,First,2\r\n"
                                            "0,Disk full,2\r\n"
                                            "0,Third,2\r\n"));
    ASSERT_FALSE(report.ok());
    // The message carries two parts separated by '|': the user's words first, then the store's
    // details.
    const QStringList lines = report.error().message.split(u'|');
    ASSERT_EQ(lines.size(), 2) << report.error().message.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("The import stopped at row 3: the record cannot be written to %1. "
                                       "Nothing was imported.")
                            .arg(QDir::toNativeSeparators(m_session->store().location())));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Details: "))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("no space left on device"))) << lines[1].toStdString();
    // Only the existing record is left: the row written before the failure was undone as well.
    ASSERT_EQ(all().size(), 1u) << "the rows before the failure were not imported either";
}

TEST_P(CsvImportTest, AHeaderItCannotUseImportsNothing)
{
    query::RegisteredFile file = registered();
    // With Done taken off the registered file, a Done column cannot be used.
    file.removeField(QStringLiteral("TSK:Done"));
    query::CsvImport import(tasks(), file);
    // Refused headers: an unknown column; Done, which is no longer registered; Title named twice,
    // bare and qualified in other case; and a quote never closed.
    for (const QString &csv :
         {QStringLiteral("Title,Colour\r\nx,red\r\n"), QStringLiteral("Title,Done\r\nx,1\r\n"),
          QStringLiteral("Title,TSK:TITLE\r\nx,y\r\n"), QStringLiteral("Title\r\n\"open\r\n")}) {
        auto report = import.run(csv);
        EXPECT_FALSE(report.ok()) << csv.toStdString();
    }
    // None of the refused files stored anything.
    EXPECT_TRUE(all().empty());
}

TARVO_STORE_TEST_SUITE(CsvImportTest);

} // namespace tarvo::test
