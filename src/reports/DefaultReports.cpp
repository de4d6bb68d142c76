/*
 * Holds the layout files and Print-file definitions that the program ships, and brings a data
 * folder up to them. all lists each default with its type, print type, description, file name and
 * layout text, and for two of them the layout an earlier version shipped. layout parses a shipped
 * text and runs its words through a translator. ensure compares each file in the folder with those
 * translations to decide whether to rewrite it, relabels the existing definitions, and inserts the
 * defaults for any report type that has no definition. otherLanguage and isShipped let ensure
 * recognise a file as shipped in either language.
 */
#include "reports/DefaultReports.h"

#include "platform/data/ChangeCheck.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/View.h"
#include "platform/runtime/Text.h"
#include "report/LayoutFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <map>

namespace tarvo::reports {

namespace {

// A list with a title and a record count on the first page only, a page number on every page, and
// one issue per table row; the seven widths add up to the table's 273.
const char *const issueList = R"([List description]
Version=1
Page=A4,Landscape
Margins=12,12,12,12

[Object:Title]
Kind=Text
Rect=12,10,200,9
Font=DejaVu Sans,14,bold
Appear=first
Text=Issues {LL.QueryDescription}

[Object:Count]
Kind=Text
Rect=212,10,73,9
Align=right
Appear=first
Text={LL.Records} issues

[Object:Page]
Kind=Text
Rect=12,200,273,6
Font=DejaVu Sans,8
Align=right
Text=Page {LL.Page}

[Table:]
Rect=12,22,273,176
Font=DejaVu Sans,9
RowHeight=5
Header=ID|Status|Priority|Description|Program|Responsible|Reported
Widths=14,28,24,103,40,34,30
Cells={Bugs.ID}|{Bugs.Status}|{Bugs.Priority}|{Bugs.Description}|{Bugs.PrgName}|{Bugs.Responsible}|{Bugs.ReportedDate}
)";

// One issue per page; the named tables Attachments and Notes list that issue's attachments and
// notes below its text.
const char *const issueCard = R"([File Card description]
Version=1
Page=A4,Portrait

[Object:Title]
Kind=Text
Rect=15,15,160,10
Font=DejaVu Sans,14,bold
Text=Issue {Bugs.ID}

[Object:Category]
Kind=Picture
Rect=180,15,15,10
Text={Bugs.CategoryPicture}

[Object:Description]
Kind=Text
Rect=15,27,180,19
Font=DejaVu Sans,11,bold
Text={Bugs.Description}

[Object:Fields]
Kind=Text
Rect=15,48,180,27
Font=DejaVu Sans,10
Text=Program: {Bugs.PrgName} {Bugs.Version}\nStatus: {Bugs.Status}\nPriority: {Bugs.Priority}\nResponsible: {Bugs.Responsible}\nReported by: {Bugs.ReportedBy} on {Bugs.ReportedDate}\nFixed by: {Bugs.FixedBy} {Bugs.FixedDate}

[Object:Rule]
Kind=Line
Rect=15,77,180,0

[Object:Text]
Kind=Text
Rect=15,80,180,74
Text={Bugs.BugText}

[Object:AttachmentsTitle]
Kind=Text
Rect=15,156,180,6
Font=DejaVu Sans,10,bold
Text=Attachments

[Table::Attachments]
Rect=15,163,180,40
Font=DejaVu Sans,9
RowHeight=5
Header=Description|Date|File
Widths=80,25,75
Cells={Attachments.Description}|{Attachments.Date}|{Attachments.Attachment}

[Object:NotesTitle]
Kind=Text
Rect=15,206,180,6
Font=DejaVu Sans,10,bold
Text=Notes

[Table::Notes]
Rect=15,213,180,70
Font=DejaVu Sans,9
RowHeight=5
Header=Date|By|Note
Widths=25,15,140
Cells={Notes.CreatedDate}|{Notes.CreatedBy}|{Notes.Note}
)";

const char *const customerList = R"([List description]
Version=1
Page=A4,Landscape
Margins=12,12,12,12

[Object:Title]
Kind=Text
Rect=12,10,273,9
Font=DejaVu Sans,14,bold
Appear=first
Text=Customers

[Object:Page]
Kind=Text
Rect=12,200,273,6
Font=DejaVu Sans,8
Align=right
Text=Page {LL.Page}

[Table:]
Rect=12,22,273,176
Font=DejaVu Sans,9
RowHeight=5
Header=Searchname|Lastname/Company|Firstname|City|Phone|E-Mail
Widths=40,60,35,45,40,53
Cells={Customer.Searchname}|{Customer.Lastname}|{Customer.Firstname}|{Customer.City}|{Customer.Phone}|{Customer.EMail}
)";

