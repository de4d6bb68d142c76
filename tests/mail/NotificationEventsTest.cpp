#include "mail/NotificationEvents.h"

#include "support/PinnedLines.h"

#include <gtest/gtest.h>

namespace tarvo::mail {
namespace {

// A rule stores its event as text and the issue form fires it by the same text, so the events a
// rule window offers must stay exactly those the notifications compare.
TEST(NotificationEventsTest, RulesOfferTheRecordEventsThenEveryComparedField)
{
    test::expectPinnedLines(QStringLiteral("tests/mail/golden/notification-events.txt"),
                            NotificationEvents::events());
}

} // namespace
} // namespace tarvo::mail
