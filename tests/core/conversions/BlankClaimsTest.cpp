#include "core/conversions/BlankClaims.h"

#include "core/conversions/Datenkonvertieren.h"
#include "core/dictionary/TarvoStoreTest.h"
#include "platform/data/FileManager.h"
#include "platform/data/RecordHolds.h"

namespace tarvo::test {

namespace {

// Issues as copies of the program leave them: stored ones, and numbers claimed for a new issue by
// a copy that ended before OK or that still has its form open.
class BlankClaims : public TarvoStoreTest {
  protected:
    void SetUp() override
    {
        TarvoStoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const qint64 program =
            add(QStringLiteral("Programs"), {{"PrgName", "Alpha"}}).integer(QStringLiteral("ID"));
        m_stored =
            add(QStringLiteral("Bugs"), {{"PrgID", program}, {"CreateDate", 80000}, {"Description", "Real"}})
                .integer(QStringLiteral("ID"));
        add(QStringLiteral("Notes"), {{"ID", m_stored}, {"Note", "kept"}});
        // Imported without a creation date: still an issue of its program.
        m_undated = add(QStringLiteral("Bugs"), {{"PrgID", program}, {"Description", "Imported"}})
                        .integer(QStringLiteral("ID"));
    }

    // Claims a number in a session of its own context and writes a note and history under it, as
    // the form's sub-forms do before OK.
    qint64 claim(data::Session &copy)
    {
        data::FileManager &bugs = *copy.file(QStringLiteral("Bugs"));
        data::Record issue = bugs.newRecord();
        EXPECT_TRUE(bugs.primeRecord(issue).ok());
        const qint64 id = issue.integer(QStringLiteral("ID"));
        for (const char *label : {"Notes", "History"}) {
            data::FileManager &file = *copy.file(QString::fromLatin1(label));
            data::Record child = file.newRecord();
            child.setValue(QStringLiteral("ID"), id);
            EXPECT_TRUE(file.insert(child).ok()) << label;
        }
        return id;
    }

    std::vector<qint64> ids(const QString &label)
    {
        std::vector<qint64> found;
        for (const data::Record &r : records(label))
            found.push_back(r.integer(QStringLiteral("ID")));
        std::sort(found.begin(), found.end());
        return found;
    }

    qint64 m_stored = 0;
    qint64 m_undated = 0;
};

} // namespace

TEST_P(BlankClaims, OnlyTheClaimsOfCopiesThatEndedGoWithWhatWasWrittenUnderThem)
{
    qint64 ended = 0;
    {
        // The copy's hold on its claim is gone, as the lease of a killed copy runs out.
        auto copy = m_dict->createSession(2, nullptr);
        ended = claim(*copy);
    }
    auto running = m_dict->createSession(3, nullptr);
    const qint64 open = claim(*running);
    data::Record held = running->file(QStringLiteral("Bugs"))->newRecord();
    held.setValue(QStringLiteral("ID"), open);
    ASSERT_TRUE(running->file(QStringLiteral("Bugs"))->fetch(QStringLiteral("KeyID"), held).ok());
    ASSERT_TRUE(running->holds().hold(*running->file(QStringLiteral("Bugs")), held).ok());

    auto removed = core::removeBlankClaims(session());
    ASSERT_TRUE(removed.ok()) << removed.error().message.toStdString();
    EXPECT_EQ(*removed, 1);
    EXPECT_EQ(ids(QStringLiteral("Bugs")), (std::vector<qint64>{m_stored, m_undated, open}));
    EXPECT_EQ(ids(QStringLiteral("Notes")), (std::vector<qint64>{m_stored, open}));
    EXPECT_EQ(ids(QStringLiteral("History")), (std::vector<qint64>{open}));
    EXPECT_TRUE(m_errors.errors.empty());

    // Once that copy has ended too, the conversion run clears its claim as well.
    running.reset();
    core::Datenkonvertieren(session());
    EXPECT_EQ(ids(QStringLiteral("Bugs")), (std::vector<qint64>{m_stored, m_undated}));
    EXPECT_EQ(ids(QStringLiteral("Notes")), (std::vector<qint64>{m_stored}));
    EXPECT_TRUE(m_messages.stops().isEmpty()) << qPrintable(m_messages.stops().join(u'\n'));
    ASSERT_TRUE(ended != 0 && open != 0);
}

TARVO_REAL_STORE_SUITE(BlankClaims);

} // namespace tarvo::test
