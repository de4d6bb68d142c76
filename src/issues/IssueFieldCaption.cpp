#include "issues/IssueFieldCaption.h"

#include "issues/IssueListColumns.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"

namespace tarvo::issues {

namespace {

const QLatin1String kIssuePrefix("BUG:");

// Fields of an issue that the list shows no column of.
struct FormCaption {
    const char *field;
    const char *caption;
};

constexpr FormCaption kFormCaptions[] = {
    {"PrgID", "Program"},
    {"PrgName", "Program"},
    {"Reproducible", "Reproducible"},
    {"Resolution", "Resolution"},
    {"VerifiedText", "Verification Results"},
    {"TestingText", "Testing Plan"},
    {"CreateTime", "Create Time"},
    {"ChangedTime", "Changed Time"},
    {"AllResponsiblePersons", "Responsible"},
    {"PrioritySort", "Priority"},
    {"Gray", "Status"},
};

} // namespace

QString issueFieldCaption(const QString &label)
{
    const QString field = Text::clip(label);
    if (!field.startsWith(kIssuePrefix, Qt::CaseInsensitive))
        return label;
    for (const listext::ColumnDefinition &column : issueListColumns())
        if (!column.header.isEmpty() && column.field.compare(field, Qt::CaseInsensitive) == 0)
            return translated(column.header);
    const QString bare = field.mid(kIssuePrefix.size());
    for (const FormCaption &c : kFormCaptions)
        if (bare.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0)
            return translated(c.caption);
    return bare;
}

} // namespace tarvo::issues
