/*
 * Builds the field information text with which the issue file is registered for queries, one entry
 * per catalog field holding its picture and note. The registered file then names its fields
 * through issueFieldCaption.
 */
#include "issues/IssueFields.h"

#include "core/dictionary/IssueFieldCatalog.h"
#include "issues/IssueFieldCaption.h"

namespace tarvo::issues {

namespace {

QString entry(const QString &picture, const QString &note)
{
    const QChar part(query::RegisteredFile::PartSeparator);
    return u'@' + picture + part + note + part + QChar(query::RegisteredFile::EntryEnd);
}

} // namespace

QString issueFieldInformation()
{
    // The memos first, then the record's other fields in their order.
    QString memos;
    QString others;
    for (const core::IssueField &field : core::issueFields()) {
        // The picture's first character is dropped; entry writes its own '@' in front.
        const QString text = entry(field.picture().mid(1), field.note);
        (field.value == core::IssueField::Value::Memo ? memos : others) += text;
    }
    return memos + others;
}

Result<query::RegisteredFile> registeredIssues(const data::LayoutPtr &bugsLayout)
{
    auto file = query::RegisteredFile::withFieldInformation(bugsLayout, issueFieldInformation());
    if (file)
        file.value().setCaptions(issueFieldCaption);
    return file;
}

} // namespace tarvo::issues
