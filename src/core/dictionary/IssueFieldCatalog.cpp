/*
 * Builds the one catalog of issue fields from a static row table plus ten generated custom memo
 * fields. It serves the catalog three ways: the whole list in record order, a per-use list sorted
 * by display group, and a lookup by bare name in any case. The catalog and the name table are
 * function-local statics built on their first call, and the vector is never changed afterwards. So
 * the pointers that the per-use list and the lookup hand out stay valid for the program's life.
 * The lookup builds its table from issueFields(), so the catalog is always built before it.
 * IssueField's label and picture are also defined here.
 */
#include "core/dictionary/IssueFieldCatalog.h"

#include "core/dictionary/DeclHelpers.h"

#include <QHash>

#include <algorithm>

namespace tarvo::core {

namespace {

using FieldValue = IssueField::Value;
using FieldGroup = IssueField::Group;

// Most fields are edited on the form and used everywhere. The issue's number and its reporter are
// set by the form's own means, so the mass update leaves them alone; the fields the program keeps
// for itself (sort numbers, the gray mark, the reporter's numbers) are only shown. The program's
// number and name reach mails and reports through the program's own record.
constexpr unsigned kOnFormAndShown = IssueField::Form | IssueField::Compared | IssueField::Picked |
                                     IssueField::Placeholder | IssueField::Report;
// kEverywhere differs from kOnFormAndShown only by MassUpdate.
constexpr unsigned kEverywhere = kOnFormAndShown | IssueField::MassUpdate;
// kShown fields appear in placeholders and reports only. The form does not edit them, and
// notifications do not watch them unless a row adds Compared.
constexpr unsigned kShown = IssueField::Placeholder | IssueField::Report;
// kStamp gives the audit fields every use except Form: they are compared, picked, shown and open
// to the mass update.
constexpr unsigned kStamp = IssueField::Compared | IssueField::Picked | kShown | IssueField::MassUpdate;

// One catalog row, written as an aggregate so the table reads as one line per field. Caption and
// note default to null, so most rows simply omit them.
struct IssueFieldRow {
    // A narrow literal that issueFieldOf turns into a QString with QLatin1String, so it must stay
    // Latin-1.
    const char *name;
    data::FieldType type;
    // The stored size: characters for strings, capacity for memos, and 0 for numeric types.
    int size;
    FieldValue value;
    // A mask of IssueField::Use bits, usually one of the combinations above.
    unsigned uses;
    FieldGroup group;
    const char *caption = nullptr;
    const char *note = nullptr;
};

using data::FieldType;

// Name, type and size as stored, the kind of value, its uses, its group and for some a caption
// and a note; in record order, the custom fields follow.
const IssueFieldRow kIssueFieldRows[] = {
    {"ID", FieldType::Long, 0, FieldValue::Serial, kOnFormAndShown, FieldGroup::Main},
    {"Identifier", FieldType::String, 35, FieldValue::Text, kEverywhere, FieldGroup::Main},
    {"Category", FieldType::Byte, 0, FieldValue::Number, kEverywhere, FieldGroup::Main},
    {"PrgName", FieldType::String, 250, FieldValue::Text, IssueField::Placeholder, FieldGroup::Main,
     "Program", "DO NOT USE!!! THIS FIELD WILL BE DELETED!!!"},
    {"PrgID", FieldType::Long, 0, FieldValue::Number, IssueField::Compared | IssueField::MassUpdate,
     FieldGroup::Main, "Program"},
    {"Description", FieldType::String, 255, FieldValue::Text, kEverywhere, FieldGroup::Main},
    {"Status", FieldType::String, 35, FieldValue::Text, kEverywhere, FieldGroup::Main},
    {"StatusSort", FieldType::Byte, 0, FieldValue::Number, kShown, FieldGroup::Main},
    {"Gray", FieldType::Byte, 0, FieldValue::Flag, kShown, FieldGroup::Main, "Status"},
    {"Priority", FieldType::String, 35, FieldValue::Text, kEverywhere, FieldGroup::Main},
    {"PrioritySort", FieldType::Byte, 0, FieldValue::Number, kShown, FieldGroup::Main, "Priority",
     "Used for sorting by Priority"},
    {"Severity", FieldType::String, 35, FieldValue::Text, kEverywhere, FieldGroup::Main},
    {"Classification", FieldType::String, 35, FieldValue::Text, kEverywhere, FieldGroup::Main},
    {"Version", FieldType::String, 35, FieldValue::Text, kEverywhere, FieldGroup::Main},
    {"Programfile", FieldType::String, 255, FieldValue::Text, kEverywhere, FieldGroup::Main},
    {"Responsible", FieldType::String, 3, FieldValue::Text, kEverywhere, FieldGroup::Main},
    {"AllResponsiblePersons", FieldType::String, 35, FieldValue::Text, IssueField::Compared | kShown,
     FieldGroup::Main, "Responsible"},
    {"EstTime", FieldType::String, 35, FieldValue::Text, kEverywhere, FieldGroup::Main},
    {"ActTime", FieldType::String, 35, FieldValue::Text, kEverywhere, FieldGroup::Main},
    {"DueDate", FieldType::Long, 0, FieldValue::Date, kEverywhere, FieldGroup::Main},
    {"ReportedBy", FieldType::String, 100, FieldValue::Text, kOnFormAndShown, FieldGroup::Main},
    {"ReportedByID", FieldType::Long, 0, FieldValue::Number, IssueField::Picked | kShown, FieldGroup::Main},
    {"ReportedByContact", FieldType::String, 100, FieldValue::Text, kOnFormAndShown, FieldGroup::Main},
    {"ReportedByCID", FieldType::Long, 0, FieldValue::Number, IssueField::Picked | kShown, FieldGroup::Main},
    {"ReportedDate", FieldType::Long, 0, FieldValue::Date, kEverywhere, FieldGroup::Main},
    {"FixedBy", FieldType::String, 3, FieldValue::Text, kEverywhere, FieldGroup::Main},
    {"FixedDate", FieldType::Long, 0, FieldValue::Date, kEverywhere, FieldGroup::Main},
    {"FixedVersion", FieldType::String, 35, FieldValue::Text, kEverywhere, FieldGroup::Main},
    {"VerifiedBy", FieldType::String, 3, FieldValue::Text, kEverywhere, FieldGroup::Main},
    {"VerifiedDate", FieldType::Long, 0, FieldValue::Date, kEverywhere, FieldGroup::Main},
    {"VerifiedVersion", FieldType::String, 35, FieldValue::Text, kEverywhere, FieldGroup::Main},
    {"StartTime", FieldType::Long, 0, FieldValue::Time, kEverywhere, FieldGroup::Main},
    {"EndTime", FieldType::Long, 0, FieldValue::Time, kEverywhere, FieldGroup::Main},
    {"Hardware", FieldType::String, 35, FieldValue::Text, kEverywhere, FieldGroup::Main},
    {"OperatingSystem", FieldType::String, 35, FieldValue::Text, kEverywhere, FieldGroup::Main},
    {"OperatingSystemServicePack", FieldType::String, 35, FieldValue::Text, kEverywhere, FieldGroup::Main},
    {"Network", FieldType::Byte, 0, FieldValue::Flag, kEverywhere, FieldGroup::Main},
    {"NetworkType", FieldType::String, 35, FieldValue::Text, kEverywhere, FieldGroup::Main},
    {"Reproducible", FieldType::String, 35, FieldValue::Text, kEverywhere, FieldGroup::Closing,
     "Reproducible"},
    {"Resolution", FieldType::String, 35, FieldValue::Text, kEverywhere, FieldGroup::Closing, "Resolution"},
    {"AttachCounter", FieldType::Long, 0, FieldValue::Number, IssueField::Compared | kShown,
     FieldGroup::Audit},
    {"CreateDate", FieldType::Long, 0, FieldValue::Date, kStamp, FieldGroup::Audit},
    {"CreateTime", FieldType::Long, 0, FieldValue::Time, kStamp, FieldGroup::Audit, "Create Time"},
    {"CreatedBy", FieldType::String, 3, FieldValue::Text, kStamp, FieldGroup::Audit},
    {"ChangedDate", FieldType::Long, 0, FieldValue::Date, kStamp, FieldGroup::Audit},
    {"ChangedTime", FieldType::Long, 0, FieldValue::Time, kStamp, FieldGroup::Audit, "Changed Time"},
    {"ChangedBy", FieldType::String, 3, FieldValue::Text, kStamp, FieldGroup::Audit},
    {"EnvironmentText", FieldType::Memo, 4096, FieldValue::Memo, kEverywhere, FieldGroup::Texts},
    {"BugText", FieldType::Memo, 16384, FieldValue::Memo, kEverywhere, FieldGroup::Texts},
    {"RecreateText", FieldType::Memo, 4096, FieldValue::Memo, kEverywhere, FieldGroup::Texts},
    {"WorkaroundText", FieldType::Memo, 4096, FieldValue::Memo, kEverywhere, FieldGroup::Texts},
    {"ResolutionText", FieldType::Memo, 4096, FieldValue::Memo, kEverywhere, FieldGroup::Texts},
    {"ReleaseNotes", FieldType::Memo, 4096, FieldValue::Memo, kEverywhere, FieldGroup::Texts},
    {"VerifiedText", FieldType::Memo, 4096, FieldValue::Memo, kEverywhere, FieldGroup::Texts,
     "Verification Results"},
    {"TestingText", FieldType::Memo, 4096, FieldValue::Memo, kEverywhere, FieldGroup::Texts, "Testing Plan"},
};

// The ten custom fields are appended after the table rows as CustomField1 to CustomField10.
// Nothing here ties this count to the ten FIELDn definitions of the Parameter file, so changing
// one count leaves the other as it is.
constexpr int kCustomFields = 10;

// Rows carry no decimal places, so places stays 0. Caption and note stay empty QStrings when the
// row leaves them null.
IssueField issueFieldOf(const IssueFieldRow &row)
{
    IssueField field;
    field.decl = decl::field(QLatin1String(row.name), row.type, row.size);
    field.value = row.value;
    field.uses = row.uses;
    field.group = row.group;
    // This check is needed because rows without a caption keep the default null pointer, which
    // must not reach QLatin1String.
    if (row.caption)
        field.caption = QLatin1String(row.caption);
    if (row.note)
        field.note = QLatin1String(row.note);
    return field;
}

// Where a group comes in the form's and the lists' order.
int shownRank(IssueField::Group group)
{
    // The ranks do not follow the enum's declared order (Main, Closing, Audit, Texts, Custom).
    // Texts move up to second place and Audit drops to last, giving the display order that
    // IssueField::Group describes.
    switch (group) {
    case FieldGroup::Main:
        return 0;
    case FieldGroup::Texts:
        return 1;
    case FieldGroup::Closing:
        return 2;
    case FieldGroup::Custom:
        return 3;
    case FieldGroup::Audit:
        return 4;
    }
    // This is reached only for a value outside the five enumerators, which then sorts after all of
    // them.
    return 5;
}

} // namespace

// Uses the stored name's own case, so DueDate gives "BUG:DueDate".
QString IssueField::label() const
{
    return QStringLiteral("BUG:") + decl.name;
}

// The picture follows the value kind; only Number also looks at the stored type. For example,
// Identifier (Text, size 35) gives "@s35", Category (Number in a Byte) gives "@n3", and PrgID
// (Number in a Long) gives "@n-14". Every memo gives "@s255", whether it holds 4096 or 16384.
QString IssueField::picture() const
{
    switch (value) {
    case Value::Text:
        return QStringLiteral("@s%1").arg(decl.size);
    case Value::Memo:
        return QStringLiteral("@s255");
    case Value::Serial:
        return QStringLiteral("@n_7");
    case Value::Number:
        return decl.type == data::FieldType::Byte ? QStringLiteral("@n3") : QStringLiteral("@n-14");
    case Value::Flag:
        return QStringLiteral("@n3");
    case Value::Date:
        return QStringLiteral("@D017B");
    case Value::Time:
        return QStringLiteral("@T08B");
    }
    // This is reached only for a Value outside the listed cases and yields an empty picture.
    return QString();
}

// The lambda runs once. It pushes the table rows in table order, then the custom fields, so the
// record order is exactly the table's order followed by CustomField1 to CustomField10.
const std::vector<IssueField> &issueFields()
{
    static const std::vector<IssueField> fields = [] {
        std::vector<IssueField> all;
        for (const IssueFieldRow &row : kIssueFieldRows)
            all.push_back(issueFieldOf(row));
        // The custom fields' values, one memo each; the form shows them as the user designed them.
        for (int n = 1; n <= kCustomFields; ++n) {
            // Custom fields get no caption and no note.
            IssueField custom;
            // arg(n) pads nothing, so the tenth is "CustomField10". Each holds 2048.
            custom.decl = decl::memoField(QStringLiteral("CustomField%1").arg(n), 2048);
            custom.value = FieldValue::Memo;
            custom.uses = kEverywhere;
            custom.group = FieldGroup::Custom;
            all.push_back(custom);
        }
        return all;
    }();
    return fields;
}

// Filters the catalog by one use bit, then sorts by group rank. stable_sort keeps record order
// within each group. For Placeholder, the result is the Main fields from ID to NetworkType, then
// the eight text memos, Reproducible and Resolution, the ten custom fields, and last AttachCounter
// and the audit fields.
IssueFieldRefs issueFields(IssueField::Use use)
{
    IssueFieldRefs used;
    for (const IssueField &field : issueFields())
        if (field.usedBy(use))
            used.push_back(&field);
    // The pointers point into the static vector, so they stay valid after this function returns.
    std::stable_sort(used.begin(), used.end(), [](const IssueField *a, const IssueField *b) {
        return shownRank(a->group) < shownRank(b->group);
    });
    return used;
}

// Keys are stored in upper case and the query is upper-cased too, so "duedate" and "DUEDATE" both
// find DueDate. A prefixed name such as "BUG:DueDate" finds nothing, and value() then returns a
// null pointer.
const IssueField *issueField(const QString &name)
{
    static const QHash<QString, const IssueField *> byName = [] {
        QHash<QString, const IssueField *> table;
        for (const IssueField &field : issueFields())
            table.insert(field.decl.name.toUpper(), &field);
        return table;
    }();
    return byName.value(name.toUpper());
}

} // namespace tarvo::core
