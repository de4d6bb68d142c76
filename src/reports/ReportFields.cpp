/*
 * Builds the names a report layout can place from a fixed table of data files, each name
 * "Label.Field" with a one-letter kind, and hands their contents to the print job. Each table row
 * is parsed once into entries that are cached per row; the issue fields of the report come before
 * the Bugs row's own names. define reads the file's current record from the print scope and
 * formats each name the layout uses by its kind. Each formatted value is cut to the buffer size
 * and defined as a field or a variable. The type methods choose which files a report type defines,
 * and names and reportNames list the same entries in the same order for the designer.
 */
#include "reports/ReportFields.h"

#include "core/dictionary/IssueFieldCatalog.h"
#include "platform/runtime/Picture.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "reports/PrintScope.h"
#include "reports/RelatedRecords.h"

#include <map>

namespace tarvo::reports {

using report::ValueType;

namespace {

// How a name's contents are made: t text, n number, b flag, d date, c clock time, m memo, and the
// names made by the job itself (x derived text, g derived picture).
struct Member {
    // The data file's name: memberOf matches it without regard to case, and it is the part before
    // the dot in every name.
    const char *label;
    // Joined with ":" and the field to name the stored field, for example "NOTE:Status" for
    // "Notes.Status".
    const char *prefix;
    // "Name:kind", in the order of definition; "F" or "V" after the kind: only there.
    std::initializer_list<const char *> names;
    // The issue's fields of the report come first.
    bool issueFields = false;
};

// Each name string is "Field:kind" with an optional letter after the kind, for example
// "AttachmentGraphic:gV" is defined only as a variable and "PrgName:xF" only as a field.
const Member members[] = {
    {"Notes",
     "NOTE",
     {"Status:t", "Note:m", "CreatedDate:d", "CreatedTime:c", "CreatedBy:t", "ChangedDate:d", "ChangedTime:c",
      "ChangedBy:t"}},
    {"Attachments",
     "ATT",
     {"AttachmentGraphic:gV", "Description:t", "Date:d", "Attachment:t", "Notes:m", "CreateDate:d",
      "CreatedBy:t", "ChangedDate:d", "ChangedBy:t"}},
    {"CustomerContacts",
     "CCO",
     {"CID:n",       "Status:t",      "KeyContact:b",      "Address:t",
      "Firstname:t", "Lastname:t",    "Department:t",      "Address1:t",
      "Address2:t",  "City:t",        "State:t",           "Zip:t",
      "Province:t",  "Country:t",     "Phone:t",           "Fax:t",
      "Mobile:t",    "Pager:t",       "EMail:t",           "Web:t",
      "Notes:m",     "Hardware:t",    "OperatingSystem:t", "OperatingSystemServicePack:t",
      "Network:b",   "NetworkType:t", "EnvironmentText:m", "CreateDate:d",
      "CreatedBy:t", "ChangedDate:d", "ChangedBy:t"}},
    {"CustomerPrograms",
     "CUP",
     {"PrgID:n", "PurchasedDate:d", "PurchasedLicenses:n", "PurchasedPrice:n", "PurchasedCurrency:t",
      "RegCode:t", "ContractType:t", "ContractValidFrom:d", "ContractValidTo:d", "ContractPrice:n",
      "ContractCurrency:t", "ContractPeriod:t", "Notes:m", "PrgName:xF"}},
    {"Releases", "REL", {"PrgID:n", "Release:t", "ReleaseDate:d", "Description:m"}},
    {"Programs", "PRG", {"ID:n", "P:n", "Sort:n", "PrgName:t", "Homepage:t", "Status:t", "Description:m"}},
    {"Programfiles", "PFIL", {"PrgID:n", "File:t", "SinceRelease:t", "Description:m"}},
    {"EMailEvents",
     "EME",
     {"Category:n", "Description:t", "EventField:t", "EventValue:t", "EventInsert:b", "EMailFormat:t",
      "EMailPriority:t", "EMailAddress:t", "EMailCC:t", "EMailSubject:t", "EMailText:x", "EMailHTML:x",
      "CategoryPicture:g"}},
    {"Customer",
     "CUS",
     {"ID:n",
      "Searchname:t",
      "LastContact:d",
      "Identifier:t",
      "Status:t",
      "Address:t",
      "Firstname:t",
      "Lastname:t",
      "Department:t",
      "Address1:t",
      "Address2:t",
      "City:t",
      "State:t",
      "Zip:t",
      "Province:t",
      "Country:t",
      "Phone:t",
      "Fax:t",
      "Mobile:t",
      "Pager:t",
      "EMail:t",
      "Web:t",
      "Source:t",
      "Notes:m",
      "Hardware:t",
      "OperatingSystem:t",
      "OperatingSystemServicePack:t",
      "Network:b",
      "NetworkType:t",
      "EnvironmentText:m",
      "Direction:m",
      "CreateDate:d",
      "CreatedBy:t",
      "ChangedDate:d",
      "ChangedBy:t"}},
    // The issue's own fields first (from the issue field table), then these.
    {"Bugs",
     "BUG",
     {"CategoryPicture:g", "PriorityPicture:g", "UsedTime:x", "PrgName:x", "Picture_Bug:gF",
      "Picture_Feature:gF", "Picture_Support:gF", "Picture_ToDo:gF"},
     true},
};

// Longer contents are cut as the engine's value buffer cuts them.
constexpr qsizetype maxContents = 16383;

// Linear search over the table; an unknown label gives null, so names returns an empty list and
// define does nothing.
const Member *memberOf(const QString &label)
{
    for (const Member &member : members) {
        if (label.compare(QLatin1String(member.label), Qt::CaseInsensitive) == 0) {
            return &member;
        }
    }
    return nullptr;
}

// The kind of an issue field's contents.
char reportKind(core::IssueField::Value value)
{
    // Serial and plain numbers both print as numbers; Text, and any value not listed, falls to
    // 't'.
    switch (value) {
    case core::IssueField::Value::Serial:
    case core::IssueField::Value::Number:
        return 'n';
    case core::IssueField::Value::Flag:
        return 'b';
    case core::IssueField::Value::Date:
        return 'd';
    case core::IssueField::Value::Time:
        return 'c';
    case core::IssueField::Value::Memo:
        return 'm';
    case core::IssueField::Value::Text:
        break;
    }
    return 't';
}

// One name of a member, parsed once: the field, the name the layout uses, the stored field's
// name, its kind and the letter it is limited to (0: both).
struct Entry {
    // The part before the colon, for example "PrgName" from "PrgName:xF".
    QString field;
    // Label, dot and field, for example "CustomerPrograms.PrgName".
    QString name;
    // Prefix, colon and field, for example "CUP:PrgName"; define reads the record under this name.
    QString stored;
    char kind = 't';
    // The letter after the kind; for "PrgName:xF" this is 'F', so the name is left out of the
    // variables.
    char only = 0;
};

// The map is a function-local static, built on the first call and kept for the process, so the
// issue field catalog is read only at that first call. It is keyed by the address of the table
// row, so the argument must be one of the rows in members, as memberOf returns.
const std::vector<Entry> &entriesOf(const Member &member)
{
    static const std::map<const Member *, std::vector<Entry>> parsed = [] {
        std::map<const Member *, std::vector<Entry>> all;
        for (const Member &m : members) {
            std::vector<Entry> &entries = all[&m];
            QStringList texts;
            // The issue's report fields are put first, so for Bugs they come before
            // "CategoryPicture" and the other derived names.
            if (m.issueFields)
                for (const core::IssueField *field : core::issueFields(core::IssueField::Report))
                    texts << field->decl.name + QLatin1Char(':') + QLatin1Char(reportKind(field->value));
            for (const char *text : m.names)
                texts << QString::fromLatin1(text);
            for (const QString &entry : texts) {
                // Everything after the first colon, for example "gF"; its first letter is the kind
                // and a second letter, when there is one, is the restriction.
                const QString kindCode = entry.section(QLatin1Char(':'), 1);
                Entry e;
                e.field = entry.section(QLatin1Char(':'), 0, 0);
                e.name = QString::fromLatin1(m.label) + QLatin1Char('.') + e.field;
                e.stored = QString::fromLatin1(m.prefix) + QLatin1Char(':') + e.field;
                e.kind = kindCode.at(0).toLatin1();
                e.only = kindCode.size() > 1 ? kindCode.at(1).toLatin1() : 0;
                entries.push_back(e);
            }
        }
        return all;
    }();
    return parsed.at(&member);
}

// Categories 1 to 4 give their picture file; any other number gives an empty string.
QString categoryPicture(qint64 category)
{
    switch (category) {
    case 1:
        return QStringLiteral("Bug.bmp");
    case 2:
        return QStringLiteral("Feature.bmp");
    case 3:
        return QStringLiteral("Support.bmp");
    case 4:
        return QStringLiteral("To-Do.bmp");
    default:
        return {};
    }
}

// Dates, times, memos and derived text are all handed over as text; define makes the mail HTML
// name Html itself.
ValueType typeOf(char kind)
{
    switch (kind) {
    case 'n':
        return ValueType::Numeric;
    case 'b':
        return ValueType::Boolean;
    case 'g':
        return ValueType::Drawing;
    default:
        return ValueType::Text;
    }
}

} // namespace

ReportFields::ReportFields(PrintScope &scope, report::ReportJob &job, RelatedLookup &related)
    : m_scope(scope), m_job(job), m_related(related)
{
}

// The letter must be exactly "F" or "V". An entry with no restriction is listed for both letters,
// so "CustomerPrograms.PrgName" appears only for "F".
QStringList ReportFields::names(const QString &label, const QString &letter)
{
    QStringList result;
    const Member *member = memberOf(label);
    if (member == nullptr || (letter != QLatin1String("F") && letter != QLatin1String("V"))) {
        return result;
    }
    for (const Entry &entry : entriesOf(*member)) {
        if (entry.only == 0 || entry.only == letter.at(0).toLatin1()) {
            result.append(entry.name);
        }
    }
    return result;
}

// Times count hundredths of a second, so an hour is 360000. For example, start 100 and end 370100
// give a difference of 370000, which is 1 hour, 61 % 60 = 1 minute and 3700 % 60 = 40 seconds, so
// the result is "01:01:40". A time of zero or less, or an end before the start, gives an empty
// string. Equal times give "00:00:00", and more than 99 hours widens the first part.
QString ReportFields::usedTime(qint64 start, qint64 end)
{
    if (start <= 0 || end <= 0 || end < start) {
        return {};
    }
    const qint64 d = end - start;
    return QStringLiteral("%1:%2:%3")
        .arg(d / 360000, 2, 10, QLatin1Char('0'))
        .arg((d / 6000) % 60, 2, 10, QLatin1Char('0'))
        .arg((d / 100) % 60, 2, 10, QLatin1Char('0'));
}

// The program comes from the related lookup; an invalid record, such as an unknown id, gives an
// empty name.
QString ReportFields::programName(qint64 programId)
{
    const data::Record &program = m_related.program(programId);
    return program.isValid() ? Text::clip(program.text(QStringLiteral("PRG:PrgName"))) : QString();
}

// Only the exact letters "F" and "V" are used, and entries restricted to the other letter are
// skipped. The attachment picture is defined whenever a path is given, without asking the layout;
// every other name is defined only when the layout uses it. Contents come from the scope's record
// of this file and are formatted by kind, with empty contents for a stored field the record lacks.
// They are then cut to maxContents.
void ReportFields::define(const QString &label, const QString &letter, const QString &picturePath)
{
    const Member *member = memberOf(label);
    const bool fields = letter == QLatin1String("F");
    if (member == nullptr || (!fields && letter != QLatin1String("V"))) {
        return;
    }
    // The table's spelling of the label is used, so a caller's "bugs" reads the scope's "Bugs"
    // record.
    const data::Record &record = m_scope.record(QString::fromLatin1(member->label));
    const QString prefix = QString::fromLatin1(member->prefix) + QLatin1Char(':');
    for (const Entry &entry : entriesOf(*member)) {
        if (entry.only != 0 && entry.only != letter.at(0).toLatin1()) {
            continue;
        }
        char kind = entry.kind;
        const QString &field = entry.field;
        const QString &name = entry.name;
        const QString &stored = entry.stored;
        ValueType type = typeOf(kind);
        // The attachment copy is a file path, not a record value, and it is defined before the
        // used check for that reason.
        if (field == QLatin1String("AttachmentGraphic")) {
            if (!Text::clip(picturePath).isEmpty()) {
                m_job.defineVariable(name, Text::clip(picturePath), ValueType::Drawing);
            }
            continue;
        }
        const bool used = fields ? m_job.isFieldUsed(name) : m_job.isVariableUsed(name);
        if (!used) {
            continue;
        }
        QString contents;
        // Pictures ('g') and derived texts ('x') are computed rather than read. A stored kind
        // whose field the record lacks becomes 'e', so the name is still defined, but with empty
        // contents.
        const bool storedField = kind != 'g' && kind != 'x';
        if (storedField && !record.has(stored)) {
            kind = 'e';
        }
        switch (kind) {
        case 'e':
            break;
        case 'd':
            contents = Picture::format(record.value(stored), QStringLiteral("@D017B"));
            break;
        case 'c':
            contents = Picture::format(record.value(stored), QStringLiteral("@T08B"));
            break;
        case 'n':
        case 'b':
            contents = record.has(stored) ? record.value(stored).toString() : QString();
            break;
        case 'g':
            // The category is read under this file's prefix, for example "BUG:CATEGORY" for Bugs
            // and "EME:CATEGORY" for EMailEvents.
            if (field == QLatin1String("CategoryPicture")) {
                contents = categoryPicture(record.integer(prefix + QStringLiteral("CATEGORY")));
            } else if (field == QLatin1String("PriorityPicture")) {
                // The priority is clipped and upper-cased, so "low" and "Low " both give
                // "Low.bmp". Any word other than LOW or HIGH gives no picture.
                const QString priority = Text::clip(record.text(QStringLiteral("BUG:PRIORITY"))).toUpper();
                contents = priority == QLatin1String("LOW")    ? QStringLiteral("Low.bmp")
                           : priority == QLatin1String("HIGH") ? QStringLiteral("High.bmp")
                                                               : QString();
            } else {
                // These pictures are fixed and do not read the record; any name not listed, here
                // Picture_ToDo, takes category 4.
                contents = categoryPicture(field == QLatin1String("Picture_Bug")       ? 1
                                           : field == QLatin1String("Picture_Feature") ? 2
                                           : field == QLatin1String("Picture_Support") ? 3
                                                                                       : 4);
            }
            break;
        case 'x':
            if (field == QLatin1String("UsedTime")) {
                contents = usedTime(record.integer(QStringLiteral("BUG:STARTTIME")),
                                    record.integer(QStringLiteral("BUG:ENDTIME")));
            } else if (field == QLatin1String("PrgName")) {
                // The program of the issue or of the customer's program row.
                contents = programName(record.integer(prefix + QStringLiteral("PRGID")));
            } else {
                // The mail text of a rule goes to the name of its format; the other is empty.
                const bool textFormat =
                    Text::clip(record.text(QStringLiteral("EME:EMAILFORMAT"))) == QLatin1String("Text");
                // When the rule's format is "Text", only EMailText gets the mail text; with any
                // other format, only EMailHTML gets it, typed Html. The other name is defined
                // empty.
                const bool html = field == QLatin1String("EMailHTML");
                type = html ? ValueType::Html : ValueType::Text;
                if (textFormat != html) {
                    contents = Text::clip(record.text(QStringLiteral("EME:EMAILTEXT")));
                }
            }
            break;
        default:
            // Text and memo names are clipped.
            contents = record.has(stored) ? Text::clip(record.text(stored)) : QString();
            // A rule's record event ("Record changed") prints in the user's language, as the list
            // shows it; a field's event ("BUG:Status changed") is no key and stays as it is.
            if (stored.compare(QLatin1String("EME:EVENTFIELD"), Qt::CaseInsensitive) == 0)
                contents = translated(contents);
            break;
        }
        // For example, a memo of 20000 characters is handed over as its first 16383.
        contents.truncate(maxContents);
        if (fields) {
            m_job.defineField(name, contents, type);
        } else {
            m_job.defineVariable(name, contents, type);
        }
    }
}

// Does nothing when the layout has no table. Sub-row files of customers and programs are defined
// only with withSubRows; an attachment sheet adds the issue only when the attachment belongs to
// one.
void ReportFields::defineTypeFields(core::ReportType reportType, bool withSubRows, bool attachmentOfIssue)
{
    // Fields fill table rows: a file card's tables (an issue's attachments and notes) get them
    // too, or their rows would print empty.
    if (!m_job.layout().hasTable()) {
        return;
    }
    const QString f = QStringLiteral("F");
    switch (reportType) {
    case core::ReportType::Issues:
        define(QStringLiteral("Bugs"), f);
        define(QStringLiteral("Attachments"), f);
        define(QStringLiteral("Notes"), f);
        break;
    case core::ReportType::Customers:
        define(QStringLiteral("Customer"), f);
        if (withSubRows) {
            define(QStringLiteral("CustomerContacts"), f);
            define(QStringLiteral("CustomerPrograms"), f);
        }
        break;
    case core::ReportType::Programs:
        define(QStringLiteral("Programs"), f);
        if (withSubRows) {
            define(QStringLiteral("Releases"), f);
            define(QStringLiteral("Programfiles"), f);
        }
        break;
    case core::ReportType::NotificationRules:
        define(QStringLiteral("EMailEvents"), f);
        break;
    case core::ReportType::AttachmentSheet:
        define(QStringLiteral("Programs"), f);
        if (attachmentOfIssue) {
            define(QStringLiteral("Bugs"), f);
        }
        define(QStringLiteral("Attachments"), f);
        break;
    default:
        break;
    }
}

// The two job names are defined only when the layout uses them. The attachment copy becomes the
// picture path of the Attachments variables.
void ReportFields::defineTypeVariables(core::ReportType reportType, qint64 records,
                                       const QString &queryDescription, bool attachmentOfIssue,
                                       const QString &attachmentCopy)
{
    if (m_job.isVariableUsed(QStringLiteral("LL.Records"))) {
        m_job.defineVariable(QStringLiteral("LL.Records"), QString::number(records), ValueType::Numeric);
    }
    if (m_job.isVariableUsed(QStringLiteral("LL.QueryDescription"))) {
        m_job.defineVariable(QStringLiteral("LL.QueryDescription"), Text::clip(queryDescription));
    }
    const QString v = QStringLiteral("V");
    switch (reportType) {
    case core::ReportType::Issues:
        define(QStringLiteral("Bugs"), v);
        break;
    case core::ReportType::Customers:
        define(QStringLiteral("Customer"), v);
        break;
    case core::ReportType::Programs:
        define(QStringLiteral("Programs"), v);
        break;
    case core::ReportType::NotificationRules:
        define(QStringLiteral("EMailEvents"), v);
        break;
    case core::ReportType::AttachmentSheet:
        define(QStringLiteral("Programs"), v);
        if (attachmentOfIssue) {
            define(QStringLiteral("Bugs"), v);
        }
        define(QStringLiteral("Attachments"), v, attachmentCopy);
        break;
    default:
        break;
    }
}

// The files whose names the designer lists for a type; an unlisted type has none.
QStringList ReportFields::reportFiles(core::ReportType reportType)
{
    switch (reportType) {
    case core::ReportType::Issues:
        return {QStringLiteral("Bugs"), QStringLiteral("Attachments"), QStringLiteral("Notes"),
                QStringLiteral("Programs")};
    case core::ReportType::Customers:
        return {QStringLiteral("Customer"), QStringLiteral("CustomerContacts"),
                QStringLiteral("CustomerPrograms")};
    case core::ReportType::Programs:
        return {QStringLiteral("Programs"), QStringLiteral("Releases"), QStringLiteral("Programfiles")};
    case core::ReportType::NotificationRules:
        return {QStringLiteral("EMailEvents")};
    case core::ReportType::AttachmentSheet:
        return {QStringLiteral("Programs"), QStringLiteral("Bugs"), QStringLiteral("Attachments")};
    default:
        return {};
    }
}

// The same name often comes from both letters, since unrestricted entries are in both lists.
// removeDuplicates keeps the first occurrence, so, for example, "Notes.Status" is listed once, at
// its place among the fields.
QStringList ReportFields::reportNames(core::ReportType reportType)
{
    // The job's own names first: the record count and the query, the page, and the sub-row's file.
    QStringList list{QStringLiteral("LL.Records"), QStringLiteral("LL.QueryDescription"),
                     QStringLiteral("LL.Page")};
    if (reportType == core::ReportType::Issues) {
        list << QStringLiteral("@Page");
    }
    if (reportType == core::ReportType::Customers || reportType == core::ReportType::Programs) {
        list << QStringLiteral("File");
    }
    for (const QString &label : reportFiles(reportType)) {
        list << names(label, QStringLiteral("F")) << names(label, QStringLiteral("V"));
    }
    list.removeDuplicates();
    return list;
}

} // namespace tarvo::reports
