/*
 * Checks that controlPrompt finds the text a user sees as a control's name, whichever way the
 * window places it: a form layout's row label, a buddy label, the grid cell to the left, a label
 * before it in a row, the control's own text, or the title of a group that holds only it. Each
 * Layout case builds widgets into a fresh window and returns the control to ask about. The
 * parameterized test compares the answer with the expected prompt; an empty string means nothing
 * names the control. A separate test pins plainPrompt's clean-up of a raw label text.
 */
#include "platform/ui/ControlPrompt.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace tarvo::ui::test {
namespace {

// A window laid out one way, and the control on it whose prompt a message needs.
struct Layout {
    // Becomes the test's name suffix through the name generator below, so it must be unique and
    // hold only letters, digits or underscores.
    const char *name;
    // Lays widgets out on the given window, which then owns them through its layout, and returns
    // the one control whose prompt is asked for.
    std::function<QWidget *(QWidget &window)> build;
    // Expected prompt as UTF-8, already stripped of the accelerator mark and the closing colon;
    // empty when nothing names the control.
    const char *prompt;
};

class ControlPromptTest : public testing::TestWithParam<Layout> {};

TEST_P(ControlPromptTest, NamesTheControlAsTheWindowShowsIt)
{
    // Lives on the stack, so every widget the case builds into it is deleted when the test ends.
    QWidget window;
    QWidget *control = GetParam().build(window);
    // fromUtf8 is needed because some expected prompts, such as "Fällig am", are not plain ASCII.
    EXPECT_EQ(controlPrompt(control), QString::fromUtf8(GetParam().prompt));
}

INSTANTIATE_TEST_SUITE_P(Layouts, ControlPromptTest,
                         testing::Values(Layout{"FormRow",
                                                [](QWidget &w) {
                                                    auto *form = new QFormLayout(&w);
                                                    // A decoy row whose label is a prefix of the wanted
                                                    // one, so the answer must come from the control's
                                                    // own row, not from the first row or a text match.
                                                    form->addRow(QStringLiteral("Release:"), new QLineEdit);
                                                    auto *date = new QLineEdit;
                                                    form->addRow(QStringLiteral("&Release date:"), date);
                                                    return date;
                                                },
                                                "Release date"},
                                         Layout{"FormRowOfAnEntryAndItsButton",
                                                [](QWidget &w) {
                                                    auto *form = new QFormLayout(&w);
                                                    // The entry sits in a nested row with a button, so
                                                    // the lookup has to find the form row through the
                                                    // inner layout that holds the entry.
                                                    auto *row = new QHBoxLayout;
                                                    auto *date = new QLineEdit;
                                                    row->addWidget(date);
                                                    row->addWidget(new QPushButton(QStringLiteral("...")));
                                                    form->addRow(QStringLiteral("Fällig am:"), row);
                                                    return date;
                                                },
                                                "Fällig am"},
                                         Layout{"Buddy",
                                                [](QWidget &w) {
                                                    auto *box = new QVBoxLayout(&w);
                                                    auto *edit = new QLineEdit;
                                                    auto *label = new QLabel(QStringLiteral("Est. Time:"));
                                                    // The buddy wins over position: "Other:" sits
                                                    // directly before the edit and the buddy label comes
                                                    // after it, yet "Est. Time" is expected, with its
                                                    // inner period kept.
                                                    label->setBuddy(edit);
                                                    box->addWidget(new QLabel(QStringLiteral("Other:")));
                                                    box->addWidget(edit);
                                                    box->addWidget(label);
                                                    return edit;
                                                },
                                                "Est. Time"},
                                         Layout{"GridCellToTheLeft",
                                                [](QWidget &w) {
                                                    auto *grid = new QGridLayout(&w);
                                                    // Two label-and-entry pairs share one grid row, so
                                                    // the prompt must be the cell just left of the entry
                                                    // (column 2), not the first label in the row.
                                                    grid->addWidget(new QLabel(QStringLiteral("Status:")), 0,
                                                                    0);
                                                    grid->addWidget(new QLineEdit, 0, 1);
                                                    grid->addWidget(new QLabel(QStringLiteral("Priority:")),
                                                                    0, 2);
                                                    auto *priority = new QLineEdit;
                                                    grid->addWidget(priority, 0, 3);
                                                    return priority;
                                                },
                                                "Priority"},
                                         Layout{"RowOfControls",
                                                [](QWidget &w) {
                                                    auto *outer = new QVBoxLayout(&w);
                                                    auto *row = new QHBoxLayout;
                                                    outer->addLayout(row);
                                                    // The label is found as the widget just before the
                                                    // entry inside a nested row; "in Ver.:" turns into
                                                    // "in Ver", so a period right before the colon is
                                                    // dropped too.
                                                    row->addWidget(new QLabel(QStringLiteral("in Ver.:")));
                                                    auto *version = new QLineEdit;
                                                    row->addWidget(version);
                                                    return version;
                                                },
                                                "in Ver"},
                                         Layout{"CheckBoxNamesItself",
                                                [](QWidget &w) {
                                                    auto *box = new QVBoxLayout(&w);
                                                    // A check box carries its own text, so the control's
                                                    // own "&Disable History" answers, with the
                                                    // accelerator mark removed.
                                                    auto *check =
                                                        new QCheckBox(QStringLiteral("&Disable History"));
                                                    box->addWidget(check);
                                                    return check;
                                                },
                                                "Disable History"},
                                         Layout{"GroupItAloneFills",
                                                [](QWidget &w) {
                                                    auto *box = new QVBoxLayout(&w);
                                                    // No label stands beside the memo; because it is the
                                                    // group's only control, the group's title serves as
                                                    // the prompt.
                                                    auto *group = new QGroupBox(QStringLiteral("Notes:"));
                                                    auto *inner = new QVBoxLayout(group);
                                                    auto *memo = new QLineEdit;
                                                    inner->addWidget(memo);
                                                    box->addWidget(group);
                                                    return memo;
                                                },
                                                "Notes"},
                                         Layout{"Unnamed",
                                                [](QWidget &w) {
                                                    auto *box = new QVBoxLayout(&w);
                                                    // A lone entry with no label, buddy or group, for
                                                    // which the prompt comes back empty.
                                                    auto *edit = new QLineEdit;
                                                    box->addWidget(edit);
                                                    return edit;
                                                },
                                                ""}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PlainPrompt, DropsAcceleratorsAndTheClosingColon)
{
    EXPECT_EQ(plainPrompt(QStringLiteral("&Release date:")), QStringLiteral("Release date"));
    // A doubled ampersand is a literal "&", not a mark, and comes out as one ampersand.
    EXPECT_EQ(plainPrompt(QStringLiteral("Date && Time Stamp:")), QStringLiteral("Date & Time Stamp"));
    // Surrounding spaces are trimmed and both the period and the colon at the end go, so "
    // Class.:  " becomes "Class".
    EXPECT_EQ(plainPrompt(QStringLiteral("  Class.:  ")), QStringLiteral("Class"));
}

} // namespace
} // namespace tarvo::ui::test
