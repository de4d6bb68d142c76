/*
 * Tests the shipped default reports. DefaultReports::ensure writes their layout files and Print
 * definitions into a folder. It keeps a file or record the user changed, follows the folder's
 * language for those still as shipped, and replaces layouts that match an earlier shipped version.
 * Further tests print the shipped issue list and file card in each language against golden text.
 * They also check every shipped layout for objects that overlap and for column headers too wide
 * for their columns. The fixture supplies the session, the folder m_dir and the helpers add,
 * records and exec that work on its data.
 */
#include "reports/DefaultReports.h"

#include "PrintTestSupport.h"
#include "core/conversions/TarvoDataFixture.h"
#include "platform/data/FileManager.h"
#include "platform/runtime/PictureLocale.h"
#include "platform/runtime/Text.h"
#include "report/LayoutFile.h"
#include "report/PageRenderer.h"
#include "reports/PrintReport.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace tarvo;
using reports::DefaultReports;

class DefaultReportsTest : public test::TarvoDataFixture {};

TEST_F(DefaultReportsTest, ANewFolderGetsALoadingLayoutAndADefinitionForEveryReportType)
{
    // The folder starts empty, so ensure has to write every layout and every definition.
    ASSERT_TRUE(DefaultReports::ensure(session(), m_dir.path()).ok());
    std::set<int> types;
    for (const DefaultReports::Default &d : DefaultReports::all()) {
        SCOPED_TRACE(d.file);
        // Each file is read as its own print type. It must parse and hold at least one object.
        const auto layout = report::LayoutFile::read(m_dir.file(QString::fromLatin1(d.file)),
                                                     report::ProjectType(d.printType));
        ASSERT_TRUE(layout.ok()) << layout.error().message.toStdString();
        EXPECT_FALSE(layout->objects.empty());
        types.insert(d.type);
    }
    // The defaults between them cover report types 1 to 5.
    EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4, 5}));
    const std::vector<data::Record> definitions =
        records(QStringLiteral("Print"), QStringLiteral("PRN:KeyTypeSort"));
    // Each default gets exactly one Print record.
    EXPECT_EQ(definitions.size(), DefaultReports::all().size());
    // Sort numbers run from 1 within each type.
    EXPECT_EQ(definitions[0].integer(QStringLiteral("PRN:SORT")), 1);
    EXPECT_EQ(definitions[1].integer(QStringLiteral("PRN:SORT")), 2);
}

