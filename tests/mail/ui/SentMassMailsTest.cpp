#include "mail/ui/SentMassMails.h"

#include "core/conversions/TarvoDataFixture.h"
#include "core/services/RefreshNotices.h"
#include "core/services/Services.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/BrowseListModel.h"
#include "listext/ui/ListsIdle.h"
#include "listext/ui/SflSuchen.h"
#include "listext/ui/TagTools.h"
#include "mail/ui/UpdateMassEMails.h"
#include "platform/data/FileManager.h"
#include "platform/data/expr/NameTable.h"
#include "platform/query/RegisteredFile.h"
#include "platform/query/SavedQueries.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "support/TestFolder.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvo::mail::ui {
namespace {

using listext::ui::SflSuchen;
using listext::ui::TagTools;
using listext::ui::TextSearchRequest;

// Says that the mail log changed whenever a window that watches it asks.
class ChangedMailLog final : public core::RefreshNotices {
  public:
    void sendRefresh(const QString &, int) override {}
    bool needsRefresh(int, qint32 &, qint32 &, const QString &watched) override
    {
        return watched.contains(QStringLiteral("|EMails|"));
    }
};

// The "Sent EMails" tab of a mass e-mail on a real data folder whose mail log holds, beside the
// mass e-mail's own entries, an issue's and a report's mails of the same number and the entries
// of another mass e-mail.
class SentMassMailsTest : public test::TarvoDataFixture {
  protected:
    void SetUp() override
    {
        TarvoDataFixture::SetUp();
        add("MassEMails", {{"MEM:ID", 1}, {"MEM:DESCRIPTION", "Version 3"}, {"MEM:FORMAT", "Text"}});
        // Newest first: Anna, Bert, Carla, Dora.
        mail(1, 99, 80002, 3600001, "bert@example.org", 2, "Hallo Bert");
        mail(1, 99, 80003, 3600001, "anna@example.org", 1, "Hallo Anna, das Update wartet.");
        mail(1, 99, 80001, 1800001, "dora@example.org", 1, "Hallo Dora");
        mail(1, 99, 80002, 1800001, "carla@example.org", 3, "Hallo Carla, die FÄHRE fährt.");
        // Sent at the same moment under the same number, but for an issue and a report.
        mail(1, 0, 80003, 3600001, "issue@example.org", 1, "Issue 1 changed");
        mail(1, 5, 80003, 3600001, "report@example.org", 1, "Report 1 printed");
        mail(2, 99, 80003, 3600001, "other@example.org", 1, "Hallo Otto");
    }
    void TearDown() override
    {
        SflSuchen::setAsker({});
        TagTools::setQueryAsker({});
        core::Services::setRefreshNotices(nullptr);
        for (int number : registry.numbers())
            registry.post(number, Events::CloseWindow);
        test::drainEvents();
    }

    void mail(int id, int type, int date, int time, const char *to, int status, const char *text)
    {
        add("EMails", {{"EMA:ID", id},
                       {"EMA:Type", type},
                       {"EMA:DateSend", date},
                       {"EMA:TimeSend", time},
                       {"EMA:ADDRESS", to},
                       {"EMA:SUBJECT", "Version 3 ist da"},
                       {"EMA:SendBy", "JMU"},
                       {"EMA:Status", status},
                       {"EMA:Text", QString::fromUtf8(text)}});
    }

    void openForm()
    {
        session().file(QStringLiteral("MassEMails"))->buffer() = records(QStringLiteral("MassEMails")).at(0);
        ASSERT_TRUE(registry
                        .start([&](Context &c) {
                            c.setThreadRequest(Request::Change);
                            form = new UpdateMassEMails(c, session());
                            if (!form->open())
                                form->deleteLater();
                        })
                        .ok());
        test::drainEvents();
        ASSERT_TRUE(form);
        form->sheet()->setCurrentWidget(form->sentMails());
        sent = form->sentMails();
    }

    // The addresses the list shows, in its order, without the domain.
    QStringList shown() const
    {
        listext::ui::BrowseListModel &model = sent->list().model();
        QStringList names;
        for (int r = 0; r < model.rowCount(); ++r)
            names << tarvo::test::heldValue(model, r, QStringLiteral("EMA:ADDRESS"))
                         .toString()
                         .section(u'@', 0, 0);
        return names;
    }
    template <typename Widget> Widget *control(const char *name) const
    {
        return form->window()->findChild<Widget *>(QLatin1String(name));
    }
    // A button of the tools; what it starts on the list's worker (a search, tag all) is waited for.
    void press(const char *name)
    {
        control<QPushButton>(name)->click();
        ASSERT_TRUE(tarvo::test::listsIdle());
    }
    QString count() const { return control<QLabel>("STR")->text(); }
    QCheckBox *onlyTagged() const { return control<QCheckBox>("SFLFILTER"); }

