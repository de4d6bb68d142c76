#pragma once

#include "core/services/MasterDataServices.h"

#include <functional>

namespace tarvo::masterdata {

// The master-data subsystem as the core calls it. Each area's windows are started from its own
// file (customers/, programs/, releasenotes/, options/).
class MasterDataService final : public core::MasterDataServices {
  public:
    // paths: the path dialog (the ui library's Paths), run modally.
    explicit MasterDataService(std::function<bool(Request request)> paths);

    bool paths(Request request) override;
    // Runs the access library's administration with this subsystem's program picker bound, and
    // refills the user list, which the administration may have changed.
    void accessAdministration(int contextNumber) override;

    // Customers.
    void browseCustomer() override;
    core::CustomerPick pickCustomer(int contextNumber, qint64 programId) override;
    // Programs, releases, program files, web links and the access system's program picker.
    QString programSelect(Request request, const QString &value) override;
    void updatePrograms(int contextNumber, core::SubRecordCall call, RecordFormDone done) override;
    void updateProgramRelease(int contextNumber, core::SubRecordCall call, RecordFormDone done) override;
    void updateProgramFiles(int contextNumber, core::SubRecordCall call, RecordFormDone done) override;
    void updateWebLinks(int contextNumber, qint32 programId, FormDone done) override;
    // Release notes.
    void browseReleaseNotes() override;
    // Options.
    void options() override;

  private:
    std::function<bool(Request)> m_paths;
};

} // namespace tarvo::masterdata
