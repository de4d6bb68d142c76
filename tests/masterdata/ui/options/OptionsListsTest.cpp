/*
 * Runs every reference list of the Options window through seeding, insert, move, change and delete
 * against a real store, as a suite parameterized through TARVO_REAL_STORE_SUITE. Each ListCase
 * names the list's file and field, whether its entries belong to a program and how it orders them.
 * seed writes the entries plus one issue per entry, openWindow installs the settings and opens the
 * window, and shown, stored and expectIssues compare what the list shows, what the file holds and
 * what the issues carry. Each case ends by deleting the list's, Bugs' and Parameter's rows so the
 * next case starts empty.
 */
#include "core/dictionary/TarvoStoreTest.h"
#include "core/startup/SettingsRecord.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/BrowseListModel.h"
#include "listext/ui/ListsIdle.h"
#include "masterdata/options/SortedList.h"
#include "masterdata/ui/options/OptionsWindow.h"
#include "masterdata/ui/options/ReferenceLists.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Text.h"
#include "platform/ui/UpdateForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include <map>

namespace tarvo::test {

namespace {

using masterdata::ui::ReferenceLists;

// How a list orders its entries.
enum class Order { Numbered, Alphabetical, Added, TypedSort };

// A programId of 0 or above means the entries carry PrgID and a SORT number, and only that
// program's rows belong to the list; -1 means neither is written or filtered. number picks the
// list and its page in ReferenceLists.
struct ListCase {
    const char *name;
    int number;
    const char *file;
    const char *field;
    const char *noun;
    qint32 programId;
    Order order;
    bool issuesFollow; // the issues carry the list's sort numbers
};

// Three lists share the Status file and are told apart only by programId.
const ListCase Cases[] = {
    {"IssueStatuses", ReferenceLists::IssueStatuses, "Status", "STATUS", "Status", 0, Order::Numbered, true},
    {"Severities", ReferenceLists::Severities, "Severity", "SEVERITY", "Severity", 0, Order::Numbered, false},
    {"Classifications", ReferenceLists::Classifications, "Classification", "CLASSIFICATION", "Classification",
     0, Order::Numbered, false},
    {"ProgramStatuses", ReferenceLists::ProgramStatuses, "Status", "STATUS", "Status",
     masterdata::ProgramStatusList, Order::Numbered, false},
    {"NoteStatuses", ReferenceLists::NoteStatuses, "Status", "STATUS", "Status", masterdata::NoteStatusList,
     Order::Numbered, false},
    {"Reproducibles", ReferenceLists::Reproducibles, "Reproducible", "REPRODUCIBLE", "Reproducible", -1,
     Order::Alphabetical, false},
    {"ContractTypes", ReferenceLists::ContractTypes, "ContractTypes", "CONTRACTTYPE", "Contract Type", -1,
     Order::Alphabetical, false},
    {"Resolutions", ReferenceLists::Resolutions, "Resolution", "RESOLUTION", "Resolution", -1,
     Order::Alphabetical, false},
    {"Descriptions", ReferenceLists::Descriptions, "BugDesc", "DESCRIPTION", "Description", -1, Order::Added,
     false},
    {"Priorities", ReferenceLists::Priorities, "Priority", "PRIORITY", "Priority", -1, Order::TypedSort,
     false},
};

// The entries each list starts with, in the order they are added.
const QStringList Seeded = {"C", "A", "B"};

} // namespace

// Every reference list of the Options window, worked as a user works it: insert through the
// entry's form after the selected entry, move, delete; the file, the list and the issues that
// show an entry are checked after each step.
class OptionsListsTest : public TarvoStoreTest {
  protected:
    void TearDown() override
    {
        if (window)
            window->close();
        // Three rounds of events and deferred deletes let the closed window be destroyed before
        // the settings and the store go away.
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        core::SettingsRecord::instance().clear();
        TarvoStoreTest::TearDown();
    }

    // The list holding A, B, C (added as C, A, B), numbered in that order where it is numbered,
    // and one issue of program 7 for each entry that shows it with its number.
    void seed(const ListCase &c)
    {
        for (int i = 0; i < Seeded.size(); ++i) {
            const QString text = Seeded[i];
            // The sort number comes from the first letter: C gives 3, A gives 1 and B gives 2, so
            // the entries are numbered A:1, B:2, C:3 even though they are added as C, A, B.
            const int sort = int(text[0].unicode() - 'A') + 1;
            FieldValues values{{c.field, text}};
            if (c.programId >= 0)
                values.insert(values.end(), {{"PrgID", c.programId}, {"SORT", sort}});
            if (c.order == Order::TypedSort)
                values.push_back({"PRIORITYSORT", sort});
            add(c.file, values);
            // One issue of program 7 per entry, carrying the entry's text and number as both its
            // status and its priority.
            add("Bugs", {{"PrgID", 7},
                         {"Status", text},
                         {"StatusSort", sort},
                         {"Priority", text},
                         {"PrioritySort", sort}});
            // The status number each issue is expected to keep unless the list renumbers it.
            issueSorts[text] = sort;
        }
    }