    ContextRegistry registry;
    QPointer<UpdateMassEMails> form;
    SentMassMails *sent = nullptr;
};

TEST_F(SentMassMailsTest, ListsOnlyTheMassEMailsOwnEntriesNewestFirstWithTheirOutcome)
{
    openForm();
    EXPECT_EQ(shown(), (QStringList{"anna", "bert", "carla", "dora"}));
    EXPECT_EQ((QList<int>{sent->statusOf(0), sent->statusOf(1), sent->statusOf(2), sent->statusOf(3)}),
              (QList<int>{1, 2, 3, 1}));
    EXPECT_TRUE(sent->resendButton()->isEnabled());
    EXPECT_TRUE(count().isEmpty());
    EXPECT_FALSE(onlyTagged()->isEnabled());
    EXPECT_FALSE(control<QPushButton>("RESET")->isEnabled());
}

TEST_F(SentMassMailsTest, AQueryNamesItselfInTheTitleAndVoidQueryRestoresIt)
{
    openForm();
    const QString plain = form->window()->windowTitle();
    EXPECT_EQ(plain, QStringLiteral("Change Mass EMail..."));
    // Without saved queries the button makes the first one.
    TagTools::setQueryAsker([](QWidget *) {
        return std::optional<query::SavedQuery>({QStringLiteral("Failed"), QStringLiteral("EMA:Status = 2")});
    });
    press("QUERY");
    EXPECT_EQ(form->window()->windowTitle(), plain + QStringLiteral(" \u00B7 Query: Failed"));
    EXPECT_EQ(shown(), QStringList{"bert"});
    EXPECT_TRUE(control<QPushButton>("RESET")->isEnabled());

    // A second query takes the first one's place in the title; one over the memo finds its text.
    data::expr::NameTable columns;
    query::RegisteredFile(session().file(QStringLiteral("EMails"))->layoutPtr()).addColumns(columns);
    query::SavedQueries saved(session().dictionary().dataFolder(), QStringLiteral("UPDATEMASSEMAILS"));
    ASSERT_TRUE(
        saved.save({QStringLiteral("Update"), QStringLiteral("INSTRING('Update', EMA:Text, 1, 1)")}, columns)
            .ok());
    ASSERT_TRUE(saved.save({QStringLiteral("Nobody"), QStringLiteral("EMA:SendBy = 'XYZ'")}, columns).ok());
    ASSERT_TRUE(sent->tools().applyQuery(QStringLiteral("Update")).ok());
    EXPECT_EQ(form->window()->windowTitle(), plain + QStringLiteral(" \u00B7 Query: Update"));
    EXPECT_EQ(shown(), QStringList{"anna"});
    // A blank choice changes nothing.
    ASSERT_TRUE(sent->tools().applyQuery(QStringLiteral(" ")).ok());
    EXPECT_EQ(form->window()->windowTitle(), plain + QStringLiteral(" \u00B7 Query: Update"));
    ASSERT_TRUE(sent->tools().applyQuery(QStringLiteral("Nobody")).ok());
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(sent->resendButton()->isEnabled());
    EXPECT_FALSE(sent->deleteButton()->isEnabled());

    press("RESET");
    EXPECT_EQ(form->window()->windowTitle(), plain);
    EXPECT_EQ(shown(), (QStringList{"anna", "bert", "carla", "dora"}));
    EXPECT_FALSE(control<QPushButton>("RESET")->isEnabled());
    EXPECT_TRUE(sent->resendButton()->isEnabled());
}

struct SearchCase {
    const char *text;
    bool ignoreCase;
    QStringList hits;
};

class SentMassMailsSearch : public SentMassMailsTest, public ::testing::WithParamInterface<SearchCase> {};

// A search tags the entries that hold the text and shows only them; one that finds nothing
// (the text of an issue's mail of the same number among them) untags all, leaves the list whole
// and says so.
TEST_P(SentMassMailsSearch, TagsTheEntriesThatHoldTheText)
{
    openForm();
    sent->list().goToRow(3);
    press("DASTAG");
    ASSERT_EQ(count(), QStringLiteral("1 record marked."));
    const SearchCase c = GetParam();
    SflSuchen::setAsker([&](QWidget *) {
        return std::optional<TextSearchRequest>({QString::fromUtf8(c.text), c.ignoreCase});
    });
    m_messages.clear();
    press("SEARCHBUTTON");
    if (c.hits.isEmpty()) {
        ASSERT_EQ(m_messages.requests().size(), 1u);
        const MessageRequest asked = m_messages.requests().front();
        EXPECT_EQ(asked.text, QStringLiteral("No matching records found!"));
        EXPECT_EQ(asked.title, QStringLiteral("Textsearch"));
        EXPECT_EQ(asked.icon, MessageIcon::Information);
        EXPECT_EQ(asked.buttons, int(Button::Ok));
        EXPECT_EQ(shown(), (QStringList{"anna", "bert", "carla", "dora"}));
        EXPECT_FALSE(onlyTagged()->isChecked());
        EXPECT_FALSE(onlyTagged()->isEnabled());
        EXPECT_TRUE(count().isEmpty());
    } else {
        EXPECT_TRUE(m_messages.requests().empty());
        EXPECT_EQ(shown(), c.hits);
        EXPECT_TRUE(onlyTagged()->isChecked());
        EXPECT_EQ(count(), c.hits.size() == 1 ? QStringLiteral("1 record marked.")
                                              : QStringLiteral("%1 records marked.").arg(c.hits.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, SentMassMailsSearch,
                         ::testing::Values(SearchCase{"fähre", true, {"carla"}},
                                           SearchCase{"fähre", false, {}},
                                           SearchCase{"Hallo", false, {"anna", "bert", "carla", "dora"}},
                                           SearchCase{"bert@example", true, {"bert"}},
                                           SearchCase{"Issue 1 changed", true, {}},
                                           SearchCase{"Otto", true, {}}));

TEST_F(SentMassMailsTest, TaggingCountsTheEntriesAndShowsOnlyTheTaggedOnes)
{
    openForm();
    sent->list().goToRow(0);
    press("DASTAG");
    EXPECT_EQ(sent->list().currentRow(), 1) << "the button moves on";
    EXPECT_EQ(count(), QStringLiteral("1 record marked."));
    EXPECT_TRUE(onlyTagged()->isEnabled());

    // A click in the mark column tags that row and stays on it.
    QTableView *view = sent->list().view();
    const QRect cell = view->visualRect(sent->list().model().index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(sent->list().currentRow(), 2);
    EXPECT_EQ(count(), QStringLiteral("2 records marked."));

    onlyTagged()->click();
    EXPECT_EQ(shown(), (QStringList{"anna", "carla"}));
    sent->list().goToRow(0);
    press("DASTAG");
    EXPECT_EQ(shown(), QStringList{"carla"});
    // Untagging the last one shows every entry again and the switch goes off.
    sent->list().goToRow(0);
    press("DASTAG");
    EXPECT_FALSE(onlyTagged()->isChecked());
    EXPECT_FALSE(onlyTagged()->isEnabled());
    EXPECT_EQ(shown().size(), 4);

    // All are the mass e-mail's own four, not the issue's, the report's or another's mails.
    press("DASTAGALL");
    EXPECT_EQ(count(), QStringLiteral("4 records marked."));
    onlyTagged()->click();
    EXPECT_EQ(shown(), (QStringList{"anna", "bert", "carla", "dora"}));
    press("DASUNTAGALL");
    EXPECT_TRUE(count().isEmpty());
    EXPECT_FALSE(onlyTagged()->isChecked());
    EXPECT_FALSE(onlyTagged()->isEnabled());
}

// A deleted entry leaves the list where it was and is no longer counted as tagged.
TEST_F(SentMassMailsTest, ADeletedEntryIsNoLongerTagged)
{
    openForm();
    sent->list().goToRow(1);
    press("DASTAG");
    sent->list().goToRow(1);
    ASSERT_EQ(count(), QStringLiteral("1 record marked."));
    m_errors.answers.push_back(Button::Yes);
    press("DELETE");
    test::drainEvents();
    EXPECT_EQ(shown(), (QStringList{"anna", "carla", "dora"}));
    EXPECT_EQ(sent->list().currentRow(), 1);
    EXPECT_TRUE(count().isEmpty());
    EXPECT_FALSE(onlyTagged()->isEnabled());
}

// The user's layout of the list is kept in "User.ini" from one form to the next.
TEST_F(SentMassMailsTest, TheListsLayoutIsKeptForTheNextForm)
{
    openForm();
    const int column = sent->list().model().columnOf(QStringLiteral("EMA:ADDRESS"));
    sent->list().view()->horizontalHeader()->resizeSection(column, 251);
    ASSERT_TRUE(form->cancel());
    test::drainEvents();
    openForm();
    EXPECT_EQ(sent->list().view()->horizontalHeader()->sectionSize(
                  sent->list().model().columnOf(QStringLiteral("EMA:ADDRESS"))),
              251);
}

// A mail logged for the mass e-mail while the form is open, here or by another user, joins the
// list when the notice of the changed mail log comes.
TEST_F(SentMassMailsTest, AMailLoggedMeanwhileJoinsTheListOnItsNotice)
{
    ChangedMailLog notices;
    core::Services::setRefreshNotices(&notices);
    openForm();
    mail(1, 99, 80004, 100001, "fritz@example.org", 1, "Hallo Fritz");
    registry.post(form->context().number(), Events::Refresh);
    test::drainEvents();
    EXPECT_EQ(shown(), (QStringList{"fritz", "anna", "bert", "carla", "dora"}));
}

} // namespace
} // namespace tarvo::mail::ui
