#include "issues/IssueFieldCaption.h"

#include "core/dictionary/IssueFieldCatalog.h"
#include "issues/IssueListColumns.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"

namespace tarvo::issues {

namespace {

const QLatin1String kIssuePrefix("BUG:");

} // namespace

QString issueFieldCaption(const QString &label)
{
    const QString field = Text::clip(label);
    if (!field.startsWith(kIssuePrefix, Qt::CaseInsensitive))
        return label;
    for (const listext::ColumnDefinition &column : issueListColumns())
        if (!column.header.isEmpty() && column.field.compare(field, Qt::CaseInsensitive) == 0)
            return translated(column.header);
    // A field the list shows no column of is named as the form names it.
    const QString bare = field.mid(kIssuePrefix.size());
    const core::IssueField *known = core::issueField(bare);
    return known && !known->caption.isEmpty() ? translated(known->caption) : bare;
}

} // namespace tarvo::issues
