#pragma once

#include "core/lists/StatusQueue.h"
#include "core/startup/SettingsValues.h"
#include "issues/IssueFieldRules.h"
#include "platform/runtime/Result.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace tarvo::data {
class Session;
}

namespace tarvo::issues {

// What the save of an issue reads besides the issue itself, and the quick status change that
// saves an issue under another status the way the issue form's OK does: the same checks, history
// entry, workflow and notifications.
class IssueStatusChange final {
  public:
    // How a status change ended.
    struct Outcome final {
        // The save ran (whether it stored the issue or not): the lists show the issue again.
        bool tried = false;
        // What stopped it, to be said to the user.
        std::optional<Error> error;
    };

    // The field configuration and the field rules an issue is checked against.
    static Result<std::unique_ptr<IssueFieldRules>> loadRules(data::Session &session);
    // The persons also responsible for the issue, in the order of their codes.
    static Result<QStringList> alsoResponsible(data::Session &session, const QVariant &issueId);

    // Sets the status at a position (from 1) of the list on the issue and saves it. An issue that
    // cannot be read, one another user holds and a position outside the list are left alone.
    static Outcome change(data::Session &session, const core::SettingsValues &settings, qint64 id,
                          const core::StatusQueue &statuses, int position, const QString &release);
};

} // namespace tarvo::issues
