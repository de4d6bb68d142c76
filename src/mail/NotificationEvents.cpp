/*
 * Lists the events a notification rule can name: the three record events first, then one "<label>
 * changed" event for each compared issue field, sorted without regard to case. For each event it
 * also gives the values offered. Record events get none. The status event with workflow on gets
 * "Any" plus the fixed statuses, translated when a translator is given. The other field events get
 * "Any" plus one value per record of their reference list, read in key order.
 */
#include "mail/NotificationEvents.h"

#include "core/dictionary/IssueFieldCatalog.h"
#include "core/lists/ReadKeyOrder.h"
#include "platform/data/Record.h"
#include "platform/runtime/Text.h"

#include <algorithm>

namespace tarvo::mail {

namespace {

// The statuses offered, in this order, when workflow is on.
const char *const kWorkflowStatuses[] = {"New",      "Assigned", "Postponed", "Investigated",
                                         "Resolved", "Verified", "Failed",    "Closed"};

struct ValueList {
    const char *event;
    const char *label;
    const char *key;
    const char *field;
};

// Each row ties an event text to the label and key of its reference list and to the field whose
// text becomes a value.
const ValueList kLists[] = {
    {"BUG:Status changed", "Status", "KeyPrgIDSortStatus", "STATUS"},
    {"BUG:Severity changed", "Severity", "KeyPrgIDSortSeverity", "SEVERITY"},
    {"BUG:Classification changed", "Classification", "KeyPrgIDSortClassification", "CLASSIFICATION"},
    {"BUG:Priority changed", "Priority", "KeyPrioritySort", "PRIORITY"},
    {"BUG:Reproducible changed", "Reproducible", "KeyReproducible", "REPRODUCIBLE"},
    {"BUG:Resolution changed", "Resolution", "KeyResolution", "RESOLUTION"},
};

} // namespace

QStringList NotificationEvents::events()
{
    QStringList fields;
    for (const core::IssueField *field : core::issueFields(core::IssueField::Compared))
        fields << field->label() + QStringLiteral(" changed");
    // Sorting without regard to case keeps labels that differ only in case side by side.
    std::sort(fields.begin(), fields.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return QStringList{Entered, Changed, Deleted} + fields;
}

bool NotificationEvents::isRecordEvent(const QString &event)
{
    // Clipped so that the comparison sees the event the same way values() does.
    const QString e = Text::clip(event);
    return e == Entered || e == Changed || e == Deleted;
}

QStringList NotificationEvents::values(data::Session &session, const QString &event, bool workflow,
                                       const std::function<QString(const QString &)> &translate)
{
    const QString e = Text::clip(event);
    // Record events get an empty list, without even "Any".
    if (isRecordEvent(e))
        return {};
    QStringList out{Any};
    // Without workflow, the status event falls through to its reference list like the other field
    // events.
    if (e == QLatin1String("BUG:Status changed") && workflow) {
        for (const char *status : kWorkflowStatuses)
            out << (translate ? translate(QLatin1String(status)) : QString::fromLatin1(status));
        return out;
    }
    // The loop does not stop at a match, but the event texts differ, so at most one row appends
    // values. The result of readKeyOrder is ignored, so the list holds "Any" plus whatever the
    // callback received.
    for (const ValueList &list : kLists) {
        if (e != QLatin1String(list.event))
            continue;
        (void)core::readKeyOrder(
            session, QLatin1String(list.label), QLatin1String(list.key), {},
            [&](const data::Record &r) { out << Text::clip(r.text(QLatin1String(list.field))); });
    }
    return out;
}

} // namespace tarvo::mail