    void openWindow()
    {
        // The Parameter record is stored and becomes the global settings record.
        core::SettingsRecord::instance().set(add("Parameter", {{"Language", "English"}, {"EMailType", 1}}));
        window = new masterdata::ui::OptionsWindow(registry.openFirst(), session());
        ASSERT_TRUE(window->open());
    }

    listext::ui::BrowseList &list(const ListCase &c) { return *window->referenceLists()->list(c.number); }

    // The texts the list shows, top to bottom.
    QStringList shown(const ListCase &c)
    {
        QStringList out;
        const auto &model = list(c).model();
        // Reads each row's held value in the column "prefix:field", with the prefix taken from the
        // file's layout.
        for (int row = 0; row < model.rowCount(); ++row)
            out << Text::clip(
                tarvo::test::heldValue(model, row,
                                       QStringLiteral("%1:%2").arg(fm(c.file).layout().prefix(), c.field))
                    .toString());
        return out;
    }

    // "text:sort" of the list's stored entries in their order; the texts alone for a list
    // without numbers. A numbered list must be numbered 1..n.
    QStringList stored(const ListCase &c)
    {
        QStringList out;
        for (const data::Record &r : records(c.file)) {
            // Skips the rows that belong to another program's list.
            if (c.programId >= 0 && r.integer("PrgID") != c.programId)
                continue;
            const QString text = Text::clip(r.text(c.field));
            out << (c.order == Order::Numbered ? QStringLiteral("%1:%2").arg(text).arg(r.integer("SORT"))
                    : c.order == Order::TypedSort
                        ? QStringLiteral("%1:%2").arg(text).arg(r.integer("PRIORITYSORT"))
                        : text);
        }
        // Sorted, so the comparison does not depend on the order of the file's rows.
        out.sort();
        return out;
    }

    // For example, {A, B, N, C} gives A:1, B:2, C:4, N:3 after sorting.
    static QStringList numbered(const QStringList &order)
    {
        QStringList out;
        for (int i = 0; i < order.size(); ++i)
            out << QStringLiteral("%1:%2").arg(order[i]).arg(i + 1);
        out.sort();
        return out;
    }

    // The issues' status numbers follow the list where it carries them to the issues; an issue
    // whose status is gone keeps its number.
    void expectIssues(const ListCase &c, const QStringList &order)
    {
        // Only a list that carries its numbers to the issues renumbers the expectations; an entry
        // that was deleted keeps its last number in the map.
        if (c.issuesFollow)
            for (int i = 0; i < order.size(); ++i)
                issueSorts[order[i]] = i + 1;
        for (const data::Record &bug : records("Bugs")) {
            const QString text = Text::clip(bug.text("Status"));
            EXPECT_EQ(bug.integer("StatusSort"), issueSorts[text])
                << "issue with status " << text.toStdString();
        }
    }

    // Events are processed first so that a form opened by the last click is visible, then the form
    // is found by its window title.
    QWidget *openForm(const QString &title)
    {
        QApplication::processEvents();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle() == title)
                return top;
        ADD_FAILURE() << "no form " << title.toStdString();
        return nullptr;
    }

    void press(const ListCase &c, const QString &name)
    {
        auto *button = window->referenceLists()->page(c.number)->findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        QApplication::processEvents();
    }
    // Reuses the suffix of the list's Insert button name, so if Insert is named "Insert:3", then
    // "Delete" becomes "Delete:3".
    QString buttonName(const ListCase &c, const char *name)
    {
        return QString::fromLatin1(name) +
               list(c).button(Request::Insert)->objectName().mid(int(qstrlen("Insert")));
    }

    ContextRegistry registry;
    QPointer<masterdata::ui::OptionsWindow> window;
    std::map<QString, qint64> issueSorts;
};
TARVO_REAL_STORE_SUITE(OptionsListsTest);

