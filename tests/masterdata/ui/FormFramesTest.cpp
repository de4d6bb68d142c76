/*
 * Instantiates the shared FormFrames and WindowKeys parameterised suites over the master-data
 * forms; the checks themselves belong to those suites. Each FrameCase gives a form name, a factory
 * that builds the form on a context and session, the file it edits, field values for a record, the
 * captions for adding and changing, and one field or control name. Most factories are maker<T>();
 * a lambda is used where the constructor needs an argument beyond the context and session. Each
 * KeysCase pairs a window factory with the caption, control and response the key checks expect.
 */
#include "support/FormFrames.h"

#include "masterdata/ui/customers/UpdateCustomer.h"
#include "masterdata/ui/customers/UpdateCustomerContacts.h"
#include "masterdata/ui/customers/UpdateCustomerPrograms.h"
#include "masterdata/ui/options/OptionsChoices.h"
#include "masterdata/ui/options/ReferenceForm.h"
#include "masterdata/ui/options/UpdateFieldConditions.h"
#include "masterdata/ui/options/UpdateFieldConfig.h"
#include "masterdata/ui/options/UpdateFieldSetValue.h"
#include "masterdata/ui/programs/UpdateProgramFiles.h"
#include "masterdata/ui/programs/UpdateProgramRelease.h"
#include "masterdata/ui/programs/UpdatePrograms.h"
#include "masterdata/ui/programs/UpdateWebLinks.h"
#include "masterdata/ui/programs/Vuvuzu_ProgramSelect.h"
#include "masterdata/ui/releasenotes/UpdateReleaseNotes.h"

