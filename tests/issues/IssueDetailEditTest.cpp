#include "issues/IssueDetailEdit.h"

#include "core/dictionary/TarvoStoreTest.h"
#include "platform/data/ChangeCheck.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Messages.h"

#include <QDateTime>

#include <deque>

namespace tarvo::issues {

namespace {

struct EditCase {
    const char *name;
    const char *field;
    QVariant value;
    QVariant stored; // what the issue holds afterwards
    bool refused;    // the responsible code was refused
};

class IssueDetailEditTest : public test::TarvoStoreTest {
  protected:
    void SetUp() override
    {
        TarvoStoreTest::SetUp();
        add(QStringLiteral("Bugs"), {{QStringLiteral("Description"), QStringLiteral("Panel")},
                                     {QStringLiteral("Responsible"), QStringLiteral("XY")},
                                     {QStringLiteral("EstTime"), QStringLiteral("1h")}});
        Clock::setSource([] { return QDateTime(QDate(2026, 3, 4), QTime(10, 15)); });
    }
    void TearDown() override
    {
        Clock::setSource({});
        TarvoStoreTest::TearDown();
    }
    IssueDetailEdit edit()
    {
        return IssueDetailEdit(session(), core::SettingsValues(fm(QStringLiteral("Parameter")).newRecord()),
                               QStringLiteral("ABCD"));
    }
    std::vector<core::UserQueueEntry> users() const
    {
        core::UserQueueEntry ab;
        ab.userMak = QStringLiteral("AB");
        ab.userName = QStringLiteral("Anna Berg");
        return {ab};
    }
};

} // namespace

// Each field of the panel is written at once with the changed stamp of the user (his code cut to
// the stamp's three characters) and no history; a responsible code that is no user leaves the
// issue without a responsible person. The issue a form of the session holds stays as it was.
TEST_P(IssueDetailEditTest, WritesTheFieldAndTheStampAndNoHistory)
{
    data::Record &formIssue = fm(QStringLiteral("Bugs")).buffer();
    formIssue = fm(QStringLiteral("Bugs")).newRecord();
    formIssue.setValue(QStringLiteral("ID"), 2);
    formIssue.setValue(QStringLiteral("Description"), QStringLiteral("In the form"));
    const EditCase cases[] = {
        {"EstTime", "EstTime", QStringLiteral("3 days"), QStringLiteral("3 days"), false},
        {"DueDate", "DueDate", 82000, 82000, false},
        {"Text", "BugText", QStringLiteral("New text"), QStringLiteral("New text"), false},
        {"KnownResponsible", "Responsible", QStringLiteral("AB"), QStringLiteral("AB"), false},
        {"UnknownResponsible", "Responsible", QStringLiteral("ZZ"), QString(), true},
        {"BlankResponsible", "Responsible", QString(), QString(), false},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto done = edit().change(1, QLatin1String(c.field), c.value, QVariant(), users());
        ASSERT_TRUE(done.ok()) << done.error().message.toStdString();
        EXPECT_TRUE(done->written);
        EXPECT_EQ(done->responsibleRefused, c.refused);
        const data::Record stored = one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), 1}});
        if (c.stored.typeId() == QMetaType::QString) {
            EXPECT_EQ(stored.text(QLatin1String(c.field)).trimmed(), c.stored.toString());
        } else {
            EXPECT_EQ(stored.integer(QLatin1String(c.field)), c.stored.toLongLong());
        }
        EXPECT_EQ(stored.text(QStringLiteral("ChangedBy")).trimmed(), QStringLiteral("ABC"));
        EXPECT_EQ(stored.integer(QStringLiteral("ChangedDate")), DayDate::fromDate(QDate(2026, 3, 4)));
        EXPECT_EQ(stored.text(QStringLiteral("Description")).trimmed(), QStringLiteral("Panel"));
        EXPECT_EQ(formIssue.integer(QStringLiteral("ID")), 2);
        EXPECT_EQ(formIssue.text(QStringLiteral("Description")).trimmed(), QStringLiteral("In the form"));
    }
    EXPECT_EQ(count(QStringLiteral("History")), 0);
}

// An issue that is gone is not written and nothing is reported.
TEST_P(IssueDetailEditTest, AnIssueThatIsGoneIsLeftAlone)
{
    auto done = edit().change(99, QStringLiteral("EstTime"), QStringLiteral("2h"), QVariant(), users());
    ASSERT_TRUE(done.ok());
    EXPECT_FALSE(done->written);
    EXPECT_EQ(count(QStringLiteral("Bugs")), 1);
}

// The panel's change goes over the field as the user saw it ("1h"): another user's change of
// another field meanwhile stays without a question; a change of the same field asks, and the user
// either takes the other user's value (nothing written) or writes his own over it.
TEST_P(IssueDetailEditTest, AFieldAnotherUserChangedMeanwhileIsAskedAbout)
{
    struct ConflictCase {
        const char *name;
        const char *otherField; // what the other user changed to "4h"
        std::deque<int> answers;
        bool asked;
        bool written;
        const char *estTime; // stored afterwards
    };
    const ConflictCase cases[] = {
        {"AnotherField", "WorkaroundText", {}, false, true, "2h"},
        {"SameFieldReloaded", "EstTime", {Button::Yes}, true, false, "4h"},
        {"SameFieldKept", "EstTime", {Button::No}, true, true, "2h"},
    };
    data::FileManager &bugs = fm(QStringLiteral("Bugs"));
    for (const ConflictCase &c : cases) {
        SCOPED_TRACE(c.name);
        data::Record other = one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), 1}});
        const data::Record read = other;
        other.setValue(QStringLiteral("EstTime"), QStringLiteral("1h"));
        other.setValue(QStringLiteral("WorkaroundText"), QString());
        ASSERT_TRUE(bugs.update(other, read).ok());
        const data::Record seen = other;
        other.setValue(QLatin1String(c.otherField), QStringLiteral("4h"));
        ASSERT_TRUE(bugs.update(other, seen).ok());
        m_errors.errors.clear();
        m_errors.answers = c.answers;
        auto done =
            edit().change(1, QStringLiteral("EstTime"), QStringLiteral("2h"), QStringLiteral("1h"), users());
        ASSERT_TRUE(done.ok()) << done.error().message.toStdString();
        EXPECT_EQ(done->written, c.written);
        EXPECT_EQ(done->reloaded, c.asked && !c.written);
        ASSERT_EQ(m_errors.errors.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(m_errors.errors.front().messageNumber, data::ChangeCheck::MessageChanged);
        }
        const data::Record stored = one(QStringLiteral("Bugs"), {{QStringLiteral("ID"), 1}});
        EXPECT_EQ(stored.text(QStringLiteral("EstTime")).trimmed(), QLatin1String(c.estTime));
        EXPECT_EQ(done->issue.text(QStringLiteral("EstTime")).trimmed(), QLatin1String(c.estTime));
        if (QLatin1String(c.otherField) != QLatin1String("EstTime")) {
            EXPECT_EQ(stored.text(QStringLiteral("WorkaroundText")).trimmed(), QStringLiteral("4h"));
        }
    }
}

TARVO_REAL_STORE_SUITE(IssueDetailEditTest);

} // namespace tarvo::issues