const char *const customerLabels = R"([Label description]
Version=1
Page=A4,Portrait
Margins=7,13,7,13
Labels=3,8,63.5,33.9,2.5,0

[Object:Address]
Kind=Text
Rect=4,3,56,28
Font=DejaVu Sans,10
Text={Customer.Address}\n{Customer.Firstname} {Customer.Lastname}\n{Customer.Address1}\n{Customer.Zip} {Customer.City}
)";

const char *const programList = R"([List description]
Version=1
Page=A4,Portrait

[Object:Title]
Kind=Text
Rect=15,12,180,9
Font=DejaVu Sans,14,bold
Appear=first
Text=Programs

[Table:]
Rect=15,25,180,255
Font=DejaVu Sans,9
RowHeight=5
Header=ID|Program|Status|Homepage
Widths=15,70,30,65
Cells={Programs.ID}|{Programs.PrgName}|{Programs.Status}|{Programs.Homepage}
)";

const char *const ruleList = R"([List description]
Version=1
Page=A4,Landscape
Margins=12,12,12,12

[Object:Title]
Kind=Text
Rect=12,10,273,9
Font=DejaVu Sans,14,bold
Appear=first
Text=E-mail notification rules

[Table:]
Rect=12,22,273,180
Font=DejaVu Sans,9
RowHeight=5
Header=Description|Field|Value|To|Subject
Widths=70,40,35,60,68
Cells={EMailEvents.Description}|{EMailEvents.EventField}|{EMailEvents.EventValue}|{EMailEvents.EMailAddress}|{EMailEvents.EMailSubject}
)";

// One attachment per page, with its program and issue, its picture and its notes.
const char *const attachmentSheet = R"([File Card description]
Version=1
Page=A4,Portrait

[Object:Title]
Kind=Text
Rect=15,15,180,10
Font=DejaVu Sans,14,bold
Text=Attachment: {Attachments.Description}

[Object:Fields]
Kind=Text
Rect=15,28,180,25
Text=Program: {Programs.PrgName}\nIssue: {Bugs.ID} {Bugs.Description}\nFile: {Attachments.Attachment}\nDate: {Attachments.Date}

[Object:Picture]
Kind=Picture
Rect=15,56,180,200
Text={Attachments.AttachmentGraphic}

[Object:Notes]
Kind=Text
Rect=15,260,180,25
Text={Attachments.Notes}
)";

// The file card as earlier versions shipped it: a folder that still has it unchanged gets the
// layout of today.
const char *const issueCardBefore = R"([File Card description]
Version=1
Page=A4,Portrait

[Object:Title]
Kind=Text
Rect=15,15,180,10
Font=DejaVu Sans,14,bold
Text=Issue {Bugs.ID}: {Bugs.Description}

[Object:Category]
Kind=Picture
Rect=180,15,15,10
Text={Bugs.CategoryPicture}

[Object:Fields]
Kind=Text
Rect=15,28,180,40
Font=DejaVu Sans,10
Text=Program: {Bugs.PrgName} {Bugs.Version}\nStatus: {Bugs.Status}\nPriority: {Bugs.Priority}\nResponsible: {Bugs.Responsible}\nReported by: {Bugs.ReportedBy} on {Bugs.ReportedDate}\nFixed by: {Bugs.FixedBy} {Bugs.FixedDate}

[Object:Rule]
Kind=Line
Rect=15,70,180,0

[Object:Text]
Kind=Text
Rect=15,73,180,80
Text={Bugs.BugText}

[Object:AttachmentsTitle]
Kind=Text
Rect=15,156,180,6
Font=DejaVu Sans,10,bold
Text=Attachments

[Table::Attachments]
Rect=15,163,180,40
Font=DejaVu Sans,9
RowHeight=5
Header=Description|Date|File
Widths=80,25,75
Cells={Attachments.Description}|{Attachments.Date}|{Attachments.Attachment}

[Object:NotesTitle]
Kind=Text
Rect=15,206,180,6
Font=DejaVu Sans,10,bold
Text=Notes

[Table::Notes]
Rect=15,213,180,70
Font=DejaVu Sans,9
RowHeight=5
Header=Date|By|Note
Widths=25,15,140
Cells={Notes.CreatedDate}|{Notes.CreatedBy}|{Notes.Note}
)";

} // namespace