namespace tarvo::masterdata::ui {
namespace {

using tarvo::ui::UpdateForm;
using test::FormFrames;
using test::FrameCase;
using test::KeysCase;
using test::maker;
using test::WindowKeys;

// The name lambdas turn each case's form string into its test name. gtest requires those names to
// be unique within a suite and to hold only letters, digits and underscores, which every form
// string here does.
INSTANTIATE_TEST_SUITE_P(
    EveryForm, FormFrames,
    testing::Values(FrameCase{"Customer",
                              maker<UpdateCustomer>(),
                              "Customer",
                              {{"Lastname", QStringLiteral("Bolt")}},
                              "Add Customer...",
                              "Change Customer...",
                              "CUS:Searchname"},
                    FrameCase{"Contact",
                              maker<UpdateCustomerContacts>(),
                              "CustomerContacts",
                              {{"CCO:Lastname", QStringLiteral("Bolt")}},
                              "Add Contact...",
                              "Change Contact...",
                              "CCO:Status"},
                    FrameCase{"CustomerProgram",
                              maker<UpdateCustomerPrograms>(),
                              "CustomerPrograms",
                              {{"CUP:PrgID", 1}},
                              "Add Customer program...",
                              "Change Customer program...",
                              "PRGLOC"},
                    FrameCase{"Release",
                              maker<UpdateProgramRelease>(),
                              "Releases",
                              {{"REL:PRGID", 1}, {"REL:Release", QStringLiteral("1.0")}},
                              "Add Release...",
                              "Change Release...",
                              "REL:Release"},
                    FrameCase{"Programfile",
                              maker<UpdateProgramFiles>(),
                              "Programfiles",
                              {{"PFIL:PRGID", 1}, {"PFIL:File", QStringLiteral("tarvo.exe")}},
                              "Add Programfile...",
                              "Change Programfile...",
                              "PFIL:File"},
                    FrameCase{"Program",
                              maker<UpdatePrograms>(),
                              "Programs",
                              {{"PRG:PrgName", QStringLiteral("Vuvuzu")}},
                              "Add Program...",
                              "Change Program...",
                              "PRG:PrgName"},
                    FrameCase{"WebLink",
                              [](Context &c, data::Session &s) -> UpdateForm * {
                                  // The 1 passed to the form matches the WEB:PrgID of 1 in the
                                  // case's record.
                                  return new UpdateWebLinks(c, s, 1);
                              },
                              "WebLinks",
                              {{"WEB:Description", QStringLiteral("Home")}, {"WEB:PrgID", 1}},
                              "Add Web Link...",
                              "Change Web Link...",
                              "WEB:Description"},
                    FrameCase{"ReleaseNotesFile",
                              maker<UpdateReleaseNotes>(),
                              "ReleaseNotes",
                              {{"REN:Description", QStringLiteral("Notes")}},
                              "Add Release Notes File...",
                              "Change Release Notes File...",
                              "REN:Description"},
                    FrameCase{"FieldConfig",
                              maker<UpdateFieldConfig>(),
                              "FieldConfig",
                              {{"FIE:FIELD", QStringLiteral("BUG:Description")}},
                              "Add field config...",
                              "Change field config...",
                              "FIE:REQUIRED"},
                    FrameCase{"FieldConditions",
                              [](Context &c, data::Session &s) -> UpdateForm * {
                                  // The field handed to the form is the same BUG:Description held
                                  // by FIC:FIELD in the record. This case and FieldSetValue expect
                                  // the same captions as FieldConfig.
                                  return new UpdateFieldConditions(c, s, QStringLiteral("BUG:Description"));
                              },
                              "FieldConditions",
                              {{"FIC:FIELD", QStringLiteral("BUG:Description")},
                               {"FIC:CONDITION", QStringLiteral("BUG:Status = 'Open'")}},
                              "Add field config...",
                              "Change field config...",
                              "FIC:CONDITION"},
                    FrameCase{"FieldSetValue",
                              [](Context &c, data::Session &s) -> UpdateForm * {
                                  // The 1 passed here matches the FIS:ID of 1 in the case's
                                  // record.
                                  return new UpdateFieldSetValue(c, s, 1);
                              },
                              "FieldSetValue",
                              {{"FIS:ID", 1}, {"FIS:FIELD", QStringLiteral("BUG:Priority")}},
                              "Add field config...",
                              "Change field config...",
                              "FIS:REQUIRED"},
                    FrameCase{"Status",
                              [](Context &c, data::Session &s) -> UpdateForm * {
                                  // A change edits the entry the list had selected.
                                  data::Record selected = s.file(QStringLiteral("Status"))->buffer();
                                  // An insert hands the form an empty record instead of the
                                  // buffer, so a left-over selection is not what gets added.
                                  if (c.threadRequest() == Request::Insert)
                                      selected = {};
                                  // The Status case names its last entry "Status" without a file
                                  // prefix, unlike the other cases.
                                  return new ReferenceForm(c, s, ReferenceKind::Status, 0, selected, 0);
                              },
                              "Status",
                              {{"STA:PrgID", 0}, {"STA:Status", QStringLiteral("Open")}},
                              "Add Status...",
                              "Change Status...",
                              "Status"}),
    [](const testing::TestParamInfo<FrameCase> &info) { return std::string(info.param.form); });

// The program picker of the access administration starts on its tree: Enter takes the program
// the tree is on and, with none, leaves the picker where it is. The choices of a custom field are
// many lines, so Enter is theirs; Escape asks once they were changed.
INSTANTIATE_TEST_SUITE_P(
    EveryForm, WindowKeys,
    testing::Values(KeysCase{"ProgramSelectAdd",
                             [](Context &c, data::Session &s) -> tarvo::ui::WindowManager * {
                                 // This case is built with an empty string, unlike the change
                                 // case, and expects Cancelled where the change case expects
                                 // Completed.
                                 return new Vuvuzu_ProgramSelect(c, s, Request::Insert, QString());
                             },
                             nullptr,
                             {},
                             Request::None,
                             "Add Program...",
                             "PRGLOC",
                             Response::Cancelled,
                             false},
                    KeysCase{"ProgramSelectChange",
                             [](Context &c, data::Session &s) -> tarvo::ui::WindowManager * {
                                 // The change case starts from a preset text and expects the
                                 // picker to complete.
                                 return new Vuvuzu_ProgramSelect(c, s, Request::Change,
                                                                 QStringLiteral("Tarvo\u00b01"));
                             },
                             nullptr,
                             {},
                             Request::None,
                             "Change Program...",
                             "PRGLOC",
                             Response::Completed},
                    KeysCase{"OptionsChoices",
                             [](Context &c, data::Session &) -> tarvo::ui::WindowManager * {
                                 // The starting text has two lines separated by CRLF, the
                                 // multi-line case in which Enter belongs to the choices control.
                                 return new OptionsChoices(c, QStringLiteral("Red\r\nGreen"));
                             },
                             nullptr,
                             {},
                             Request::None,
                             "Choices",
                             "FIELDCHOICES",
                             Response::Cancelled,
                             false,
                             "FIELDCHOICES"}),
    [](const testing::TestParamInfo<KeysCase> &info) { return std::string(info.param.form); });

} // namespace
} // namespace tarvo::masterdata::ui
