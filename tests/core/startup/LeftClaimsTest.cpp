#include "core/startup/LeftClaims.h"

#include "core/dictionary/TarvoStoreTest.h"
#include "platform/data/FileManager.h"

namespace tarvo::test {

namespace {

// Issues claimed for a new issue by copies that ended before OK, each with a note written under it,
// on a store that can be made to refuse deleting one of them.
class LeftClaims : public TarvoStoreTest {
  protected:
    qint64 claim()
    {
        auto copy = m_dict->createSession(2, nullptr);
        data::FileManager &bugs = *copy->file(QStringLiteral("Bugs"));
        data::Record issue = bugs.newRecord();
        EXPECT_TRUE(bugs.primeRecord(issue).ok());
        const qint64 id = issue.integer(QStringLiteral("ID"));
        data::FileManager &notes = *copy->file(QStringLiteral("Notes"));
        data::Record note = notes.newRecord();
        note.setValue(QStringLiteral("ID"), id);
        EXPECT_TRUE(notes.insert(note).ok());
        return id;
    }

    // The store refuses to delete the issue: a trigger raises an error, as a server that turns the
    // statement down does.
    void refuseDeleting(qint64 id)
    {
        const data::RecordLayout &layout = fm(QStringLiteral("Bugs")).layout();
        const QString table = data::RecordLayout::quote(layout.table());
        const QString when =
            QStringLiteral("OLD.%1 = %2").arg(layout.column(layout.fieldIndex(QStringLiteral("ID")))).arg(id);
        if (GetParam() == data::StoreKind::Sqlite) {
            exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON %1 WHEN %2 BEGIN "
                                "SELECT RAISE(ABORT, 'deleting is refused'); END")
                     .arg(table, when));
            return;
        }
        exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                            "'BEGIN RAISE EXCEPTION ''deleting is refused''; END'"));
        exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON %1 FOR EACH ROW WHEN (%2) "
                            "EXECUTE FUNCTION refuse()")
                 .arg(table, when));
    }

    void allowDeleting()
    {
        const QString table = data::RecordLayout::quote(fm(QStringLiteral("Bugs")).layout().table());
        exec(GetParam() == data::StoreKind::Sqlite ? QStringLiteral("DROP TRIGGER refuse")
                                                   : QStringLiteral("DROP TRIGGER refuse ON %1").arg(table));
    }
};

} // namespace

TEST_P(LeftClaims, ARefusedClearingKeepsEveryClaimAndTellsTheUserAndTheNextStartClearsThem)
{
    const qint64 first = claim();
    const qint64 second = claim();
    ASSERT_TRUE(first != 0 && second != 0);
    refuseDeleting(second);

    auto refused = core::clearLeftClaims(session());
    EXPECT_FALSE(refused.ok());
    const QStringList texts = m_messages.texts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.last().startsWith(QStringLiteral("The new issues that were being added when their "
                                                       "program ended could not be removed.|Error: ")))
        << texts.last().toStdString();
    EXPECT_TRUE(texts.last().endsWith(QStringLiteral("||They show in no list; the next start tries again.")));
    // All or none: the first claim, which the store would have let go, stays with its note too.
    EXPECT_EQ(count(QStringLiteral("Bugs")), 2);
    EXPECT_EQ(count(QStringLiteral("Notes")), 2);

    // History, written under no claim here, was made before the refused transaction and not
    // undone with it: the next clearing deletes from it as well.
    allowDeleting();
    m_messages.clear();
    auto cleared = core::clearLeftClaims(session());
    ASSERT_TRUE(cleared.ok()) << cleared.error().message.toStdString();
    EXPECT_EQ(*cleared, 2);
    EXPECT_EQ(count(QStringLiteral("Bugs")), 0);
    EXPECT_EQ(count(QStringLiteral("Notes")), 0);
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'\n').toStdString();
}

TARVO_REAL_STORE_SUITE(LeftClaims);

} // namespace tarvo::test
