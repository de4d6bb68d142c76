/*
 * Stands in for the issue tracking: each entry point tells the user it is unavailable, and every
 * form reports Cancelled to its callback.
 */
#include "core/services/IssueStandIn.h"

#include "core/services/NotAvailable.h"
#include "platform/runtime/Context.h"

namespace tarvo::core {

namespace {

void cancelled(const FormDone &done)
{
    NotAvailable::say();
    if (done)
        done(Response::Cancelled);
}

} // namespace

int IssueStandIn::browseBugs()
{
    NotAvailable::say();
    // 0 means no browse context was started.
    return 0;
}

void IssueStandIn::updateBugs(int, IssueCall, FormDone done)
{
    cancelled(done);
}

void IssueStandIn::updateNotes(int, SubRecordCall, FormDone done)
{
    cancelled(done);
}

void IssueStandIn::updateAttachments(int, SubRecordCall, FormDone done)
{
    cancelled(done);
}

} // namespace tarvo::core
