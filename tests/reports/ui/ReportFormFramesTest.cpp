/*
 * Feeds the shared FormFrames and WindowKeys suites one case each. In the UpdateReport case, the
 * definition form is built by a factory over a Print record with the given values and its Add and
 * Change titles. In the DuplicateReport case, the duplicate dialog opens on a Change request and
 * pressing Enter on an empty NewFileName is expected to end Cancelled.
 */
#include "reports/ui/DuplicateReport.h"
#include "reports/ui/UpdateReport.h"
#include "support/FormFrames.h"

namespace tarvo::reports::ui {
namespace {

using test::FormFrames;
using test::FrameCase;
using test::KeysCase;
using test::WindowKeys;

// The name generator uses the case's form name as the test name's suffix, so each instantiated
// test is named after its form.
INSTANTIATE_TEST_SUITE_P(
    EveryForm, FormFrames,
    testing::Values(FrameCase{"UpdateReport",
                              [](Context &c, data::Session &s) -> tarvo::ui::UpdateForm * {
                                  return new UpdateReport(c, s, QStringLiteral("new.tpl"));
                              },
                              "Print",
                              {{"PRN:Description", QStringLiteral("Issue list")},
                               {"PRN:FileName", QStringLiteral("issues.tpl")},
                               {"PRN:PrintType", 1}},
                              "Add Report...",
                              "Change Report...",
                              "PRN:PRINTTYPE:1"}),
    [](const testing::TestParamInfo<FrameCase> &info) { return std::string(info.param.form); });

// Duplicating asks for the new file's name: Enter without one keeps the dialog on the name.
INSTANTIATE_TEST_SUITE_P(
    EveryForm, WindowKeys,
    testing::Values(KeysCase{
        "DuplicateReport",
        [](Context &c, data::Session &s) -> tarvo::ui::WindowManager * { return new DuplicateReport(c, s); },
        "Print",
        {{"PRN:Description", QStringLiteral("Issue list")}, {"PRN:FileName", QStringLiteral("issues.tpl")}},
        Request::Change,
        "Duplicate report...",
        "NewFileName",
        Response::Cancelled,
        false}),
    [](const testing::TestParamInfo<KeysCase> &info) { return std::string(info.param.form); });

} // namespace
} // namespace tarvo::reports::ui