TEST_P(OptionsListsTest, InsertAfterTheSelectionMoveAndDeleteKeepEveryListDense)
{
    for (const ListCase &c : Cases) {
        SCOPED_TRACE(c.name);
        seed(c);
        openWindow();
        ASSERT_TRUE(window);
        // A list kept in the order entries were added shows C, A, B; every other list shows A, B,
        // C.
        const QStringList start = c.order == Order::Added ? Seeded : QStringList{"A", "B", "C"};
        EXPECT_EQ(shown(c), start);

        // Insert with B selected.
        list(c).goToRow(int(start.indexOf("B")));
        press(c, buttonName(c, "Insert"));
        QWidget *form = openForm(QStringLiteral("Add %1...").arg(c.noun));
        ASSERT_NE(form, nullptr);
        form->findChild<QLineEdit *>(c.field)->setText("N");
        if (c.order == Order::TypedSort)
            form->findChild<QSpinBox *>("PRIORITYSORT")->setValue(4);
        form->findChild<QPushButton *>("OK")->click();
        QApplication::processEvents();
        // A numbered list puts the new entry after the selection, an Added list appends it, and
        // the others sort N last.
        QStringList order = c.order == Order::Numbered ? QStringList{"A", "B", "N", "C"}
                            : c.order == Order::Added  ? QStringList{"C", "A", "B", "N"}
                                                       : QStringList{"A", "B", "C", "N"};
        EXPECT_EQ(shown(c), order);
        if (c.order == Order::Numbered) {
            EXPECT_EQ(stored(c), numbered(order));
            // Row 2 is N, the entry just inserted.
            EXPECT_EQ(list(c).currentRow(), 2) << "the list is on the new entry";
        } else if (c.order == Order::TypedSort) {
            EXPECT_EQ(stored(c), QStringList({"A:1", "B:2", "C:3", "N:4"}));
        }
        expectIssues(c, order);

        if (c.order == Order::Numbered) {
            list(c).goToRow(2);
            // Moving N up from row 2 swaps it with B, and the stored numbers stay 1 to 4.
            press(c, buttonName(c, "MoveUp"));
            order = {"A", "N", "B", "C"};
            EXPECT_EQ(shown(c), order);
            EXPECT_EQ(stored(c), numbered(order));
            EXPECT_EQ(list(c).currentRow(), 1) << "the list follows the moved entry";
            expectIssues(c, order);
            list(c).goToRow(0);
            m_messages.clear();
            // MoveUp on the first row beeps once and changes no number.
            press(c, buttonName(c, "MoveUp"));
            EXPECT_EQ(m_messages.beeps().size(), 1u) << "the first entry stays first";
            EXPECT_EQ(stored(c), numbered(order));
        } else {
            EXPECT_EQ(
                window->referenceLists()->page(c.number)->findChild<QPushButton *>(buttonName(c, "MoveUp")),
                nullptr)
                << "only a numbered list has moves";
        }
        if (c.order == Order::TypedSort) {
            // A new sort number of a priority reaches its issues; deleting it leaves them alone.
            list(c).goToRow(0);
            // Giving A the sort number 9 moves it to the end of the list and rewrites the
            // PrioritySort of the issue whose priority is A.
            press(c, buttonName(c, "Change"));
            form = openForm(QStringLiteral("Change Priority..."));
            ASSERT_NE(form, nullptr);
            form->findChild<QSpinBox *>("PRIORITYSORT")->setValue(9);
            form->findChild<QPushButton *>("OK")->click();
            QApplication::processEvents();
            EXPECT_EQ(one("Bugs", {{"Priority", "A"}}).integer("PrioritySort"), 9);
            order = {"B", "C", "N", "A"};
            EXPECT_EQ(shown(c), order);
        }

        // Delete the first entry.
        list(c).goToRow(0);
        const QString doomed = order.front();
        // The issue's priority number before the delete, compared with its value afterwards.
        const qint64 doomedPriority = one("Bugs", {{"Priority", doomed}}).integer("PrioritySort");
        // Queues the Yes answer to the delete question.
        m_errors.answers.push_back(Button::Yes);
        press(c, buttonName(c, "Delete"));
        order.removeFirst();
        EXPECT_EQ(shown(c), order);
        if (c.order == Order::Numbered) {
            EXPECT_EQ(stored(c), numbered(order));
        }
        expectIssues(c, order);
        if (c.order == Order::TypedSort) {
            // The issue that named the deleted priority keeps its number.
            EXPECT_EQ(one("Bugs", {{"Priority", doomed}}).integer("PrioritySort"), doomedPriority);
        }
        // The one thing the data layer said was the question before the delete.
        ASSERT_EQ(m_errors.errors.size(), 1u);
        EXPECT_EQ(m_errors.errors.front().messageNumber, tarvo::ui::UpdateForm::MessageConfirmDelete);
        m_errors.errors.clear();

        window->close();
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The list's, the issues' and the settings' rows are deleted so the next case seeds into
        // empty tables.
        exec(QStringLiteral("DELETE FROM %1").arg(data::RecordLayout::quote(fm(c.file).layout().table())));
        exec(QStringLiteral("DELETE FROM %1").arg(data::RecordLayout::quote(fm("Bugs").layout().table())));
        exec(QStringLiteral("DELETE FROM %1")
                 .arg(data::RecordLayout::quote(fm("Parameter").layout().table())));
        // The next case seeds its own expected issue numbers.
        issueSorts.clear();
    }
}

} // namespace tarvo::test
