#pragma once

#include "core/services/CalledForm.h"
#include "platform/data/Record.h"
#include "platform/runtime/Context.h"

#include <QString>

#include <functional>

namespace tarvo::core {

// What the customer picker ends with: the customer chosen, and the contact when the user chose
// one of its contacts.
struct CustomerPick final {
    enum class From { Nothing, Customers, Contacts };
    From from = From::Nothing;
    data::Record customer;
    data::Record contact; // from Contacts only
};

// What the application core and the issue tracking call of the master-data subsystem:
// the path dialog, the options window, the customer browse and the forms of programs,
// releases, program files and web links. Forms read the request from the caller's context and
// are handed the record they open.
class MasterDataServices {
  public:
    virtual ~MasterDataServices() = default;

    // Paths: the data-folder dialog. mode 1: the path file has no record 1; mode 2: record 1
    // names a folder that does not exist. Runs modally; true when the user stored a folder (the
    // caller reads the path file again), false when the dialog was cancelled.
    virtual bool paths(Request request) = 0;
    // Options: the settings window, on a context of its own, run once.
    virtual void options() = 0;
    // BrowseCustomer started from the menu or a toolbar, on a context of its own, run once.
    virtual void browseCustomer() = 0;
    // BrowseCustomer as a picker on the caller's context (request 4), offering the customers of
    // the program (all of them for 0) and those who bought nothing.
    virtual CustomerPick pickCustomer(int contextNumber, qint64 programId) = 0;
    // BrowseReleaseNotes, on a context of its own, run once.
    virtual void browseReleaseNotes() = 0;
    // AccessAdministration: writes the button captions to "Vuvuzu.ini", runs the access
    // administration with the program picker bound, and refills the user list.
    virtual void accessAdministration(int contextNumber) = 0;
    // Vuvuzu_ProgramSelect: an insert adds, a change changes `value` ("name°ID"). Returns the
    // chosen program in the same form, or an empty text when cancelled.
    virtual QString programSelect(Request request, const QString &value) = 0;
    using FormDone = core::FormDone;
    // Forms on the caller's context under the request it left there, window-modal to the active
    // window: they return at once and `done` runs when the form has closed (Cancelled when the
    // call's row cannot be read).
    // UpdatePrograms: the program of the call's row, or a new sub-program of the call's program.
    // UpdateProgramRelease / UpdateProgramFiles: the release or program file of the call's row,
    // or a new one of the call's program that starts with the call's name.
    // `done` also gets the row of the record the form stored.
    using RecordFormDone = core::RecordFormDone;
    virtual void updatePrograms(int contextNumber, SubRecordCall call, RecordFormDone done) = 0;
    virtual void updateProgramRelease(int contextNumber, SubRecordCall call, RecordFormDone done) = 0;
    virtual void updateProgramFiles(int contextNumber, SubRecordCall call, RecordFormDone done) = 0;
    virtual void updateWebLinks(int contextNumber, qint32 programId, FormDone done) = 0;
};

} // namespace tarvo::core
