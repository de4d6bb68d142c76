/*
 * Declares the issue-side files: Bugs, its change history, notes, the responsible persons,
 * attachments and their stored contents. Bugs takes its fields straight from the issue field
 * catalog, so its record layout follows the catalog's order and changes whenever the catalog does.
 * The other files list their fields inline. Each function builds a new FileDecl through decl::file
 * and shares no state with the others.
 */
#include "core/dictionary/DeclHelpers.h"
#include "core/dictionary/IssueFieldCatalog.h"
#include "core/dictionary/TarvoDictionary.h"

namespace tarvo::core {

using namespace decl;

// The issue record, with prefix BUG and layout version 19.
data::FileDecl bugsFile()
{
    auto f = file(QStringLiteral("Bugs"), QStringLiteral("BUG"), QStringLiteral("Bugs.TPS"), 19);
    // The fields are copied in catalog order, custom fields included. Adding, moving or resizing a
    // catalog row therefore changes this record's layout.
    for (const IssueField &field : issueFields())
        f.fields.push_back(field.decl);
    // The text search looks into every text field and memo.
    for (const data::FieldDecl &field : f.fields)
        if (field.type == FieldType::String || field.type == FieldType::Memo)
            f.textIndex << field.name;

    // Every key but the last three ends in the issue number descending, so the newest issue comes first.
    f.keys = {
        key("KeyID", {desc("ID")}, Unique | Primary | AutoNumber),
        key("KeyGrayID", {asc("Gray"), desc("ID")}),
        key("KeyCategoryID", {asc("Category"), desc("ID")}),
        key("KeyGrayCategoryID", {asc("Gray"), asc("Category"), desc("ID")}),
        key("KeyPrgIDCategoryID", {asc("PrgID"), asc("Category"), desc("ID")}),
        key("KeyPrgIDGrayCategoryID", {asc("PrgID"), asc("Gray"), asc("Category"), desc("ID")}),
        key("KeyPrgIDVersionCategoryID", {asc("PrgID"), asc("Version"), asc("Category"), desc("ID")}),
        key("KeyPrgIDVersionGrayCategoryID",
            {asc("PrgID"), asc("Version"), asc("Gray"), asc("Category"), desc("ID")}),
        key("KeyPrgIDProgramfileCategoryID", {asc("PrgID"), asc("Programfile"), asc("Category"), desc("ID")}),
        key("KeyPrgIDProgramfileGrayCategoryID",
            {asc("PrgID"), asc("Programfile"), asc("Gray"), asc("Category"), desc("ID")}),
        key("KeyPrgIDID", {asc("PrgID"), desc("ID")}),
        key("KeyPrgIDGrayID", {asc("PrgID"), asc("Gray"), desc("ID")}),
        key("KeyPrgIDVersionID", {asc("PrgID"), asc("Version"), desc("ID")}),
        key("KeyPrgIDVersionGrayID", {asc("PrgID"), asc("Version"), asc("Gray"), desc("ID")}),
        key("KeyPrgIDProgramfileID", {asc("PrgID"), asc("Programfile"), desc("ID")}),
        key("KeyPrgIDProgramfileGrayID", {asc("PrgID"), asc("Programfile"), asc("Gray"), desc("ID")}),
        key("KEYREPORTEDBYID", {asc("ReportedByID")}, Duplicates, QStringLiteral("Relation to Customer")),
        key("KeyPrioritySort", {asc("PrioritySort")}),
        key("KeyDynamicIndex", {}),
    };
    // back() reaches KeyDynamicIndex only while it stays last in the list above. That key has no
    // components and is the only one marked dynamic. All the other keys are fixed, and only KeyID
    // is unique, primary and numbered.
    f.keys.back().dynamic = true;
    f.stampFields = {QStringLiteral("ChangedDate"), QStringLiteral("ChangedTime"),
                     QStringLiteral("ChangedBy")};
    // The issue list's shown columns that no key orders; the browse's own
    // filters hold the category, the open or closed state and the program.
    f.listIndexes = {QStringLiteral("Status"), QStringLiteral("Description"), QStringLiteral("ReportedBy"),
                     QStringLiteral("ReportedDate")};
    // These are the three filter fields that the comment above names. aliasFile copies listIndexes
    // and listIndexCover along with the fields and keys.
    f.listIndexCover = {QStringLiteral("Gray"), QStringLiteral("Category"), QStringLiteral("PrgID")};
    return f;
}

// The change history, with prefix HIS and layout version 1.
data::FileDecl historyFile()
{
    auto f = file(QStringLiteral("History"), QStringLiteral("HIS"), QStringLiteral("History.TPS"), 1);
    // FORMAT is a cstring of 36, unlike the plain strings here. Old and new contents are memos of
    // 16384, the same size as BugText.
    f.fields = {
        longField("ID"),
        stringField("FIELD", 50),
        cstringField("FORMAT", 36),
        longField("DATE"),
        longField("TIME"),
        stringField("INITIALS", 3),
        memoField("Contents_Old", 16384),
        memoField("Contents_New", 16384),
    };
    // The only key allows duplicates, so several entries with the same ID, date and time can all
    // be kept. Within one ID, the newest entry comes first.
    f.keys = {key("KeyIDDateTime", {asc("ID"), desc("DATE"), desc("TIME")})};
    return f;
}

// Notes, with the four-letter prefix NOTE and layout version 1.
data::FileDecl notesFile()
{
    auto f = file(QStringLiteral("Notes"), QStringLiteral("NOTE"), QStringLiteral("Notes.TPS"), 1);
    f.fields = {
        longField("ID"),          longField("PrgID"),       stringField("Status", 35),
        longField("CreatedDate"), longField("CreatedTime"), stringField("CREATEDBY", 3),
        longField("CHANGEDDATE"), longField("CHANGEDTIME"), stringField("CHANGEDBY", 3),
        memoField("Note", 4096),
    };
    // Both keys put the newest note first within an ID or a PrgID. Neither key is unique or
    // numbered.
    f.keys = {
        key("KeyIDCreatedDateCreatedTime", {asc("ID"), desc("CreatedDate"), desc("CreatedTime")}),
        key("KeyPrgIDCreatedDateCreatedTime", {asc("PrgID"), desc("CreatedDate"), desc("CreatedTime")}),
    };
    return f;
}

// Responsible persons, with layout version 0 and no numbered key.
data::FileDecl bugsResponsibleFile()
{
    auto f =
        file(QStringLiteral("BugsResponsible"), QStringLiteral("BUR"), QStringLiteral("BugsResp.TPS"), 0);
    f.fields = {
        longField("ID"),
        stringField("RESPONSIBLE", 3),
        stringField("RESPONSIBLEFUNCTION", 35),
    };
    // The pair of ID and RESPONSIBLE is unique, so the same initials appear at most once per ID.
    f.keys = {key("KeyIDResponsible", {asc("ID"), asc("RESPONSIBLE")}, Unique | Primary)};
    return f;
}

// Attachment records, with prefix ATT and layout version 5.
data::FileDecl attachmentsFile()
{
    auto f = file(QStringLiteral("Attachments"), QStringLiteral("ATT"), QStringLiteral("Attach.TPS"), 5);
    f.fields = {
        longField("ID"),
        longField("BUGID"),
        longField("PrgID"),
        stringField("Description", 250),
        longField("Date"),
        stringField("Attachment", 255),
        byteField("Preview"),
        longField("CREATEDATE"),
        stringField("CREATEDBY", 3),
        longField("CHANGEDDATE"),
        stringField("CHANGEDBY", 3),
        memoField("Notes", 4096),
    };
    // Only KeyID is numbered. The other keys order the records for one BUGID or PrgID, either by
    // description or with the newest date first.
    f.keys = {
        key("KeyID", {asc("ID")}, Unique | Primary | AutoNumber),
        key("KeyBugIDDescription", {asc("BUGID"), asc("Description")}),
        key("KeyBugIDDate", {asc("BUGID"), desc("Date")}),
        key("KeyPrgIDDescription", {asc("PrgID"), asc("Description")}),
        key("KeyPrgIDDate", {asc("PrgID"), desc("Date")}),
    };
    // Preview gets "2" through insertDefaults and "1" through setIfNew, so the two lists hold
    // different values for the same field.
    f.insertDefaults = {{QStringLiteral("Preview"), QStringLiteral("2")}};
    // Description may also be found as "ATT:Attachment", the prefixed name of this file's own
    // Attachment field.
    f.alternateNames = {{QStringLiteral("Description"), QStringLiteral("ATT:Attachment")}};
    f.setIfNew = {{QStringLiteral("Preview"), QStringLiteral("1")}};
    return f;
}

// Stored attachment contents: one blob per ID, with prefix ATF and layout version 0.
data::FileDecl attachmentFilesFile()
{
    auto f = file(QStringLiteral("AttachmentFiles"), QStringLiteral("ATF"), QStringLiteral("AttachF.TPS"), 0);
    f.fields = {
        longField("ID"),
        blobField("ATTACHEDFILE"),
    };
    // Takes the number of its attachment, so the key is not numbered.
    f.keys = {key("KeyID", {asc("ID")}, Unique | Primary)};
    return f;
}

} // namespace tarvo::core