TEST_F(DefaultReportsTest, WhatTheFolderHasStays)
{
    // The user's own issue list, written before ensure runs, must survive every later ensure
    // unchanged.
    const QString own = m_dir.file(QStringLiteral("Issue_List.rpt"));
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[List description]\n; the user's own\n");
    file.close();
    add(QStringLiteral("Print"), {{QStringLiteral("TYPE"), 1},
                                  {QStringLiteral("SORT"), 1},
                                  {QStringLiteral("DESCRIPTION"), QStringLiteral("Mine")},
                                  {QStringLiteral("FILENAME"), QStringLiteral("Issue_List.rpt")}});
    ASSERT_TRUE(DefaultReports::ensure(session(), m_dir.path()).ok());
    const QString cardFile = m_dir.file(QStringLiteral("Issue_File_Card.rpt"));
    const QString labelsFile = m_dir.file(QStringLiteral("Customer_Labels.rpt"));
    const QByteArray card = test::readFile(cardFile);
    // The card as first written is in English.
    EXPECT_TRUE(card.contains("Text=Attachments\n"));
    // The user changed the labels' layout and gave the customer list a name of his own.
    QFile labels(labelsFile);
    // Appending a line makes the labels layout differ from the shipped one, so ensure must leave
    // it alone from now on.
    ASSERT_TRUE(labels.open(QIODevice::Append));
    labels.write("; mine\n");
    labels.close();
    const QByteArray ownLabels = test::readFile(labelsFile);
    // Maps each clipped file name to its clipped description, over every Print record.
    const auto descriptions = [this] {
        std::map<QString, QString> byFile;
        for (const data::Record &d : records(QStringLiteral("Print")))
            byFile[Text::clip(d.text(QStringLiteral("PRN:FILENAME")))] =
                Text::clip(d.text(QStringLiteral("PRN:DESCRIPTION")));
        return byFile;
    };
    // The user renames the customer list's description, so that record is no longer as shipped.
    exec(QStringLiteral("UPDATE \"Print\" SET \"DESCRIPTION\" = 'Our customers' WHERE \"FILENAME\" = "
                        "'Customer_List.rpt'"));
    const std::map<QString, QString> english = descriptions();

    // The folder's language became German: what is still as shipped follows it, the rest stays.
    Translator german;
    german.addTable();
    ASSERT_TRUE(DefaultReports::ensure(session(), m_dir.path(), german).ok());
    const QByteArray germanCard = test::readFile(cardFile);
    EXPECT_TRUE(germanCard.contains("Text=Anhänge\n")) << germanCard.toStdString();
    EXPECT_EQ(test::readFile(labelsFile), ownLabels);
    std::map<QString, QString> expected = english;
    // The expected German state: every description is translated except the renamed customer list
    // and the user's own issue list.
    for (auto &[file, description] : expected)
        if (file != QStringLiteral("Customer_List.rpt") && file != QStringLiteral("Issue_List.rpt"))
            description = german.translate(description);
    // Guards the expectation itself: the shipped labels description must translate to this German
    // text.
    EXPECT_EQ(expected.at(QStringLiteral("Customer_Labels.rpt")), QString::fromUtf8("Kundenetiketten"));
    EXPECT_EQ(descriptions(), expected);
    // And back: the German texts as shipped become English again.
    ASSERT_TRUE(DefaultReports::ensure(session(), m_dir.path()).ok());
    EXPECT_EQ(test::readFile(cardFile), card);
    EXPECT_EQ(descriptions(), english);
    // The same QFile is reopened for reading to confirm that the user's issue list is still
    // untouched.
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(file.readAll(), QByteArray("[List description]\n; the user's own\n"));
    std::vector<QString> issueReports;
    // Records come in type-then-sort order. Of type 1, only the user's record "Mine" may remain.
    for (const data::Record &d : records(QStringLiteral("Print"), QStringLiteral("PRN:KeyTypeSort"))) {
        if (d.integer(QStringLiteral("PRN:TYPE")) == 1) {
            issueReports.push_back(d.text(QStringLiteral("PRN:DESCRIPTION")));
        }
    }
    EXPECT_EQ(issueReports, std::vector<QString>{QStringLiteral("Mine")});
    EXPECT_EQ(records(QStringLiteral("Print")).size(), DefaultReports::all().size() - 1);
}

namespace {

// name becomes the test name's suffix and part of the golden file's name. german picks the
// translator, and the three texts are the expected values of the issue list's definition.
struct LanguageCase {
    const char *name;
    bool german;
    const char *listDescription;
    const char *output;
    const char *fontEmbedding;
};

// A German translator apart from the program's, or none.
const Translator &translatorFor(bool german)
{
    // Both translators are static, so the references returned stay valid, and the German one is
    // built only once.
    static const Translator english;
    static const Translator deutsch = [] {
        Translator t;
        t.addTable();
        return t;
    }();
    return german ? deutsch : english;
}

// Returns the first definition whose clipped file name equals file, or nullptr when none does.
const data::Record *definitionOf(const std::vector<data::Record> &definitions, const char *file)
{
    for (const data::Record &d : definitions)
        if (Text::clip(d.text(QStringLiteral("PRN:FILENAME"))) == QLatin1String(file))
            return &d;
    return nullptr;
}

} // namespace

class ShippedReportsLanguage : public test::TarvoDataFixture,
                               public testing::WithParamInterface<LanguageCase> {};

