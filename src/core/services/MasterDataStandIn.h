#pragma once

#include "core/services/MasterDataServices.h"

namespace tarvo::core {

// The master data while they are not built: every window says so, changes nothing and answers
// as if the user had cancelled. The subsystem derives from it for the windows it has built.
class MasterDataStandIn : public MasterDataServices {
  public:
    bool paths(Request request) override;
    void options() override;
    void browseCustomer() override;
    CustomerPick pickCustomer(int contextNumber, qint64 programId) override;
    void browseReleaseNotes() override;
    void accessAdministration(int contextNumber) override;
    QString programSelect(Request request, const QString &value) override;
    void updatePrograms(int contextNumber, SubRecordCall call, RecordFormDone done) override;
    void updateProgramRelease(int contextNumber, SubRecordCall call, RecordFormDone done) override;
    void updateProgramFiles(int contextNumber, SubRecordCall call, RecordFormDone done) override;
    void updateWebLinks(int contextNumber, qint32 programId, FormDone done) override;
};

} // namespace tarvo::core