// replace changes the text only where it finds that exact Widths line with its newline;
// issueListBefore is built once and lives as long as the vector that points into it.
const std::vector<DefaultReports::Default> &DefaultReports::all()
{
    // The issue list as earlier versions shipped it differs only in its column widths: its
    // priority and responsible columns left "Priorität" and "Verantwortlich" little room.
    static const QByteArray issueListBefore =
        QByteArray(issueList).replace("Widths=14,28,24,103,40,34,30\n", "Widths=14,28,22,109,40,30,30\n");
    // type pairs with a definition's PRN:TYPE. Types 1 and 2 each ship two reports, and ensure
    // inserts both of them when that type has no definition.
    static const std::vector<Default> defaults = {
        {1, 1, "Issue List", "Issue_List.rpt", issueList, issueListBefore.constData()},
        {1, 2, "Issue File Card", "Issue_File_Card.rpt", issueCard, issueCardBefore},
        {2, 1, "Customer List", "Customer_List.rpt", customerList},
        {2, 3, "Customer Labels", "Customer_Labels.rpt", customerLabels},
        {3, 1, "Program List", "Program_List.rpt", programList},
        {4, 1, "Notification Rules", "Notification_Rules.rpt", ruleList},
        {5, 2, "Attachment Sheet", "Attachment_Sheet.rpt", attachmentSheet},
    };
    return defaults;
}

// Renames one definition whose description still reads as a shipped description in the other
// language. Its type and its clipped file name, compared without case, must match that same
// default. A description that reads the same in both languages is skipped, since there is nothing
// to change.
void DefaultReports::relabel(data::FileManager &print, data::Record &definition, const Translator &translator,
                             const Translator &other)
{
    const QString description = QStringLiteral("PRN:DESCRIPTION");
    for (const Default &d : all()) {
        const QString was = other.translate(QString::fromLatin1(d.description));
        const QString now = translator.translate(QString::fromLatin1(d.description));
        if (was == now || definition.integer(QStringLiteral("PRN:TYPE")) != d.type ||
            Text::clip(definition.text(QStringLiteral("PRN:FILENAME")))
                    .compare(QLatin1String(d.file), Qt::CaseInsensitive) != 0 ||
            Text::clip(definition.text(description)) != was) {
            continue;
        }
        // Read again under the change check: a name another user gave it meanwhile stays, and a
        // definition open in a form is left for the next start.
        (void)data::ChangeCheck::changeOne(
            print, definition,
            [&](data::Record &stored) {
                if (Text::clip(stored.text(description)) == was) {
                    stored.setValue(description, now);
                }
            },
            nullptr, data::ChangeCheck::WhenHeld::LeaveQuietly);
        // A definition matches at most one default, so the search stops after this attempt,
        // whatever its result.
        return;
    }
}

// Round-trips the shipped text through LayoutFile, so the result is in the serializer's form even
// where nothing was translated; a text that does not parse comes back as shipped, untranslated.
QByteArray DefaultReports::layout(const Default &shipped, const Translator &translator)
{
    auto parsed = report::LayoutFile::parse(QByteArray(shipped.layout));
    if (!parsed.ok()) {
        return QByteArray(shipped.layout);
    }
    report::ReportLayout layout = std::move(parsed).value();
    // A text is translated line by line, a table's header and footer cell by cell; a line that
    // holds nothing but names in braces has no row and stays as it is.
    for (report::LayoutObject &object : layout.objects) {
        if (object.kind == report::ObjectKind::Text) {
            QStringList lines = object.text.split(QLatin1Char('\n'));
            for (QString &line : lines) {
                line = translator.translate(line);
            }
            object.text = lines.join(QLatin1Char('\n'));
        }
        // Only header and footer cells are walked; a table's Cells row of field names is left
        // untouched.
        for (QStringList *cells : {&object.header, &object.footer}) {
            for (QString &cell : *cells) {
                cell = translator.translate(cell);
            }
        }
    }
    return report::LayoutFile::serialize(layout);
}

