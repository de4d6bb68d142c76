/*
 * Adds the issue form and its notes, responsible and attachments sub-forms as rows of the shared
 * FormFrames suite. Each FrameCase gives the form's name, a factory on a context and session, its
 * table, the field values to enter, its captions for adding and for changing, and the field
 * expected to have focus first. Each test's name is the row's form name.
 */
#include "core/startup/SettingsRecord.h"
#include "issues/IssueSave.h"
#include "issues/ui/form/UpdateBugs.h"
#include "issues/ui/subforms/UpdateAttachments.h"
#include "issues/ui/subforms/UpdateBugsResponsible.h"
#include "issues/ui/subforms/UpdateNotes.h"
#include "support/FormFrames.h"

namespace tarvo::issues::ui {
namespace {

using tarvo::ui::UpdateForm;
using test::FormFrames;
using test::FrameCase;
using test::maker;

// The issue of program 1 that a list's button would open the form on.
NewIssueValues newIssue()
{
    // The same program and category the German windows test gives the issue form.
    NewIssueValues values;
    values.prgId = 1;
    values.category = 1;
    return values;
}

// The issue form and its sub-forms in the same table as every other form: the caption for the
// request, the first field, Escape asking only after typing, and Enter as OK on a change.
INSTANTIATE_TEST_SUITE_P(
    EveryForm, FormFrames,
    testing::Values(
        FrameCase{"Bug",
                  [](Context &c, data::Session &s) -> UpdateForm * {
                      // The issue form takes its settings from the settings record's single
                      // instance.
                      return new UpdateBugs(c, s, core::SettingsRecord::instance().values(), newIssue());
                  },
                  "Bugs",
                  {{"BUG:PrgID", 1},
                   {"BUG:Category", 1},
                   {"BUG:Status", QStringLiteral("Open")},
                   {"BUG:Description", QStringLiteral("Crash on start")}},
                  "Tarvo - Add Bug...",
                  "Tarvo - Change Bug...",
                  "BUG:Description"},
        FrameCase{
            "Note",
            [](Context &c, data::Session &s) -> UpdateForm * {
                // Notes and attachments are made with the user JDO and the owner SubFormOwner{0,
                // 1}.
                return new UpdateNotes(c, s, SubFormUser{QStringLiteral("JDO"), {}, {}}, SubFormOwner{0, 1});
            },
            "Notes",
            {{"NOTE:PrgID", 1}, {"NOTE:Status", QStringLiteral("Open")}},
            "Add Note...",
            "Change Note...",
            "NOTE:Status"},
        FrameCase{
            "Responsible",
            [](Context &c, data::Session &s) -> UpdateForm * { return new UpdateBugsResponsible(c, s, 42); },
            "BugsResponsible",
            {{"BUR:ID", 42}, {"BUR:Responsible", QStringLiteral("BOB")}},
            "Add Responsible...",
            "Change Responsible...",
            "BUR:RESPONSIBLE"},
        FrameCase{"Attachment",
                  [](Context &c, data::Session &s) -> UpdateForm * {
                      // Built like the note form, with the same user and owner.
                      return new UpdateAttachments(c, s, SubFormUser{QStringLiteral("JDO"), {}, {}},
                                                   SubFormOwner{0, 1});
                  },
                  "Attachments",
                  {{"ATT:PrgID", 1},
                   {"ATT:Attachment", QStringLiteral("trace.txt")},
                   {"ATT:Description", QStringLiteral("Trace")}},
                  "Add Attachment...",
                  "Change Attachment...",
                  "ATT:Description"}),
    [](const testing::TestParamInfo<FrameCase> &info) { return std::string(info.param.form); });

} // namespace
} // namespace tarvo::issues::ui
