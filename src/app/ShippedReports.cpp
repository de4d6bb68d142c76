/*
 * Passes the first context's session and the dictionary's data folder to the default reports and
 * ignores what they return.
 */
#include "ShippedReports.h"

#include "core/startup/TarvoData.h"
#include "platform/data/Dictionary.h"
#include "reports/DefaultReports.h"

namespace tarvo::app {

void addShippedReports(Context &first)
{
    data::Session *session = core::TarvoData::session(first);
    const data::Dictionary *dictionary = core::TarvoData::dictionary();
    // If either one is missing there is nothing to fill, and the call returns without adding
    // anything.
    if (session == nullptr || dictionary == nullptr) {
        return;
    }
    (void)reports::DefaultReports::ensure(*session, dictionary->dataFolder());
}

} // namespace tarvo::app