namespace {

// The shipped texts in the language the folder does not speak now: English when the translator
// holds the German table, German otherwise.
Translator otherLanguage(const Translator &translator)
{
    // The result holds a table only when the folder's translator holds none, so the two
    // translators differ in whether they translate.
    Translator other;
    if (!translator.hasTable()) {
        other.addTable();
    }
    return other;
}

// A layout file as the program shipped it, in either language, now or in an earlier version.
bool isShipped(const DefaultReports::Default &d, const QByteArray &there, const Translator &translator,
               const Translator &other)
{
    // ensure has already compared the file with today's layout in the folder's own language, so
    // this checks only the other language.
    if (there == DefaultReports::layout(d, other)) {
        return true;
    }
    if (d.before == nullptr) {
        return false;
    }
    // A copy of the default with the earlier text as its layout lets layout() translate it in the
    // same way, in both languages.
    DefaultReports::Default earlier = d;
    earlier.layout = d.before;
    return there == DefaultReports::layout(earlier, translator) ||
           there == DefaultReports::layout(earlier, other);
}

// A file that cannot be opened reads as empty, which equals no shipped layout, so ensure leaves it
// alone.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

Result<void> DefaultReports::ensure(data::Session &session, const QString &dataFolder,
                                    const Translator &translator)
{
    const QDir folder(dataFolder);
    const Translator other = otherLanguage(translator);
    for (const Default &d : all()) {
        const QString path = folder.filePath(QString::fromLatin1(d.file));
        const QByteArray contents = layout(d, translator);
        // A shipped layout that nobody changed follows the folder's language and the layout the
        // program ships now; any other file stays as it is.
        if (QFile::exists(path)) {
            const QByteArray there = contentsOf(path);
            // Skipped when the file already equals today's translated layout or is not a shipped
            // text. A file still as shipped in the other language, or as an earlier version
            // shipped it, is rewritten; a file the user edited stays.
            if (there == contents || !isShipped(d, there, translator, other)) {
                continue;
            }
        }
        // QSaveFile replaces the target only on commit, so a failed write leaves the old file in
        // place; the first failure ends ensure before any definition is touched.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit()) {
            return makeError(5, path + QStringLiteral(": ") + file.errorString());
        }
    }
    data::FileManager *print = session.file(QStringLiteral("Print"));
    if (auto opened = print->open(); !opened.ok()) {
        return opened.error();
    }
    // The highest PRN:SORT seen for each PRN:TYPE among the existing definitions; new definitions
    // of that type are numbered after it.
    std::map<int, int> highestSort;
    data::View definitions(*print, QStringLiteral("PRN:KeyTypeSort"));
    auto rows = definitions.rowsAfter(nullptr, 10000);
    if (!rows.ok()) {
        return rows.error();
    }
    for (data::Record row : rows.value()) {
        const int type = int(row.integer(QStringLiteral("PRN:TYPE")));
        highestSort[type] = std::max(highestSort[type], int(row.integer(QStringLiteral("PRN:SORT"))));
        relabel(*print, row, translator, other);
    }
    // Built from the keys before the insert loop, because ++highestSort there adds keys of its
    // own; if the test read highestSort instead, the second default of a type would see the first
    // one's entry and be skipped.
    std::map<int, bool> hadAny;
    for (const auto &[type, sort] : highestSort) {
        hadAny[type] = true;
    }
    for (const Default &d : all()) {
        if (hadAny[d.type]) {
            continue;
        }
        data::Record report = print->newRecord();
        report.setValue(QStringLiteral("PRN:TYPE"), d.type);
        // For a type with no definitions the map starts at 0, so e.g. the Issue List gets sort 1
        // and the Issue File Card sort 2.
        report.setValue(QStringLiteral("PRN:SORT"), ++highestSort[d.type]);
        report.setValue(QStringLiteral("PRN:PRINTTYPE"), d.printType);
        // The words as the definition form offers them in the folder's language.
        const auto choice = [&translator](const char *list, int index) {
            return translator.translate(QString::fromUtf8(list)).split(QLatin1Char('|')).value(index);
        };
        report.setValue(QStringLiteral("PRN:DESCRIPTION"),
                        translator.translate(QString::fromLatin1(d.description)));
        report.setValue(QStringLiteral("PRN:FILENAME"), QString::fromLatin1(d.file));
        report.setValue(QStringLiteral("PRN:OUTPUT"), translator.translate(QStringLiteral("Preview")));
        report.setValue(QStringLiteral("PRN:JPEGQuality"), 100);
        report.setValue(QStringLiteral("PRN:Resolution"), 96);
        report.setValue(QStringLiteral("PRN:ColorDepth"), choice("b/w|256 Colors|24bit|32bit", 2));
        report.setValue(QStringLiteral("PRN:PDFFontEmbedding"),
                        choice("Use True Types|Embed True Types|Only embed Symbols|Use Post Script|Only "
                               "embed character set|Only embed used subset",
                               0));
        report.setValue(QStringLiteral("PRN:EXPORTALLINONEFILE"), 1);
        report.setValue(QStringLiteral("PRN:EMailPriority"), translator.translate(QStringLiteral("Normal")));
        // A failed insert stops here; the defaults inserted before it stay in the file.
        if (auto added = print->insert(report); !added.ok()) {
            return added.error();
        }
    }
    return {};
}

} // namespace tarvo::reports