// The shipped issue list and file card of a new folder, printed for one issue with an attachment
// and a note: every heading, caption and column header in the folder's language.
TEST_P(ShippedReportsLanguage, ANewFolderPrintsItsShippedLayoutsInItsLanguage)
{
    const LanguageCase &c = GetParam();
    // The picture locale is English in both cases, so only the translator differs between them.
    PictureLocale::setCurrent(PictureLocale::english());
    ASSERT_TRUE(DefaultReports::ensure(session(), m_dir.path(), translatorFor(c.german)).ok());
    add(QStringLiteral("Programs"), {{QStringLiteral("PrgName"), QStringLiteral("Tarvo")}});
    const data::Record issue =
        add(QStringLiteral("Bugs"), {{QStringLiteral("Description"), QStringLiteral("Printer jams")},
                                     {QStringLiteral("Status"), QStringLiteral("Open")},
                                     {QStringLiteral("Priority"), QStringLiteral("High")},
                                     {QStringLiteral("PrgID"), 1},
                                     {QStringLiteral("Responsible"), QStringLiteral("WKZ")},
                                     {QStringLiteral("ReportedBy"), QStringLiteral("Anna")},
                                     {QStringLiteral("ReportedDate"), 80000},
                                     {QStringLiteral("BugText"), QStringLiteral("Every morning.")}});
    add(QStringLiteral("Attachments"), {{QStringLiteral("BUGID"), 1},
                                        {QStringLiteral("Description"), QStringLiteral("Photo")},
                                        {QStringLiteral("Date"), 80001},
                                        {QStringLiteral("Attachment"), QStringLiteral("jam.jpg")}});
    add(QStringLiteral("Notes"), {{QStringLiteral("ID"), 1},
                                  {QStringLiteral("CreatedBy"), QStringLiteral("AB")},
                                  {QStringLiteral("CreatedDate"), 80002},
                                  {QStringLiteral("Note"), QStringLiteral("Cleaned it.")}});

    const std::vector<data::Record> definitions =
        records(QStringLiteral("Print"), QStringLiteral("PRN:KeyTypeSort"));
    const data::Record *list = definitionOf(definitions, "Issue_List.rpt");
    const data::Record *card = definitionOf(definitions, "Issue_File_Card.rpt");
    // Both shipped definitions must exist before they are dereferenced below.
    ASSERT_TRUE(list && card);
    EXPECT_EQ(Text::clip(list->text(QStringLiteral("PRN:DESCRIPTION"))).toStdString(), c.listDescription);
    EXPECT_EQ(Text::clip(list->text(QStringLiteral("PRN:OUTPUT"))).toStdString(), c.output);
    EXPECT_EQ(Text::clip(list->text(QStringLiteral("PRN:PDFFONTEMBEDDING"))).toStdString(), c.fontEmbedding);

    QByteArray printed;
    test::AnsweringOutputs outputs;
    // Each definition is copied and redirected to a quiet PDF export at the same path. The text of
    // each PDF is appended before the next one overwrites it, so the golden file holds the list
    // and then the card.
    for (const data::Record *d : {list, card}) {
        data::Record pdf = *d;
        pdf.setValue(QStringLiteral("PRN:OUTPUT"), QStringLiteral("PDF"));
        pdf.setValue(QStringLiteral("PRN:EXPORTFILE"), m_dir.file(QStringLiteral("shipped.pdf")));
        pdf.setValue(QStringLiteral("PRN:EXPORTQUIET"), 1);
        reports::PrintRequest r;
        r.reportType = core::ReportType::Issues;
        r.issue = issue;
        r.layoutFolder = m_dir.path();
        r.german = c.german;
        reports::PrintReport job(session(), outputs, nullptr);
        // On failure, the messages the fixture collected are shown.
        ASSERT_TRUE(job.run(pdf, r).ok()) << m_messages.texts().join('\n').toStdString();
        printed += test::pdfLines(m_dir.file(QStringLiteral("shipped.pdf")));
    }
    test::expectPrintGolden(QStringLiteral("shipped-issue-reports-%1.txt").arg(QLatin1String(c.name)),
                            printed);
}

// The naming function returns the case's name, so the two tests end in en and de.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedReportsLanguage,
                         testing::Values(LanguageCase{"en", false, "Issue List", "Preview", "Use True Types"},
                                         LanguageCase{"de", true, "Vorgangsliste", "Vorschau",
                                                      "True-Type Schriftarten verwenden"}),
                         [](const testing::TestParamInfo<LanguageCase> &info) {
                             return std::string(info.param.name);
                         });

// A folder that still holds the file card exactly as an earlier version shipped it, in its
// language or the other one, gets today's layout in its language; one the user changed stays as
// it is.
TEST_F(DefaultReportsTest, ALayoutAsAnEarlierVersionShippedItTakesTodays)
{
    // Each case gives the folder's language and the language the earlier layout was written in.
    // They are English over English, German over German, and a German folder holding an English
    // file.
    const struct {
        bool german;
        bool writtenGerman;
    } cases[] = {{false, false}, {true, true}, {true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.german << c.writtenGerman);
        std::map<QString, QByteArray> changed;
        for (const DefaultReports::Default &d : DefaultReports::all()) {
            if (d.before == nullptr) {
                continue;
            }
            DefaultReports::Default earlier = d;
            // The earlier layout goes to disk in the written language. The expected content is
            // today's layout in the folder's language.
            earlier.layout = d.before;
            QFile file(m_dir.file(QLatin1String(d.file)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(DefaultReports::layout(earlier, translatorFor(c.writtenGerman)));
            file.close();
            changed[QLatin1String(d.file)] = DefaultReports::layout(d, translatorFor(c.german));
        }
        ASSERT_EQ(changed.size(), 2u);
        ASSERT_TRUE(DefaultReports::ensure(session(), m_dir.path(), translatorFor(c.german)).ok());
        for (const auto &[file, today] : changed) {
            EXPECT_EQ(test::readFile(m_dir.file(file)), today) << file.toStdString();
        }
    }
    const QString card = m_dir.file(QStringLiteral("Issue_File_Card.rpt"));
    // The earlier layout of the default at index 1, with one line appended, no longer matches
    // anything shipped. It counts as the user's own and must stay byte for byte.
    DefaultReports::Default earlier = DefaultReports::all().at(1);
    earlier.layout = earlier.before;
    const QByteArray own = DefaultReports::layout(earlier, translatorFor(false)) + "; mine\n";
    QFile file(card);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(own);
    file.close();
    ASSERT_TRUE(DefaultReports::ensure(session(), m_dir.path(), translatorFor(false)).ok());
    EXPECT_EQ(test::readFile(card), own);
}

// Every shipped layout in either language: no object lies over another (a heading under the
// category's picture), and each column header shows on one line with two letters' room beside it,
// so that it never reads as one with the next column's header.
TEST(ShippedLayouts, NoObjectCoversAnotherAndEachHeaderFitsItsColumn)
{
    constexpr int dpi = 1200;
    // At 1200 dpi, 1200 / 25.4 gives about 47.24 dots per millimetre.
    constexpr double dotsPerMm = dpi / 25.4;
    QImage fine(1, 1, QImage::Format_RGB32);
    // 1200 / 0.0254 is about 47244.09, and adding 0.5 before truncation rounds this to 47244 dots
    // per metre.
    fine.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    fine.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    QStringList faults;
    for (const bool german : {false, true}) {
        for (const DefaultReports::Default &d : DefaultReports::all()) {
            const QString where =
                QString::fromLatin1(d.file) + (german ? QStringLiteral(" (de): ") : QStringLiteral(": "));
            auto parsed = report::LayoutFile::parse(DefaultReports::layout(d, translatorFor(german)));
            ASSERT_TRUE(parsed.ok()) << where.toStdString();
            const std::vector<report::LayoutObject> &objects = parsed.value().objects;
            // Each pair is compared once, with j starting after i, and every overlap is recorded
            // by both names.
            for (size_t i = 0; i < objects.size(); ++i) {
                for (size_t j = i + 1; j < objects.size(); ++j) {
                    if (objects[i].rect.intersects(objects[j].rect)) {
                        faults << where + objects[i].name + QStringLiteral(" covers ") + objects[j].name;
                    }
                }
                // Headers are measured in the bold form of the object's font.
                report::TextFont bold = objects[i].font;
                bold.bold = true;
                // Measured finely, with the few per cent more a coarser device's glyphs take; a
                // single word never wraps, it runs into the next column.
                const QFontMetricsF metrics(report::pageFont(bold), &fine);
                // One em in dots: the point size in inches (points / 72) times the dpi.
                const double em = bold.pointSize / 72 * dpi;
                // Columns beyond the shorter of the header list and the widths list are not
                // checked.
                for (qsizetype c = 0; c < objects[i].header.size() && c < objects[i].widths.size(); ++c) {
                    const QString &header = objects[i].header.at(c);
                    const double widthMm = objects[i].widths.at(c);
                    // The room is the column width less padding on both sides, kept at 97 per
                    // cent, in dots. For example, a 30 mm column with 1 mm padding gives (30 − 2)
                    // × 0.97 × 47.24 ≈ 1283 dots.
                    const double room = (widthMm - 2 * report::cellPadding(widthMm)) * 0.97 * dotsPerMm;
                    if (metrics.horizontalAdvance(header) > room) {
                        faults << where +
                                      QStringLiteral("the header \"%1\" does not fit its column").arg(header);
                    } else if (metrics.horizontalAdvance(header) + 2 * em > widthMm * 0.97 * dotsPerMm) {
                        faults << where + QStringLiteral("the header \"%1\" leaves less than two letters' "
                                                         "room before the next column")
                                              .arg(header);
                    }
                }
            }
        }
    }
    // All faults of both languages are collected and reported together in one failure.
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}
